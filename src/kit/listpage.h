#pragma once

#include <QWidget>

class QAbstractItemView;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTableView;
class QVBoxLayout;

namespace balvora {

class RecordNavigator;

// A page that asks for one row of a list: its header, the touch list, the record navigator under
// it and, when given, the page's buttons ("Anterior" left of "Próximo") at the bottom right. The
// list opens with no row chosen and its "Próximo" stays off until the operator touches one: one
// touch must never book whoever or whatever happens to be listed first.
class ListPage : public QWidget
{
    Q_OBJECT
public:
    ListPage(const QString &header, QTableView *list, const QString &navigatorName, QWidget *parent = nullptr);

    // The caption of the page in its page set.
    void setCaption(const QString &caption);
    // `back` beside `next`; a `back` that leaves the screen ("   Sair" of a first page) stands at
    // the far left instead, so that the "Anterior" of the next page is never where it was. A page
    // whose `back` does not leave gets "Fechar" there (closeButton()): every page has a way out.
    void setButtons(QPushButton *back, QPushButton *next, bool backLeavesScreen = false);

    // "Fechar" of a page that has no way out of its own (`FecharTela`): closes the window it is in,
    // which asks its closing question first.
    static QPushButton *closeButton(QWidget *page);
    // The usual buttons of a step of a screen: `backCaption` ("Anterior" unless the step is the
    // first, whose way back leaves the screen) and "Próximo".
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
    // A row of the list is chosen.
    bool hasChoice() const;
    // The list's current row is one the operator chose: current and selected. A list that gains
    // the focus from the keyboard or a page change makes its first row current by itself, without
    // selecting it; that row is chosen by nobody.
    static bool isChosen(const QAbstractItemView *list);

    // Keeps `next` off while the list has no chosen row; used by the page's own "Próximo" and by
    // a page whose "Próximo" stands elsewhere (the tare page's lists).
    static void enableOnChoice(QTableView *list, QPushButton *next);

private:
    QVBoxLayout *m_layout;
    QLabel *m_header;
    QTableView *m_list;
};

} // namespace balvora
