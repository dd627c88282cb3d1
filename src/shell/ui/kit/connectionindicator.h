#pragma once

#include <QWidget>

class QLabel;

namespace balvora {

// The state of a screen's remote database: its caption, a picture for connected (`sImage1`) and
// one for disconnected (`sImage2`), and the state's text (`sLabel18`) in the state's colour.
class ConnectionIndicator : public QWidget
{
    Q_OBJECT
public:
    explicit ConnectionIndicator(const QString &caption, QWidget *parent = nullptr);

    void setState(bool connected, const QString &text, const QColor &colour);

private:
    QLabel *m_connected;
    QLabel *m_disconnected;
    QLabel *m_text;
};

} // namespace balvora
