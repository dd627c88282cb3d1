// "Confirmar Pesagem" through the real parts: the local table in an SQLite file prepared as the
// station prepares it, the remote ERP table on the PostgreSQL test server (a server of the test's
// own where it must go down and come back), and the serial label printer as a socat PTY pair whose
// far end the test reads.
#include "data/dataerror.h"
#include "support/enginefixture.h"
#include "data/localschema.h"
#include "data/pesagemtable.h"
#include "data/remotecopylock.h"
#include "data/schemasql.h"
#include "data/screendatastate.h"
#include "data/tdm1.h"
#include "devices/labelprinter.h"
#include "devices/zpllabel.h"
#include "production/productionlabel.h"
#include "production/productionrecording.h"
#include "support/pgscratch.h"
#include "support/ptypair.h"
#include "support/rowcompare.h"
#include "support/stationdatabases.h"
#include "support/teststation.h"
#include "support/testservices.h"
#include "weighing/labelnumber.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <memory>

#include <signal.h>

using namespace balvora;
using balvora::test::PgScratch;
using balvora::test::PrinterPty;
using balvora::test::PrivatePostgres;
using balvora::test::ScriptedDialogs;
using balvora::test::TestStation;

namespace {

const QDateTime WeighingTime(QDate(2026, 3, 5), QTime(14, 7, 33));

// A bag order on a weaving cost centre, with every value the row copies.
WeighingInputs baseInputs()
{
    WeighingInputs in;
    in.peso = 25.5;
    in.unidades = 1;
    in.unidadesEnabled = true;
    in.trb = QStringLiteral("12345");
    in.bobinaOrigem = QStringLiteral("BOB0000042");
    in.turma = QStringLiteral("B");
    in.operador = QStringLiteral("JOSÉ DA CONCEIÇÃO");
    in.cttXVld = QStringLiteral("N");
    OrderValues &o = in.order;
    o.op = QStringLiteral("00050101001");
    o.orderRecno = 7001;
    o.c2Cc = QStringLiteral("320101001");
    o.c2Filial = QStringLiteral("01");
    o.c2Local = QStringLiteral("03");
    o.c2Um = QStringLiteral("UN");
    o.c2Quant = 100;
    o.productRecno = 8002;
    o.b1Cod = QStringLiteral("PA0001");
    o.b1Desc = QStringLiteral("SACO RÁFIA LAMINADO 60X90 VÁLVULA");
    o.b1Grm2 = 72.5;
    o.b1Grml = 43.25;
    o.b1Cor = QStringLiteral("BRANCO");
    o.b1Conv = 0.125;
    o.b1Referen = QStringLiteral("REF-6090-Ç");
    in.resource = ResourceValues{9003, QStringLiteral("TEC001"), QStringLiteral("TEAR CIRCULAR 1")};
    in.caixa = TareListRow{QStringLiteral("CX0001"), QStringLiteral("CAIXA PAPELÃO"), TareItem{1.5, 0.25}};
    in.tubete = TareListRow{QStringLiteral("TB0001"), QStringLiteral("TUBETE 3 POL"), TareItem{0.75, 0.05}};
    in.pallet = TareListRow{QStringLiteral("PL0001"), QStringLiteral("PALLET PBR"), TareItem{22, 1}};
    in.divisoria = TareListRow{QStringLiteral("DV0001"), QStringLiteral("DIVISÓRIA"), TareItem{0.5, 0}};
    in.paleteira = TareListRow{QStringLiteral("PT0001"), QStringLiteral("PALETEIRA"), TareItem{30, 0}};
    in.idMaquina = QStringLiteral("TS");
    return in;
}

// What the tare rules give for a weighing, written out per case: net, quantity, verdict and the
// items loaded with their weight, addition and quantity columns. Items not listed stay 0.
struct ExpectedWeighing
{
    double pesoLiq = 25.5;
    double qtdProd = 1;
    double taraPesagem = 0;
    QString status = QStringLiteral("C");
    double divergencia = 0;
    int tipoTara = 0;
    QVariantHash items;
};

} // namespace

Q_DECLARE_METATYPE(ExpectedWeighing)

class TestProductionRecording : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void recordsBothDatabases_data();
    void recordsBothDatabases();
    void inputChecksRefuse_data();
    void inputChecksRefuse();
    void acceptedAtBoundaries_data();
    void acceptedAtBoundaries();
    void emptyTrbAnsweredNaoStoresNothing();
    void orderCompleteByRounding_data();
    void orderCompleteByRounding();
    void negativeNetStoresNothing();
    void remoteSwitchOff();
    void remoteDownThenBack();
    void remoteRestartedUnnoticed();
    void remoteInsertFails();
    void remoteStoredLocalMarkFails();
    void aResendHoldingTheCopyLockLeavesTheCopyToIt();
    void printerFailure_data();
    void printerFailure();
    void invalidSettingRefusesTheWeighing_data();
    void invalidSettingRefusesTheWeighing();
    void localInsertFails();
    void freshLocalDatabaseContinuesTheErpNumbering();
    void noLabelNumberWhenNeitherDatabaseTells();
    void freshLocalDatabaseWithoutErpNumbersFromOne();
    void numberingAfterAHigherSequenceUnderALowerKey();
    void printingSettings_data();
    void printingSettings();
    void silencedErpSessionIsBounded();

private:
    QByteArray readPrinted(qsizetype size) { return m_printerPty->read(size); }
    void openLocal();
    void openRemote(const QString &connectionText);
    // A fresh PostgreSQL database with the station's tables, opened as the ERP.
    bool openScratchErp();
    // An SQLite ERP with the station's tables: what the label numbering of a new local database
    // reads when the test does not give the station an ERP of its own.
    void openSqliteErp();
    // No ERP anywhere: its connection texts name a port nothing listens on.
    void withoutErp();
    // A private PostgreSQL server, which a test may stop and start, with the station's tables.
    void makeRecording(bool remoteSwitch);
    WeighingInputs inputs() const { return baseInputs(); }
    [[nodiscard]] bool localExec(const QString &sql);
    QList<RowReader> localRows();
    [[nodiscard]] bool compareRow(const RowReader &row, const QVariantHash &expected);
    QVariantHash expectedRow(const WeighingInputs &in, const ExpectedWeighing &e, const QString &label,
                             int statusBd, const QDateTime &ultatual);

    std::unique_ptr<TestStation> m_station;
    QTemporaryDir *m_dir = nullptr;
    ScriptedDialogs *m_dialogs = nullptr;
    StationConfig *m_config = nullptr;
    std::unique_ptr<TDM1> m_dm;
    std::unique_ptr<ScreenDataState> m_state;
    std::unique_ptr<LabelPrinter> m_printer;
    std::unique_ptr<ProductionRecording> m_recording;
    std::unique_ptr<PrinterPty> m_printerPty;
    std::unique_ptr<PgScratch> m_pg;
    QList<bool> m_indicator;
    QList<QPair<QString, Qt::GlobalColor>> m_statusLine;
    int m_waits = 0;
    int m_clockCalls = 0;
};

void TestProductionRecording::init()
{
    m_station = std::make_unique<TestStation>();
    m_dir = &m_station->dir;
    QVERIFY(m_dir->isValid());
    m_dialogs = &m_station->dialogs;
    m_config = &m_station->config;
    m_config->CreateIniFile();
    QVERIFY(m_config->writeString("MAQUINA", "ID_MAQUINA", "TS"));
    m_dm = std::make_unique<TDM1>(m_dir->path());
    m_indicator.clear();
    m_statusLine.clear();
    m_waits = 0;
    m_clockCalls = 0;
    openLocal();
    if (QTest::currentTestFailed())
        return;
    openSqliteErp();
    m_printerPty = std::make_unique<PrinterPty>();
    QVERIFY2(m_printerPty->start(), qPrintable(m_printerPty->error()));
    QVERIFY(m_config->writeInteger("IMPRESSAO", "Tipo_Conexao", 0));
    QVERIFY(m_config->writeString("IMPRESSAO", "PortName", m_printerPty->stationEnd()));
    m_printer = std::make_unique<LabelPrinter>(*m_config);
}

void TestProductionRecording::cleanup()
{
    m_recording.reset();
    m_printer.reset();
    m_state.reset();
    m_printerPty.reset();
    m_dm.reset();
    m_pg.reset();
    m_config = nullptr;
    m_dialogs = nullptr;
    m_dir = nullptr;
    m_station.reset();
}

void TestProductionRecording::openLocal()
{
    QVERIFY(test::openLocalStation(*m_dm, m_dir->filePath("station.db")));
}

void TestProductionRecording::openSqliteErp()
{
    const QString text = QStringLiteral("Provider Name=SQLite;Data Source=%1").arg(m_dir->filePath("erp.db"));
    {
        Connection setup(QStringLiteral("setup"), m_dir->path());
        setup.setConnectionText(text);
        QVERIFY2(setup.open(), qPrintable(setup.lastError()));
        QSqlDatabase db = setup.database();
        QString error;
        QVERIFY2(LocalSchema::ensure(db, &error), qPrintable(error));
    }
    m_dm->UniConnection_Remoto.setConnectionText(text);
    m_dm->UniConnection_Teste_Banco.setConnectionText(text);
}

void TestProductionRecording::withoutErp()
{
    const QString text =
        QStringLiteral("Provider Name=PostgreSQL;Data Source=127.0.0.1;Port=%1;Initial Catalog=erp;User ID=balvora;Password=x")
            .arg(balvora::test::closedPort());
    m_dm->UniConnection_Remoto.setConnectionText(text);
    m_dm->UniConnection_Teste_Banco.setConnectionText(text);
}

void TestProductionRecording::openRemote(const QString &connectionText)
{
    test::openRemote(*m_dm, connectionText);
}

bool TestProductionRecording::openScratchErp()
{
    return test::openScratchErp(*m_dm, m_pg);
}

void TestProductionRecording::makeRecording(bool remoteSwitch)
{
    m_state = std::make_unique<ScreenDataState>(*m_dm, QStringList{}, remoteSwitch,
                                                [this](bool connected) { m_indicator.append(connected); });
    m_state->create();
    m_indicator.clear();
    // Each call one second later: the weighing's time, then the remote copy's.
    Clock clock = [this] { return WeighingTime.addSecs(m_clockCalls++); };
    m_recording = std::make_unique<ProductionRecording>(
        *m_dm, *m_state, *m_config, *m_dialogs, *m_printer, clock, [this](int ms) { QCOMPARE(ms, 1000); ++m_waits; },
        [this](const QString &text, Qt::GlobalColor color) { m_statusLine.append({text, color}); });
}

bool TestProductionRecording::localExec(const QString &sql)
{
    QSqlQuery q(m_dm->UniConnection_Local.database());
    if (q.exec(sql))
        return true;
    qWarning().noquote() << sql << q.lastError().text();
    return false;
}

QList<RowReader> TestProductionRecording::localRows()
{
    QSqlQuery q(m_dm->UniConnection_Local.database());
    if (!q.exec(QStringLiteral("select * from pesagem_orv order by COD_PESAGEM")))
        return {};
    QList<RowReader> rows;
    while (q.next())
        rows.append(RowReader(q.record(), QStringLiteral("pesagem_orv")));
    return rows;
}

// The row the station must write, spelled out here column by column rather than taken from the
// code under test.
QVariantHash TestProductionRecording::expectedRow(const WeighingInputs &in, const ExpectedWeighing &e,
                                                  const QString &label, int statusBd, const QDateTime &ultatual)
{
    QVariantHash r{
        {"ORDEM_PROD", "00050101001"}, {"R_E_C_N_O_SC2010", 7001}, {"CCUSTO", in.order.c2Cc}, {"FILIAL", "01"},
        {"LOCAL", "03"}, {"R_E_C_N_O_SB1010", 8002}, {"PRODUTO", "PA0001"},
        {"DESCPROD", QStringLiteral("SACO RÁFIA LAMINADO 60X90 VÁLVULA")}, {"GRM2", 72.5}, {"GRML", 43.25},
        {"CORPROD", "BRANCO"}, {"B1_CONV", 0.125}, {"REFERENCIA", QStringLiteral("REF-6090-Ç")},
        {"DTAPONT", "20260305"}, {"PESOLIQ", e.pesoLiq}, {"PESOBRUTO", in.peso}, {"QTDPROD", e.qtdProd},
        {"HORAINI", "14:07"}, {"R_E_C_N_O_SH1010", 9003}, {"FERRAM", "TEC001"}, {"DESCFERRAMENTA", "TEAR CIRCULAR 1"},
        {"RECURSO", "TEC001"}, {"OPERADOR", QStringLiteral("JOSÉ DA CONCEIÇÃO")}, {"TURNO", "1"},
        {"ULTATUAL", ultatual}, {"ID_MAQUINA", "TS"}, {"STATUS", e.status}, {"STATUS_BD", statusBd},
        {"ENABLED", "0"}, {"ETIQUETA_ORV", label}, {"UN_MEDIDA", in.order.c2Um},
        {"CODIGO_CAIXA", "CX0001"}, {"CODIGO_TUBETE", "TB0001"}, {"CODIGO_PALLET", "PL0001"},
        {"CODIGO_DIVISORIA", "DV0001"}, {"CODIGO_PALETEIRA", "PT0001"},
        {"DESC_CAIXA", QStringLiteral("CAIXA PAPELÃO")}, {"DESC_TUBETE", "TUBETE 3 POL"}, {"DESC_PALLET", "PALLET PBR"},
        {"DESC_DIVISORIA", QStringLiteral("DIVISÓRIA")}, {"DESC_PALETEIRA", "PALETEIRA"},
        {"TARA_PESAGEM", e.taraPesagem}, {"ADDPESO_PESAGEM", 0.0}, {"TIPO_TARA", e.tipoTara},
        {"DIVERGENCIA", e.divergencia}, {"DESVIO_PADRAO", 1.0}, {"TRB", in.trb},   // DESVIO_PADRAO as configured
        {"BOBINA_ORIGEM", in.bobinaOrigem}, {"TURMA", in.turma}};
    for (const char *kind : {"CAIXA", "TUBETE", "PALLET", "DIVISORIA", "PALETEIRA"})
        for (const char *column : {"TARA_", "ADDPESO_", "QTD_"})
            r.insert(QLatin1String(column) + QLatin1String(kind), 0.0);
    for (auto it = e.items.cbegin(); it != e.items.cend(); ++it)
        r.insert(it.key(), it.value());
    return r;
}

// False once a column differs; the failure names it.
bool TestProductionRecording::compareRow(const RowReader &row, const QVariantHash &expected)
{
    return test::compareRow(PesagemTable::layout(), row, expected);
}

// ---------------------------------------------------------------------------------------------

void TestProductionRecording::recordsBothDatabases_data()
{
    QTest::addColumn<int>("tara");
    QTest::addColumn<QString>("um");
    QTest::addColumn<double>("peso");
    QTest::addColumn<double>("unidades");
    QTest::addColumn<double>("tare");
    QTest::addColumn<double>("qtdProd");
    QTest::addColumn<int>("layout");
    QTest::addColumn<bool>("checked");   // CTT_X_VLD "S": the quantity is checked against the units
    QTest::addColumn<ExpectedWeighing>("expected");
    const auto expect = [](double pesoLiq, double qtdProd, double tare, int tipoTara) {
        ExpectedWeighing e;
        e.pesoLiq = pesoLiq;
        e.qtdProd = qtdProd;
        e.taraPesagem = tare;
        e.tipoTara = tipoTara;
        return e;
    };
    // No tare: the production label, the typed units recorded.
    QTest::newRow("no tare, units") << 0 << "UN" << 25.5 << 1.0 << 0.0 << 1.0 << int(ProductionLabel::Layout::Producao)
                                    << false << expect(25.5, 1, 0, 0);
    // Checked: 25,5 kg for one unit of 0,125 kg lies far outside 1 %: held for the laboratory.
    ExpectedWeighing held = expect(25.5, 1, 0, 0);
    held.status = QStringLiteral("L");
    held.divergencia = 204;   // 25,5 / (1 × 0,125)
    QTest::newRow("held for the laboratory") << 0 << "UN" << 25.5 << 1.0 << 0.0 << 1.0
                                             << int(ProductionLabel::Layout::Laboratorio) << true << held;
    // Extrusão with a box: box 1,5 + 0,25 and two tubes of 0,75 + 0,05: the tare label. The box
    // counts once, the tubes twice; the pallet, divider and pallet jack are not loaded.
    ExpectedWeighing box = expect(36.7, 1, 3.3, 1);
    box.items = {{"TARA_CAIXA", 1.5}, {"ADDPESO_CAIXA", 0.25}, {"QTD_CAIXA", 1.0},
                 {"TARA_TUBETE", 0.75}, {"ADDPESO_TUBETE", 0.05}, {"QTD_TUBETE", 2.0}};
    QTest::newRow("extrusão box") << 1 << "UN" << 40.0 << 1.0 << 3.3 << 1.0 << int(ProductionLabel::Layout::Tara)
                                  << false << box;
    // A KG order takes the net weight and needs no units.
    QTest::newRow("KG order, units 0") << 0 << "KG" << 12.75 << 0.0 << 0.0 << 12.75
                                       << int(ProductionLabel::Layout::Producao) << false << expect(12.75, 12.75, 0, 0);
}

void TestProductionRecording::recordsBothDatabases()
{
    QFETCH(int, tara);
    QFETCH(QString, um);
    QFETCH(double, peso);
    QFETCH(double, unidades);
    QFETCH(double, tare);
    QFETCH(double, qtdProd);
    QFETCH(int, layout);
    QFETCH(bool, checked);
    QFETCH(ExpectedWeighing, expected);
    BALVORA_REQUIRE_POSTGRES();
    QVERIFY2(openScratchErp(), qPrintable(m_pg->errorString()));
    QVERIFY(m_config->writeInteger("MAQUINA", "TARA", tara));
    QVERIFY(m_config->writeInteger("IMPRESSAO", "Qtd_Etiquetas", 2));
    makeRecording(true);

    WeighingInputs in = inputs();
    in.order.c2Um = um;
    in.peso = peso;
    in.unidades = unidades;
    in.extrusaoChoice = ExtrusaoChoice::Caixa;
    in.qtdTubeteExtrusao = 2;
    if (checked)
        in.cttXVld = "S";
    const ConfirmOutcome out = m_recording->confirm(in);

    QCOMPARE(m_dialogs->texts(), QStringList{"Pesagem inserida com sucesso!\r\nEtiqueta nº TS0000001"});
    for (const auto &shown : m_dialogs->shown()) {
        QCOMPARE(shown.kind, QChar(u'S'));
        QCOMPARE(shown.buttons, QList<int>{BtnOk});
    }
    QVERIFY(!out.inputRefused);
    QVERIFY(!out.orderComplete);
    QVERIFY(out.clearFields);
    QVERIFY(out.disableUnits);
    QCOMPARE(out.statusText, QStringLiteral("Aguardando pesagem..."));
    QCOMPARE(out.statusColor, Qt::blue);
    QCOMPARE(m_statusLine.size(), 2);
    QCOMPARE(m_statusLine.at(0).first, QStringLiteral("Pesagem local inserida com sucesso!"));
    QCOMPARE(m_statusLine.at(0).second, Qt::darkGreen);
    QCOMPARE(m_waits, 1);
    QCOMPARE(m_indicator, QList<bool>{true});

    QVERIFY(out.recording);
    const RecordingResult &r = *out.recording;
    QCOMPARE(r.etiqueta, QStringLiteral("TS0000001"));
    QVERIFY(r.localStored && r.printed && r.remoteStored && r.localMarked);
    QVERIFY(qAbs(r.computed.taraPesagem - tare) < 1e-9);
    QVERIFY(qAbs(r.computed.pesoLiq - (peso - tare)) < 1e-9);
    QVERIFY(qAbs(r.computed.qtdProd - qtdProd) < 1e-9);
    QCOMPARE(r.computed.status, checked ? QStringLiteral("L") : QStringLiteral("C"));
    if (checked)
        QVERIFY(qAbs(r.computed.divergencia - 204) < 1e-9);

    const QList<RowReader> local = localRows();
    QCOMPARE(local.size(), 1);
    QVERIFY(compareRow(local.first(), expectedRow(in, expected, "TS0000001", 1, WeighingTime)));
    const QList<RowReader> remote = PesagemTable(m_pg->database()).byLabel("TS0000001");
    QCOMPARE(remote.size(), 1);
    QVERIFY(compareRow(remote.first(), expectedRow(in, expected, "TS0000001", 1, WeighingTime.addSecs(1))));

    // The label the memo holds went to the printer unchanged, with its number and copies.
    ProductionLabelData data;
    data.momento = WeighingTime;
    data.b1Cod = "PA0001";
    data.b1Desc = in.order.b1Desc;
    data.b1Referen = in.order.b1Referen;
    data.op = "00050101001";
    data.h1Codigo = "TEC001";
    data.c2Local = "03";
    data.etiquetaOrv = "TS0000001";
    data.c2Um = um;
    data.copies = 2;
    data.setComputed(r.computed);
    QCOMPARE(int(ProductionLabel::layoutFor(data)), layout);
    const QString label = ZplLabel::labelText(ProductionLabel::build(data));
    QCOMPARE(r.labelText, label);
    QVERIFY(label.contains("TS0000001"));
    // The laboratory label always prints once; the others as often as Qtd_Etiquetas says.
    QVERIFY(label.contains(checked ? "^PQ1" : "^PQ2"));
    const QByteArray bytes = label.toUtf8();
    QCOMPARE(readPrinted(bytes.size()), bytes);

    QVERIFY(out.progress);
    QCOMPARE(out.progress->maximum, 100);
    QCOMPARE(out.progress->position, int(std::llround(qtdProd)));
    QCOMPARE(out.keptOrderQuantity, QStringLiteral("100"));
    QCOMPARE(out.progress->totalLine, um == "KG" ? QStringLiteral("12,75/100") : QStringLiteral("1/100"));
}

void TestProductionRecording::inputChecksRefuse_data()
{
    QTest::addColumn<double>("peso");
    QTest::addColumn<double>("unidades");
    QTest::addColumn<QString>("um");
    QTest::addColumn<QString>("turma");
    QTest::addColumn<QString>("ccusto");
    QTest::addColumn<QStringList>("messages");
    const QString limit = "O campo Quantidade deve ser menor ou igual ao \rvalor máximo especificado 1,00.";
    const QString minimum = "O Peso deve ser diferente de zero e maior ou igual ao\r\nPeso Mínimo: 5,000";
    const QString trb = "O campo TRB está vazio, favor verificar!";
    QTest::newRow("units above the limit") << 25.0 << 1.01 << "UN" << "A" << "320101" << QStringList{limit};
    QTest::newRow("weight 4.99 below the minimum 5") << 4.99 << 1.0 << "UN" << "A" << "320101" << QStringList{minimum};
    QTest::newRow("weight zero") << 0.0 << 1.0 << "UN" << "A" << "320101" << QStringList{minimum};
    QTest::newRow("weight negative") << -3.0 << 1.0 << "UN" << "A" << "320101" << QStringList{minimum};
    QTest::newRow("units 0 on a UN order") << 25.0 << 0.0 << "UN" << "A" << "320101"
                                           << QStringList{"O Campo de Unidades deve ser diferente de zero!"};
    QTest::newRow("no crew") << 25.0 << 1.0 << "UN" << "" << "320101"
                             << QStringList{QStringLiteral("O Campo Turma não foi preenchido!")};
    // The TRB warning comes first and does not stop the checks that follow.
    QTest::newRow("TRB warning, then the limit") << 25.0 << 2.0 << "UN" << "A" << "310101" << QStringList{trb, limit};
    // The checks run in order: the limit before the weight.
    QTest::newRow("limit before weight") << 1.0 << 3.0 << "UN" << "" << "320101" << QStringList{limit};
}

void TestProductionRecording::inputChecksRefuse()
{
    QFETCH(double, peso);
    QFETCH(double, unidades);
    QFETCH(QString, um);
    QFETCH(QString, turma);
    QFETCH(QString, ccusto);
    QFETCH(QStringList, messages);
    makeRecording(false);
    WeighingInputs in = inputs();
    in.peso = peso;
    in.unidades = unidades;
    in.order.c2Um = um;
    in.turma = turma;
    in.order.c2Cc = ccusto;
    in.trb.clear();
    // "Sim" to the empty TRB: the checks that follow it run.
    m_dialogs->answer({true});
    const ConfirmOutcome out = m_recording->confirm(in);
    QCOMPARE(m_dialogs->texts(), messages);
    QVERIFY(out.inputRefused);
    // The fields stay as they are: nothing to empty, units stay enabled, status line untouched.
    QVERIFY(!out.clearFields);
    QVERIFY(!out.disableUnits);
    QVERIFY(out.statusText.isEmpty());
    QVERIFY(m_statusLine.isEmpty());
    QVERIFY(!out.recording);
    QVERIFY(!out.progress);
    QCOMPARE(localRows().size(), 0);
}

void TestProductionRecording::acceptedAtBoundaries_data()
{
    QTest::addColumn<double>("peso");
    QTest::addColumn<double>("unidades");
    QTest::addColumn<double>("limite");
    QTest::addColumn<QString>("um");
    QTest::addColumn<QString>("ccusto");
    QTest::addColumn<QString>("trb");
    QTest::addColumn<bool>("trbWarning");
    QTest::newRow("weight equal to the minimum") << 5.0 << 1.0 << 1.0 << "UN" << "320101001" << "" << false;
    QTest::newRow("units equal to the limit") << 25.0 << 2.5 << 2.5 << "UN" << "320101001" << "" << false;
    QTest::newRow("KG order with units 0") << 25.0 << 0.0 << 1.0 << "KG" << "320101001" << "" << false;
    QTest::newRow("3101 without TRB") << 25.0 << 1.0 << 1.0 << "UN" << "310101001" << "" << true;
    QTest::newRow("3601 without TRB") << 25.0 << 1.0 << 1.0 << "UN" << "360100002" << "" << true;
    QTest::newRow("3101 with TRB") << 25.0 << 1.0 << 1.0 << "UN" << "310101001" << "77" << false;
    QTest::newRow("3201 without TRB") << 25.0 << 1.0 << 1.0 << "UN" << "320101001" << "" << false;
    QTest::newRow("31010 is not 3101 at the start") << 25.0 << 1.0 << 1.0 << "UN" << "231010001" << "" << false;
    QTest::newRow("short cost centre 310") << 25.0 << 1.0 << 1.0 << "UN" << "310" << "" << false;
}

void TestProductionRecording::acceptedAtBoundaries()
{
    QFETCH(double, peso);
    QFETCH(double, unidades);
    QFETCH(double, limite);
    QFETCH(QString, um);
    QFETCH(QString, ccusto);
    QFETCH(QString, trb);
    QFETCH(bool, trbWarning);
    QVERIFY(m_config->writeNumber("MAQUINA", "LIM_QTD_APONT", limite));
    makeRecording(false);
    WeighingInputs in = inputs();
    in.peso = peso;
    in.unidades = unidades;
    in.order.c2Um = um;
    in.order.c2Cc = ccusto;
    in.trb = trb;
    m_dialogs->answer({true});
    const ConfirmOutcome out = m_recording->confirm(in);
    QStringList expected;
    if (trbWarning)
        expected << QStringLiteral("O campo TRB está vazio, favor verificar!");
    expected << QStringLiteral("Pesagem inserida com sucesso!\r\nEtiqueta nº TS0000001");
    QCOMPARE(m_dialogs->texts(), expected);
    QVERIFY(out.clearFields);
    const QList<RowReader> rows = localRows();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().number("PESOBRUTO"), peso);
    QCOMPARE(rows.first().number("QTDPROD"), um == "KG" ? peso : unidades);
    QCOMPARE(rows.first().text("TRB"), trb);
    QCOMPARE(rows.first().integer("STATUS_BD"), qint64(0));
    const QByteArray bytes = out.recording->labelText.toUtf8();
    QCOMPARE(readPrinted(bytes.size()), bytes);
}

// The empty TRB is asked as a question; "Não" goes back to the field: no row, no label, the fields
// as they were.
void TestProductionRecording::emptyTrbAnsweredNaoStoresNothing()
{
    makeRecording(false);
    WeighingInputs in = inputs();
    in.order.c2Cc = QStringLiteral("310101001");
    in.trb.clear();
    m_dialogs->answer({false});
    const ConfirmOutcome out = m_recording->confirm(in);
    QCOMPARE(m_dialogs->texts(), QStringList{QStringLiteral("O campo TRB está vazio, favor verificar!")});
    QCOMPARE(m_dialogs->shown().first().kind, QChar(u'Q'));
    QCOMPARE(m_dialogs->shown().first().buttons, (QList<int>{BtnSim, BtnNao}));
    QVERIFY(out.inputRefused);
    QVERIFY(out.backToTrb);
    QVERIFY(!out.clearFields);
    QVERIFY(!out.recording);
    QCOMPARE(localRows().size(), 0);
    // Nothing reached the printer.
    QCOMPARE(m_printerPty->read(1, 1000), QByteArray());
}

void TestProductionRecording::orderCompleteByRounding_data()
{
    QTest::addColumn<double>("weighed");
    QTest::addColumn<bool>("complete");
    QTest::newRow("99.5 of 100 rounds to 100: complete") << 99.5 << true;
    QTest::newRow("100.2 of 100: complete") << 100.2 << true;
    QTest::newRow("99.49 of 100 rounds to 99: room left") << 99.49 << false;
}

void TestProductionRecording::orderCompleteByRounding()
{
    QFETCH(double, weighed);
    QFETCH(bool, complete);
    // Earlier weighings of the order (and one of another order that must not count).
    QSqlDatabase db = m_dm->UniConnection_Local.database();
    WeighingInputs earlier = inputs();
    TareResult c;
    c.pesoBruto = 30;
    c.pesoLiq = 30;
    c.qtdProd = weighed - 40;
    PesagemTable(db).insert(ProductionRecording::localRow(earlier, c, "TS0000001", WeighingTime));
    c.qtdProd = 40;
    PesagemTable(db).insert(ProductionRecording::localRow(earlier, c, "TS0000002", WeighingTime));
    earlier.order.op = "00099901001";
    c.qtdProd = 500;
    PesagemTable(db).insert(ProductionRecording::localRow(earlier, c, "TS0000003", WeighingTime));

    makeRecording(false);
    WeighingInputs in = inputs();
    const ConfirmOutcome out = m_recording->confirm(in);
    QCOMPARE(out.orderComplete, complete);
    // Either way the weighing passed the input checks: the fields are emptied.
    QVERIFY(out.clearFields);
    QVERIFY(out.disableUnits);
    QCOMPARE(out.statusText, QStringLiteral("Aguardando pesagem..."));
    if (complete) {
        QCOMPARE(m_dialogs->texts(),
                 QStringList{QStringLiteral("A pesagem já atingiu o valor da Ordem de Produção!\r\nFavor selecionar uma nova Ordem de Produção!")});
        QVERIFY(!out.recording);
        QVERIFY(!out.progress);
        QCOMPARE(localRows().size(), 3);
    } else {
        QCOMPARE(m_dialogs->texts(), QStringList{"Pesagem inserida com sucesso!\r\nEtiqueta nº TS0000004"});
        QCOMPARE(localRows().size(), 4);
        QVERIFY(out.progress);
        QCOMPARE(out.progress->position, 100);   // 100.49
        QCOMPARE(out.progress->totalLine, QStringLiteral("100,49/100"));
    }
}

void TestProductionRecording::negativeNetStoresNothing()
{
    // Corte with the pallet jack (30 kg) under a 10 kg load.
    QVERIFY(m_config->writeInteger("MAQUINA", "TARA", 3));
    makeRecording(false);
    WeighingInputs in = inputs();
    in.peso = 10;
    in.corteChoice = CorteChoice::Paleteira;
    const ConfirmOutcome out = m_recording->confirm(in);
    QCOMPARE(m_dialogs->texts(),
             QStringList{QStringLiteral("O Peso Líquido está negativo (-20)!\r\nFavor verificar e pesar novamente!")});
    QVERIFY(out.recording && out.recording->negativeNet);
    QVERIFY(out.recording->labelText.isEmpty());
    QVERIFY(out.clearFields);
    QCOMPARE(localRows().size(), 0);
    QCOMPARE(m_waits, 0);
}

void TestProductionRecording::remoteSwitchOff()
{
    // A remote database that would answer: the switch alone keeps the weighing local, and the ERP
    // is not read even for the first label number of this new local database.
    BALVORA_REQUIRE_POSTGRES();
    QVERIFY2(openScratchErp(), qPrintable(m_pg->errorString()));
    makeRecording(false);
    const ConfirmOutcome out = m_recording->confirm(inputs());
    QCOMPARE(m_dialogs->texts(), QStringList{"Pesagem inserida com sucesso!\r\nEtiqueta nº TS0000001"});
    QVERIFY(!out.recording->remoteTried);
    QVERIFY(m_indicator.isEmpty());   // not even probed
    const QList<RowReader> rows = localRows();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().integer("STATUS_BD"), qint64(0));
    QCOMPARE(PesagemTable(m_pg->database()).byLabel("TS0000001").size(), 0);
    const QByteArray bytes = out.recording->labelText.toUtf8();
    QCOMPARE(readPrinted(bytes.size()), bytes);
}

void TestProductionRecording::remoteDownThenBack()
{
    PrivatePostgres server;
    BALVORA_START_PRIVATE_ERP(server);
    openRemote(server.connectionText());
    QVERIFY(m_dm->UniConnection_Remoto.isConnected());
    makeRecording(true);
    // The station's local table already holds a weighing of the station, sent long ago (a new
    // one would not number without the ERP; see noLabelNumberWhenNeitherDatabaseTells).
    {
        TareResult c;
        c.pesoBruto = c.pesoLiq = c.qtdProd = 1;
        QVariantHash earlier = ProductionRecording::localRow(inputs(), c, "TS0000001", WeighingTime);
        earlier.insert("STATUS_BD", 1);
        PesagemTable(m_dm->UniConnection_Local.database()).insert(earlier);
    }

    // Down before the weighing: stored locally and printed, then the remote error.
    QVERIFY2(server.stop(), qPrintable(server.errorString()));
    const ConfirmOutcome first = m_recording->confirm(inputs());
    QCOMPARE(m_dialogs->texts(),
             (QStringList{"Pesagem inserida com sucesso!\r\nEtiqueta nº TS0000002",
                          "Erro ao tentar salvar no Banco de Dados Remoto!\r\nFavor verificar a conexão com o Banco de Dados Remoto."}));
    QCOMPARE(m_indicator, QList<bool>{false});
    QVERIFY(first.recording->localStored && first.recording->printed);
    QVERIFY(!first.recording->remoteStored);
    QList<RowReader> rows = localRows();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(1).integer("STATUS_BD"), qint64(0));
    QByteArray bytes = first.recording->labelText.toUtf8();
    QCOMPARE(readPrinted(bytes.size()), bytes);

    // Back again: the next weighing reaches the remote table over a fresh connection.
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    m_dialogs->clear();
    const ConfirmOutcome second = m_recording->confirm(inputs());
    QCOMPARE(m_dialogs->texts(), QStringList{"Pesagem inserida com sucesso!\r\nEtiqueta nº TS0000003"});
    QCOMPARE(m_indicator, (QList<bool>{false, true}));
    QVERIFY(second.recording->remoteStored && second.recording->localMarked);
    rows = localRows();
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows.at(1).integer("STATUS_BD"), qint64(0));   // still waiting for the resend
    QCOMPARE(rows.at(2).integer("STATUS_BD"), qint64(1));
    bytes = second.recording->labelText.toUtf8();
    QCOMPARE(readPrinted(bytes.size()), bytes);

    {
        PesagemTable remote(m_dm->UniConnection_Remoto.database());
        QCOMPARE(remote.byLabel("TS0000002").size(), 0);
        const QList<RowReader> copy = remote.byLabel("TS0000003");
        QCOMPARE(copy.size(), 1);
        QVERIFY(compareRow(copy.first(),
                           expectedRow(inputs(), ExpectedWeighing{}, "TS0000003", 1, WeighingTime.addSecs(2))));
    }
    m_dm->UniConnection_Remoto.close();
    m_dm->UniConnection_Teste_Banco.close();
}

// The ERP server restarted between two weighings: the station's open connection is dead without
// knowing it, while the probe's new one answers. The weighing still reaches the ERP, once.
void TestProductionRecording::remoteRestartedUnnoticed()
{
    PrivatePostgres server;
    BALVORA_START_PRIVATE_ERP(server);
    openRemote(server.connectionText());
    makeRecording(true);
    const ConfirmOutcome first = m_recording->confirm(inputs());
    QVERIFY(first.recording->remoteStored);

    QVERIFY2(server.stop() && server.start(), qPrintable(server.errorString()));
    QVERIFY(m_dm->UniConnection_Remoto.isConnected());
    m_dialogs->clear();
    const ConfirmOutcome second = m_recording->confirm(inputs());
    QCOMPARE(m_dialogs->texts(), QStringList{"Pesagem inserida com sucesso!\r\nEtiqueta nº TS0000002"});
    QVERIFY(second.recording->remoteStored && second.recording->localMarked);
    const QList<RowReader> rows = localRows();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(1).integer("STATUS_BD"), qint64(1));
    PesagemTable remote(m_dm->UniConnection_Remoto.database());
    QCOMPARE(remote.byLabel("TS0000001").size(), 1);
    QCOMPARE(remote.byLabel("TS0000002").size(), 1);
    m_dm->UniConnection_Remoto.close();
    m_dm->UniConnection_Teste_Banco.close();
}

void TestProductionRecording::remoteInsertFails()
{
    // The remote database answers but has no pesagem_orv: the insert fails as a whole.
    BALVORA_REQUIRE_POSTGRES();
    m_pg = std::make_unique<PgScratch>();
    QVERIFY2(m_pg->create(), qPrintable(m_pg->errorString()));
    openRemote(m_pg->connectionText());
    makeRecording(true);
    // Without pesagem_orv the ERP cannot give the first label of a new local table either: the
    // local table already holds the station's weighings.
    {
        TareResult c;
        c.pesoBruto = c.pesoLiq = c.qtdProd = 1;
        PesagemTable(m_dm->UniConnection_Local.database()).insert(ProductionRecording::localRow(inputs(), c, "TS0000001", WeighingTime));
    }
    const ConfirmOutcome out = m_recording->confirm(inputs());
    QCOMPARE(m_dialogs->texts(),
             (QStringList{"Pesagem inserida com sucesso!\r\nEtiqueta nº TS0000002",
                          "Erro ao tentar salvar no Banco de Dados Remoto!\r\nFavor verificar a conexão com o Banco de Dados Remoto."}));
    QVERIFY(out.recording->remoteOnline);
    QVERIFY(!out.recording->remoteStored);
    const QList<RowReader> rows = localRows();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(1).integer("STATUS_BD"), qint64(0));
    // The remote connection was reopened for the next weighing.
    QVERIFY(m_dm->UniConnection_Remoto.isConnected());
    QVERIFY(out.clearFields);
}

// A resend run beside the station holds the remote-copy lock for longer than a weighing waits:
// the weighing is stored and printed, its copy left pending for the resend, never made twice.
void TestProductionRecording::aResendHoldingTheCopyLockLeavesTheCopyToIt()
{
    BALVORA_REQUIRE_POSTGRES();
    QVERIFY2(openScratchErp(), qPrintable(m_pg->errorString()));
    makeRecording(true);
    RemoteCopyLock resend(m_dir->path());
    QVERIFY(resend.acquire(0));

    const ConfirmOutcome held = m_recording->confirm(inputs());
    QCOMPARE(m_dialogs->texts(),
             (QStringList{"Pesagem inserida com sucesso!\r\nEtiqueta nº TS0000001",
                          "Erro ao tentar salvar no Banco de Dados Remoto!\r\nFavor verificar a conexão com o Banco de Dados Remoto."}));
    QVERIFY(held.recording->printed);
    QVERIFY(!held.recording->remoteStored);
    QCOMPARE(localRows().at(0).integer("STATUS_BD"), qint64(0));
    QVERIFY(PesagemTable(m_pg->database()).byLabel("TS0000001").isEmpty());

    // With the lock free again the next weighing is copied at once, and the lock is let go after.
    resend.release();
    m_dialogs->clear();
    const ConfirmOutcome free = m_recording->confirm(inputs());
    QVERIFY(free.recording->remoteStored);
    QCOMPARE(PesagemTable(m_pg->database()).byLabel("TS0000002").size(), 1);
    QVERIFY(resend.acquire(0));
}

void TestProductionRecording::remoteStoredLocalMarkFails()
{
    BALVORA_REQUIRE_POSTGRES();
    QVERIFY2(openScratchErp(), qPrintable(m_pg->errorString()));
    makeRecording(true);
    // The local table refuses any change of a stored row, as a disk gone read-only after the insert would.
    QVERIFY(localExec("CREATE TRIGGER no_mark BEFORE UPDATE ON pesagem_orv BEGIN SELECT RAISE(ABORT, 'disk error'); END"));

    const ConfirmOutcome out = m_recording->confirm(inputs());
    QCOMPARE(m_dialogs->texts(),
             (QStringList{"Pesagem inserida com sucesso!\r\nEtiqueta nº TS0000001",
                          "Erro ao tentar salvar no Banco de Dados Remoto!\r\nFavor verificar a conexão com o Banco de Dados Remoto."}));
    QVERIFY(out.recording->remoteStored);
    QVERIFY(!out.recording->localMarked);

    // The local row stays pending; its remote copy exists once, found by its label number, so the
    // resend has only to mark the local row.
    PesagemTable local(m_dm->UniConnection_Local.database());
    const QList<RowReader> pending = local.pending();
    QCOMPARE(pending.size(), 1);
    QCOMPARE(pending.first().text("ETIQUETA_ORV"), QStringLiteral("TS0000001"));
    PesagemTable remote(m_pg->database());
    QCOMPARE(remote.byLabel("TS0000001").size(), 1);

    QVERIFY(localExec("DROP TRIGGER no_mark"));
    QCOMPARE(local.markResent("TS0000001", WeighingTime.addSecs(60)), 1);
    QCOMPARE(local.pending().size(), 0);
    QCOMPARE(remote.byLabel("TS0000001").size(), 1);
}

void TestProductionRecording::printerFailure_data()
{
    QTest::addColumn<int>("connection");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("message");
    QTest::newRow("serial port missing") << 0 << "no-such-port" << LabelPrinter::PortMessage;
    QTest::newRow("spooler printer missing") << 1 << "" << LabelPrinter::PrintFailedMessage;
}

void TestProductionRecording::printerFailure()
{
    QFETCH(int, connection);
    QFETCH(QString, port);
    QFETCH(QString, message);
    BALVORA_REQUIRE_POSTGRES();
    QVERIFY2(openScratchErp(), qPrintable(m_pg->errorString()));
    QVERIFY(m_config->writeInteger("IMPRESSAO", "Tipo_Conexao", connection));
    QVERIFY(m_config->writeString("IMPRESSAO", "PortName", m_dir->filePath(port)));
    QVERIFY(m_config->writeString("IMPRESSAO", "Nome_Impressora", "no-such-printer"));
    makeRecording(true);

    const ConfirmOutcome out = m_recording->confirm(inputs());
    QCOMPARE(m_dialogs->texts(), (QStringList{message, "Pesagem inserida com sucesso!\r\nEtiqueta nº TS0000001"}));
    QVERIFY(!out.recording->printed);
    QVERIFY(!out.recording->labelText.isEmpty());   // the memo holds the label for a reprint
    QVERIFY(out.recording->remoteStored);
    const QList<RowReader> rows = localRows();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().integer("STATUS_BD"), qint64(1));
    QCOMPARE(PesagemTable(m_pg->database()).byLabel("TS0000001").size(), 1);
}

void TestProductionRecording::invalidSettingRefusesTheWeighing_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    // Each of these used to turn into a default nobody chose: a check switched off, a label
    // without the station's prefix, copies by the billion, a label printed nowhere.
    QTest::newRow("Peso_Minimo nan") << "BALANCA" << "Peso_Minimo" << "nan";
    QTest::newRow("Peso_Minimo with a point") << "BALANCA" << "Peso_Minimo" << "5.5";
    QTest::newRow("LIM_QTD_APONT nan") << "MAQUINA" << "LIM_QTD_APONT" << "nan";
    QTest::newRow("LIM_QTD_APONT negative") << "MAQUINA" << "LIM_QTD_APONT" << "-1";
    QTest::newRow("Tipo_Pesagem 2") << "BALANCA" << "Tipo_Pesagem" << "2";
    QTest::newRow("Qtd_Etiquetas huge") << "IMPRESSAO" << "Qtd_Etiquetas" << "2147483647";
    QTest::newRow("Qtd_Etiquetas text") << "IMPRESSAO" << "Qtd_Etiquetas" << "duas";
    QTest::newRow("Tipo_Conexao 7") << "IMPRESSAO" << "Tipo_Conexao" << "7";
    QTest::newRow("printer port empty") << "IMPRESSAO" << "PortName" << "";
    QTest::newRow("TARA 5") << "MAQUINA" << "TARA" << "5";
    QTest::newRow("DESVIO_PADRAO text") << "MAQUINA" << "DESVIO_PADRAO" << "um";
    QTest::newRow("DESATIVA_TARA_APONTAMENTO nao") << "DESATIVA_TARA" << "DESATIVA_TARA_APONTAMENTO" << "nao";
    QTest::newRow("ID_MAQUINA empty") << "MAQUINA" << "ID_MAQUINA" << "";
    QTest::newRow("ID_MAQUINA too long") << "MAQUINA" << "ID_MAQUINA" << "ZQX";
}

void TestProductionRecording::invalidSettingRefusesTheWeighing()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QVERIFY(m_config->writeString(section, key, value));
    makeRecording(false);
    WeighingInputs in = inputs();
    if (key == QLatin1String("ID_MAQUINA"))
        in.idMaquina = value;   // the screen's copy, read when the operator page was left

    const ConfirmOutcome out = m_recording->confirm(in);
    QVERIFY(out.inputRefused);
    QVERIFY(!out.recording);
    QCOMPARE(m_dialogs->shown().size(), 1);
    const auto &shown = m_dialogs->shown().first();
    QCOMPARE(shown.kind, QChar(u'E'));
    for (const QString &word : {section, key, u'"' + value + u'"', m_config->filePath()})
        QVERIFY2(shown.text.contains(word), qPrintable(shown.text));
    QVERIFY(localRows().isEmpty());
    QVERIFY(!m_printer->serialPort().isOpen());   // the printer was never reached
    QFile log(m_station->log.currentFileName());
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(log.readAll()).contains(section + QStringLiteral("] ") + key));
}

void TestProductionRecording::localInsertFails()
{
    BALVORA_REQUIRE_POSTGRES();
    QVERIFY2(openScratchErp(), qPrintable(m_pg->errorString()));
    makeRecording(true);
    QVERIFY(localExec("CREATE TRIGGER no_insert BEFORE INSERT ON pesagem_orv BEGIN SELECT RAISE(ABORT, 'disk full'); END"));

    const ConfirmOutcome out = m_recording->confirm(inputs());
    // No local row, no label, and no remote copy: the label number was not used up.
    QCOMPARE(m_dialogs->texts(), QStringList{"Erro ao tentar salvar no Banco de Dados Local!\r\nFavor verificar a conexão."});
    QVERIFY(!out.recording->localStored);
    QVERIFY(out.recording->labelText.isEmpty());
    QVERIFY(!out.recording->printed);
    QVERIFY(!out.recording->remoteTried);
    QVERIFY(m_indicator.isEmpty());
    QCOMPARE(m_waits, 0);
    QCOMPARE(localRows().size(), 0);
    PesagemTable remote(m_pg->database());
    QCOMPARE(remote.byLabel("TS0000001").size(), 0);
    QVERIFY(out.clearFields);
    QVERIFY(out.progress);
    QCOMPARE(out.progress->totalLine, QStringLiteral("0/100"));

    // The next weighing takes the same number and is the only one to carry it, in both databases;
    // nothing reached the printer before its label.
    QVERIFY(localExec("DROP TRIGGER no_insert"));
    m_dialogs->clear();
    const ConfirmOutcome next = m_recording->confirm(inputs());
    QCOMPARE(next.recording->etiqueta, QStringLiteral("TS0000001"));
    QVERIFY(next.recording->printed && next.recording->remoteStored && next.recording->localMarked);
    QCOMPARE(remote.byLabel("TS0000001").size(), 1);
    const QByteArray bytes = next.recording->labelText.toUtf8();
    QCOMPARE(readPrinted(bytes.size()), bytes);
}

// A terminal whose local file is new (replaced disk, wrong path) must not number its weighings
// again from 1 when the ERP already holds the station's labels: the resend would find such a
// label remotely and mark a different weighing as sent.
void TestProductionRecording::freshLocalDatabaseContinuesTheErpNumbering()
{
    BALVORA_REQUIRE_POSTGRES();
    QVERIFY2(openScratchErp(), qPrintable(m_pg->errorString()));
    QVERIFY(m_config->writeString("MAQUINA", "ID_MAQUINA", "ZQ"));
    {
        // The station's weighings already in the ERP, beside another station's higher ones.
        PesagemTable erp(m_pg->database());
        WeighingInputs earlier = inputs();
        TareResult c;
        c.pesoBruto = c.pesoLiq = c.qtdProd = 1;
        for (const char *label : {"ZQ0000040", "ZQ0000041"}) {
            earlier.idMaquina = "ZQ";
            erp.insert(ProductionRecording::localRow(earlier, c, label, WeighingTime));
        }
        earlier.idMaquina = "TS";
        erp.insert(ProductionRecording::localRow(earlier, c, "TS0000900", WeighingTime));
    }
    makeRecording(true);
    WeighingInputs in = inputs();
    in.idMaquina = "ZQ";
    const ConfirmOutcome first = m_recording->confirm(in);
    QCOMPARE(m_dialogs->texts(), QStringList{"Pesagem inserida com sucesso!\r\nEtiqueta nº ZQ0000042"});
    QVERIFY(first.recording->remoteStored);

    // From now on the local table holds the station's row and goes on from it.
    m_dialogs->clear();
    const ConfirmOutcome second = m_recording->confirm(in);
    QCOMPARE(second.recording->etiqueta, QStringLiteral("ZQ0000043"));
    const QList<RowReader> rows = localRows();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0).text("ETIQUETA_ORV"), QStringLiteral("ZQ0000042"));
    QCOMPARE(rows.at(1).text("ETIQUETA_ORV"), QStringLiteral("ZQ0000043"));
    PesagemTable erp(m_pg->database());
    QCOMPARE(erp.byLabel("ZQ0000041").size(), 1);   // the ERP's own row untouched
    QCOMPARE(erp.byLabel("ZQ0000042").size(), 1);
}

void TestProductionRecording::noLabelNumberWhenNeitherDatabaseTells()
{
    // A new local database, the remote switch on, and an ERP that cannot be reached. (With the
    // switch off the ERP is never asked: freshLocalDatabaseWithoutErpNumbersFromOne.)
    withoutErp();
    makeRecording(true);
    const ConfirmOutcome out = m_recording->confirm(inputs());
    QCOMPARE(m_dialogs->texts(), QStringList{labels::unavailableMessage()});
    QVERIFY(m_dialogs->texts().first().startsWith(QStringLiteral("Não foi possível numerar a etiqueta")));
    QVERIFY(out.recording);
    QVERIFY(out.recording->etiqueta.isEmpty());
    QVERIFY(!out.recording->localStored && !out.recording->remoteTried);
    QVERIFY(out.recording->labelText.isEmpty());
    QCOMPARE(localRows().size(), 0);
    QCOMPARE(m_waits, 0);
}

// A station set up to work without the ERP (Conexao_Remota off) never opens it, not even for its
// first label: on a fresh local database, with no ERP server at all, the first weighing is
// ZQ0000001 and the next ZQ0000002.
void TestProductionRecording::freshLocalDatabaseWithoutErpNumbersFromOne()
{
    withoutErp();
    QVERIFY(m_config->writeString("MAQUINA", "ID_MAQUINA", "ZQ"));
    makeRecording(false);
    WeighingInputs in = inputs();
    in.idMaquina = QStringLiteral("ZQ");
    for (const char *expected : {"ZQ0000001", "ZQ0000002"}) {
        m_dialogs->clear();
        const ConfirmOutcome out = m_recording->confirm(in);
        QCOMPARE(m_dialogs->texts(), QStringList{ProductionRecording::storedMessage(expected)});
        QCOMPARE(m_dialogs->texts().first(), QStringLiteral("Pesagem inserida com sucesso!\r\nEtiqueta nº ") + expected);
        QVERIFY(out.recording->localStored && out.recording->printed && !out.recording->remoteTried);
        const QByteArray bytes = out.recording->labelText.toUtf8();
        QCOMPARE(readPrinted(bytes.size()), bytes);
    }
    const QList<RowReader> rows = localRows();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0).text("ETIQUETA_ORV"), QStringLiteral("ZQ0000001"));
    QCOMPARE(rows.at(1).text("ETIQUETA_ORV"), QStringLiteral("ZQ0000002"));
    QVERIFY(m_indicator.isEmpty());   // not even probed
    QVERIFY(!m_dm->UniConnection_Remoto.isConnected());
}

// The station printed ZQ0000900, then a row ZQ0000007 came back under a higher key (restored, or
// stored while the identifier was changed and changed back): the next weighing is ZQ0000901,
// never ZQ0000008 again.
void TestProductionRecording::numberingAfterAHigherSequenceUnderALowerKey()
{
    QVERIFY(m_config->writeString("MAQUINA", "ID_MAQUINA", "ZQ"));
    WeighingInputs in = inputs();
    in.idMaquina = QStringLiteral("ZQ");
    {
        PesagemTable local(m_dm->UniConnection_Local.database());
        TareResult c;
        c.pesoBruto = c.pesoLiq = c.qtdProd = 1;
        for (const char *label : {"ZQ0000900", "ZQ0000007"}) {
            QVariantHash row = ProductionRecording::localRow(in, c, QString::fromLatin1(label), WeighingTime);
            row.insert("STATUS_BD", 1);
            local.insert(row);
        }
    }
    makeRecording(false);
    const ConfirmOutcome out = m_recording->confirm(in);
    QCOMPARE(out.recording->etiqueta, QStringLiteral("ZQ0000901"));
    QCOMPARE(m_dialogs->texts(), QStringList{"Pesagem inserida com sucesso!\r\nEtiqueta nº ZQ0000901"});
    QCOMPARE(PesagemTable(m_dm->UniConnection_Local.database()).byLabel("ZQ0000008").size(), 0);
}

// Printing switched off (Tipo_Conexao 2) stores the weighing without a label and without a
// message; no copy count (Qtd_Etiquetas 0) prints one label. Neither refuses the weighing.
void TestProductionRecording::printingSettings_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("printed");
    QTest::newRow("Tipo_Conexao 2: nothing printed") << "Tipo_Conexao" << 2 << false;
    QTest::newRow("Qtd_Etiquetas 0: one label") << "Qtd_Etiquetas" << 0 << true;
}

void TestProductionRecording::printingSettings()
{
    QFETCH(QString, key);
    QFETCH(int, value);
    QFETCH(bool, printed);
    QVERIFY(m_config->writeInteger("IMPRESSAO", "Qtd_Etiquetas", 2));
    QVERIFY(m_config->writeInteger("IMPRESSAO", key, value));
    makeRecording(false);
    const ConfirmOutcome out = m_recording->confirm(inputs());
    QVERIFY(!out.inputRefused);
    QCOMPARE(m_dialogs->texts(), QStringList{"Pesagem inserida com sucesso!\r\nEtiqueta nº TS0000001"});
    QVERIFY(out.recording->localStored);
    QCOMPARE(out.recording->printed, printed);
    QCOMPARE(localRows().size(), 1);
    // The station's two copies (^PQ2) unless the count is 0, which gives no copy command.
    QCOMPARE(out.recording->labelText.contains("^PQ2"), key == QLatin1String("Tipo_Conexao"));
    QVERIFY(!out.recording->labelText.contains("^PQ0"));

    // The next label, printed as usual, is the first thing on the port after this one's bytes (if
    // any): nothing else went out.
    QVERIFY(m_config->writeInteger("IMPRESSAO", "Tipo_Conexao", 0));
    QVERIFY(m_config->writeInteger("IMPRESSAO", "Qtd_Etiquetas", 1));
    const ConfirmOutcome next = m_recording->confirm(inputs());
    QVERIFY(next.recording->printed);
    const QByteArray expected = (printed ? out.recording->labelText.toUtf8() : QByteArray()) + next.recording->labelText.toUtf8();
    QCOMPARE(readPrinted(expected.size()), expected);
}

// The ERP server process of the station's remote session stops answering (SIGSTOP): the
// confirmation ends within the statement limit with the remote error, and the row stays pending.
void TestProductionRecording::silencedErpSessionIsBounded()
{
    PrivatePostgres server;
    BALVORA_START_PRIVATE_ERP(server);
    m_dm->UniConnection_Remoto.setStatementTimeout(2);
    openRemote(server.connectionText());
    QVERIFY(m_dm->UniConnection_Remoto.isConnected());
    makeRecording(true);
    // A first weighing numbers the local table, so the ERP is not read for the label.
    QVERIFY(m_recording->confirm(inputs()).recording->remoteStored);

    QSqlQuery pid(m_dm->UniConnection_Remoto.database());
    QVERIFY(pid.exec("select pg_backend_pid()") && pid.next());
    const pid_t backend = pid.value(0).toInt();
    pid.finish();
    QVERIFY(backend > 0);
    QCOMPARE(::kill(backend, SIGSTOP), 0);
    const auto resume = qScopeGuard([backend] { ::kill(backend, SIGCONT); });

    m_dialogs->clear();
    const ConfirmOutcome out = m_recording->confirm(inputs());
    QCOMPARE(m_dialogs->texts(),
             (QStringList{"Pesagem inserida com sucesso!\r\nEtiqueta nº TS0000002",
                          "Erro ao tentar salvar no Banco de Dados Remoto!\r\nFavor verificar a conexão com o Banco de Dados Remoto."}));
    QVERIFY(out.recording->localStored && out.recording->remoteOnline);
    QVERIFY(!out.recording->remoteStored);
    const QList<RowReader> rows = localRows();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(1).text("ETIQUETA_ORV"), QStringLiteral("TS0000002"));
    QCOMPARE(rows.at(1).integer("STATUS_BD"), qint64(0));
    // The station let go of the silent session and holds a working one for the next weighing.
    QVERIFY(m_dm->UniConnection_Remoto.isConnected());
    QSqlQuery alive(m_dm->UniConnection_Remoto.database());
    QVERIFY(alive.exec("select pg_backend_pid()") && alive.next());
    QVERIFY(alive.value(0).toInt() != backend);
    alive.finish();
    m_dm->UniConnection_Remoto.close();
    m_dm->UniConnection_Teste_Banco.close();
}

QTEST_GUILESS_MAIN(TestProductionRecording)
#include "tst_productionrecording.moc"
