// kill -9 during loss confirmations of twenty components, many times over: every loss the station
// kept has all its twenty rows, and every label that reached the printer belongs to a loss with
// all its rows. The station is this program started again as a child (--confirm-losses), which
// confirms losses one after the other, printing each on a serial printer (a PTY the test reads),
// until it is killed.
//   BALVORA_LOSS_KILLS (default 20) makes it longer.
#include "data/connection.h"
#include "data/localschema.h"
#include "data/screendatastate.h"
#include "data/tdm1.h"
#include "devices/labelprinter.h"
#include "foundation/auditlog.h"
#include "foundation/silentdialogs.h"
#include "foundation/stationconfig.h"
#include "losses/lossrecording.h"
#include "support/ptypair.h"
#include "support/testnumbers.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using namespace balvora;
using balvora::test::PrinterPty;
using balvora::test::envInt;

namespace {

// Every stored loss must hold exactly this many rows, and every printed label must belong to a
// loss with this many.
constexpr int Components = 20;
// The row with this label is a single row inserted before any child runs, so the final count
// leaves it out rather than report it as a partial loss.
const QString SeedLabel = QStringLiteral("TS0000007");

// The parent and every child build the same text, so all of them open the one station.db in the
// temporary folder.
QString connectionText(const QString &folder)
{
    return QStringLiteral("Provider Name=SQLite;Data Source=%1/station.db").arg(folder);
}

LossInputs inputs()
{
    LossInputs in;
    in.peso = 48.25;
    in.unidades = 1;
    in.turma = QStringLiteral("B");
    in.operador = QStringLiteral("JOSÉ DA CONCEIÇÃO");
    in.order.op = QStringLiteral("00020101001");
    in.order.c2Cc = QStringLiteral("3101     ");
    in.order.c2Filial = QStringLiteral("01");
    in.order.c2Local = QStringLiteral("02");
    in.order.c2Um = QStringLiteral("KG");
    in.order.c2Quant = 1000000;
    in.order.b1Cod = QStringLiteral("FIO-RAF-BR-01  ");
    in.order.b1Desc = QStringLiteral("FIO DE RÁFIA BRANCO 1200 DTEX");
    in.resource = ResourceValues{9003, QStringLiteral("EXT001"), QStringLiteral("EXTRUSORA LOHIA 01")};
    in.motivo = MotiveValues{QStringLiteral("P"), QStringLiteral("000001"), QStringLiteral("FIO QUEBRADO NA EXTRUSÃO")};
    in.destino = DestinationValues{QStringLiteral("01"), QStringLiteral("APARA-PP-MOIDA"), QStringLiteral("APARA DE PP MOÍDA"),
                                   QStringLiteral("AP-PP"), QStringLiteral("KG")};
    in.idMaquina = QStringLiteral("TS");
    return in;
}

// Codes are padded to four digits, so i = 7 gives "MP0007" with quantity 7; every row is ticked so
// each confirmation takes all twenty.
QList<ComponentRow> twentyComponents()
{
    QList<ComponentValues> values;
    for (int i = 1; i <= Components; ++i) {
        ComponentValues c;
        c.d4Cod = QStringLiteral("MP%1").arg(i, 4, 10, QLatin1Char('0'));
        c.b1Desc = QStringLiteral("MATÉRIA-PRIMA %1").arg(i);
        c.d4Quant = c.d4Qtdeori = i;
        c.b1Um = QStringLiteral("KG");
        c.b1Conv = 1;
        c.d4Local = QStringLiteral("01");
        values << c;
    }
    QList<ComponentRow> rows = LossComputation::Adiciona_Itens(values, 1).rows;
    for (ComponentRow &r : rows)
        r.ticked = true;
    return rows;
}

// The station: confirms losses until it is killed, telling each on standard output.
int confirmLosses(const QString &folder)
{
    // The station reads the settings the parent wrote into the same folder before the first child
    // started.
    SilentDialogs dialogs;
    AuditLog log(folder, dialogs);
    StationConfig config(folder, dialogs, log);
    TDM1 dm(folder);
    dm.UniConnection_Local.setConnectionText(connectionText(folder));
    // On failure the child exits with 1 before printing anything, so the parent fails at "the
    // station confirmed no loss".
    if (!dm.UniConnection_Local.open()) {
        std::fprintf(stderr, "%s\n", qPrintable(dm.UniConnection_Local.lastError()));
        return 1;
    }
    // The remote switch is off, so label numbers follow from the local table, starting after the
    // seeded label.
    ScreenDataState state(dm, {}, false, [](bool) {});
    state.create();
    LabelPrinter printer(config);
    LossRecording recording(dm, state, config, dialogs, printer, [] { return QDateTime::currentDateTime(); }, {});
    // The loop never ends; the only way out is the parent's kill.
    for (;;) {
        // A fresh list for each confirmation, so no state from the previous one carries over into
        // the rows.
        QList<ComponentRow> rows = twentyComponents();
        const LossOutcome out = recording.confirmComponents(inputs(), rows);
        // Each line is "<label> <1|0>", and the parent counts lines ending in " 1". The flush
        // pushes the line into the pipe at once, since output still buffered at kill -9 is lost.
        std::printf("%s %d\n", qPrintable(out.etiqueta), out.allStored ? 1 : 0);
        std::fflush(stdout);
    }
}

} // namespace

class TestLossCrash : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void allRowsOrNoneAndNoLabelWithoutItsRows()
    {
        const int kills = envInt("BALVORA_LOSS_KILLS", 20);
        QTemporaryDir station;
        PrinterPty printerPty;
        QVERIFY2(printerPty.start(), qPrintable(printerPty.error()));
        {
            SilentDialogs dialogs;
            AuditLog log(station.path(), dialogs);
            StationConfig config(station.path(), dialogs, log);
            config.CreateIniFile();
            QVERIFY(config.writeString("MAQUINA", "ID_MAQUINA", "TS"));
            QVERIFY(config.writeInteger("IMPRESSAO", "Tipo_Conexao", 0));
            // Labels go to the PTY's station end, and the test reads them from the other end.
            QVERIFY(config.writeString("IMPRESSAO", "PortName", printerPty.stationEnd()));
            // One copy per label keeps the bytes read from the printer small.
            QVERIFY(config.writeInteger("IMPRESSAO", "Qtd_Etiquetas_Perdas", 1));
        }
        Connection local(QStringLiteral("local"), station.path());
        local.setConnectionText(connectionText(station.path()));
        QVERIFY2(local.open(), qPrintable(local.lastError()));
        QSqlDatabase db = local.database();
        QString error;
        // The schema exists before the first child starts, and the parent keeps this connection
        // for the checks at the end.
        QVERIFY2(LocalSchema::ensure(db, &error), qPrintable(error));
        // A loss the station numbered before: the labels follow it without asking the ERP.
        QVERIFY(QSqlQuery(db).exec(QStringLiteral("insert into pesagem_perdas_orv (ETIQUETA_ORV, ID_MAQUINA, STATUS_BD) values ('%1', 'TS', '1')")
                                       .arg(SeedLabel)));

        QByteArray printed;
        // The printer's bytes from every run are appended here, so all labels are searched
        // together after the last kill.
        const auto readPrinter = [&] { printed += printerPty.read(1 << 24, 200); };
        const quint32 seed = QRandomGenerator::global()->generate();
        // The seed is logged at the end, so the kill points of a failing run can be traced.
        QRandomGenerator random(seed);
        int confirmed = 0;
        for (int k = 0; k < kills; ++k) {
            QProcess child;
            // The child's standard error goes straight to the test's, and only its standard output
            // is read as lines.
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--confirm-losses"), station.path()});
            QVERIFY(child.waitForStarted());
            QList<QByteArray> told;
            // Waits up to 60 s for each chunk until a whole line has arrived, and returns false on
            // a timeout.
            const auto nextLine = [&] {
                while (!child.canReadLine()) {
                    if (!child.waitForReadyRead(60000))
                        return false;
                }
                told.append(child.readLine().trimmed());
                return true;
            };
            // Past the first confirmation, then killed somewhere in the next two.
            QVERIFY2(nextLine(), "the station confirmed no loss");
            QElapsedTimer oneLoss;
            oneLoss.start();
            QVERIFY2(nextLine(), "the station confirmed one loss only");
            // One confirmation's time is measured between the first and second lines, with a 5 ms
            // floor so the bound below is never zero.
            const qint64 perLoss = std::max<qint64>(oneLoss.elapsed(), 5);
            // The child never exits on its own, so this simply sleeps a random 0 to 2·perLoss−1
            // ms. For example, perLoss 40 gives 0–79 ms, placing the kill somewhere in the next
            // two confirmations.
            child.waitForFinished(int(random.bounded(quint32(2 * perLoss))));
            child.kill();
            QVERIFY(child.waitForFinished(10000));
            // Whatever the child wrote before dying is gathered here. Empty trailing pieces and a
            // cut line do not end in " 1", so they are not counted.
            told += child.readAll().split('\n');
            for (const QByteArray &line : std::as_const(told)) {
                if (line.trimmed().endsWith(" 1"))
                    ++confirmed;
            }
            readPrinter();
        }
        // Catches label bytes that reached the PTY after the last child's final read.
        readPrinter();

        QSqlQuery q(db);
        // Gives the row count of each label the station kept.
        QVERIFY(q.exec(QStringLiteral("select ETIQUETA_ORV, count(*) from pesagem_perdas_orv where ETIQUETA_ORV <> '%1' group by ETIQUETA_ORV")
                           .arg(SeedLabel)));
        QHash<QString, int> rowsOfLabel;
        while (q.next())
            rowsOfLabel.insert(q.value(0).toString(), q.value(1).toInt());
        int partial = 0;
        for (auto it = rowsOfLabel.cbegin(); it != rowsOfLabel.cend(); ++it) {
            // Any count other than Components means a loss kept only part of its rows.
            if (it.value() != Components) {
                ++partial;
                qWarning().noquote() << it.key() << "holds" << it.value() << "rows";
            }
        }
        QSet<QString> labels;
        // Finds the label number on each printed label, whatever else the label holds.
        const QRegularExpression lote(QStringLiteral("LOTE: (TS\\d{7})"));
        for (auto m = lote.globalMatch(QString::fromUtf8(printed)); m.hasNext();)
            labels.insert(m.next().captured(1));
        int withoutRows = 0;
        for (const QString &label : std::as_const(labels)) {
            // A printed label with no stored rows is not in the hash, so value() gives 0 and it
            // counts here too.
            if (rowsOfLabel.value(label) != Components) {
                ++withoutRows;
                qWarning().noquote() << "label" << label << "printed with" << rowsOfLabel.value(label) << "rows";
            }
        }
        qInfo("seed %u: %d kills, %d losses confirmed before them, %lld losses stored, %lld labels printed, "
              "%d losses with a part of their %d rows, %d printed labels without all their rows",
              seed, kills, confirmed, qint64(rowsOfLabel.size()), qint64(labels.size()), partial, Components, withoutRows);
        // With no stored loss at all, the two checks below would pass without proving anything.
        QVERIFY(rowsOfLabel.size() > 0);
        QCOMPARE(partial, 0);
        QCOMPARE(withoutRows, 0);
    }
};

int main(int argc, char *argv[])
{
    // Started with exactly these two arguments, the program acts as the station instead of running
    // the tests.
    if (argc == 3 && qstrcmp(argv[1], "--confirm-losses") == 0) {
        QCoreApplication app(argc, argv);
        return confirmLosses(QString::fromLocal8Bit(argv[2]));
    }
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", QByteArray::number(std::max(300, 15 * envInt("BALVORA_LOSS_KILLS", 20)) * 1000));
    QCoreApplication app(argc, argv);
    TestLossCrash test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_losscrash.moc"
