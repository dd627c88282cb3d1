/*
 * Holds one row of the operators table as two upper-cased maps, m_stored for what was read or last
 * written and m_pending for edits not yet saved. load(), edit(), insert(), cancel() and post()
 * move the record between Browse, Edit and Insert. setValue only accepts writable columns outside
 * Browse, and value() shows pending edits over stored ones. post() builds an INSERT or UPDATE that
 * names only writable columns, binds them by name, and merges pending into stored when the
 * statement succeeds.
 */
#include "devices/operatorrecord.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "data/dbdescription.h"
#include "data/tablelayout.h"
#include "data/usuariotable.h"
#include "devices/fingerprintengine.h"

namespace balvora {

namespace {

// The key column name is used both as a bind placeholder and as a key in m_stored.
const QString &keyColumn = UsuarioTable::KeyColumn;

} // namespace

OperatorRecord::OperatorRecord(QSqlDatabase local, Clock clock)
    : m_db(std::move(local))
    , m_clock(std::move(clock))
{
}

const QStringList &OperatorRecord::writableColumns()
{
    // The list is built once, upper-cased, so a lookup with an upper-cased name matches whatever
    // case the table layout uses.
    static const QStringList columns = [] {
        QStringList upper;
        for (const QString &c : tables::usuario().writableColumns())
            upper.append(c.toUpper());
        return upper;
    }();
    return columns;
}

bool OperatorRecord::load(int codUsuario, QString *error)
{
    // The record is reset first, so a failed load leaves it empty, unloaded and in Browse.
    m_pending.clear();
    m_stored.clear();
    m_loaded = false;
    m_state = State::Browse;
    QSqlQuery query(m_db);
    query.prepare(UsuarioTable::byKeySql());
    query.bindValue(QLatin1Char(':') + keyColumn, codUsuario);
    // With no matching row the query has no error, so the message below reads "no such operator".
    if (!query.exec() || !query.next()) {
        const QString why = QStringLiteral("operator %1 not read from %2: %3")
                                .arg(codUsuario)
                                .arg(describeDatabase(m_db),
                                     query.lastError().isValid() ? query.lastError().text() : QStringLiteral("no such operator"));
        qCWarning(lcFingerprint).noquote() << why;
        if (error)
            *error = why;
        return false;
    }
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        m_stored.insert(record.fieldName(i).toUpper(), query.value(i));
    m_loaded = true;
    return true;
}

void OperatorRecord::edit()
{
    // In any other case this is a no-op: a record never loaded, or one already editing or
    // inserting, stays in its state.
    if (m_state == State::Browse && m_loaded)
        m_state = State::Edit;
}

void OperatorRecord::insert()
{
    m_pending.clear();
    m_stored.clear();
    m_loaded = false;
    // ENABLED is seeded as stored, not pending, so post() still writes it even if the screen never
    // sets it.
    m_stored.insert(QStringLiteral("ENABLED"), false);
    m_state = State::Insert;
}

void OperatorRecord::cancel()
{
    m_pending.clear();
    // Cancelling an edit keeps the loaded values; cancelling an insert drops the seeded ENABLED as
    // well.
    if (m_state == State::Insert)
        m_stored.clear();
    m_state = State::Browse;
}

QVariant OperatorRecord::value(const QString &column) const
{
    const QString name = column.toUpper();
    const auto pending = m_pending.constFind(name);
    if (pending != m_pending.constEnd())
        return *pending;
    return m_stored.value(name);
}

bool OperatorRecord::setValue(const QString &column, const QVariant &value)
{
    const QString name = column.toUpper();
    // In Browse, or for a column outside writableColumns() such as COD_USUARIO, nothing is
    // recorded.
    if (m_state == State::Browse || !writableColumns().contains(name))
        return false;
    m_pending.insert(name, value);
    return true;
}

bool OperatorRecord::post(QString *error)
{
    // Nothing can be pending in Browse, so there is nothing to write.
    if (m_state == State::Browse)
        return true;

    QSqlQuery query(m_db);
    if (m_state == State::Insert) {
        // A new operator carries the moment of its creation.
        m_pending.insert(QStringLiteral("ULTATUAL"), m_clock());
        QStringList columns;
        // The columns follow writableColumns() order and include only those with a pending or
        // stored value, so an insert that set only NOME names just the writable ones among
        // ENABLED, NOME and ULTATUAL.
        for (const QString &c : writableColumns()) {
            if (m_pending.contains(c) || m_stored.contains(c))
                columns.append(c);
        }
        query.prepare(UsuarioTable::insertSql(columns));
        for (const QString &c : columns)
            query.bindValue(QLatin1Char(':') + c, value(c));
    } else {
        // An edit with no changes returns to Browse without touching the database.
        if (m_pending.isEmpty()) {
            m_state = State::Browse;
            return true;
        }
        // Only the changed columns, by name from the fixed list of writable ones.
        QStringList changed;
        for (const QString &c : writableColumns())
            if (m_pending.contains(c))
                changed.append(c);
        query.prepare(UsuarioTable::updateSql(changed));
        for (const QString &c : writableColumns())
            if (m_pending.contains(c))
                query.bindValue(QLatin1Char(':') + c, m_pending.value(c));
        // The row is found by the key read at load time.
        query.bindValue(QLatin1Char(':') + keyColumn, m_stored.value(keyColumn));
    }
    if (!query.exec()) {
        const QString why = QStringLiteral("operator not saved in %1: %2").arg(describeDatabase(m_db), query.lastError().text());
        qCWarning(lcFingerprint).noquote() << why;
        if (error)
            *error = why;
        return false;   // still in edit or insert state, changes kept, so the operator can retry
    }
    if (m_state == State::Insert) {
        // lastInsertId() can be invalid for some drivers; then m_loaded stays false and edit()
        // does nothing until the record is loaded again.
        const QVariant key = query.lastInsertId();
        for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it)
            m_stored.insert(it.key(), it.value());
        if (key.isValid())
            m_stored.insert(keyColumn, key);
        m_loaded = key.isValid();
    } else {
        for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it)
            m_stored.insert(it.key(), it.value());
    }
    // Pending is cleared only after the merge, so value() returns the same thing before and after
    // a successful post.
    m_pending.clear();
    m_state = State::Browse;
    return true;
}

} // namespace balvora
