// What an operator reads when data cannot be read or saved: Portuguese, naming the data, never a
// server's words or a password; the technical account goes to the log, also without the password.
#include "data/connection.h"
#include "data/dataerror.h"
#include "data/dbdescription.h"
#include "data/erpqueries.h"
#include "data/operatortexts.h"
#include "data/pesagemtable.h"
#include "data/rowreader.h"
#include "data/sqlexec.h"
#include "devices/operatorlist.h"
#include "support/enginefixture.h"
#include "support/rowfactory.h"

#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using namespace balvora;
using namespace balvora::test;

namespace {

// Contains a semicolon, the ODBC string's separator, so it must stay inside the braces of PWD;
// every text and log line is checked against it.
const QString Password = QStringLiteral("s3gr3d0;Pw!");

// Everything logged while it lives.
class LogCapture
{
public:
    // Clears the lines left by an earlier capture, then installs the handler and keeps the
    // previous one to restore on destruction.
    LogCapture() { s_lines.clear(); m_previous = qInstallMessageHandler(handler); }
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    static QString text() { return s_lines.join(u'\n'); }

private:
    // Type and context are ignored; every message of any level is kept.
    static void handler(QtMsgType, const QMessageLogContext &, const QString &message) { s_lines.append(message); }
    // Static because a message handler is a plain function with no object to reach.
    static inline QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
};

// An operator text: Portuguese, and none of the log's English.
void verifyOperatorText(const QString &text, const QString &expectedStart)
{
    // The text must open with the expected Portuguese phrase.
    QVERIFY2(text.startsWith(expectedStart), qPrintable(text));
    // Each word is a sign of log or server text leaking through: SQL keywords, driver names, an
    // English failure word or a host.
    for (const char *english : {"failed", "database \"", "NULL", "driver", "QPSQL", "QODBC", "select", "SELECT", "on 127.0.0.1"})
        QVERIFY2(!text.contains(QLatin1String(english)), qPrintable(text));
    QVERIFY2(!text.contains(Password), qPrintable(text));
}

} // namespace

class TstOperatorTexts : public QObject
{
    Q_OBJECT

private slots:
    // SQL Server's database name is the whole ODBC connection string, PWD= included; its
    // failures are checked here without a server, as the statement fails on a connection that
    // never opened.
    void failingStatements_data()
    {
        QTest::addColumn<QString>("engine");   // sqlserver: a QODBC connection that never opened
        // Which call fails: the operator list, the order list or the insert of a weighing.
        QTest::addColumn<QString>("case_");
        QTest::addColumn<QString>("expected");
        // Three engines times three cases gives nine rows.
        for (const char *e : {"sqlserver", "sqlite", "postgresql"}) {
            QTest::addRow("%s operator list", e) << QString::fromLatin1(e) << QStringLiteral("operators")
                                                 << QStringLiteral("Não foi possível ler a lista de operadores");
            QTest::addRow("%s order list", e) << QString::fromLatin1(e) << QStringLiteral("orders")
                                              << QStringLiteral("Não foi possível ler a lista de ordens de produção");
            QTest::addRow("%s weighing saved", e) << QString::fromLatin1(e) << QStringLiteral("insert")
                                                  << QStringLiteral("Não foi possível gravar as pesagens de produção");
        }
    }
    void failingStatements()
    {
        QFETCH(QString, engine);
        QFETCH(QString, case_);
        QFETCH(QString, expected);
        // Opened only for the SQLite and PostgreSQL rows.
        EngineFixture fx;
        QSqlDatabase db;
        const QString odbcName = QStringLiteral("UniConnection_Remoto#odbc-test");
        if (engine == QLatin1String("sqlserver")) {
            // This connection is never opened, so each statement fails on the client without
            // needing a server.
            db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), odbcName);
            db.setDatabaseName(QStringLiteral("DRIVER={FreeTDS};SERVER=erp-host;PORT=1433;DATABASE={Balvora_Nerb};UID={balvora};PWD={%1};")
                                   .arg(Password));
        } else {
            BALVORA_OPEN_ENGINE(fx, engine);
            db = fx.db();
            // The statements' objects are gone, as on a database without the station's tables.
            QSqlQuery drop(db);
            // Results are ignored, so an object already absent on an engine does not fail the row.
            for (const char *o : {"DROP VIEW vw_usuario_integracaobalanca", "DROP TABLE VW_SC2010_ORDEMPRODUCAO_ORV", "DROP TABLE pesagem_orv"})
                drop.exec(QString::fromLatin1(o));
        }
        {
            // Scoped to this block so the previous handler returns before the connection is
            // removed below.
            LogCapture log;
            QString shown;
            if (case_ == QLatin1String("operators")) {
                // OperatorList reports failure by returning false and filling the shown text, not
                // by throwing.
                OperatorList list(db, statements::text(Stmt::OperatorsByName, engineOf(db)));
                QVERIFY(!list.open(&shown));
            } else {
                // The order list and the insert report failure by throwing DataError.
                try {
                    if (case_ == QLatin1String("orders"))
                        erp::orderList(db, statements::OrderList::Production, false, QStringLiteral("01"), QStringLiteral("3101"));
                    else
                        PesagemTable(db).insert(fullRow(tables::pesagemOrv(), {{QStringLiteral("ETIQUETA_ORV"), QStringLiteral("ZQ0000001")}}));
                    // Reached only when neither call throws.
                    QFAIL("the statement must fail");
                } catch (const DataError &e) {
                    shown = e.operatorText();
                    // The technical message may name the database and host from DATABASE= and
                    // SERVER=, but never the PWD value.
                    QVERIFY2(!e.message().contains(Password), qPrintable(e.message()));
                    if (engine == QLatin1String("sqlserver"))
                        QVERIFY2(e.message().contains(QLatin1String("SQL Server database \"Balvora_Nerb\" on erp-host")), qPrintable(e.message()));
                }
            }
            verifyOperatorText(shown, expected);
            // The log gets the technical account, so it is checked for the password too.
            QVERIFY2(!LogCapture::text().contains(Password), qPrintable(LogCapture::text()));
        }
        if (engine == QLatin1String("sqlserver")) {
            // The handle is released first so removeDatabase finds no connection still in use.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(odbcName);
        }
    }

    void invalidErpValueNamesTheData()
    {
        QSqlRecord record;
        // A text where the reader expects a number.
        QSqlField field(QStringLiteral("B1_CONV"), QMetaType(QMetaType::QString));
        field.setValue(QStringLiteral("doze"));
        record.append(field);
        try {
            // number() must throw on "doze", naming the source and column as
            // VW_SB1010_PRODUTOS_ORV.B1_CONV.
            RowReader(record, QStringLiteral("VW_SB1010_PRODUTOS_ORV")).number(QStringLiteral("B1_CONV"));
            QFAIL("no number there");
        } catch (const DataError &e) {
            QVERIFY2(e.message().contains(QLatin1String("VW_SB1010_PRODUTOS_ORV.B1_CONV")), qPrintable(e.message()));
            // The operator text names the kind of data, the products, not the view or column.
            verifyOperatorText(e.operatorText(), QStringLiteral("Não foi possível ler os produtos"));
        }
    }

    void connectionFailureNamesTheDatabase()
    {
        // The connection name is turned into the operator's wording for the remote database before
        // the failure text is built.
        verifyOperatorText(operatortexts::connectFailed(operatortexts::databaseName(QStringLiteral("UniConnection_Remoto"))),
                           QStringLiteral("Não foi possível conectar-se ao Banco de Dados Remoto"));
        // A DataError built from a bare message falls back to the general text about accessing the
        // database.
        verifyOperatorText(DataError(QStringLiteral("anything")).operatorText(), QStringLiteral("Não foi possível acessar o banco de dados"));
    }
};

QTEST_GUILESS_MAIN(TstOperatorTexts)
#include "tst_operatortexts.moc"
