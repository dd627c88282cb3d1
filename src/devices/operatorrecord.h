#pragma once

#include "foundation/clock.h"

#include <QMap>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

namespace balvora {

// One operator of the local database being browsed, edited or inserted, as the settings screen's
// operator tab holds it. Changes stay pending in the record until post() writes them in one
// statement; cancel() forgets them. Nothing reaches the database before post().
class OperatorRecord
{
public:
    enum class State { Browse, Edit, Insert };

    OperatorRecord(QSqlDatabase local, Clock clock = systemClock());

    // Reads the operator with this COD_USUARIO through the operators view; browse state.
    bool load(int codUsuario, QString *error = nullptr);

    void edit();     // only from browse state on a loaded record
    void insert();   // a new operator: every column empty, ENABLED false
    bool post(QString *error = nullptr);
    void cancel();

    State state() const { return m_state; }
    bool hasPendingChanges() const { return !m_pending.isEmpty(); }

    // The column's value as the screen sees it: the pending change, else the stored value.
    // Null QVariant for a null column.
    QVariant value(const QString &column) const;
    // False (nothing changed) outside edit or insert state, or for a column the station does
    // not write (COD_USUARIO is the database's).
    bool setValue(const QString &column, const QVariant &value);

    // The writable columns of an operator, in the order the statements name them.
    static const QStringList &writableColumns();

private:
    QSqlDatabase m_db;
    Clock m_clock;
    State m_state = State::Browse;
    bool m_loaded = false;
    QMap<QString, QVariant> m_stored;    // upper-case column name -> value
    QMap<QString, QVariant> m_pending;
};

} // namespace balvora
