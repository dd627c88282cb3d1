// balvora-admin status run as plant IT runs it, against a station folder with pending records in
// every table: with the ERP stopped, with the ERP answering, with the scale's port missing and the
// spooler queue disabled; the JSON document field by field and the monitoring file through
// Prometheus' own checker and by value.
#include "data/localschema.h"
#include "data/tablewriter.h"
#include "support/ptypair.h"
#include "support/rowfactory.h"
#include "support/testservices.h"

#include <QDir>
#include <QVariant>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace balvora;
using namespace balvora::test;

namespace {

// The ERP gives cost centres nine characters long, padded with blanks.
const QString CostCentre = QStringLiteral("3101     ");

// One table's expected pending state. The list order must follow the layouts that recordFixture
// writes, and recordFixture checks this table by table with a QCOMPARE on the name.
struct Pending
{
    const char *table;
    // Counts only this station's rows that are still pending. The extra row that was already sent
    // and the other station's row are left out on purpose.
    qint64 rows;
    qint64 oldestAgeSeconds;   // as the fixture records them
    bool olderThanThreshold;   // 30 minutes
};

// What the fixture leaves pending for station ZQ of branch 01.
const QList<Pending> &expectedPending()
{
    // The pending rows total 3+2+1+1+1 = 8, the figure the tests expect as rows_left or rows_sent
    // of a resend. Four of the five tables wait longer than 30 minutes, which gives four "pending"
    // warnings. horas_improdutivas_orv, at 20 minutes, does not. The function-local static means
    // every caller reads the same list.
    static const QList<Pending> list{{"pesagem_orv", 3, 2 * 3600, true},
                                     {"pesagem_perdas_orv", 2, 3 * 3600, true},
                                     {"transferencia_orv", 1, 50 * 60, true},
                                     {"horas_improdutivas_orv", 1, 20 * 60, false},
                                     {"solicitacaoservico_orv", 1, 5 * 3600, true}};
    return list;
}

// The outcome of one balvora-admin run. exitCode stays -1 when the process timed out or did not
// exit normally, so a QCOMPARE against any real exit code fails.
struct Run
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

} // namespace

class TestStationStatus : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Passed to every run as TMPDIR (see run()), so the runs and this test share one private lock
    // folder.
    QTemporaryDir m_runtime;
    QString folder() const { return m_dir.path(); }
    // The moment the fixture's ages are counted back from. It is set one second before recording,
    // so every reported age is at least the listed one. It is also the lower bound for the
    // timestamps the runs report.
    QDateTime m_recordedAt;

    // Pads to seven digits in base 10 after "ZQ", so label(42) gives "ZQ0000042".
    static QString label(int n) { return QStringLiteral("ZQ%1").arg(n, 7, 10, QLatin1Char('0')); }

    // Rewrites the INI from scratch with CRLF line ends. printerLines goes straight between
    // [IMPRESSAO] and [MAQUINA], so it must end in CRLF itself. remote writes Conexao_Remota as 1
    // or 0; with 0 the tests below expect the status to skip the ERP check.
    void writeConfig(const QString &erp, const QString &scalePort, const QString &printerLines, bool remote = true)
    {
        QFile ini(QDir(folder()).filePath(QStringLiteral("BalvoraConfig.ini")));
        // A failing QVERIFY here returns from writeConfig only. The calling test keeps running
        // unless it checks QTest::currentTestFailed() afterwards.
        QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The cost centre quoted as the ERP gives it, padded, so the station's list matches its rows.
        ini.write(QStringLiteral("[BANCO_DADOS]\r\nConnectString_Local=Provider Name=SQLite;Data Source=station.db\r\n"
                                 "ConnectString_Remoto=%1\r\nConexao_Remota=%2\r\n"
                                 "[BALANCA]\r\nPortName=%3\r\nImpressao_Digital=1\r\n"
                                 "[IMPRESSAO]\r\n%4"
                                 "[MAQUINA]\r\nFILIAL=01\r\nID_MAQUINA=ZQ\r\nCENTRO_CUSTO1=\"%5\"\r\nCENTRO_CUSTO2=\r\nCENTRO_CUSTO3=\r\n")
                      .arg(erp, remote ? QStringLiteral("1") : QStringLiteral("0"), scalePort, printerLines, CostCentre)
                      .toUtf8());
    }

    // The scale and a serial printer on PTYs of their own, the ERP as given.
    void configureSerialStation(const QString &erp, PtyPair &scale, PtyPair &printer)
    {
        // Both PTYs must be open before the INI names their station ends. A failed start leaves
        // this helper early, and both callers then test currentTestFailed().
        QVERIFY2(scale.start(), qPrintable(scale.error()));
        QVERIFY2(printer.start(), qPrintable(printer.error()));
        writeConfig(erp, scale.stationEnd(), QStringLiteral("Tipo_Conexao=0\r\nPortName=%1\r\n").arg(printer.stationEnd()));
    }

    // Rows pending for this station at the ages of expectedPending(), one row sent long ago and
    // one row of another station in each table: neither counts.
    void recordFixture()
    {
        // Uses a named connection, not the default one. The braces drop the last QSqlDatabase
        // handle before removeDatabase, which otherwise warns that the connection is still in use.
        const QString name = QStringLiteral("status-fixture");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(QDir(folder()).filePath(QStringLiteral("station.db")));
            QVERIFY(db.open());
            QString error;
            // Creates the local tables at LocalSchema's current version.
            // erpStoppedReportsPendingAndWarns expects the status to report that version as
            // schema_version.
            QVERIFY2(LocalSchema::ensure(db, &error), qPrintable(error));
            // All 18 rows go in one transaction: each table's pending rows plus two extra rows.
            QVERIFY(db.transaction());
            m_recordedAt = QDateTime::currentDateTime().addSecs(-1);
            int n = 0;
            // add stamps the station, branch 01, the status and ULTATUAL, set to m_recordedAt
            // minus the age. fullRow then fills every other column of the layout before the
            // insert.
            const auto add = [&](const TableLayout &layout, const QString &station, int status, qint64 ageSeconds, QVariantHash values) {
                values.insert(QStringLiteral("ID_MAQUINA"), station);
                values.insert(QStringLiteral("FILIAL"), QStringLiteral("01"));
                // A number in the weighing table, a text in the others.
                const bool text = std::any_of(layout.columns.cbegin(), layout.columns.cend(), [](const Column &c) {
                    return c.name == QLatin1String("STATUS_BD") && c.kind == ColumnKind::Text;
                });
                // Status 0 marks a row as pending. It is written as the text "0" where STATUS_BD
                // is a text column, and as a number elsewhere.
                values.insert(QStringLiteral("STATUS_BD"), text ? QVariant(QString::number(status)) : QVariant(status));
                values.insert(QStringLiteral("ULTATUAL"), m_recordedAt.addSecs(-ageSeconds));
                TableWriter(db, layout).insert(fullRow(layout, values));
            };
            const QList<const TableLayout *> layouts{&tables::pesagemOrv(), &tables::pesagemPerdasOrv(), &tables::transferenciaOrv(),
                                                     &tables::horasImprodutivasOrv(), &tables::solicitacaoServicoOrv()};
            for (qsizetype t = 0; t < layouts.size(); ++t) {
                const TableLayout &layout = *layouts[t];
                const Pending &p = expectedPending()[t];
                QCOMPARE(layout.name, QString::fromLatin1(p.table));
                // The first two layouts are the weighing tables, which carry ETIQUETA_ORV.
                const bool weighing = t < 2;
                // n is shared across all tables. Production labels come out as ZQ0000001 to
                // ZQ0000005, and transfer labels carry on from n = 5 as ZQ0000206 to ZQ0000208, so
                // no two labels repeat. The ternary never increments n for the loss table.
                const auto values = [&](int row) {
                    QVariantHash v{{QStringLiteral("CCUSTO"), CostCentre}};
                    if (weighing) {
                        // A loss weighing's rows share one label; production rows each have one.
                        v.insert(QStringLiteral("ETIQUETA_ORV"), label(t == 1 ? 100 : ++n));
                        // Each loss row gets its own component code: C0 and C1 for the pending
                        // rows, C90 and C91 for the extra ones. This keeps rows that share label
                        // ZQ0000100 distinct.
                        if (t == 1)
                            v.insert(QStringLiteral("COD_COMPONENTE"), QStringLiteral("C%1").arg(row));
                    } else if (layout.name == QLatin1String("transferencia_orv")) {
                        v.insert(QStringLiteral("ETIQUETA"), label(200 + ++n));
                    }
                    return v;
                };
                // Ages step down by one minute per row. pesagem_orv's three rows are 7200, 7140
                // and 7080 seconds old, so the first row holds the table's oldest age.
                for (int row = 0; row < p.rows; ++row)
                    add(layout, QStringLiteral("ZQ"), 0, p.oldestAgeSeconds - row * 60, values(row));
                // Status 3, recorded 30 days ago: a row already sent. The status must neither
                // count it nor report it as the oldest.
                add(layout, QStringLiteral("ZQ"), 3, 30 * 86400, values(90));
                // Station ZR's pending row, 40 days old. It would become the oldest row everywhere
                // if the count ignored ID_MAQUINA.
                add(layout, QStringLiteral("ZR"), 0, 40 * 86400, values(91));
            }
            QVERIFY(db.commit());
        }
        QSqlDatabase::removeDatabase(name);
    }

    // The admin tool's path, fixed at build time by the BALVORA_ADMIN macro.
    static QString admin() { return QStringLiteral(BALVORA_ADMIN); }

    Run run(const QStringList &arguments)
    {
        QProcess p;
        // The station's single-copy lock lives in the temporary folder: a private one, so a
        // station running elsewhere on this machine is not this folder's.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), m_runtime.path());
        p.setProcessEnvironment(env);
        // Every run appends --folder, so the tool reads this test's temporary station folder.
        p.start(admin(), arguments + QStringList{QStringLiteral("--folder"), folder()});
        Run r;
        // Runs are capped at 60 s. On timeout the process is killed and reaped, and the Run keeps
        // exitCode -1 with the reason in err.
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
            r.err = "did not finish within 60 s";
            return r;
        }
        // A crash maps to -1 rather than whatever exitCode() holds after an abnormal exit.
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = p.readAllStandardOutput();
        r.err = p.readAllStandardError();
        return r;
    }

    static QJsonObject parse(const Run &r)
    {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(r.out, &error);
        // Anything other than a JSON object logs stdout and stderr and returns an empty object.
        // The checks that follow then fail on missing fields.
        if (!doc.isObject())
            qWarning("not a JSON document (%s): %s\n%s", qPrintable(error.errorString()), r.out.constData(), r.err.constData());
        return doc.object();
    }

    static QJsonObject pendingOf(const QJsonObject &status, const QString &table)
    {
        // Looks the table up by name. A table missing from the list yields an empty object, and
        // the -1 defaults of its callers then fail their comparisons.
        for (const QJsonValue &v : status[QStringLiteral("pending")][QStringLiteral("tables")].toArray())
            if (v[QStringLiteral("table")].toString() == table)
                return v.toObject();
        return {};
    }

    static QStringList findingAreas(const QJsonObject &status, const QString &severity)
    {
        QStringList areas;
        // Duplicates are kept, so the four pending warnings appear as four separate "pending"
        // entries.
        for (const QJsonValue &v : status[QStringLiteral("findings")].toArray())
            if (v[QStringLiteral("severity")].toString() == severity)
                areas.append(v[QStringLiteral("area")].toString());
        return areas;
    }

    // Each table's count and oldest age, field by field. The age is at least the fixture's (it
    // was recorded before the run) and short of it by less than an hour (the test's own time).
    static bool pendingAsRecorded(const QJsonObject &status)
    {
        // warn_after_seconds must be 1800, the 30-minute threshold behind olderThanThreshold.
        bool ok = status[QStringLiteral("pending")][QStringLiteral("warn_after_seconds")].toInteger() == 30 * 60;
        for (const Pending &p : expectedPending()) {
            const QJsonObject t = pendingOf(status, QLatin1String(p.table));
            const qint64 age = t[QStringLiteral("oldest_age_seconds")].toInteger(-1);
            // For example, pesagem_orv, recorded at 7200 s, must report an age in [7200, 10800).
            // error must be present as JSON null, because an absent key reads as undefined and
            // fails isNull(). oldest must be a non-empty text.
            const bool tableOk = t[QStringLiteral("rows")].toInteger(-1) == p.rows && age >= p.oldestAgeSeconds
                                 && age < p.oldestAgeSeconds + 3600 && t[QStringLiteral("error")].isNull()
                                 && !t[QStringLiteral("oldest")].toString().isEmpty();
            // A failing table is logged compactly, and the loop goes on, so one run shows every
            // mismatching table.
            if (!tableOk)
                qWarning("%s: %s", p.table, QJsonDocument(t).toJson(QJsonDocument::Compact).constData());
            ok = ok && tableOk;
        }
        return ok;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The fixture is recorded once and shared by every test. A test that changes station.db
        // must put it back, as erpAnsweringAndResentAllIsWell does at its end.
        recordFixture();
    }

    // The ERP stopped: every table's pending count and oldest age from the local database alone,
    // the ERP reported down, the last resend recorded as having found the ERP unreachable, and
    // exit status 1 (warnings: the station works on, the records wait).
    void erpStoppedReportsPendingAndWarns()
    {
        PrivatePostgres erp;
        BALVORA_START_PRIVATE_ERP(erp);
        // Starting and then stopping the ERP gives a connection text that names a real server
        // which no longer answers.
        QVERIFY2(erp.stop(), qPrintable(erp.errorString()));
        PtyPair scale(QStringLiteral("scale"));
        PtyPair printer(QStringLiteral("printer"));
        configureSerialStation(erp.connectionText(), scale, printer);
        // configureSerialStation's QVERIFYs return only from that helper, so the test stops here
        // if one of them failed.
        if (QTest::currentTestFailed())
            return;

        // Rows left for the next run: the timer's "try again later".
        const Run resend = run({QStringLiteral("resend")});
        // 75 is the sysexits temporary-failure code. This resend is what leaves the
        // erp-unreachable last_resend that the status below reports.
        QCOMPARE(resend.exitCode, 75);

        const Run r = run({QStringLiteral("status"), QStringLiteral("--json")});
        const QJsonObject s = parse(r);
        qInfo("status --json with the ERP stopped, exit %d:\n%s", r.exitCode, r.out.constData());
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(s[QStringLiteral("status")].toString(), QStringLiteral("warning"));
        QCOMPARE(s[QStringLiteral("exit_code")].toInt(), 1);
        QVERIFY(!s[QStringLiteral("version")].toString().isEmpty());
        const QJsonObject station = s[QStringLiteral("station")].toObject();
        QCOMPARE(station[QStringLiteral("id_maquina")].toString(), QStringLiteral("ZQ"));
        QCOMPARE(station[QStringLiteral("filial")].toString(), QStringLiteral("01"));
        QCOMPARE(station[QStringLiteral("folder")].toString(), QDir(folder()).absolutePath());
        // A default of true means a missing field fails, so only an explicit false passes. The -1
        // defaults used below work the same way for numbers.
        QCOMPARE(station[QStringLiteral("running")].toBool(true), false);
        const QJsonObject config = s[QStringLiteral("configuration")].toObject();
        QCOMPARE(config[QStringLiteral("present")].toBool(), true);
        QCOMPARE(config[QStringLiteral("invalid")].toArray().size(), 0);
        const QJsonObject local = s[QStringLiteral("local_database")].toObject();
        QCOMPARE(local[QStringLiteral("engine")].toString(), QStringLiteral("SQLite"));
        QCOMPARE(local[QStringLiteral("opened")].toBool(), true);
        QCOMPARE(local[QStringLiteral("integrity")].toString(), QStringLiteral("ok"));
        // A positive size shows the status measured the real station.db file.
        QVERIFY(local[QStringLiteral("size_bytes")].toInteger() > 0);
        QCOMPARE(local[QStringLiteral("schema_version")].toInt(), LocalSchema::currentVersion());
        QVERIFY(pendingAsRecorded(s));
        const QJsonObject last = s[QStringLiteral("last_resend")].toObject();
        QCOMPARE(last[QStringLiteral("outcome")].toString(), QStringLiteral("erp-unreachable"));
        QCOMPARE(last[QStringLiteral("rows_sent")].toInteger(-1), 0);
        // All eight pending rows are left: 3+2+1+1+1 from expectedPending().
        QCOMPARE(last[QStringLiteral("rows_left")].toInteger(-1), 8);
        QVERIFY(!last[QStringLiteral("error")].toString().isEmpty());
        const QJsonObject erpStatus = s[QStringLiteral("erp")].toObject();
        QCOMPARE(erpStatus[QStringLiteral("checked")].toBool(), true);
        QCOMPARE(erpStatus[QStringLiteral("up")].toBool(true), false);
        // The ERP check is bounded to five seconds, which the answering test also uses as the
        // upper limit of the response time.
        QCOMPARE(erpStatus[QStringLiteral("bound_seconds")].toInt(), 5);
        QVERIFY(!erpStatus[QStringLiteral("error")].toString().isEmpty());
        // The ERP's error text must not carry the connection text's password.
        QVERIFY(!erpStatus[QStringLiteral("error")].toString().contains(QStringLiteral("Password")));
        QCOMPARE(s[QStringLiteral("scale")][QStringLiteral("port")].toString(), scale.stationEnd());
        QCOMPARE(s[QStringLiteral("scale")][QStringLiteral("present")].toBool(), true);
        QCOMPARE(s[QStringLiteral("scale")][QStringLiteral("free")].toBool(), true);
        QCOMPARE(s[QStringLiteral("printer")][QStringLiteral("connection")].toString(), QStringLiteral("serial"));
        QCOMPARE(s[QStringLiteral("printer")][QStringLiteral("ready")].toBool(), true);
        QCOMPARE(s[QStringLiteral("fingerprint_reader")][QStringLiteral("used")].toBool(true), false);
        QVERIFY(s[QStringLiteral("disk")][QStringLiteral("free_bytes")].toInteger() > 0);
        // Warnings: the four tables whose oldest row waits longer than 30 minutes, the ERP, the
        // last resend. No fault.
        QStringList warnings = findingAreas(s, QStringLiteral("warning"));
        warnings.sort();
        // Sorted, the list holds one erp, one last_resend and four pending warnings. The pending
        // ones come from pesagem_orv, pesagem_perdas_orv, transferencia_orv and
        // solicitacaoservico_orv.
        QCOMPARE(warnings, (QStringList{QStringLiteral("erp"), QStringLiteral("last_resend"), QStringLiteral("pending"),
                                        QStringLiteral("pending"), QStringLiteral("pending"), QStringLiteral("pending")}));
        QCOMPARE(findingAreas(s, QStringLiteral("fault")), QStringList());

        // The same for a person, in the words of balvora-admin.
        const Run text = run({QStringLiteral("status")});
        QCOMPARE(text.exitCode, 1);
        const QString page = QString::fromUtf8(text.out);
        // The page is in Portuguese; these phrases are matched exactly as balvora-admin prints
        // them.
        QVERIFY2(page.contains(QStringLiteral("pesagem_orv: 3, o mais antigo de")), qPrintable(page));
        QVERIFY2(page.contains(QStringLiteral("ERP: NÃO respondeu")), qPrintable(page));
        QVERIFY2(page.contains(QStringLiteral("Último reenvio:")) && page.contains(QStringLiteral("ERP inacessível")), qPrintable(page));
    }

    // The monitoring file for node_exporter: accepted by Prometheus' own checker, and its figures
    // those of the station.
    void monitoringFilePassesPromtool()
    {
        // The test is skipped when promtool is not found on the PATH.
        BALVORA_REQUIRE_SERVICE(QStandardPaths::findExecutable(QStringLiteral("promtool")).isEmpty()
                                    ? QStringLiteral("promtool not installed (Debian package prometheus)")
                                    : QString());
        PrivatePostgres erp;
        BALVORA_START_PRIVATE_ERP(erp);
        QVERIFY2(erp.stop(), qPrintable(erp.errorString()));
        PtyPair scale(QStringLiteral("scale"));
        QVERIFY2(scale.start(), qPrintable(scale.error()));
        // The printer port names no existing device. This makes the run exit 2 with a printer
        // fault, while the scale PTY stays present.
        writeConfig(erp.connectionText(), scale.stationEnd(), QStringLiteral("Tipo_Conexao=0\r\nPortName=/dev/null-printer\r\n"));
        const QString file = QDir(folder()).filePath(QStringLiteral("balvora.prom"));
        const Run r = run({QStringLiteral("status"), QStringLiteral("--textfile"), file});
        QCOMPARE(r.exitCode, 2);   // the printer's port is missing
        // With --textfile the figures go to the file, and nothing is printed on stdout.
        QVERIFY2(r.out.isEmpty(), r.out.constData());
        QFile prom(file);
        QVERIFY(prom.open(QIODevice::ReadOnly));
        const QByteArray text = prom.readAll();
        qInfo("monitoring file:\n%s", text.constData());
        // No sibling named balvora.prom plus a suffix, hidden or not, may be left in the folder
        // after the write.
        QVERIFY(QDir(folder()).entryList({QStringLiteral("balvora.prom?*")}, QDir::Files | QDir::Hidden).isEmpty());

        QProcess check;
        // promtool check metrics reads the exposition text from standard input.
        check.setStandardInputFile(file);
        check.start(QStringLiteral("promtool"), {QStringLiteral("check"), QStringLiteral("metrics")});
        QVERIFY(check.waitForFinished(60000));
        const QByteArray said = check.readAllStandardOutput() + check.readAllStandardError();
        qInfo("promtool check metrics: exit %d %s", check.exitCode(), said.constData());
        QCOMPARE(check.exitCode(), 0);
        // Besides exiting 0, promtool must print nothing at all, so lint remarks count as failures
        // too.
        QVERIFY2(said.trimmed().isEmpty(), said.constData());

        // Matches a whole line made of the sample name, with its labels exactly as written, then a
        // space and a value. It returns -1 when there is no such line, so a missing metric fails
        // its comparison.
        const auto value = [&text](const QString &sample) -> double {
            const QRegularExpression line(u'^' + QRegularExpression::escape(sample) + QStringLiteral(" (\\S+)$"),
                                          QRegularExpression::MultilineOption);
            const QRegularExpressionMatch m = line.match(QString::fromUtf8(text));
            return m.hasMatch() ? m.captured(1).toDouble() : -1;
        };
        for (const Pending &p : expectedPending()) {
            QCOMPARE(value(QStringLiteral("balvora_pending_rows{table=\"%1\"}").arg(QLatin1String(p.table))), double(p.rows));
            const double age = value(QStringLiteral("balvora_oldest_pending_age_seconds{table=\"%1\"}").arg(QLatin1String(p.table)));
            // Uses the same window as pendingAsRecorded: at least the recorded age and less than
            // an hour beyond it.
            QVERIFY2(age >= p.oldestAgeSeconds && age < p.oldestAgeSeconds + 3600, p.table);
        }
        QCOMPARE(value(QStringLiteral("balvora_erp_up")), 0.0);
        // 2 is the same value as the process exit code for a fault.
        QCOMPARE(value(QStringLiteral("balvora_status")), 2.0);
        QCOMPARE(value(QStringLiteral("balvora_local_db_integrity_ok")), 1.0);
        QCOMPARE(value(QStringLiteral("balvora_device_present{device=\"scale\"}")), 1.0);
        QCOMPARE(value(QStringLiteral("balvora_device_present{device=\"printer\"}")), 0.0);
        // Requires a non-empty version and the labels in exactly this order, with the station and
        // branch from the INI.
        QVERIFY(QRegularExpression(QStringLiteral("^balvora_build_info\\{version=\"[^\"]+\",station=\"ZQ\",filial=\"01\"\\} 1$"),
                                   QRegularExpression::MultilineOption)
                    .match(QString::fromUtf8(text))
                    .hasMatch());
        // The resend of the test before, if it ran, or none: either way the family is well formed.
        QVERIFY(value(QStringLiteral("balvora_status_timestamp_seconds")) >= double(m_recordedAt.toSecsSinceEpoch()));
    }

    // The ERP answering: it is reported up with the time it took; a resend then sends every
    // pending record and the status, read again, finds none left and all well.
    void erpAnsweringAndResentAllIsWell()
    {
        PrivatePostgres erp;
        BALVORA_START_PRIVATE_ERP(erp);
        PtyPair scale(QStringLiteral("scale"));
        PtyPair printer(QStringLiteral("printer"));
        configureSerialStation(erp.connectionText(), scale, printer);
        if (QTest::currentTestFailed())
            return;

        const Run before = run({QStringLiteral("status"), QStringLiteral("--json")});
        const QJsonObject s = parse(before);
        // Even with the ERP answering, the status is a warning, because four tables still hold
        // rows older than 30 minutes.
        QCOMPARE(before.exitCode, 1);   // records still wait longer than 30 minutes
        QCOMPARE(s[QStringLiteral("erp")][QStringLiteral("up")].toBool(), true);
        const double seconds = s[QStringLiteral("erp")][QStringLiteral("seconds")].toDouble(-1);
        // The response time must be positive and within the 5 s bound the status applies.
        QVERIFY(seconds > 0 && seconds <= 5);
        QVERIFY(s[QStringLiteral("erp")][QStringLiteral("error")].isNull());
        QVERIFY(pendingAsRecorded(s));
        QVERIFY(!findingAreas(s, QStringLiteral("warning")).contains(QStringLiteral("erp")));

        const Run resend = run({QStringLiteral("resend")});
        // If the resend fails, its stderr is shown as the failure message.
        QVERIFY2(resend.exitCode == 0, resend.err.constData());
        const Run after = run({QStringLiteral("status"), QStringLiteral("--json")});
        const QJsonObject sent = parse(after);
        QCOMPARE(after.exitCode, 0);
        QCOMPARE(sent[QStringLiteral("status")].toString(), QStringLiteral("ok"));
        for (const Pending &p : expectedPending()) {
            const QJsonObject t = pendingOf(sent, QLatin1String(p.table));
            QCOMPARE(t[QStringLiteral("rows")].toInteger(-1), 0);
            // With nothing pending, oldest_age_seconds must still be present, as JSON null.
            QVERIFY(t[QStringLiteral("oldest_age_seconds")].isNull());
        }
        const QJsonObject last = sent[QStringLiteral("last_resend")].toObject();
        QCOMPARE(last[QStringLiteral("outcome")].toString(), QStringLiteral("complete"));
        QCOMPARE(last[QStringLiteral("rows_sent")].toInteger(-1), 8);
        QCOMPARE(last[QStringLiteral("rows_left")].toInteger(-1), 0);
        QVERIFY(last[QStringLiteral("error")].isNull());
        // One entry per table in expectedPending().
        QCOMPARE(last[QStringLiteral("tables")].toArray().size(), 5);
        // The finish time, parsed as ISO 8601, must not be earlier than the fixture.
        QVERIFY(QDateTime::fromString(last[QStringLiteral("finished")].toString(), Qt::ISODate) >= m_recordedAt);

        // The records go back to pending for the next test.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("status-reset"));
        db.setDatabaseName(QDir(folder()).filePath(QStringLiteral("station.db")));
        QVERIFY(db.open());
        for (const Pending &p : expectedPending())
            QVERIFY(QSqlQuery(db).exec(QStringLiteral("update %1 set STATUS_BD = '0' where ID_MAQUINA = 'ZQ' and ULTATUAL > '%2'")
                                           .arg(QLatin1String(p.table), m_recordedAt.addDays(-1).toString(Qt::ISODate))));
        // Close, drop the last handle, then remove the connection, in this order, so
        // removeDatabase finds no copy still in use.
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("status-reset"));
    }

    // A scale whose port is gone and a spooler queue that was disabled: faults, exit status 2.
    void missingScalePortAndDisabledQueueAreFaults()
    {
        // The test is skipped unless CUPS_SERVER names the test scheduler.
        BALVORA_REQUIRE_SERVICE(qEnvironmentVariableIsEmpty("CUPS_SERVER")
                                    ? QStringLiteral("the private CUPS scheduler of tools/test-services is not running (CUPS_SERVER unset)")
                                    : QString());
        // A queue of this test's own: the shared one prints for the other tests.
        const QString server = qEnvironmentVariable("CUPS_SERVER");
        // The process id in the queue name keeps the queue unique to this run of the test.
        const QString queue = QStringLiteral("balvora-status-%1").arg(QCoreApplication::applicationPid());
        QTemporaryDir capture;
        // lp runs a CUPS tool against the given server with -h, merging its output so a failure
        // can be logged. Success needs exit code 0 within 30 s.
        const auto lp = [&](const QString &program, const QStringList &arguments) {
            QProcess p;
            p.setProcessChannelMode(QProcess::MergedChannels);
            p.start(program, QStringList{QStringLiteral("-h"), server} + arguments);
            const bool ok = p.waitForFinished(30000) && p.exitCode() == 0;
            if (!ok)
                qWarning("%s %s: %s", qPrintable(program), qPrintable(arguments.join(u' ')), p.readAll().constData());
            return ok;
        };
        // -E enables the new queue, -v sets its device to a capture: URI under the temporary
        // folder, and -m raw passes jobs through unchanged.
        QVERIFY(lp(QStringLiteral("lpadmin"), {QStringLiteral("-p"), queue, QStringLiteral("-E"), QStringLiteral("-v"),
                                               QStringLiteral("capture:") + capture.path(), QStringLiteral("-m"), QStringLiteral("raw")}));
        // The scope guard deletes the queue on every way out of the test, including an early
        // return from a failed QVERIFY.
        const auto removeQueue = qScopeGuard([&] { lp(QStringLiteral("lpadmin"), {QStringLiteral("-x"), queue}); });
        // Disabling the queue is what the status must report as state "stopped" with ready false.
        QVERIFY(lp(QStringLiteral("cupsdisable"), {queue}));

        const QString gone = QDir(folder()).filePath(QStringLiteral("no-such-scale"));
        // remote is false, so the ERP is not checked; it appears below among the "skipped"
        // findings.
        writeConfig(QStringLiteral("Provider Name=SQLite;Data Source=erp.db"), gone,
                    QStringLiteral("Tipo_Conexao=1\r\nNome_Impressora=%1\r\n").arg(queue), false);
        const Run r = run({QStringLiteral("status"), QStringLiteral("--json")});
        const QJsonObject s = parse(r);
        qInfo("status --json with the scale's port missing and the queue disabled, exit %d:\n%s", r.exitCode, r.out.constData());
        QCOMPARE(r.exitCode, 2);
        QCOMPARE(s[QStringLiteral("status")].toString(), QStringLiteral("fault"));
        const QJsonObject scale = s[QStringLiteral("scale")].toObject();
        QCOMPARE(scale[QStringLiteral("port")].toString(), gone);
        QCOMPARE(scale[QStringLiteral("present")].toBool(true), false);
        QCOMPARE(scale[QStringLiteral("ready")].toBool(true), false);
        // The problem text must name the missing path itself.
        QVERIFY(scale[QStringLiteral("problem")].toString().contains(gone));
        const QJsonObject printer = s[QStringLiteral("printer")].toObject();
        QCOMPARE(printer[QStringLiteral("connection")].toString(), QStringLiteral("spooler"));
        QCOMPARE(printer[QStringLiteral("queue")].toString(), queue);
        QCOMPARE(printer[QStringLiteral("present")].toBool(), true);
        QCOMPARE(printer[QStringLiteral("state")].toString(), QStringLiteral("stopped"));
        QCOMPARE(printer[QStringLiteral("ready")].toBool(true), false);
        // No job was sent to the queue, so the waiting count is 0.
        QCOMPARE(printer[QStringLiteral("waiting_jobs")].toInt(-1), 0);
        QCOMPARE(s[QStringLiteral("erp")][QStringLiteral("checked")].toBool(true), false);
        QStringList faults = findingAreas(s, QStringLiteral("fault"));
        faults.sort();
        QCOMPARE(faults, (QStringList{QStringLiteral("printer"), QStringLiteral("scale")}));
        QVERIFY(findingAreas(s, QStringLiteral("skipped")).contains(QStringLiteral("erp")));
    }

    // A value that breaks its rule is named as the station names it, and is a fault.
    void invalidConfigurationValueIsNamed()
    {
        // Qtd_Etiquetas=100 is one past the 0 to 99 range the status reports as expected.
        writeConfig(QStringLiteral("Provider Name=SQLite;Data Source=erp.db"), QStringLiteral("/dev/null"),
                    QStringLiteral("Tipo_Conexao=0\r\nPortName=/dev/null\r\nQtd_Etiquetas=100\r\n"), false);
        const Run r = run({QStringLiteral("status"), QStringLiteral("--json")});
        const QJsonObject s = parse(r);
        QCOMPARE(r.exitCode, 2);
        const QJsonArray invalid = s[QStringLiteral("configuration")][QStringLiteral("invalid")].toArray();
        QCOMPARE(invalid.size(), 1);
        QCOMPARE(invalid[0][QStringLiteral("section")].toString(), QStringLiteral("IMPRESSAO"));
        QCOMPARE(invalid[0][QStringLiteral("key")].toString(), QStringLiteral("Qtd_Etiquetas"));
        // The value is reported inside double quotes, as the station shows it.
        QCOMPARE(invalid[0][QStringLiteral("value")].toString(), QStringLiteral("\"100\""));
        QCOMPARE(invalid[0][QStringLiteral("expected")].toString(), QStringLiteral("um número inteiro de 0 a 99"));
        QVERIFY(invalid[0][QStringLiteral("message")].toString().startsWith(QStringLiteral("Valor inválido no arquivo de configuração")));
        QVERIFY(findingAreas(s, QStringLiteral("fault")).contains(QStringLiteral("configuration")));
    }
};

QTEST_GUILESS_MAIN(TestStationStatus)
#include "tst_stationstatus.moc"
