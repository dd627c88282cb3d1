#pragma once

#include <QList>
#include <QStringList>
#include <QTableView>

class QStandardItemModel;

namespace balvora {

// A list of lines to tick for touching: the first column "Selecionar" holds the check box, the
// others the line's texts. Filling it inserts each line as the new first one, so the list shows
// the lines in the reverse of the order given. A touch on a line selects it and toggles its box.
class CheckList : public QTableView
{
    Q_OBJECT
public:
    // `titles`: the columns after "Selecionar"; the one at `stretchTitle` takes the width left.
    CheckList(const QString &name, const QStringList &titles, int stretchTitle, QWidget *parent = nullptr);

    // Clears the list and inserts every line, each unticked, as the new first line; each line
    // remembers its place in `lines`.
    void fill(const QList<QStringList> &lines);
    void clearLines();

    int count() const;
    bool isTicked(int row) const;
    void setTicked(int row, bool ticked);
    // The places in the filled `lines` of the ticked lines, from the list's first line to its last.
    QList<int> tickedSources() const;

private:
    void toggleCurrent();

    QStandardItemModel *m_model;
};

} // namespace balvora
