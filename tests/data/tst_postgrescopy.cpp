// COPY into a real PostgreSQL table, fed both ways the resend feeds it: values Qt's driver read
// (addRow) and an SQLite table read with SQLite's own calls (copySqliteRows). Both must land the
// same values, NULL and empty text included, in parts larger than one send, and a copy that fails
// or is abandoned must leave the connection's transaction to roll back.
#include "data/connection.h"
#include "data/dataerror.h"
#include "data/postgrescopy.h"
#include "data/sqlitecopyrows.h"
#include "support/helpercheck.h"
#include "support/pgscratch.h"
#include "support/rowfactory.h"
#include "support/testservices.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>

using namespace balvora;
using namespace balvora::test;

namespace {

// Columns order is shared by every path here: fillLocal's insert, Row's fields, feed's
// CopiedColumn list, erpRows' select and expected's cells. Reordering one means reordering all of
// them.
const QStringList Columns{QStringLiteral("K"), QStringLiteral("TXT"), QStringLiteral("N"), QStringLiteral("X"),
                          QStringLiteral("AT")};

// A row as the test means it: key, text, integer, double, time; an invalid QVariant is NULL.
struct Row
{
    // The key is the primary key in both tables. erpRows sorts by it and expected() keeps the
    // order it is given, so row lists must already ascend by key.
    qint64 key;
    QVariant text;
    QVariant integer;
    // Both sides print this through 17 significant digits, so the double must come back from
    // PostgreSQL bit for bit equal.
    QVariant real;
    // Held as text. expected() rewrites it to match to_char's 'YYYY-MM-DD HH24:MI:SS.MS' form that
    // erpRows reads.
    QVariant at;
};

// Builds a QVariant that carries the type but holds no value, so isNull() is true. expected() and
// the driver treat it as NULL while the type is still known.
QVariant nullOf(QMetaType type)
{
    return QVariant(type);
}

// Each row probes an edge. Key 2 is NULL in every column but the key. Key 3 has empty text and the
// lowest qint64 plus one. Key 4 has a newline, a comma and quotes. Key 5 has the two characters
// backslash-N, COPY's usual NULL marker in text form, and 2147483648, one past the 32-bit range.
QList<Row> awkwardRows()
{
    return {
        {1, awkwardText(), 7, 0.1, QStringLiteral("2026-12-12T22:10:00.000")},
        {2, nullOf(QMetaType::fromType<QString>()), nullOf(QMetaType::fromType<qlonglong>()), nullOf(QMetaType::fromType<double>()),
         nullOf(QMetaType::fromType<QString>())},
        {3, QStringLiteral(""), -9223372036854775807LL, 1e-7, QStringLiteral("2026-01-01 00:00:00")},
        {4, QStringLiteral("linha 1\nlinha 2, \"fim\""), 0, 123456789.125, QStringLiteral("2026-12-13T14:30:05.250")},
        {5, QStringLiteral("\\N"), 2147483648LL, 1e300, QStringLiteral("2026-12-13 14:30:05")},
    };
}

// Runs one statement. On failure, BALVORA_CHECK2 reports the statement with the driver's error
// text. The final true is what the QVERIFY at the call site tests, and nodiscard keeps a call from
// going unchecked.
[[nodiscard]] bool exec(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    BALVORA_CHECK2(q.exec(sql), qPrintable(sql + QStringLiteral(": ") + q.lastError().text()));
    return true;
}

} // namespace

// init() gives each test a fresh SQLite station in a temporary folder and a fresh PostgreSQL
// scratch database. Both hold a table t with the same five columns, and cleanup() closes both
// before the next test.
class TestPostgresCopy : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Opened on the file station.db inside m_dir's folder. It is reset before m_pg in cleanup and
    // replaced, with m_dir, in the next init.
    std::unique_ptr<Connection> m_local;
    std::unique_ptr<PgScratch> m_pg;

    QSqlDatabase local() const { return m_local->database(); }
    QSqlDatabase erp() const { return m_pg->database(); }

    // Inserts all rows through one prepared statement inside one transaction, committed only after
    // every row succeeded. A failing row makes it return false before the commit.
    [[nodiscard]] bool fillLocal(const QList<Row> &rows)
    {
        QSqlDatabase db = local();
        BALVORA_CHECK(db.transaction());
        QSqlQuery q(db);
        BALVORA_CHECK(q.prepare(QStringLiteral("insert into t (K, TXT, N, X, AT) values (?, ?, ?, ?, ?)")));
        for (const Row &r : rows) {
            // The key is wrapped in a QVariant so all five values bind positionally, in the order
            // the insert lists its columns.
            for (const QVariant &v : {QVariant(r.key), r.text, r.integer, r.real, r.at})
                q.addBindValue(v);
            BALVORA_CHECK2(q.exec(), qPrintable(q.lastError().text()));
        }
        BALVORA_CHECK(db.commit());
        return true;
    }

    // The ERP's rows, each as its values' texts ("NULL" for NULL), by key.
    QStringList erpRows(const QString &where = QString()) const
    {
        QSqlQuery q(erp());
        // LowPrecisionDouble makes X arrive as a double, not as numeric text, so it can be printed
        // with 17 digits exactly as expected() prints the input.
        q.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
        // to_char fixes the timestamp to millisecond text whatever the driver's datetime handling.
        // where is pasted in unquoted, so a caller passes a whole clause.
        if (!q.exec(QStringLiteral("select K, TXT, N, X, to_char(AT, 'YYYY-MM-DD HH24:MI:SS.MS') from t %1 order by K").arg(where)))
            qWarning() << q.lastError().text();
        QStringList out;
        while (q.next()) {
            QStringList cells;
            // Index 3 is X, the only double column. Every other non-null cell goes through
            // toString, and every null cell becomes NULL.
            for (int i = 0; i < 5; ++i)
                cells.append(q.isNull(i) ? QStringLiteral("NULL")
                             : i == 3   ? QString::number(q.value(i).toDouble(), 'g', 17)
                                        : q.value(i).toString());
            out.append(cells.join(u'|'));
        }
        return out;
    }

    // Turns the test's rows into erpRows()'s text form, in the order given. A 19-character
    // 'YYYY-MM-DDTHH:MM:SS' becomes 'YYYY-MM-DD HH:MM:SS.000'.
    static QStringList expected(const QList<Row> &rows)
    {
        QStringList out;
        for (const Row &r : rows) {
            // Invalid QVariant() and typed nulls from nullOf both give NULL, matching the isNull
            // check in erpRows.
            const auto cell = [](const QVariant &v, auto text) {
                return v.isNull() ? QStringLiteral("NULL") : text(v);
            };
            out.append(QStringList{QString::number(r.key), cell(r.text, [](const QVariant &v) { return v.toString(); }),
                                   cell(r.integer, [](const QVariant &v) { return v.toString(); }),
                                   cell(r.real, [](const QVariant &v) { return QString::number(v.toDouble(), 'g', 17); }),
                                   cell(r.at,
                                        [](const QVariant &v) {
                                            QString t = v.toString();
                                            t.replace(u'T', u' ');
                                            // Only a seconds-only time, 19 characters long, gets
                                            // '.000'. One that already has milliseconds is 23
                                            // characters and passes through with only its T
                                            // replaced.
                                            return t.size() == 19 ? t + QStringLiteral(".000") : t;
                                        })}
                           .join(u'|'));
        }
        return out;
    }

    // way 'sqlite' has copySqliteRows read the listed keys back from the local table t with
    // SQLite's own calls. Any other way hands each Row straight to addRow, so then the local table
    // plays no part.
    void feed(PostgresCopy &copy, const QString &way, const QList<Row> &rows)
    {
        if (way == QLatin1String("sqlite")) {
            QList<qint64> keys;
            for (const Row &r : rows)
                keys.append(r.key);
            QList<CopiedColumn> columns;
            for (const QString &c : Columns)
                columns.append({c, QVariant()});
            copySqliteRows(local(), QStringLiteral("t"), QStringLiteral("K"), columns, keys, copy, QStringLiteral("test"));
        } else {
            for (const Row &r : rows)
                copy.addRow({r.key, r.text, r.integer, r.real, r.at});
        }
    }

private Q_SLOTS:
    void init()
    {
        // Placed first so no folder, file or database is created when the PostgreSQL requirement
        // is not met.
        BALVORA_REQUIRE_POSTGRES();
        m_dir = std::make_unique<QTemporaryDir>();
        m_local = std::make_unique<Connection>(QStringLiteral("local"), m_dir->path());
        m_local->setConnectionText(QStringLiteral("Provider Name=SQLite;Data Source=station.db"));
        QVERIFY2(m_local->open(), qPrintable(m_local->lastError()));
        // SQLite accepts the declared types loosely. The PostgreSQL table below is strictly typed,
        // and the copied values must fit it.
        QVERIFY(exec(local(), QStringLiteral("create table t (K INTEGER PRIMARY KEY, TXT VARCHAR(100), N INTEGER, X REAL, AT DATETIME)")));
        m_pg = std::make_unique<PgScratch>();
        QVERIFY2(m_pg->create(), qPrintable(m_pg->errorString()));
        QVERIFY(exec(erp(), QStringLiteral("create table t (K bigint primary key, TXT varchar(100), N bigint, X double precision, AT timestamp)")));
    }

    // Both connections are closed here. m_dir stays until the next init replaces it.
    void cleanup()
    {
        m_local.reset();
        m_pg.reset();
    }

    void bothWaysLandTheSameValues_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("values read by Qt") << QStringLiteral("qt");
        QTest::newRow("read from SQLite itself") << QStringLiteral("sqlite");
    }

    // Run once per way from the data table, so the same rows and the same expected text check
    // addRow and copySqliteRows alike.
    void bothWaysLandTheSameValues()
    {
        QFETCH(QString, way);
        const QList<Row> rows = awkwardRows();
        QVERIFY(fillLocal(rows));
        QVERIFY(erp().transaction());
        PostgresCopy copy(erp(), QStringLiteral("t"), Columns);
        feed(copy, way, rows);
        // finish comes before commit, so the copied rows belong to the transaction that the commit
        // then makes visible to erpRows.
        copy.finish(QStringLiteral("copying the test rows"));
        QVERIFY(erp().commit());
        QCOMPARE(erpRows(), expected(rows));
    }

    // Keys are asked for out of order (4, 1) along with 99, which the local table lacks. Only 1
    // and 4 land, read back ascending, and the missing key raises nothing.
    void onlyTheGivenKeysWithFixedValues()
    {
        // Rows of the range that were not asked for stay out (another batch's, or already sent).
        const QList<Row> rows = awkwardRows();
        QVERIFY(fillLocal(rows));
        PostgresCopy copy(erp(), QStringLiteral("t"), Columns);
        QList<CopiedColumn> columns;
        for (const QString &c : Columns)
            columns.append({c, c == QLatin1String("N") ? QVariant(3) : QVariant()});
        copySqliteRows(local(), QStringLiteral("t"), QStringLiteral("K"), columns, {4, 1, 99}, copy, QStringLiteral("test"));
        copy.finish(QStringLiteral("copying the test rows"));
        const QStringList landed = erpRows();
        // Two rows: 99 has no local row, and 2, 3 and 5 were never asked for.
        QCOMPARE(landed.size(), 2);
        QVERIFY(landed[0].startsWith(QStringLiteral("1|")));
        QVERIFY(landed[1].startsWith(QStringLiteral("4|")));
        // A fixed value stands in every row.
        for (const QString &r : landed)
            QCOMPARE(r.section(u'|', 2, 2), QStringLiteral("3"));
    }

    void manyPartsArriveWhole()
    {
        // Far more than one part of the copy is sent while rows are still being added.
        QList<Row> rows;
        // Each text ends with its key, so a lost, repeated or reordered part changes the
        // comparison. k + 0.5 is exact in a double.
        for (qint64 k = 1; k <= 20000; ++k)
            rows.append({k, awkwardText() + QString::number(k), k, k + 0.5, QStringLiteral("2026-12-12T22:10:00.000")});
        QVERIFY(fillLocal(rows));
        PostgresCopy copy(erp(), QStringLiteral("t"), Columns);
        feed(copy, QStringLiteral("sqlite"), rows);
        copy.finish(QStringLiteral("copying the test rows"));
        QCOMPARE(erpRows(), expected(rows));
    }

    void aRefusedRowFailsTheCopyAndTheTransactionRollsBack()
    {
        // Key 0 is committed before the transaction opens, so it outlives the rollback, and the
        // copy's last row collides with it.
        QVERIFY(exec(erp(), QStringLiteral("insert into t (K) values (0)")));
        QVERIFY(erp().transaction());
        PostgresCopy copy(erp(), QStringLiteral("t"), Columns);
        QList<Row> rows;
        for (qint64 k = 1; k <= 5000; ++k)
            rows.append({k, QStringLiteral("x"), k, 1.5, QVariant()});
        // The duplicate comes after 5000 good rows and feed runs outside the try. The failure must
        // therefore surface from finish, not from addRow.
        rows.append({0, QStringLiteral("the key the ERP holds"), 0, 0.0, QVariant()});
        feed(copy, QStringLiteral("qt"), rows);
        try {
            copy.finish(QStringLiteral("copying the test rows"));
            QFAIL("a duplicate key was taken");
        } catch (const DataError &e) {
            // The DataError text must carry the caller's context text passed to finish and the
            // scratch database's name.
            QVERIFY2(e.message().contains(QStringLiteral("copying the test rows")), qPrintable(e.message()));
            QVERIFY2(e.message().contains(m_pg->name()), qPrintable(e.message()));
        }
        // Only the key-0 row committed before the transaction remains, with its four NULL columns,
        // so none of the 5000 copied rows stayed.
        QVERIFY(erp().rollback());
        QCOMPARE(erpRows(), QStringList{QStringLiteral("0|NULL|NULL|NULL|NULL")});
    }

    // The copy leaves scope after 5000 addRow calls without finish. Its destruction must end the
    // copy so that rollback and later statements still run on this connection.
    void anAbandonedCopyLeavesTheConnectionToRollBack()
    {
        // The caller threw between two parts: nothing of the copy stays, and the connection works.
        QVERIFY(erp().transaction());
        {
            PostgresCopy copy(erp(), QStringLiteral("t"), Columns);
            for (qint64 k = 1; k <= 5000; ++k)
                copy.addRow({k, awkwardText(), k, 0.25, QVariant()});
        }
        QVERIFY(erp().rollback());
        QCOMPARE(erpRows(), QStringList());
        // A plain insert after the rollback shows the connection works normally again.
        QVERIFY(exec(erp(), QStringLiteral("insert into t (K) values (1)")));
        QCOMPARE(erpRows().size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestPostgresCopy)
#include "tst_postgrescopy.moc"
