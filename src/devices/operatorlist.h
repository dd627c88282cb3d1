#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace balvora {

// One row of the operators view as the fingerprint routines read it. Null columns stay empty
// optionals: a null USERID means "never enrolled", which differs from any text.
struct OperatorRow
{
    int codUsuario = 0;
    QString nome;
    std::optional<QString> userId;
    std::optional<QString> fingerId;
    std::optional<QString> sampleNumber;
    std::optional<QString> textEncodeFir;    // right hand
    std::optional<QString> textEncodeFir2;   // left hand
    bool enabled = false;
};

// A screen's operator list (UniQryUsuario): the active operators of the local database, in the
// order of the screen's statement, with a current row that the operator moves by touching the
// grid and that identification moves to the identified operator.
class OperatorList
{
public:
    OperatorList(QSqlDatabase local, QString statement);

    // Runs the statement anew; the first row becomes current. False with `error` naming the
    // database when the statement fails.
    bool open(QString *error = nullptr);

    int count() const { return int(m_rows.size()); }
    const OperatorRow &row(int index) const { return m_rows.at(index); }
    const QList<OperatorRow> &rows() const { return m_rows; }

    int currentIndex() const { return m_current; }   // -1 on an empty list
    bool setCurrentIndex(int index);
    // No operator chosen: the list waits for the operator's touch.
    void clearCurrent() { m_current = -1; }
    const OperatorRow *current() const;

    // Makes current the first row whose USERID is exactly `userId`; false (current unchanged)
    // when no row has it.
    bool locateUserId(const QString &userId);

    const QString &statement() const { return m_statement; }

private:
    QSqlDatabase m_db;
    QString m_statement;
    QList<OperatorRow> m_rows;
    int m_current = -1;
};

} // namespace balvora
