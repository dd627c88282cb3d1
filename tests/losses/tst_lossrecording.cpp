// The two "Confirmar Pesagem" of the loss screen through the real parts: the local loss table in
// an SQLite file prepared as the station prepares it, the ERP table on PostgreSQL (a server of the
// test's own where it must stop in the middle of a confirmation), and the serial label printer as
// a socat PTY pair whose far end the test reads.
#include "data/connection.h"
#include "support/enginefixture.h"
#include "data/localschema.h"
#include "data/perdastable.h"
#include "data/pesagemtable.h"
#include "support/rowfactory.h"
#include "data/rowreader.h"
#include "data/schemasql.h"
#include "data/screendatastate.h"
#include "data/tdm1.h"
#include "devices/labelprinter.h"
#include "devices/zpllabel.h"
#include "losses/losslabel.h"
#include "losses/lossrecording.h"
#include "production/productionrecording.h"
#include "settings/resendengine.h"
#include "support/pgscratch.h"
#include "support/ptypair.h"
#include "support/rowcompare.h"
#include "support/stationdatabases.h"
#include "support/teststation.h"
#include "support/testservices.h"
#include "weighing/labelnumber.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

using namespace balvora;
using balvora::test::PgScratch;
using balvora::test::PrinterPty;
using balvora::test::PrivatePostgres;
using balvora::test::TestStation;
namespace C = ComponentColumn;

namespace {

const QDateTime WeighingTime(QDate(2026, 3, 5), QTime(14, 7, 33));
const QString Stored = QStringLiteral("Pesagem inserida com sucesso!\r\nEtiqueta nº TS0000001");
const QString RemoteError =
    QStringLiteral("Erro ao tentar salvar no Banco de Dados Remoto!\r\nFavor verificar a conexão com o Banco de Dados Remoto.");
const QString LocalError = QStringLiteral("Erro ao tentar salvar no Banco de Dados Local! Favor verificar a conexão.");

LossInputs baseInputs()
{
    LossInputs in;
    in.peso = 25.5;
    in.unidades = 1;
    in.unidadesEnabled = true;
    in.turma = QStringLiteral("C");
    in.operador = QStringLiteral("JOSÉ DA CONCEIÇÃO");
    LossOrderValues &o = in.order;
    o.op = QStringLiteral("00020101001");
    o.orderRecno = 7001;
    o.c2Cc = QStringLiteral("3101");
    o.c2Filial = QStringLiteral("01");
    o.c2Local = QStringLiteral("02");
    o.c2Um = QStringLiteral("KG");
    o.c2Quant = 100;
    o.productRecno = 8002;
    o.b1Cod = QStringLiteral("FIO-RAF-BR-01");
    o.b1Desc = QStringLiteral("FIO DE RÁFIA BRANCO 1200 DTEX");
    o.b1Cor = QStringLiteral("BRANCO");
    o.b1Conv = 1;
    o.b1Referen = QStringLiteral("RF-1200-BR");
    o.product.c2Produto = o.b1Cod;
    o.product.b1Cod = o.b1Cod;
    o.product.b1Desc = o.b1Desc;
    o.product.b1Referen = o.b1Referen;
    o.product.b1Um = QStringLiteral("KG");
    o.product.b1Conv = 1;
    o.product.c2Local = QStringLiteral("02");
    o.product.b1Locpad = QStringLiteral("02");
    in.resource = ResourceValues{9003, QStringLiteral("EXT001"), QStringLiteral("EXTRUSORA LOHIA 01")};
    in.motivo = MotiveValues{QStringLiteral("P"), QStringLiteral("000001"), QStringLiteral("FIO QUEBRADO NA EXTRUSÃO")};
    in.destino = DestinationValues{QStringLiteral("01"), QStringLiteral("APARA-PP-MOIDA"), QStringLiteral("APARA DE PP MOÍDA"),
                                   QStringLiteral("AP-PP"), QStringLiteral("KG")};
    in.caixa = TareListRow{QStringLiteral("CX0001"), QStringLiteral("CAIXA DE PAPELÃO"), TareItem{0.5, 0.1}};
    in.pallet = TareListRow{QStringLiteral("PL0001"), QStringLiteral("PALLET PBR"), TareItem{20, 1}};
    in.paleteira = TareListRow{QStringLiteral("PT0001"), QStringLiteral("PALETEIRA"), TareItem{15, 0.5}};
    in.idMaquina = QStringLiteral("TS");
    return in;
}

// Three raw materials of the order in kilograms, required 30, 10 and 60 kg: a loss of 25,5 kg
// shares into 7,65, 2,55 and 15,3 kg. Listed in reverse: MP-CACO3, MP-MB-BR, MP-PP-H503.
QList<ComponentRow> threeComponents()
{
    QList<ComponentValues> values;
    const struct { const char *code, *desc; double qtdeori, quant; } parts[] = {
        {"MP-PP-H503", "POLIPROPILENO H503", 30, 20}, {"MP-MB-BR", "MASTERBATCH BRANCO", 10, 5}, {"MP-CACO3", "CARBONATO", 60, 45}};
    for (const auto &p : parts) {
        ComponentValues c;
        c.d4Cod = QString::fromLatin1(p.code);
        c.b1Desc = QString::fromLatin1(p.desc);
        c.b1Referen = QStringLiteral("R-") + c.d4Cod;
        c.d4Quant = p.quant;
        c.d4Qtdeori = p.qtdeori;
        c.b1Um = QStringLiteral("KG");
        c.b1Conv = 1;
        c.d4Local = QStringLiteral("01");
        c.d4Data = QStringLiteral("20260223");
        c.d4Produto = QStringLiteral("FIO-RAF-BR-01");
        c.b1Locpad = QStringLiteral("01");
        values << c;
    }
    QList<ComponentRow> rows = LossComputation::Adiciona_Itens(values, 1).rows;
    for (ComponentRow &r : rows)
        r.ticked = true;
    return rows;
}

struct ExpectedShare
{
    const char *code;
    double qtdeori, quant, percent, weight;
    const char *percentText;
};
const ExpectedShare Shares[] = {{"MP-CACO3", 60, 45, 60, 15.3, "60,00"},
                                {"MP-MB-BR", 10, 5, 10, 2.55, "10,00"},
                                {"MP-PP-H503", 30, 20, 30, 7.65, "30,00"}};


// Components of an order as the component list gives them, ticked, in the order written here.
QList<ComponentRow> tickedComponents(QList<ComponentValues> values)
{
    for (ComponentValues &c : values) {
        c.b1Referen = QStringLiteral("R-") + c.d4Cod;
        c.d4Data = QStringLiteral("20260223");
        c.d4Produto = QStringLiteral("FIO-RAF-BR-01");
        c.b1Locpad = QStringLiteral("01");
    }
    std::reverse(values.begin(), values.end());   // the list shows them in reverse
    QList<ComponentRow> rows = LossComputation::Adiciona_Itens(values, 1).rows;
    for (ComponentRow &r : rows)
        r.ticked = true;
    return rows;
}

// Component C1 twice (two lines of the order, warehouses 01 and 02) and C2.
QList<ComponentRow> repeatedComponent()
{
    const auto kg = [](const char *code, const char *local, double qtdeori) {
        ComponentValues c;
        c.d4Cod = QString::fromLatin1(code);
        c.b1Desc = QStringLiteral("MATÉRIA-PRIMA ") + c.d4Cod;
        c.d4Quant = c.d4Qtdeori = qtdeori;
        c.b1Um = QStringLiteral("KG");
        c.b1Conv = 1;
        c.d4Local = QString::fromLatin1(local);
        return c;
    };
    return tickedComponents({kg("C1", "01", 30), kg("C1", "02", 10), kg("C2", "01", 60)});
}

const ResendFilter StationFilter{QStringLiteral("01"), QStringLiteral("TS"), QStringLiteral("3101"), QString(), QString()};

} // namespace

class TestLossRecording : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void threeComponentsInBothDatabases();
    void bookedOnTheOrdersProduct();
    void inputChecksRefuse_data();
    void inputChecksRefuse();
    void acceptedAtBoundaries_data();
    void acceptedAtBoundaries();
    void orderAlreadyComplete();
    void erpStoppedBeforeTheConfirmation();
    void erpStoppedBetweenTwoComponentRows();
    void oneConnectionToTheErpPerConfirmation();
    void remoteCopyOfOneRowFailsMarksOnlyTheOthers();
    void localInsertOfOneRowFailsStoresNone();
    void repeatedComponentRefusedByTheErp_data();
    void repeatedComponentRefusedByTheErp();
    void squareMetresUnitsAndBagsStoredAndResent();
    void printerFailureTriesAgainWithTheNextRow();
    void labelNumbersFollowOnePerConfirmation();
    void freshLocalDatabaseWithoutErpNumbersFromOne();
    void freshLocalDatabaseWithErpUnreachableRefuses();
    void numberingAfterAHigherSequenceUnderALowerKey();
    void printingSettings_data();
    void printingSettings();
    void bookedProductWithImpossibleDimensionsIsRefused_data();
    void bookedProductWithImpossibleDimensionsIsRefused();

private:
    void openLocal();
    bool openScratchErp();
    void openRemote(const QString &connectionText);
    // No ERP anywhere: its connection texts name a port nothing listens on.
    void withoutErp();
    void makeRecording(bool remoteSwitch);
    QList<RowReader> rows(const QSqlDatabase &db);
    [[nodiscard]] bool compareRow(const RowReader &row, const QVariantHash &expected);
    QVariantHash expectedRow(const ExpectedShare &share, const QString &statusBd, const QDateTime &at, const QDateTime &ultatual);
    [[nodiscard]] bool localExec(const QString &sql);

    std::unique_ptr<TestStation> m_station;
    std::unique_ptr<TDM1> m_dm;
    std::unique_ptr<ScreenDataState> m_state;
    std::unique_ptr<LabelPrinter> m_printer;
    std::unique_ptr<LossRecording> m_recording;
    std::unique_ptr<PrinterPty> m_printerPty;
    std::unique_ptr<PgScratch> m_pg;
    QList<QPair<QString, Qt::GlobalColor>> m_statusLine;
    int m_waits = 0;
    int m_clockCalls = 0;
    std::function<void(int)> m_onClock;   // called with each call's number before it answers
};

void TestLossRecording::init()
{
    m_station = std::make_unique<TestStation>();
    QVERIFY(m_station->dir.isValid());
    StationConfig &config = m_station->config;
    config.CreateIniFile();
    QVERIFY(config.writeString("MAQUINA", "ID_MAQUINA", "TS"));
    QVERIFY(config.writeInteger("IMPRESSAO", "Qtd_Etiquetas_Perdas", 2));
    m_dm = std::make_unique<TDM1>(m_station->dir.path());
    m_statusLine.clear();
    m_waits = 0;
    m_clockCalls = 0;
    m_onClock = nullptr;
    openLocal();
    if (QTest::currentTestFailed())
        return;
    // Until a test gives it one, the ERP is an SQLite file holding no loss of the station: the
    // first label's number is asked there too.
    const QString erp = QStringLiteral("Provider Name=SQLite;Data Source=%1").arg(m_station->dir.filePath("erp.db"));
    {
        Connection setup(QStringLiteral("setup"), m_station->dir.path());
        setup.setConnectionText(erp);
        QVERIFY2(setup.open(), qPrintable(setup.lastError()));
        QSqlDatabase db = setup.database();
        QString error;
        QVERIFY2(LocalSchema::ensure(db, &error), qPrintable(error));
    }
    m_dm->UniConnection_Remoto.setConnectionText(erp);
    m_dm->UniConnection_Teste_Banco.setConnectionText(erp);
    m_printerPty = std::make_unique<PrinterPty>();
    QVERIFY2(m_printerPty->start(), qPrintable(m_printerPty->error()));
    QVERIFY(config.writeInteger("IMPRESSAO", "Tipo_Conexao", 0));
    QVERIFY(config.writeString("IMPRESSAO", "PortName", m_printerPty->stationEnd()));
    m_printer = std::make_unique<LabelPrinter>(config);
}

void TestLossRecording::cleanup()
{
    m_recording.reset();
    m_printer.reset();
    m_state.reset();
    m_printerPty.reset();
    m_dm.reset();
    m_pg.reset();
    m_station.reset();
}

void TestLossRecording::openLocal()
{
    QVERIFY(test::openLocalStation(*m_dm, m_station->dir.filePath("station.db")));
}

void TestLossRecording::openRemote(const QString &connectionText)
{
    test::openRemote(*m_dm, connectionText);
}

void TestLossRecording::withoutErp()
{
    const QString text =
        QStringLiteral("Provider Name=PostgreSQL;Data Source=127.0.0.1;Port=%1;Initial Catalog=erp;User ID=balvora;Password=x")
            .arg(test::closedPort());
    m_dm->UniConnection_Remoto.setConnectionText(text);
    m_dm->UniConnection_Teste_Banco.setConnectionText(text);
}

bool TestLossRecording::openScratchErp()
{
    return test::openScratchErp(*m_dm, m_pg);
}

void TestLossRecording::makeRecording(bool remoteSwitch)
{
    m_state = std::make_unique<ScreenDataState>(*m_dm, QStringList{}, remoteSwitch, [](bool) {});
    m_state->create();
    // Each call one second later: a row's time, then its remote copy's.
    Clock clock = [this] {
        const int call = m_clockCalls++;
        if (m_onClock)
            m_onClock(call);
        return WeighingTime.addSecs(call);
    };
    m_recording = std::make_unique<LossRecording>(
        *m_dm, *m_state, m_station->config, m_station->dialogs, *m_printer, clock,
        [this](int ms) { QCOMPARE(ms, 1000); ++m_waits; },
        [this](const QString &text, Qt::GlobalColor color) { m_statusLine.append({text, color}); });
}

bool TestLossRecording::localExec(const QString &sql)
{
    QSqlQuery q(m_dm->UniConnection_Local.database());
    if (q.exec(sql))
        return true;
    qWarning().noquote() << sql << q.lastError().text();
    return false;
}

QList<RowReader> TestLossRecording::rows(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select * from pesagem_perdas_orv order by ETIQUETA_ORV, HORAINI, COD_COMPONENTE")))
        return {};
    QList<RowReader> out;
    while (q.next())
        out.append(RowReader(q.record(), QStringLiteral("pesagem_perdas_orv")));
    return out;
}

// The row of one component of the three, spelled out column by column.
QVariantHash TestLossRecording::expectedRow(const ExpectedShare &s, const QString &statusBd, const QDateTime &at,
                                            const QDateTime &ultatual)
{
    const QString code = QString::fromLatin1(s.code);
    const QString desc = code == QLatin1String("MP-PP-H503") ? "POLIPROPILENO H503"
                       : code == QLatin1String("MP-MB-BR")   ? "MASTERBATCH BRANCO"
                                                             : "CARBONATO";
    QVariantHash r{
        {"ORDEM_PROD", "00020101001"}, {"CCUSTO", "3101"}, {"FILIAL", "01"}, {"LOCAL", "02"}, {"PRODUTO", "FIO-RAF-BR-01"},
        {"DESCPROD", QStringLiteral("FIO DE RÁFIA BRANCO 1200 DTEX")}, {"CORPROD", "BRANCO"}, {"B1_CONV", 1.0},
        {"LOCPAD_ORIGEM", "02"}, {"REFERENCIA", "RF-1200-BR"}, {"DTAPONT", at.toString("yyyyMMdd")}, {"PESOLIQ", 25.5},
        {"PESOBRUTO", 25.5}, {"HORAINI", at.toString("HH:mm")}, {"COD_COMPONENTE", code}, {"DESC_COMPONENTE", desc},
        {"REFEREN_COMPONENTE", "R-" + code}, {"QUANT", s.quant}, {"QTDORI", s.qtdeori}, {"APONTADO", "0"}, {"ALTURA", 0.0},
        {"LARGURA", 0.0}, {"UM", "KG"}, {"CORTE", 0.0}, {"FILIAL_ORIGEM", "01"}, {"DATA_COMPONENTE", "20260223"},
        {"PRODUTO_COMPONENTE", "FIO-RAF-BR-01"}, {"GRM2", 0.0}, {"GRML", 0.0}, {"B1_PESOT", 1.0}, {"ALTVALV", 0.0},
        {"LARVALV", 0.0}, {"PESOLIN", 0.0}, {"QTD_ORIG_CONVERT", s.qtdeori}, {"PERCPROPOR", s.percentText},
        {"PESOPROPOR", s.weight}, {"QUANTFINAL", s.weight}, {"LOCPAD_DESTINO", "01"}, {"QTD_DESTINO", 25.5},
        {"COD_DESTINO", "APARA-PP-MOIDA"}, {"FILIAL_DESTINO", "01"}, {"DESCR_DESTINO", QStringLiteral("APARA DE PP MOÍDA")},
        {"REFER_DESTINO", "AP-PP"}, {"UM_DESTINO", "KG"}, {"TIPO", "P"}, {"MOTIVO", "000001"},
        {"DESC_MOTIVO", QStringLiteral("FIO QUEBRADO NA EXTRUSÃO")}, {"FERRAM", "EXT001"},
        {"DESCFERRAMENTA", "EXTRUSORA LOHIA 01"}, {"RECURSO", "EXT001"}, {"OPERADOR", QStringLiteral("JOSÉ DA CONCEIÇÃO")},
        {"TURNO", "1"}, {"ULTATUAL", ultatual}, {"ID_MAQUINA", "TS"}, {"STATUS", ""}, {"STATUS_BD", statusBd},
        {"ETIQUETA_ORV", "TS0000001"}, {"R_E_C_N_O_SB1010", 8002}, {"R_E_C_N_O_SC2010", 7001}, {"R_E_C_N_O_SH1010", 9003},
        {"ENABLED", "0"}, {"UN_MEDIDA", "KG"}, {"TARA_PESAGEM", 0.0}, {"ADDPESO_PESAGEM", 0.0}, {"TIPO_TARA", 0},
        {"DIVERGENCIA", 0.0}, {"DESVIO_PADRAO", 1.0}, {"UNIDADES", 1.0}, {"TURMA", "C"}};
    // TARA 0: no tare item counted; the lists' current rows are still recorded.
    for (const char *kind : {"CAIXA", "TUBETE", "PALLET", "DIVISORIA", "PALETEIRA"}) {
        const QString k = QString::fromLatin1(kind);
        r.insert("TARA_" + k, 0.0);
        r.insert("ADDPESO_" + k, 0.0);
        r.insert("QTD_" + k, 0.0);
    }
    r.insert("CODIGO_CAIXA", "CX0001");
    r.insert("DESC_CAIXA", QStringLiteral("CAIXA DE PAPELÃO"));
    r.insert("CODIGO_PALLET", "PL0001");
    r.insert("DESC_PALLET", "PALLET PBR");
    r.insert("CODIGO_PALETEIRA", "PT0001");
    r.insert("DESC_PALETEIRA", "PALETEIRA");
    r.insert("CODIGO_TUBETE", "");
    r.insert("DESC_TUBETE", "");
    r.insert("CODIGO_DIVISORIA", "");
    r.insert("DESC_DIVISORIA", "");
    return r;
}

bool TestLossRecording::compareRow(const RowReader &row, const QVariantHash &expected)
{
    return test::compareRow(PerdasTable::layout(), row, expected);
}

// ---------------------------------------------------------------------------------------------

void TestLossRecording::threeComponentsInBothDatabases()
{
    BALVORA_REQUIRE_POSTGRES();
    QVERIFY2(openScratchErp(), qPrintable(m_pg->errorString()));
    makeRecording(true);
    QList<ComponentRow> list = threeComponents();
    ComponentValues extra;   // a fourth component, not ticked: not shared, not stored
    extra.d4Cod = QStringLiteral("MP-EXTRA");
    extra.b1Um = QStringLiteral("KG");
    extra.d4Qtdeori = 1000;
    list.prepend(LossComputation::Adiciona_Itens({extra}, 1).rows.first());

    const LossOutcome out = m_recording->confirmComponents(baseInputs(), list);

    QCOMPARE(m_station->dialogs.texts(), QStringList{Stored});
    QCOMPARE(m_waits, 1);
    QCOMPARE(m_statusLine.size(), 2);
    QCOMPARE(m_statusLine.at(0), qMakePair(QStringLiteral("Pesagem inserida com sucesso!"), Qt::darkGreen));
    QCOMPARE(m_statusLine.at(1), qMakePair(QStringLiteral("Aguardando pesagem..."), Qt::blue));
    QVERIFY(out.reset && out.disableUnits && out.backToProductPage && out.allStored && out.printed);
    QCOMPARE(out.etiqueta, QStringLiteral("TS0000001"));
    QCOMPARE(list.first().at(C::Proporcao), QString());

    // Rows written in list order, each at its own time, all of them before the first remote copy;
    // every column in both databases.
    const QList<RowReader> local = rows(m_dm->UniConnection_Local.database());
    const QList<RowReader> remote = rows(m_pg->database());
    QCOMPARE(local.size(), 3);
    QCOMPARE(remote.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const QDateTime at = WeighingTime.addSecs(i);
        QVERIFY(compareRow(local.at(i), expectedRow(Shares[i], "1", at, at)));
        QVERIFY(compareRow(remote.at(i), expectedRow(Shares[i], "1", at, WeighingTime.addSecs(3 + i))));
    }

    // One label for the three rows, with the crew chosen and two copies.
    const QByteArray bytes = m_printerPty->read(out.labelText.toUtf8().size());
    QCOMPARE(bytes, out.labelText.toUtf8());
    LossLabelData d;
    d.prodOrigem = QStringLiteral("FIO DE RÁFIA BRANCO 1200 DTEX");
    d.codOrigem = QStringLiteral("FIO-RAF-BR-01");
    d.qtdOrigem = d.qtdDest = QStringLiteral("25,50");
    d.localOrigem = QStringLiteral("01");
    d.prodDest = QStringLiteral("APARA DE PP MOÍDA");
    d.codDest = QStringLiteral("APARA-PP-MOIDA");
    d.localDest = QStringLiteral("01");
    d.lote = QStringLiteral("TS0000001");
    d.nome = QStringLiteral("JOSÉ DA CONCEIÇÃO");
    d.maquina = QStringLiteral("EXT001");
    d.turma = QStringLiteral("C");
    d.turno = QStringLiteral("1");
    d.data = QStringLiteral("05/03/26");
    d.hora = QStringLiteral("14:07");
    d.copies = 2;
    QCOMPARE(out.labelText, ZplLabel::labelText(LossLabel::GerarEtiqueta(d)));
    QVERIFY(out.labelText.contains(QStringLiteral("^FDTURMA / TURNO: C / 1")));
    QVERIFY(m_printerPty->read(1, 300).isEmpty());   // one label only
}

void TestLossRecording::bookedOnTheOrdersProduct()
{
    BALVORA_REQUIRE_POSTGRES();
    QVERIFY2(openScratchErp(), qPrintable(m_pg->errorString()));
    makeRecording(true);
    LossInputs in = baseInputs();
    in.order.c2Um = QStringLiteral("UN");
    in.unidades = 1;
    QList<ComponentRow> list{LossComputation::Adiciona_Itens_Apontado(in.order.product, in.peso)};

    const LossOutcome out = m_recording->confirmBooked(in, list);

    QCOMPARE(m_station->dialogs.texts(), QStringList{Stored});
    for (const QSqlDatabase &db : {m_dm->UniConnection_Local.database(), m_pg->database()}) {
        const QList<RowReader> stored = rows(db);
        QCOMPARE(stored.size(), 1);
        const RowReader &r = stored.first();
        QCOMPARE(r.text("APONTADO"), QStringLiteral("1"));
        QCOMPARE(r.number("QUANT"), 1.0);
        QCOMPARE(r.number("QTDORI"), 1.0);
        QCOMPARE(r.text("PERCPROPOR"), QStringLiteral("100,00"));
        QCOMPARE(r.number("PESOPROPOR"), 25.5);
        QCOMPARE(r.number("PESOLIQ"), 25.5);
        QCOMPARE(r.number("QUANTFINAL"), 25.5);
        QCOMPARE(r.text("COD_COMPONENTE"), QStringLiteral("FIO-RAF-BR-01"));
        QCOMPARE(r.text("PRODUTO_COMPONENTE"), QStringLiteral("FIO-RAF-BR-01"));
        QCOMPARE(r.text("DATA_COMPONENTE"), QStringLiteral("0"));
        QCOMPARE(r.text("FILIAL_ORIGEM"), QStringLiteral("02"));
        QCOMPARE(r.text("STATUS_BD"), QStringLiteral("1"));
    }
    QVERIFY(out.printed);
    QCOMPARE(m_printerPty->read(out.labelText.toUtf8().size()), out.labelText.toUtf8());
}

// Each check stops the confirmation with its message before anything is stored or printed.
void TestLossRecording::inputChecksRefuse_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("message");
    QTest::newRow("nothing ticked") << "untick" << "Nenhum Lançamento selecionado!\r\nMarque pelo menos um e tente novamente...";
    QTest::newRow("unit without conversion") << "unit" << "Erro durante o cálculo da perda!";
    QTest::newRow("weight 0") << "weight0" << "O Peso deve ser diferente de zero e maior ou igual ao Peso Mínimo: 5,000";
    QTest::newRow("below the minimum") << "weight4" << "O Peso deve ser diferente de zero e maior ou igual ao Peso Mínimo: 5,000";
    QTest::newRow("units 0 on a UN order") << "units0" << "O Campo de Unidades deve ser diferente de zero!";
    QTest::newRow("no crew") << "crew" << "O Campo Turma não foi preenchido!";
    QTest::newRow("units above LIM_QTD_PERDAS") << "units2"
                                                << "O campo Quantidade deve ser menor ou igual ao \rvalor máximo especificado 1,00.";
    QTest::newRow("tare heavier than the weight") << "tare" << "O Peso Líquido está negativo (-0,5)!\r\nFavor verificar e pesar novamente!";
}

void TestLossRecording::inputChecksRefuse()
{
    QFETCH(QString, change);
    QFETCH(QString, message);
    makeRecording(false);
    LossInputs in = baseInputs();
    QList<ComponentRow> list = threeComponents();
    if (change == "untick")
        for (ComponentRow &r : list)
            r.ticked = false;
    if (change == "unit")
        list[1].values[C::Um] = QStringLiteral("PC");
    if (change == "weight0")
        in.peso = 0;
    if (change == "weight4")
        in.peso = 4.99;
    if (change == "units0") {
        in.order.c2Um = QStringLiteral("UN");
        in.unidades = 0;
    }
    if (change == "crew")
        in.turma.clear();
    if (change == "units2")
        in.unidades = 2;
    if (change == "tare") {
        QVERIFY(m_station->config.writeInteger("MAQUINA", "TARA", 1));
        in.peso = 20.5;
        in.extrusaoChoice = ExtrusaoChoice::Pallet;   // 20 + 1 kg
    }
    const LossOutcome out = m_recording->confirmComponents(in, list);
    QCOMPARE(m_station->dialogs.texts(), QStringList{message});
    QVERIFY(out.inputRefused);
    QVERIFY(!out.reset);
    QVERIFY(out.labelText.isEmpty());
    QCOMPARE(rows(m_dm->UniConnection_Local.database()).size(), 0);
    QVERIFY(m_statusLine.isEmpty());
}

void TestLossRecording::acceptedAtBoundaries_data()
{
    QTest::addColumn<QString>("um");
    QTest::addColumn<double>("peso");
    QTest::addColumn<double>("unidades");
    QTest::newRow("units equal to the limit") << "UN" << 25.5 << 1.0;
    QTest::newRow("KG order with units 0") << "KG" << 25.5 << 0.0;
    QTest::newRow("weight equal to the minimum") << "KG" << 5.0 << 1.0;
}

void TestLossRecording::acceptedAtBoundaries()
{
    QFETCH(QString, um);
    QFETCH(double, peso);
    QFETCH(double, unidades);
    makeRecording(false);
    LossInputs in = baseInputs();
    in.order.c2Um = um;
    in.peso = peso;
    in.unidades = unidades;
    QList<ComponentRow> list = threeComponents();
    const LossOutcome out = m_recording->confirmComponents(in, list);
    QCOMPARE(m_station->dialogs.texts(), QStringList{Stored});
    QVERIFY(out.allStored);
    QVERIFY(!out.backToProductPage);   // off line: back to the operator page
    const QList<RowReader> local = rows(m_dm->UniConnection_Local.database());
    QCOMPARE(local.size(), 3);
    for (const RowReader &r : local)
        QCOMPARE(r.text("STATUS_BD"), QStringLiteral("0"));
}

void TestLossRecording::orderAlreadyComplete()
{
    makeRecording(false);
    TareResult c;
    WeighingInputs production;
    production.order.op = QStringLiteral("00020101001");
    production.idMaquina = QStringLiteral("TS");
    c.qtdProd = 99.6;   // rounds to the order's 100
    PesagemTable(m_dm->UniConnection_Local.database()).insert(ProductionRecording::localRow(production, c, "TS0000001", WeighingTime));
    QList<ComponentRow> list = threeComponents();
    const LossOutcome out = m_recording->confirmComponents(baseInputs(), list);
    QCOMPARE(m_station->dialogs.texts(),
             QStringList{"A pesagem já atingiu o valor da Ordem de Produção!\r\nFavor selecionar uma nova Ordem de Produção!"});
    QVERIFY(out.orderComplete);
    QVERIFY(out.reset);   // the weight emptied and the screen back, as after a confirmation
    QCOMPARE(rows(m_dm->UniConnection_Local.database()).size(), 0);
}

void TestLossRecording::erpStoppedBeforeTheConfirmation()
{
    PrivatePostgres server;
    BALVORA_START_PRIVATE_ERP(server);
    openRemote(server.connectionText());
    makeRecording(true);
    // The station already numbered a loss, so the first label needs no ERP.
    QVERIFY(localExec("insert into pesagem_perdas_orv (ETIQUETA_ORV, ID_MAQUINA, STATUS_BD) values ('TS0000007', 'TS', '1')"));
    QVERIFY2(server.stop(), qPrintable(server.errorString()));

    QList<ComponentRow> list = threeComponents();
    const LossOutcome out = m_recording->confirmComponents(baseInputs(), list);
    QCOMPARE(m_station->dialogs.texts(),
             (QStringList{RemoteError, RemoteError, RemoteError, "Pesagem inserida com sucesso!\r\nEtiqueta nº TS0000008"}));
    QVERIFY(!out.backToProductPage);
    QList<RowReader> local = rows(m_dm->UniConnection_Local.database());
    QCOMPARE(local.size(), 4);
    for (int i = 1; i < 4; ++i)
        QCOMPARE(local.at(i).text("STATUS_BD"), QStringLiteral("0"));
    QCOMPARE(m_printerPty->read(out.labelText.toUtf8().size()), out.labelText.toUtf8());

    // Back again: the next confirmation copies and marks its own rows; the earlier stay pending.
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    m_station->dialogs.clear();
    list = threeComponents();
    const LossOutcome next = m_recording->confirmComponents(baseInputs(), list);
    QCOMPARE(m_station->dialogs.texts(), QStringList{"Pesagem inserida com sucesso!\r\nEtiqueta nº TS0000009"});
    QVERIFY(next.backToProductPage);
    local = rows(m_dm->UniConnection_Local.database());
    QCOMPARE(local.size(), 7);
    for (int i = 1; i < 7; ++i)
        QCOMPARE(local.at(i).text("STATUS_BD"), i < 4 ? QStringLiteral("0") : QStringLiteral("1"));
    Connection check(QStringLiteral("check"), m_station->dir.path());
    check.setConnectionText(server.connectionText());
    QVERIFY(check.open());
    const QList<RowReader> remote = rows(check.database());
    QCOMPARE(remote.size(), 3);
    for (const RowReader &r : remote)
        QCOMPARE(r.text("ETIQUETA_ORV"), QStringLiteral("TS0000009"));
}

// The ERP server stops after the first component's remote copy: that row is marked, the others
// stay pending, and nothing is marked that was not copied.
void TestLossRecording::erpStoppedBetweenTwoComponentRows()
{
    PrivatePostgres server;
    BALVORA_START_PRIVATE_ERP(server);
    openRemote(server.connectionText());
    makeRecording(true);
    // Calls 0 to 2 are the rows' times, 3 the first remote copy's, 4 the second's.
    bool stopped = false;
    m_onClock = [&](int call) {
        if (call == 4)
            stopped = server.stop();
    };
    QList<ComponentRow> list = threeComponents();
    const LossOutcome out = m_recording->confirmComponents(baseInputs(), list);
    QVERIFY2(stopped, qPrintable(server.errorString()));
    QCOMPARE(m_station->dialogs.texts(), (QStringList{RemoteError, RemoteError, Stored}));
    QCOMPARE(out.rows.size(), 3);
    QVERIFY(out.rows[0].remoteStored && out.rows[0].localMarked);
    QVERIFY(!out.rows[1].remoteStored && !out.rows[2].remoteStored);
    const QList<RowReader> local = rows(m_dm->UniConnection_Local.database());
    QCOMPARE(local.size(), 3);
    QCOMPARE(local.at(0).text("STATUS_BD"), QStringLiteral("1"));
    QCOMPARE(local.at(1).text("STATUS_BD"), QStringLiteral("0"));
    QCOMPARE(local.at(2).text("STATUS_BD"), QStringLiteral("0"));

    QVERIFY2(server.start(), qPrintable(server.errorString()));
    Connection check(QStringLiteral("check"), m_station->dir.path());
    check.setConnectionText(server.connectionText());
    QVERIFY(check.open());
    const QList<RowReader> remote = rows(check.database());
    QCOMPARE(remote.size(), 1);
    QCOMPARE(remote.first().text("COD_COMPONENTE"), QStringLiteral("MP-CACO3"));
    QVERIFY(compareRow(remote.first(), expectedRow(Shares[0], "1", WeighingTime, WeighingTime.addSecs(3))));
}

// The ERP is asked once whether it is on line for a whole confirmation, through a probe connection
// kept open: the server's own log counts the sessions opened. The first confirmation opens the
// probe's session and nothing else; the next opens none. Each of the rows reaches the ERP.
void TestLossRecording::oneConnectionToTheErpPerConfirmation()
{
    BALVORA_REQUIRE_SERVICE(PrivatePostgres::missing());
    PrivatePostgres server;
    QVERIFY2(server.startWithStationTables(), qPrintable(server.errorString()));
    QString logFile;
    {
        Connection admin(QStringLiteral("admin"), m_station->dir.path());
        admin.setConnectionText(server.connectionText());
        QVERIFY2(admin.open(), qPrintable(admin.lastError()));
        QSqlQuery q(admin.database());
        QVERIFY(q.exec("ALTER SYSTEM SET log_connections = on"));
        QVERIFY(q.exec("select pg_reload_conf()"));
        // pg_ctl writes the server's log beside its data folder.
        QVERIFY(q.exec("show data_directory") && q.next());
        logFile = QFileInfo(q.value(0).toString()).dir().filePath(QStringLiteral("log"));
    }
    const auto sessionsOpened = [&logFile] {
        QFile log(logFile);
        return log.open(QIODevice::ReadOnly) ? log.readAll().count("connection authorized") : qsizetype(-1);
    };
    openRemote(server.connectionText());
    makeRecording(true);
    // The station already numbered a loss, so the label needs no ERP.
    QVERIFY(localExec("insert into pesagem_perdas_orv (ETIQUETA_ORV, ID_MAQUINA, STATUS_BD) values ('TS0000007', 'TS', '1')"));

    const qsizetype before = sessionsOpened();
    QVERIFY(before >= 0);
    QList<ComponentRow> list = threeComponents();
    LossOutcome out = m_recording->confirmComponents(baseInputs(), list);
    QCOMPARE(out.rows.size(), 3);
    QVERIFY(std::all_of(out.rows.cbegin(), out.rows.cend(), [](const LossRowResult &r) { return r.remoteStored && r.localMarked; }));
    QCOMPARE(sessionsOpened() - before, qsizetype(1));

    list = threeComponents();
    out = m_recording->confirmComponents(baseInputs(), list);
    QVERIFY(std::all_of(out.rows.cbegin(), out.rows.cend(), [](const LossRowResult &r) { return r.remoteStored && r.localMarked; }));
    QCOMPARE(sessionsOpened() - before, qsizetype(1));

    Connection check(QStringLiteral("check"), m_station->dir.path());
    check.setConnectionText(server.connectionText());
    QVERIFY(check.open());
    QCOMPARE(rows(check.database()).size(), 6);
}

// The ERP refuses the middle row only: the rows after it are copied and marked, the middle one
// stays pending for the resend. Marking by label would have marked it too.
void TestLossRecording::remoteCopyOfOneRowFailsMarksOnlyTheOthers()
{
    BALVORA_REQUIRE_POSTGRES();
    QVERIFY2(openScratchErp(), qPrintable(m_pg->errorString()));
    QVERIFY2(m_pg->runScript(QStringLiteral(
                 "CREATE FUNCTION refuse_mb() RETURNS trigger AS $$ BEGIN IF NEW.COD_COMPONENTE = 'MP-MB-BR' THEN "
                 "RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql;"
                 "CREATE TRIGGER refuse_mb BEFORE INSERT ON pesagem_perdas_orv FOR EACH ROW EXECUTE FUNCTION refuse_mb();")),
             qPrintable(m_pg->errorString()));
    makeRecording(true);
    QList<ComponentRow> list = threeComponents();
    m_recording->confirmComponents(baseInputs(), list);
    QCOMPARE(m_station->dialogs.texts(), (QStringList{RemoteError, Stored}));
    const QList<RowReader> local = rows(m_dm->UniConnection_Local.database());
    QCOMPARE(local.size(), 3);
    QCOMPARE(local.at(0).text("STATUS_BD"), QStringLiteral("1"));
    QCOMPARE(local.at(1).text("COD_COMPONENTE"), QStringLiteral("MP-MB-BR"));
    QCOMPARE(local.at(1).text("STATUS_BD"), QStringLiteral("0"));
    QCOMPARE(local.at(2).text("STATUS_BD"), QStringLiteral("1"));
    QCOMPARE(rows(m_pg->database()).size(), 2);
}

// A row the local table refuses (a full disk, a constraint) stores none of the loss: the rows of a
// confirmation go in one transaction, so there is no label without its rows and no partial loss
// for the resend to send. Told once; no success is claimed.
void TestLossRecording::localInsertOfOneRowFailsStoresNone()
{
    BALVORA_REQUIRE_POSTGRES();
    QVERIFY2(openScratchErp(), qPrintable(m_pg->errorString()));
    makeRecording(true);
    QVERIFY(localExec("CREATE TRIGGER refuse_caco3 BEFORE INSERT ON pesagem_perdas_orv WHEN NEW.COD_COMPONENTE = 'MP-CACO3' "
                      "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    QList<ComponentRow> list = threeComponents();
    const LossOutcome out = m_recording->confirmComponents(baseInputs(), list);
    QCOMPARE(m_station->dialogs.texts(), QStringList{LocalError});
    QVERIFY(!out.allStored);
    QCOMPARE(out.rows.size(), 3);
    for (const LossRowResult &r : out.rows)
        QVERIFY(!r.localStored && !r.remoteTried);
    QCOMPARE(m_waits, 0);
    QCOMPARE(rows(m_dm->UniConnection_Local.database()).size(), 0);
    QCOMPARE(rows(m_pg->database()).size(), 0);
    QVERIFY(!out.printed);
    QVERIFY(out.labelText.isEmpty());
    QVERIFY(m_printerPty->read(1, 300).isEmpty());
}

// A label that did not print is tried again with the next row of the same confirmation.
void TestLossRecording::printerFailureTriesAgainWithTheNextRow()
{
    makeRecording(false);
    m_printerPty.reset();   // the printer's port is gone
    QList<ComponentRow> list = threeComponents();
    const LossOutcome out = m_recording->confirmComponents(baseInputs(), list);
    const QString portMessage = LabelPrinter::PortMessage;
    QCOMPARE(m_station->dialogs.texts(), (QStringList{portMessage, portMessage, portMessage, Stored}));
    QVERIFY(!out.printed);
    QCOMPARE(rows(m_dm->UniConnection_Local.database()).size(), 3);
}

void TestLossRecording::labelNumbersFollowOnePerConfirmation()
{
    makeRecording(false);
    QVERIFY(m_station->config.writeString("MAQUINA", "ID_MAQUINA", "01"));
    LossInputs in = baseInputs();
    in.idMaquina = QStringLiteral("01");
    // The remote switch is off: the local table alone numbers.
    for (const char *expected : {"010000001", "010000002"}) {
        QList<ComponentRow> list = threeComponents();
        QCOMPARE(m_recording->confirmComponents(in, list).etiqueta, QString::fromLatin1(expected));
    }
    QSqlQuery q(m_dm->UniConnection_Local.database());
    QVERIFY(q.exec("select ETIQUETA_ORV, count(*) from pesagem_perdas_orv group by ETIQUETA_ORV order by 1"));
    QVERIFY(q.next());
    QCOMPARE(q.value(1).toInt(), 3);
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("010000002"));
    QCOMPARE(q.value(1).toInt(), 3);
}

// A station set up to work without the ERP (Conexao_Remota off) never opens it, not even for
// its first label: on a fresh local database, with no ERP server at all, the first loss is
// ZQ0000001 and the next ZQ0000002.
void TestLossRecording::freshLocalDatabaseWithoutErpNumbersFromOne()
{
    withoutErp();
    QVERIFY(m_station->config.writeString("MAQUINA", "ID_MAQUINA", "ZQ"));
    makeRecording(false);
    LossInputs in = baseInputs();
    in.idMaquina = QStringLiteral("ZQ");
    for (const char *expected : {"ZQ0000001", "ZQ0000002"}) {
        m_station->dialogs.clear();
        QList<ComponentRow> list = threeComponents();
        const LossOutcome out = m_recording->confirmComponents(in, list);
        QCOMPARE(m_station->dialogs.texts(), QStringList{QStringLiteral("Pesagem inserida com sucesso!\r\nEtiqueta nº ") + expected});
        QCOMPARE(out.etiqueta, QString::fromLatin1(expected));
        QVERIFY(out.allStored && out.printed);
        QCOMPARE(m_printerPty->read(out.labelText.toUtf8().size()), out.labelText.toUtf8());
    }
    QCOMPARE(rows(m_dm->UniConnection_Local.database()).size(), 6);
    QVERIFY(!m_dm->UniConnection_Remoto.isConnected());
}

// With the switch on, a fresh local database whose ERP cannot be read refuses the loss: its label
// could repeat one the ERP holds for the station.
void TestLossRecording::freshLocalDatabaseWithErpUnreachableRefuses()
{
    withoutErp();
    makeRecording(true);
    QList<ComponentRow> list = threeComponents();
    const LossOutcome out = m_recording->confirmComponents(baseInputs(), list);
    QCOMPARE(m_station->dialogs.texts(), QStringList{labels::unavailableMessage()});
    QVERIFY(m_station->dialogs.texts().first().startsWith(QStringLiteral("Não foi possível numerar a etiqueta")));
    QVERIFY(out.etiqueta.isEmpty());
    QVERIFY(!out.printed && out.labelText.isEmpty());
    QVERIFY(rows(m_dm->UniConnection_Local.database()).isEmpty());
    QCOMPARE(m_waits, 0);
}

// The station printed ZQ0000900, then a row ZQ0000007 came back under a higher key (restored, or
// stored while the identifier was changed and changed back): the next loss is ZQ0000901, never
// ZQ0000008 again.
void TestLossRecording::numberingAfterAHigherSequenceUnderALowerKey()
{
    QVERIFY(m_station->config.writeString("MAQUINA", "ID_MAQUINA", "ZQ"));
    PerdasTable local(m_dm->UniConnection_Local.database());
    for (const char *label : {"ZQ0000900", "ZQ0000007"})
        local.insert(test::fullRow(PerdasTable::layout(), {{"ETIQUETA_ORV", QString::fromLatin1(label)},
                                                           {"ID_MAQUINA", "ZQ"},
                                                           {"STATUS_BD", "1"}}));
    makeRecording(false);
    LossInputs in = baseInputs();
    in.idMaquina = QStringLiteral("ZQ");
    QList<ComponentRow> list = threeComponents();
    const LossOutcome out = m_recording->confirmComponents(in, list);
    QCOMPARE(out.etiqueta, QStringLiteral("ZQ0000901"));
    QCOMPARE(m_station->dialogs.texts(), QStringList{QStringLiteral("Pesagem inserida com sucesso!\r\nEtiqueta nº ZQ0000901")});
    QCOMPARE(local.byLabel(QStringLiteral("ZQ0000008")).size(), 0);
}

// Printing switched off (Tipo_Conexao 2) stores the loss without a label and without a message;
// no copy count (Qtd_Etiquetas_Perdas 0) prints one label. Neither refuses the confirmation.
void TestLossRecording::printingSettings_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("printed");
    QTest::newRow("Tipo_Conexao 2: nothing printed") << "Tipo_Conexao" << 2 << false;
    QTest::newRow("Qtd_Etiquetas_Perdas 0: one label") << "Qtd_Etiquetas_Perdas" << 0 << true;
}

void TestLossRecording::printingSettings()
{
    QFETCH(QString, key);
    QFETCH(int, value);
    QFETCH(bool, printed);
    QVERIFY(m_station->config.writeInteger("IMPRESSAO", key, value));
    makeRecording(false);
    QList<ComponentRow> list = threeComponents();
    const LossOutcome out = m_recording->confirmComponents(baseInputs(), list);
    QCOMPARE(m_station->dialogs.texts(), QStringList{Stored});
    QVERIFY(!out.inputRefused && out.allStored);
    QCOMPARE(out.printed, printed);
    QCOMPARE(rows(m_dm->UniConnection_Local.database()).size(), 3);
    QVERIFY(out.labelText.contains(QStringLiteral("^FDLOTE: TS0000001")));
    // The station's two copies (^PQ2) unless the count is 0, which gives no copy command.
    QCOMPARE(out.labelText.contains(QStringLiteral("^PQ2")), key == QLatin1String("Tipo_Conexao"));
    QVERIFY(!out.labelText.contains(QStringLiteral("^PQ0")));

    // The next label, printed as usual, is the first thing on the port after this one's bytes (if
    // any): nothing else went out.
    QVERIFY(m_station->config.writeInteger("IMPRESSAO", "Tipo_Conexao", 0));
    QVERIFY(m_station->config.writeInteger("IMPRESSAO", "Qtd_Etiquetas_Perdas", 1));
    list = threeComponents();
    const LossOutcome next = m_recording->confirmComponents(baseInputs(), list);
    QVERIFY(next.printed);
    const QByteArray expected = (printed ? out.labelText.toUtf8() : QByteArray()) + next.labelText.toUtf8();
    QCOMPARE(m_printerPty->read(expected.size()), expected);
}

// A booked product whose dimension is missing, or a bag whose valve outweighs its faces, is
// refused with the field named before anything is stored or printed.
void TestLossRecording::bookedProductWithImpossibleDimensionsIsRefused_data()
{
    QTest::addColumn<QString>("um");
    QTest::addColumn<double>("altura");
    QTest::addColumn<double>("valve");
    QTest::addColumn<QString>("message");
    QTest::newRow("UN without height") << "UN" << 0.0 << 0.0 << "O campo B1_ALTURA está zerado.\r\nFavor verificar";
    QTest::newRow("SC valve larger than the faces") << "SC" << 50.0 << 100.0 << "O campo Peso do Saco está zerado.\r\nFavor verificar";
}

void TestLossRecording::bookedProductWithImpossibleDimensionsIsRefused()
{
    QFETCH(QString, um);
    QFETCH(double, altura);
    QFETCH(double, valve);
    QFETCH(QString, message);
    makeRecording(false);
    LossInputs in = baseInputs();
    in.order.c2Um = um;
    BookedProductValues &p = in.order.product;
    p.b1Um = um;
    p.b1Altura = altura;
    p.b1Largura = 60;
    p.b1Corte = 70;
    p.b1Grm2 = 80;
    p.b1Grml = 20;
    p.b1Larvalv = valve;
    p.b1Altvalv = valve;
    QList<ComponentRow> list{LossComputation::Adiciona_Itens_Apontado(p, in.peso)};
    const LossOutcome out = m_recording->confirmBooked(in, list);
    QCOMPARE(m_station->dialogs.texts(), QStringList{message});
    QVERIFY(out.inputRefused);
    QVERIFY(out.etiqueta.isEmpty() && out.labelText.isEmpty());
    QVERIFY(rows(m_dm->UniConnection_Local.database()).isEmpty());
    QVERIFY(!m_printer->serialPort().isOpen());   // the printer was never reached
}

void TestLossRecording::repeatedComponentRefusedByTheErp_data()
{
    QTest::addColumn<QString>("refusedWarehouse");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("statuses");   // of C1/01, C1/02, C2 after the recording
    QTest::newRow("second C1 refused") << "02" << QStringList{RemoteError, Stored} << QStringList{"1", "0", "1"};
    // Copied past its pending twin, the second C1 would be counted as the first.
    QTest::newRow("first C1 refused: the second waits for it") << "01" << QStringList{RemoteError, RemoteError, Stored}
                                                                << QStringList{"0", "0", "1"};
}

// A loss whose component list holds C1 twice, one row of it refused by the ERP while the loss is
// recorded: that row stays pending, nothing is marked that the ERP does not hold, and one resend
// leaves the ERP with the three rows, each once.
void TestLossRecording::repeatedComponentRefusedByTheErp()
{
    QFETCH(QString, refusedWarehouse);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, statuses);
    BALVORA_REQUIRE_POSTGRES();
    QVERIFY2(openScratchErp(), qPrintable(m_pg->errorString()));
    QVERIFY2(m_pg->runScript(QStringLiteral(
                 "CREATE FUNCTION refuse_c1() RETURNS trigger AS $$ BEGIN IF NEW.COD_COMPONENTE = 'C1' AND NEW.FILIAL_ORIGEM = '%1' "
                 "THEN RAISE EXCEPTION 'componente recusado'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql;"
                 "CREATE TRIGGER refuse_c1 BEFORE INSERT ON pesagem_perdas_orv FOR EACH ROW EXECUTE FUNCTION refuse_c1();")
                                 .arg(refusedWarehouse)),
             qPrintable(m_pg->errorString()));
    makeRecording(true);
    QList<ComponentRow> list = repeatedComponent();
    const LossOutcome out = m_recording->confirmComponents(baseInputs(), list);
    QCOMPARE(m_station->dialogs.texts(), messages);
    QVERIFY(out.allStored && out.printed);

    QSqlQuery q(m_dm->UniConnection_Local.database());
    QVERIFY(q.exec("select COD_COMPONENTE, FILIAL_ORIGEM, STATUS_BD from pesagem_perdas_orv order by COD_PESAGEM_PERDAS"));
    QStringList stored, status;
    while (q.next()) {
        stored << q.value(0).toString() + u'/' + q.value(1).toString();
        status << q.value(2).toString();
    }
    QCOMPARE(stored, (QStringList{"C1/01", "C1/02", "C2/01"}));
    QCOMPARE(status, statuses);
    QCOMPARE(rows(m_pg->database()).size(), int(statuses.count("1")));

    // The ERP takes the row now: one balvora-admin resend from the station's folder, as plant IT
    // or the timer runs it.
    QVERIFY2(m_pg->runScript(QStringLiteral("DROP TRIGGER refuse_c1 ON pesagem_perdas_orv;")), qPrintable(m_pg->errorString()));
    StationConfig &config = m_station->config;
    QVERIFY(config.writeString("BANCO_DADOS", "ConnectString_Remoto", m_pg->connectionText()));
    QVERIFY(config.writeString("BANCO_DADOS", "ConnectString_Local",
                               QStringLiteral("Provider Name=SQLite;Data Source=%1").arg(m_station->dir.filePath("station.db"))));
    QVERIFY(config.writeString("MAQUINA", "FILIAL", "01"));
    QVERIFY(config.writeString("MAQUINA", "CENTRO_CUSTO1", "3101"));
    const QString admin = m_station->dir.filePath(QStringLiteral("balvora-admin"));
    QVERIFY(QFile::copy(QStringLiteral(BALVORA_ADMIN), admin));
    QProcess resend;
    resend.setProcessChannelMode(QProcess::MergedChannels);
    resend.start(admin, {QStringLiteral("resend")});
    QVERIFY(resend.waitForFinished(120000));
    const QString said = QString::fromUtf8(resend.readAll());
    QVERIFY2(resend.exitStatus() == QProcess::NormalExit && resend.exitCode() == 0, qPrintable(said));
    QVERIFY2(said.contains(QStringLiteral("pesagem_perdas_orv: %1 pendentes, %1 enviadas").arg(statuses.count("0"))), qPrintable(said));
    QSqlQuery erp(m_pg->database());
    QVERIFY(erp.exec("select COD_COMPONENTE, FILIAL_ORIGEM from pesagem_perdas_orv order by COD_COMPONENTE, FILIAL_ORIGEM"));
    QStringList copies;
    while (erp.next())
        copies << erp.value(0).toString().trimmed() + u'/' + erp.value(1).toString().trimmed();
    QCOMPARE(copies, (QStringList{"C1/01", "C1/02", "C2/01"}));
    QVERIFY(q.exec("select count(*) from pesagem_perdas_orv where STATUS_BD = '0'") && q.next());
    QCOMPARE(q.value(0).toInt(), 0);
}

// A loss shared among components measured in square metres, units and bags, stored while the ERP
// is not used and resent: every column of every row reaches the ERP as the station stored it, and
// each share is in its component's unit.
void TestLossRecording::squareMetresUnitsAndBagsStoredAndResent()
{
    BALVORA_REQUIRE_POSTGRES();
    makeRecording(false);
    ComponentValues m2;
    m2.d4Cod = QStringLiteral("FILME-BOPP");
    m2.b1Um = QStringLiteral("M2");
    m2.d4Quant = m2.d4Qtdeori = 100;   // m²
    m2.b1Conv = 0.05;                  // kg per m²: a basis of 5 kg
    m2.b1Largura = m2.b1Corte = m2.b1Altura = 1;
    m2.b1Grm2 = 50;
    m2.d4Local = QStringLiteral("01");
    ComponentValues un;
    un.d4Cod = QStringLiteral("ETIQ-ADESIVA");
    un.b1Um = QStringLiteral("UN");
    un.d4Quant = un.d4Qtdeori = 500;
    un.b1Altura = 100;
    un.b1Largura = 50;                 // 1000 x 1 unit / (100 x 50): a basis of 0,2
    un.d4Local = QStringLiteral("01");
    ComponentValues sc;
    sc.d4Cod = QStringLiteral("SACO-VALV");
    sc.b1Um = QStringLiteral("SC");
    sc.d4Quant = sc.d4Qtdeori = 200;
    sc.b1Largura = 60;
    sc.b1Corte = 90;
    sc.b1Grm2 = 80;                    // 60 x 2 x 90 / 10000 x 80 / 1000 = 0,0864 kg a bag
    sc.d4Local = QStringLiteral("02");
    QList<ComponentRow> list = tickedComponents({m2, un, sc});
    const LossOutcome out = m_recording->confirmComponents(baseInputs(), list);
    QCOMPARE(m_station->dialogs.texts(), QStringList{Stored});
    QVERIFY(out.allStored);

    m_pg = std::make_unique<PgScratch>();
    QVERIFY2(m_pg->create() && m_pg->runScript(test::dbScript("postgresql", schemasql::Group::Station)), qPrintable(m_pg->errorString()));
    ResendEngine resend(m_dm->UniConnection_Local.database(), m_pg->database(), ResendTable::Perdas);
    const ResendReport report = resend.run(StationFilter, WeighingTime.addSecs(600));
    QVERIFY2(report.complete(), qPrintable(report.firstError));
    QCOMPARE(report.sent, qint64(3));

    const QList<RowReader> local = rows(m_dm->UniConnection_Local.database());
    const QList<RowReader> remote = rows(m_pg->database());
    QCOMPARE(local.size(), 3);
    QCOMPARE(remote.size(), 3);
    double shares = 0;
    for (int i = 0; i < 3; ++i) {
        for (const QString &c : ResendEngine::copyColumns(ResendTable::Perdas)) {
            if (c == QLatin1String("ULTATUAL") || c == QLatin1String("STATUS_BD"))
                continue;
            if (PerdasTable::layout().column(c)->kind == ColumnKind::Float)
                QVERIFY2(qFuzzyCompare(1 + local[i].number(c), 1 + remote[i].number(c)), qPrintable(c));
            else
                QVERIFY2(local[i].text(c) == remote[i].text(c), qPrintable(QStringLiteral("%1: %2 / %3").arg(c, local[i].text(c), remote[i].text(c))));
        }
        QCOMPARE(remote[i].text("STATUS_BD"), QStringLiteral("3"));
        const QString um = remote[i].text("UM");
        const double share = remote[i].number("PESOPROPOR");
        const double quantity = remote[i].number("QUANTFINAL");
        shares += share;
        // kg of the share in the component's unit
        const double expected = um == QLatin1String("M2") ? share / 0.05 : um == QLatin1String("UN") ? 100 * 50 * share / 1000 : share / 0.0864;
        QVERIFY2(qAbs(quantity - expected) < 1e-6 * qMax(1.0, expected), qPrintable(QStringLiteral("%1: %2 / %3").arg(um).arg(quantity).arg(expected)));
    }
    // The shares as the list rounds them add up to the net weight.
    QVERIFY2(qAbs(shares - 25.5) < 0.02, qPrintable(QString::number(shares)));
    QCOMPARE(QSet<QString>({remote[0].text("UM"), remote[1].text("UM"), remote[2].text("UM")}), (QSet<QString>{"M2", "UN", "SC"}));
}

QTEST_GUILESS_MAIN(TestLossRecording)
#include "tst_lossrecording.moc"
