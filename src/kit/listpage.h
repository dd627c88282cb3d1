#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QTableView;
class QVBoxLayout;

namespace balvora {

class RecordNavigator;

// A page that asks for one row of a list: its header, the touch list, the record navigator under
// it and, when given, the page's buttons ("Anterior" left of "Próximo") at the bottom right.
class ListPage : public QWidget
{
    Q_OBJECT
public:
    ListPage(const QString &header, QTableView *list, const QString &navigatorName, QWidget *parent = nullptr);

    // The caption of the page in its page set.
    void setCaption(const QString &caption);
    void setButtons(QPushButton *back, QPushButton *next);
    // The usual buttons of a step of a screen: `backCaption` ("Anterior" unless the step is the
    // first, whose way back leaves the screen) left of "Próximo".
    struct Steps
    {
        QPushButton *back;
        QPushButton *next;
    };
    Steps addSteps(const QString &backName, const QString &nextName, const QString &backCaption = QStringLiteral("Anterior"));
    // A row under the navigator (a quantity field and its caption).
    void addRow(QHBoxLayout *row);

    QLabel *header() const { return m_header; }
    QTableView *list() const { return m_list; }

private:
    QVBoxLayout *m_layout;
    QLabel *m_header;
    QTableView *m_list;
};

} // namespace balvora
