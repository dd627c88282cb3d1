#pragma once

// Qt's offscreen platform with one screen of a chosen panel's size, for the programs that render
// or check the screens as a terminal of that size shows them. Call before the application object
// is made; the description is written into `folder`, which must outlive the application.

#include <QByteArray>
#include <QFile>
#include <QSize>
#include <QString>
#include <QStringList>

namespace balvora {

inline bool useOffscreenPanel(QSize panel, const QString &folder)
{
    const QString description = folder + QStringLiteral("/panel.json");
    QFile file(description);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QStringLiteral(R"({"screens": [{"name": "panel", "x": 0, "y": 0, "width": %1, "height": %2, )"
                              R"("logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                   .arg(panel.width())
                   .arg(panel.height())
                   .toUtf8());
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + description.toLocal8Bit());
    return true;
}

// "1024x768" as a size; an invalid size for anything else.
inline QSize panelSize(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('x'));
    bool w = false, h = false;
    const QSize size(parts.value(0).toInt(&w), parts.value(1).toInt(&h));
    return parts.size() == 2 && w && h ? size : QSize();
}

} // namespace balvora
