#pragma once

#include <QWidget>

class QLabel;

namespace balvora {

// The names each screen gives the indicator's pictures and its text; the production screen's by
// default.
struct ConnectionIndicatorNames
{
    QString connected = QStringLiteral("sImage1");
    QString disconnected = QStringLiteral("sImage2");
    QString text = QStringLiteral("sLabel18");
};

// The state of a screen's remote database: its caption, a picture for connected and one for
// disconnected, and the state's text in the state's colour ("Conectado" green, "Desconectado" red).
class ConnectionIndicator : public QWidget
{
    Q_OBJECT
public:
    using Names = ConnectionIndicatorNames;

    explicit ConnectionIndicator(const QString &caption, QWidget *parent = nullptr, const Names &names = Names());

    void setState(bool connected, const QString &text, const QColor &colour);
    // The state as a screen's data state reports it, in the state's own text and colour.
    void showState(bool connected);
    static QString text(bool connected);
    static QColor colour(bool connected);

private:
    QLabel *m_connected;
    QLabel *m_disconnected;
    QLabel *m_text;
};

} // namespace balvora
