#pragma once

#include <QWidget>

class QHBoxLayout;

namespace balvora {

// The bar over a screen's pages: the screen's title at the left, its indicators at the right.
class TopBar : public QWidget
{
    Q_OBJECT
public:
    TopBar(const QString &title, QWidget *parent = nullptr);

    void addIndicator(QWidget *indicator);

private:
    QHBoxLayout *m_row;
};

} // namespace balvora
