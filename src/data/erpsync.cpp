#include "data/erpsync.h"

#include "data/dataerror.h"
#include "data/dbdescription.h"
#include "data/sqlexec.h"
#include "data/sqltransaction.h"
#include "data/tablewriter.h"

#include <QLoggingCategory>
#include <QSqlError>
#include <QSqlRecord>

Q_LOGGING_CATEGORY(lcSync, "balvora.sync", QtWarningMsg)

namespace balvora {

ErpSync::ErpSync(QSqlDatabase remote, QSqlDatabase local)
    : m_remote(std::move(remote))
    , m_local(std::move(local))
{
}

bool ErpSync::allOk(const QList<ViewResult> &results)
{
    for (const ViewResult &r : results)
        if (!r.ok)
            return false;
    return true;
}

namespace {

// The columns a table or view has on that database, upper-case, in their order there.
QStringList columnsOf(const QSqlDatabase &db, const QString &table, const QString &what)
{
    QSqlQuery q = runSql(db, QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(table), what);
    const QSqlRecord r = q.record();
    QStringList names;
    for (int i = 0; i < r.count(); ++i)
        names.append(r.fieldName(i).toUpper());
    return names;
}

QStringList lacking(const QStringList &wanted, const QStringList &present)
{
    QStringList out;
    for (const QString &c : wanted)
        if (!present.contains(c.toUpper()))
            out.append(c);
    return out;
}

} // namespace

QStringList ErpSync::sharedColumns(const TableLayout &view)
{
    // The plant's views hold what the station reads and may hold more or less of the rest: the
    // columns are found at run time, and a column the station reads is named when it is missing.
    const QStringList remote = columnsOf(m_remote, view.name, QStringLiteral("reading the columns of the view %1").arg(view.name));
    const QStringList local = columnsOf(m_local, view.name, QStringLiteral("reading the columns of the local copy of %1").arg(view.name));
    QStringList problems;
    if (const QStringList l = lacking(view.requiredColumns(), remote); !l.isEmpty())
        problems.append(QStringLiteral("the view lacks %1, which the station reads").arg(l.join(QStringLiteral(", "))));
    if (const QStringList l = lacking(view.requiredColumns(), local); !l.isEmpty())
        problems.append(QStringLiteral("the local copy lacks %1, which the station reads").arg(l.join(QStringLiteral(", "))));
    if (!problems.isEmpty())
        throw DataError(QStringLiteral("%1: %2: %3").arg(describeDatabase(m_remote), view.name, problems.join(QStringLiteral("; "))));
    QStringList shared;
    for (const QString &c : local)
        if (remote.contains(c))
            shared.append(c);
    return shared;
}

int ErpSync::copyView(const TableLayout &view)
{
    const QStringList cols = sharedColumns(view);
    const QString what = QStringLiteral("reading the view %1").arg(view.name);
    QSqlQuery source = runSql(m_remote, QStringLiteral("SELECT %1 FROM %2").arg(cols.join(QStringLiteral(", ")), view.name), what);

    // Emptied and filled in one transaction: a copy that fails on the way keeps the last one whole.
    SqlTransaction copy(m_local, QStringLiteral("the copy of %1").arg(view.name));
    int rows = 0;
    runSql(m_local, QStringLiteral("DELETE FROM %1").arg(view.name), QStringLiteral("emptying the copy of %1").arg(view.name));
    QSqlQuery insert(m_local);
    const QString insertWhat = QStringLiteral("copying %1").arg(view.name);
    QStringList marks;
    for (qsizetype i = 0; i < cols.size(); ++i)
        marks.append(QStringLiteral("?"));
    if (!insert.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(view.name, cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")))))
        throw DataError(queryError(m_local, insertWhat, insert));
    while (source.next()) {
        const QSqlRecord rec = source.record();
        for (int i = 0; i < cols.size(); ++i)
            insert.bindValue(i, rec.value(i));
        if (!insert.exec())
            throw DataError(queryError(m_local, insertWhat, insert));
        ++rows;
    }
    // next() is false at the end and also when the remote database failed on the way.
    if (source.lastError().isValid())
        throw DataError(queryError(m_remote, what, source));
    copy.commit();
    qCInfo(lcSync).noquote() << view.name << rows << "rows copied from" << describeDatabase(m_remote);
    return rows;
}

QList<ErpSync::ViewResult> ErpSync::refresh(const QList<const TableLayout *> &views)
{
    QList<ViewResult> results;
    for (const TableLayout *v : views) {
        ViewResult r;
        r.view = v->name;
        try {
            r.rows = copyView(*v);
            r.ok = true;
        } catch (const DataError &e) {
            r.error = e.message();
            qCWarning(lcSync).noquote() << r.error;
        }
        results.append(r);
        if (m_viewDone)
            m_viewDone(r);
    }
    return results;
}

} // namespace balvora
