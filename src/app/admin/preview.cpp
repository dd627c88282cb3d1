// balvora-admin preview FILE OUT.png: draws a label file as the printer would print it, for plant
// IT to see a label without printing it.
#include "admin/admincommand.h"
#include "devices/zplpreview.h"

#include <QFile>
#include <QFileInfo>

namespace {

using namespace balvora;

// OUT.png for the first label of the file, OUT-2.png, OUT-3.png … for the next ones.
QString pictureName(const QString &out, qsizetype index)
{
    if (index == 0)
        return out;
    const QFileInfo info(out);
    const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    return info.path() + u'/' + info.completeBaseName() + u'-' + QString::number(index + 1) + suffix;
}

int preview(admin::Context &c)
{
    if (c.arguments.size() != 2) {
        c.err << "preview: uso: preview FILE.zpl OUT.png\n";
        return 2;
    }
    const QString fileName = c.arguments[0];
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        c.err << "preview: não foi possível ler \"" << fileName << "\": " << file.errorString() << '\n';
        return 1;
    }
    const ZplPreview::Result result = ZplPreview().render(file.readAll());
    for (const QString &what : result.unsupported)
        c.err << "preview: não desenhado: " << what << '\n';
    if (result.labels.isEmpty()) {
        c.err << "preview: \"" << fileName << "\" não tem nenhuma etiqueta completa (^XA … ^XZ)\n";
        return 1;
    }
    for (qsizetype i = 0; i < result.labels.size(); ++i) {
        const QString out = pictureName(c.arguments[1], i);
        if (!result.labels[i].image.save(out, "PNG")) {
            c.err << "preview: não foi possível gravar \"" << out << "\"\n";
            return 1;
        }
        c.out << out << ": " << result.labels[i].image.width() << " x " << result.labels[i].image.height()
              << " pontos, " << result.labels[i].copies << (result.labels[i].copies == 1 ? " cópia\n" : " cópias\n");
    }
    // The picture was written, but it may not be what the printer prints.
    return result.unsupported.isEmpty() ? 0 : 1;
}

const admin::Registration reg{{QStringLiteral("preview"),
                               QStringLiteral("FILE.zpl OUT.png  draws the label(s) of FILE as the printer prints them, turned as they are read (exit 1 when something in it could not be drawn)"),
                               preview, true}};

} // namespace
