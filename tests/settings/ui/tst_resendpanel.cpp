// The resend panel of the settings screen driven through its named controls, hosted in a plain
// window: the station's local database in an SQLite file, the ERP on PostgreSQL (a scratch
// database of the shared server, or a private server the test stops in the middle of a run).
#include "data/perdastable.h"
#include "data/pesagemtable.h"
#include "data/schemasql.h"
#include "data/stationcontext.h"
#include "data/tablelayout.h"
#include "data/tdm1.h"
#include "settings/resendtexts.h"
#include "settings/ui/resendpanel.h"
#include "support/sqlscalar.h"
#include "support/enginefixture.h"
#include "support/pgscratch.h"
#include "support/rowfactory.h"
#include "support/screencontrols.h"
#include "support/testservices.h"
#include "support/datastation.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

using namespace balvora;
using namespace balvora::test;

namespace {

// Every clock call of the station returns this moment, so a sent row's ULTATUAL can be compared
// with the fixed text '2026-12-13 15:00:00'.
const QDateTime RunTime(QDate(2026, 12, 13), QTime(15, 0, 0));

// Object names of one table's controls on the panel. The tests reach the buttons, grid, gauge and
// count label only through these names, via child<>() and click().
struct Names
{
    const char *list;
    const char *send;
    const char *grid;
    const char *gauge;
    const char *count;
};

// ResendTable::Producao gets the first set of names. Every other value gets the loss set, so a new
// table value would silently share the loss controls.
Names namesOf(ResendTable table)
{
    return table == ResendTable::Producao
               ? Names{"sButton5", "sButton6", "sDBGrid2", "sGaugeProducao", "sLabelProgressoProducao"}
               : Names{"sButton7", "sButton8", "sDBGrid3", "sGaugePerdas", "sLabelProgressoPerdas"};
}

// One local row to seed. Only the label and, for loss rows, the component must be given; the
// defaults make a row that the panel lists and sends.
struct Pending
{
    QString etiqueta;
    QString componente;   // loss rows only
    // Matches the machine in PanelStation::fields, so the row is listed. "ZR" stands for another
    // station's row, which stays out of the list.
    QString idMaquina = QStringLiteral("ZQ");
    // Rows at 0 are the ones listed and then moved to 3 by a send. A row at 1 is the copy made
    // when it was recorded and is neither listed nor touched.
    int status = 0;
};

// A station whose settings screen would hold the panel: its data module with the local SQLite
// file and the ERP given by a connection text.
struct PanelStation : DataStation<>
{
    // The DataStation base gets a clock that always answers RunTime.
    PanelStation() : DataStation<>([] { return RunTime; }) {}
    // The "Máquina" tab's fields as they stand on the screen, saved or not.
    ResendFilter fields{QStringLiteral("01"), QStringLiteral("ZQ"), QStringLiteral("3101"), QString(), QString()};
    // Plain window that parents the panel and its layout. Destroying the station destroys the
    // panel with it.
    QWidget host;
    // Stays null until open() gets past both connections.
    ResendPanel *panel = nullptr;

    // Opens the local file, then the ERP, then builds the panel, stopping at the first failure.
    // The ERP's error goes to the log, and a failed open leaves panel null. It ends by waiting
    // until the window is exposed, so later paints and clicks reach real widgets.
    bool open(const QString &erpText, ResendTable table)
    {
        if (!openLocal())
            return false;
        dm.UniConnection_Remoto.setConnectionText(erpText);
        if (!dm.UniConnection_Remoto.open()) {
            qWarning() << dm.UniConnection_Remoto.lastError();
            return false;
        }
        // The filter lambda copies fields at each call. Editing s.fields after open, as
        // listsSendsAndTells does with idMaquina, is seen on the next press without any save.
        panel = new ResendPanel(table, context, [this] { return fields; }, &host);
        (new QVBoxLayout(&host))->addWidget(panel);
        host.resize(1024, 700);
        host.show();
        // False when the window is not exposed within QTest's default wait.
        return QTest::qWaitForWindowExposed(&host);
    }

    QSqlDatabase local() const { return dm.UniConnection_Local.database(); }
    QSqlDatabase remote() const { return dm.UniConnection_Remoto.database(); }

    // Writes all rows in one local transaction, committed after the last insert. Each row gets the
    // same branch, cost centre, date, product and 60-character description; only the label,
    // machine, status and component vary. The grid checks compare against these fixed values.
    void addLocal(ResendTable table, const QList<Pending> &rows)
    {
        QSqlDatabase db = local();
        db.transaction();
        for (const Pending &p : rows) {
            QVariantHash values{{"ETIQUETA_ORV", p.etiqueta}, {"FILIAL", "01"},          {"ID_MAQUINA", p.idMaquina},
                                {"CCUSTO", "3101     "},    {"DTAPONT", "20261212"}, {"HORAINI", "22:10"},
                                {"PRODUTO", "PR0001"},      {"DESCPROD", awkwardText().left(60)}};
            // The two tables store STATUS_BD differently: production as a number, loss as text.
            // Only loss rows carry COD_COMPONENTE.
            if (table == ResendTable::Producao) {
                values.insert("STATUS_BD", p.status);
                PesagemTable(db).insert(fullRow(tables::pesagemOrv(), values));
            } else {
                values.insert("STATUS_BD", QString::number(p.status));
                values.insert("COD_COMPONENTE", p.componente);
                PerdasTable(db).insert(fullRow(tables::pesagemPerdasOrv(), values));
            }
        }
        db.commit();
    }

    QTableView *grid(ResendTable t) { return child<QTableView>(&host, namesOf(t).grid); }
    // Display text of one grid cell. An index outside the model is invalid in Qt and yields an
    // empty string.
    QString cell(ResendTable t, int row, int column) { return grid(t)->model()->index(row, column).data().toString(); }
};

// The table's name from the engine's layout, used to build the counting queries on both databases.
QString tableName(ResendTable t)
{
    return ResendEngine::layout(t).name;
}

} // namespace

class TestResendPanel : public QObject
{
    Q_OBJECT

    static bool createErp(PgScratch &pg)
    {
        // Creates the scratch database and then loads the station schema for PostgreSQL. The
        // script is not run when the create fails.
        return pg.create() && pg.runScript(dbScript(QStringLiteral("postgresql"), schemasql::Group::Station));
    }

private Q_SLOTS:
    // Each table is crossed with whether a list precedes the send, so sending must work without
    // any grid loaded.
    void listsSendsAndTells_data()
    {
        QTest::addColumn<int>("table");
        QTest::addColumn<bool>("listFirst");
        QTest::newRow("production, listed first") << int(ResendTable::Producao) << true;
        QTest::newRow("production, sent before any listing") << int(ResendTable::Producao) << false;
        QTest::newRow("loss of three components, listed first") << int(ResendTable::Perdas) << true;
        QTest::newRow("loss of three components, sent before any listing") << int(ResendTable::Perdas) << false;
    }

    void listsSendsAndTells()
    {
        QFETCH(int, table);
        QFETCH(bool, listFirst);
        BALVORA_REQUIRE_POSTGRES();
        const auto t = ResendTable(table);
        const Names names = namesOf(t);
        PgScratch pg;
        QVERIFY2(createErp(pg), qPrintable(pg.errorString()));
        PanelStation s;
        QVERIFY(s.open(pg.connectionText(), t));
        QList<Pending> mine;
        // Production gets three weighings with three labels. Loss gets one label, ZQ0000007, under
        // three components, so the three rows differ only by component.
        for (int i = 1; i <= 3; ++i) {
            // Production: three weighings; loss: one weighing shared among three components.
            if (t == ResendTable::Producao)
                mine.append({QStringLiteral("ZQ000000%1").arg(i), QString()});
            else
                mine.append({QStringLiteral("ZQ0000007"), QStringLiteral("MP000%1").arg(i)});
        }
        s.addLocal(t, mine);
        // Two rows that must not be sent: machine ZR at status 0, and a ZQ row already at status
        // 1. After the send, one local row is still at '0' and one at '1'.
        s.addLocal(t, {{QStringLiteral("ZR0000001"), QStringLiteral("MP0001"), QStringLiteral("ZR")},
                       {QStringLiteral("ZQ0000004"), QStringLiteral("MP0001"), QStringLiteral("ZQ"), 1}});

        if (listFirst) {
            QVERIFY(click(&s.host, names.list));
            // Three rows, not five: the other machine's row and the status-1 row are filtered out.
            QCOMPARE(s.grid(t)->model()->rowCount(), mine.size());
            QStringList titles;
            for (int c = 0; c < s.grid(t)->model()->columnCount(); ++c)
                titles.append(s.grid(t)->model()->headerData(c, Qt::Horizontal).toString());
            // In words, not the columns' names.
            QCOMPARE(titles, (QStringList{"Produto", "Descrição", "Centro de Custo", "Etiqueta", "Situação"}));
            QCOMPARE(s.cell(t, 0, 0), QStringLiteral("PR0001"));
            QCOMPARE(s.cell(t, 0, 1), awkwardText().left(60));
            QCOMPARE(s.cell(t, 0, 2), QStringLiteral("3101     "));   // as the ERP gave it
            QCOMPARE(s.cell(t, 0, 3), mine[0].etiqueta);
            QCOMPARE(s.cell(t, 0, 4), QStringLiteral("0"));
            QVERIFY(s.dialogs.shown().isEmpty());
        }

        QVERIFY(click(&s.host, names.send));
        QCOMPARE(s.dialogs.texts(), QStringList{resendtexts::Success});
        const QString name = tableName(t);
        // The ERP table started empty, so its count is exactly the three rows sent.
        QCOMPARE(scalar(s.remote(), QStringLiteral("select count(*) from %1").arg(name)), mine.size());
        // Each copied row is marked sent on the ERP and stamped with RunTime as its last update.
        QCOMPARE(scalar(s.remote(), QStringLiteral("select count(*) from %1 where STATUS_BD = '3' and ULTATUAL = '2026-12-13 15:00:00'").arg(name)),
                 mine.size());
        QCOMPARE(scalar(s.local(), QStringLiteral("select count(*) from %1 where STATUS_BD = '3'").arg(name)), mine.size());
        // The other station's row and the row copied when it was recorded are untouched.
        QCOMPARE(scalar(s.local(), QStringLiteral("select count(*) from %1 where STATUS_BD = '0'").arg(name)), 1);
        QCOMPARE(scalar(s.local(), QStringLiteral("select count(*) from %1 where STATUS_BD = '1'").arg(name)), 1);
        // The list stays as it was loaded; the gauge and the count show the whole run.
        QCOMPARE(s.grid(t)->model()->rowCount(), mine.size());
        // The grid is not reloaded by the send, so its last row still shows the old status "0".
        QCOMPARE(s.cell(t, mine.size() - 1, 4), QStringLiteral("0"));
        auto *gauge = child<QProgressBar>(&s.host, names.gauge);
        QCOMPARE(gauge->value(), gauge->maximum());
        // For three rows the label reads "3 de 3 registros", and the gauge ends at its maximum.
        QCOMPARE(child<QLabel>(&s.host, names.count)->text(), QStringLiteral("%1 de %1 registros").arg(mine.size()));
        QVERIFY(child<QPushButton>(&s.host, names.list)->isEnabled());
        QVERIFY(child<QPushButton>(&s.host, names.send)->isEnabled());

        // Listing again shows none of the sent rows; "ID Máquina:" edited and not saved lists the
        // other station's row.
        QVERIFY(click(&s.host, names.list));
        // Every ZQ row is now at 3 or 1, so nothing is pending for this machine.
        QCOMPARE(s.grid(t)->model()->rowCount(), 0);
        s.fields.idMaquina = QStringLiteral("ZR");
        QVERIFY(click(&s.host, names.list));
        QCOMPARE(s.grid(t)->model()->rowCount(), 1);
        QCOMPARE(s.cell(t, 0, 3), QStringLiteral("ZR0000001"));
    }

    void nothingPendingReportsSuccessAtOnce_data()
    {
        QTest::addColumn<int>("table");
        QTest::newRow("production") << int(ResendTable::Producao);
        QTest::newRow("loss") << int(ResendTable::Perdas);
    }

    // Only a status-1 row exists, so the list is empty. Sending reports success at once and writes
    // nothing to the ERP.
    void nothingPendingReportsSuccessAtOnce()
    {
        QFETCH(int, table);
        BALVORA_REQUIRE_POSTGRES();
        const auto t = ResendTable(table);
        PgScratch pg;
        QVERIFY2(createErp(pg), qPrintable(pg.errorString()));
        PanelStation s;
        QVERIFY(s.open(pg.connectionText(), t));
        s.addLocal(t, {{"ZQ0000004", "MP0001", "ZQ", 1}});
        QVERIFY(click(&s.host, namesOf(t).list));
        QCOMPARE(s.grid(t)->model()->rowCount(), 0);
        QVERIFY(click(&s.host, namesOf(t).send));
        QCOMPARE(s.dialogs.texts(), QStringList{resendtexts::Success});
        QCOMPARE(scalar(s.remote(), QStringLiteral("select count(*) from %1").arg(tableName(t))), 0);
    }

    // The station's own table cannot be read: the operator is told which data, nothing is sent.
    void aListThatCannotBeReadSendsNothing()
    {
        BALVORA_REQUIRE_POSTGRES();
        PgScratch pg;
        QVERIFY2(createErp(pg), qPrintable(pg.errorString()));
        PanelStation s;
        QVERIFY(s.open(pg.connectionText(), ResendTable::Producao));
        // Dropping the local table makes the read that starts the send fail.
        QVERIFY(QSqlQuery(s.local()).exec(QStringLiteral("drop table pesagem_orv")));
        QVERIFY(click(&s.host, "sButton6"));
        QCOMPARE(s.dialogs.texts().size(), 1);
        const QString text = s.dialogs.texts().first();
        QVERIFY2(text.startsWith(QStringLiteral("Não foi possível ler as pesagens de produção")), qPrintable(text));
        // The message names the data in words and never shows the table's name.
        QVERIFY(!text.contains(QLatin1String("pesagem_orv")));
        QCOMPARE(s.grid(ResendTable::Producao)->model()->rowCount(), 0);
        // The send button is enabled again after the failure.
        QVERIFY(child<QPushButton>(&s.host, "sButton6")->isEnabled());
    }

    // The ERP stops after the first batch: the failure message, the rows of that batch copied and
    // marked, the rest pending; the screen painted while the run went on and its window did not
    // close. With the ERP back, the next press sends exactly the rest.
    void erpStoppedInTheMiddleOfARun()
    {
        PrivatePostgres server;
        // The macro gets an empty string when the private server started and the server's error
        // text otherwise.
        BALVORA_REQUIRE_SERVICE(server.start() ? QString() : server.errorString());
        PanelStation s;
        {
            Connection erp(QStringLiteral("schema"), s.dir.path());
            erp.setConnectionText(server.connectionText());
            QVERIFY2(erp.open(), qPrintable(erp.lastError()));
            QSqlQuery q(erp.database());
            for (const QString &statement : schemasql::statements(schemasql::Group::Station, Engine::PostgreSQL))
                QVERIFY2(q.exec(statement), qPrintable(q.lastError().text()));
        }
        QVERIFY(s.open(server.connectionText(), ResendTable::Producao));
        // More than two of the engine's batches on PostgreSQL.
        constexpr int Total = 12000;
        QList<Pending> rows;
        for (int i = 1; i <= Total; ++i)
            rows.append({QStringLiteral("ZQ%1").arg(i, 7, 10, QLatin1Char('0')), QString()});
        s.addLocal(ResendTable::Producao, rows);
        QVERIFY(click(&s.host, "sButton5"));
        QCOMPARE(s.grid(ResendTable::Producao)->model()->rowCount(), Total);

        auto *gauge = child<QProgressBar>(&s.host, "sGaugeProducao");
        // Counts paints of the gauge while the panel reports a run in progress, showing that
        // events were processed during the send. Returning false lets every paint go through.
        struct PaintCounter : QObject
        {
            ResendPanel *panel;
            int paintsDuringRun = 0;
            bool eventFilter(QObject *, QEvent *e) override
            {
                if (e->type() == QEvent::Paint && panel->running())
                    ++paintsDuringRun;
                return false;
            }
        } paints;
        paints.panel = s.panel;
        gauge->installEventFilter(&paints);
        bool stopped = false;
        bool closedDuringRun = true;
        // The first value strictly between 0 and the maximum, after a batch and before the end,
        // stops the server once. It then tries to close the window, and close() returns false when
        // the panel refuses. The stopped flag keeps later values from acting again.
        QObject::connect(gauge, &QProgressBar::valueChanged, gauge, [&](int value) {
            if (stopped || value <= 0 || value >= gauge->maximum())
                return;
            stopped = true;
            QVERIFY(server.stop());
            closedDuringRun = s.host.close();
        });
        QVERIFY(click(&s.host, "sButton6"));
        QVERIFY(stopped);
        QVERIFY(!closedDuringRun);
        QVERIFY(s.host.isVisible());
        QVERIFY(paints.paintsDuringRun > 0);
        QCOMPARE(s.dialogs.texts(), QStringList{resendtexts::Failure});
        const qint64 sent = scalar(s.local(), QStringLiteral("select count(*) from pesagem_orv where STATUS_BD = 3"));
        // Some rows but not all were marked sent: the batches before the stop, and none after it.
        QVERIFY2(sent > 0 && sent < Total, qPrintable(QString::number(sent)));
        // Every unsent row is still at 0, so no row was lost or left half-marked.
        QCOMPARE(scalar(s.local(), QStringLiteral("select count(*) from pesagem_orv where STATUS_BD = 0")), Total - sent);
        QVERIFY(child<QPushButton>(&s.host, "sButton6")->isEnabled());

        QVERIFY(server.start());
        // The old session ended with the server, so the remote connection is reopened before the
        // second press.
        s.dm.UniConnection_Remoto.close();
        QVERIFY2(s.dm.UniConnection_Remoto.open(), qPrintable(s.dm.UniConnection_Remoto.lastError()));
        // Cleared so that only the second press's message is compared.
        s.dialogs.clear();
        QVERIFY(click(&s.host, "sButton6"));
        QCOMPARE(s.dialogs.texts(), QStringList{resendtexts::Success});
        QCOMPARE(scalar(s.remote(), QStringLiteral("select count(*) from pesagem_orv")), Total);
        // Exactly 12000 rows with 12000 distinct labels, so no row of the first run was sent a
        // second time.
        QCOMPARE(scalar(s.remote(), QStringLiteral("select count(distinct ETIQUETA_ORV) from pesagem_orv")), Total);
        QCOMPARE(scalar(s.local(), QStringLiteral("select count(*) from pesagem_orv where STATUS_BD = 0")), 0);
    }
};

// QTEST_MAIN builds the full application object that shown widgets and window exposure need.
QTEST_MAIN(TestResendPanel)
#include "tst_resendpanel.moc"
