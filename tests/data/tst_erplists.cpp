// The ERP lists the screens read, on the ERP views' local copies, on SQLite and PostgreSQL.
#include "data/dbdescription.h"
#include "data/erpqueries.h"
#include "data/pesagemtable.h"
#include "data/sqlexec.h"
#include "support/enginefixture.h"
#include "support/erprows.h"
#include "support/rowfactory.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QTest>

using namespace balvora;
using namespace balvora::test;

namespace {

// Literals are read as UTF-8, so accented text such as "ráfia" arrives intact in QString.
QString s(const char *t) { return QString::fromUtf8(t); }

// Asks the database for its own date through the engine's todayExpression, so order dates are
// placed relative to the database clock, not the test's. The value comes back as yyyyMMdd.
QDate today(const QSqlDatabase &db)
{
    QSqlQuery q = runSql(db, QStringLiteral("SELECT ") + statements::todayExpression(engineOf(db)), QStringLiteral("today"));
    q.next();
    return QDate::fromString(q.value(0).toString(), QStringLiteral("yyyyMMdd"));
}

// The same yyyyMMdd form the ERP date columns C2_DATPRI and C2_DATPRF hold.
QString ymd(QDate d) { return d.toString(QStringLiteral("yyyyMMdd")); }

// An open order of branch 01 and cost centre 3101 for 1000 KG, with nothing produced yet. Keys in
// `extra` replace the defaults; for example, C2_CC set to 3601 moves the order to another cost
// centre.
void addOrder(const QSqlDatabase &db, const char *num, const char *product, QDate from, QDate to, const QVariantHash &extra = {})
{
    QVariantHash v{{s("C2_FILIAL"), s("01")}, {s("C2_NUM"), s(num)}, {s("C2_ITEM"), s("01")}, {s("C2_SEQUEN"), s("001")},
                   {s("C2_PRODUTO"), s(product)}, {s("C2_QTSACOS"), 25.0}, {s("C2_LOCAL"), s("01")}, {s("C2_CC"), s("3101")},
                   {s("C2_QUANT"), 1000.0}, {s("C2_QUJE"), 0.0}, {s("C2_UM"), s("KG")}, {s("C2_DATPRI"), ymd(from)},
                   {s("C2_DATPRF"), ymd(to)}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        v.insert(it.key(), it.value());
    addErpRow(db, s("VW_SC2010_ORDEMPRODUCAO_ORV"), v);
}

// Ten orders placed around today. Only 101, 102 and 110 are open for branch 01 and centre 3101 on
// a product other than MANUTENCAO; each other order breaks one of those rules.
void fillOrders(const QSqlDatabase &db)
{
    for (const char *p : {"PROD-A", "PROD-B", "MANUTENCAO"})
        addErpRow(db, s("VW_SB1010_PRODUTOS_ORV"), {{s("B1_COD"), s(p)}, {s("B1_DESC"), s("Saco ráfia '%1'").arg(s(p))}, {s("B1_UM"), s("KG")}});
    // Read once, so every order shares the same day.
    const QDate d = today(db);
    addOrder(db, "000101", "PROD-A", d.addDays(-5), d.addDays(5));
    addOrder(db, "000102", "PROD-A", d.addDays(-5), d.addDays(5));
    addOrder(db, "000103", "PROD-A", d.addDays(-9), d.addDays(-1));               // ended yesterday
    addOrder(db, "000104", "PROD-A", d.addDays(1), d.addDays(9));                 // starts tomorrow
    // A C2_DATRF date and a full C2_QUJE mark the order as closed.
    addOrder(db, "000105", "PROD-A", d.addDays(-5), d.addDays(5), {{s("C2_DATRF"), ymd(d)}, {s("C2_QUJE"), 1000.0}});   // closed
    // A D_E_L_E_T_ of * marks the row deleted, as the ERP does.
    addOrder(db, "000106", "PROD-A", d.addDays(-5), d.addDays(5), {{s("D_E_L_E_T_"), s("*")}});
    addOrder(db, "000107", "MANUTENCAO", d.addDays(-5), d.addDays(5));
    addOrder(db, "000108", "PROD-A", d.addDays(-5), d.addDays(5), {{s("C2_CC"), s("3601")}});
    addOrder(db, "000109", "PROD-A", d.addDays(-5), d.addDays(5), {{s("C2_FILIAL"), s("02")}});
    // Valid only today, and still offered; its 40 units per weighing are checked later.
    addOrder(db, "000110", "PROD-B", d, d, {{s("C2_QTSACOS"), 40.0}});           // today only
}

// Takes the first column of each row in the order returned, so list comparisons also check the
// order.
QStringList ops(QSqlQuery q)
{
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

QSqlQuery orders(const QSqlDatabase &db, statements::OrderList kind, bool top)
{
    // Branch 01 and a cost centre padded to nine characters, as the ERP keeps C2_CC; the
    // statements must still match 3101.
    return erp::orderList(db, kind, top, s("01"), s("3101     "));
}

// A small plant for the screens' other lists: for each list a row it must offer and rows it must
// not (deleted, another branch, another cost centre, another table of reasons, nothing to join).
void fillPlant(const QSqlDatabase &db)
{
    // Shorthand for adding one row to a named ERP view.
    const auto row = [&db](const char *view, const QVariantHash &values) { addErpRow(db, s(view), values); };
    // Motives and stop reasons share ZAG; SX5 table 43 names the motives, 44 the stop reasons.
    row("VW_ZAG010_ORV", {{s("ZAG_FILIAL"), s("01")}, {s("ZAG_MOTIVO"), s("000101")}, {s("ZAG_CCUSTO"), s("3101")}});
    // Deleted, so motive 000102 has no valid cost-centre row.
    row("VW_ZAG010_ORV", {{s("ZAG_FILIAL"), s("01")}, {s("ZAG_MOTIVO"), s("000102")}, {s("ZAG_CCUSTO"), s("3101")}, {s("D_E_L_E_T_"), s("*")}});
    // Belongs to cost centre 3601, not 3101.
    row("VW_ZAG010_ORV", {{s("ZAG_FILIAL"), s("01")}, {s("ZAG_MOTIVO"), s("000103")}, {s("ZAG_CCUSTO"), s("3601")}});
    row("VW_ZAG010_ORV", {{s("ZAG_FILIAL"), s("01")}, {s("ZAG_MOTIVO"), s("000104")}, {s("ZAG_CCUSTO"), s("3101")}});
    row("VW_ZAG010_ORV", {{s("ZAG_FILIAL"), s("02")}, {s("ZAG_MOTIVO"), s("000101")}, {s("ZAG_CCUSTO"), s("3101")}});
    row("VW_SX5010_MOTIVO_ORV", {{s("X5_FILIAL"), s("01")}, {s("X5_TABELA"), s("43")}, {s("X5_CHAVE"), s("000101")}, {s("X5_DESCRI"), s("APARA")}});
    row("VW_SX5010_MOTIVO_ORV", {{s("X5_FILIAL"), s("01")}, {s("X5_TABELA"), s("43")}, {s("X5_CHAVE"), s("000102")}, {s("X5_DESCRI"), s("BORRA")}});
    // Its description row is deleted, so REFILE is never offered.
    row("VW_SX5010_MOTIVO_ORV", {{s("X5_FILIAL"), s("01")}, {s("X5_TABELA"), s("43")}, {s("X5_CHAVE"), s("000104")}, {s("X5_DESCRI"), s("REFILE")},
                                 {s("D_E_L_E_T_"), s("*")}});
    row("VW_SX5010_MOTIVO_ORV", {{s("X5_FILIAL"), s("01")}, {s("X5_TABELA"), s("44")}, {s("X5_CHAVE"), s("000101")}, {s("X5_DESCRI"), s("FALTA DE ENERGIA")}});
    row("VW_SX5010_MOTIVO_ORV", {{s("X5_FILIAL"), s("01")}, {s("X5_TABELA"), s("44")}, {s("X5_CHAVE"), s("000103")}, {s("X5_DESCRI"), s("SETUP")}});
    row("VW_SX5010_MOTIVO_ORV", {{s("X5_FILIAL"), s("02")}, {s("X5_TABELA"), s("44")}, {s("X5_CHAVE"), s("000101")}, {s("X5_DESCRI"), s("FALTA DE ENERGIA")}});
    // Destinations: the product's codes trimmed as the list shows them.
    for (const char *p : {"AP0002", "AP0003", "AP0004"})
        row("VW_SB1010_PRODUTOS_ORV", {{s("B1_COD"), s(p)}, {s("B1_DESC"), s("APARA ") + s(p)}, {s("B1_UM"), s("KG")}});
    row("VW_ZAK010_DESTINO_ORV", {{s("ZAK_FILIAL"), s("01")}, {s("ZAK_COD"), s("AP0003")}});
    row("VW_ZAK010_DESTINO_ORV", {{s("ZAK_FILIAL"), s("01")}, {s("ZAK_COD"), s("AP0002")}});
    // Deleted destination; the two above are the ones offered.
    row("VW_ZAK010_DESTINO_ORV", {{s("ZAK_FILIAL"), s("01")}, {s("ZAK_COD"), s("AP0004")}, {s("D_E_L_E_T_"), s("*")}});
    row("VW_ZAK010_DESTINO_ORV", {{s("ZAK_FILIAL"), s("02")}, {s("ZAK_COD"), s("AP0002")}});
    row("VW_ZAK010_DESTINO_ORV", {{s("ZAK_FILIAL"), s("01")}, {s("ZAK_COD"), s("XX9999")}});   // no such product
    // Cost centres of the transfer: production ones ("3…"), not deleted, by description.
    row("vw_CTT010_CCUSTO_ORV", {{s("CTT_CUSTO"), s("3101")}, {s("CTT_DESC01"), s("EXTRUSAO")}});
    row("vw_CTT010_CCUSTO_ORV", {{s("CTT_CUSTO"), s("3601")}, {s("CTT_DESC01"), s("CORTE E SOLDA")}});
    row("vw_CTT010_CCUSTO_ORV", {{s("CTT_CUSTO"), s("2101")}, {s("CTT_DESC01"), s("ADMINISTRACAO")}});
    row("vw_CTT010_CCUSTO_ORV", {{s("CTT_CUSTO"), s("3201")}, {s("CTT_DESC01"), s("TECELAGEM")}, {s("D_E_L_E_T_"), s("*")}});
    // Warehouses: a cost centre's warehouse with a name.
    row("vw_ZAX010_ARMAZEM_ORV", {{s("ZAX_FILIAL"), s("01")}, {s("ZAX_CUSTO"), s("3101")}, {s("ZAX_LOCAL"), s("03")}});
    row("vw_ZAX010_ARMAZEM_ORV", {{s("ZAX_FILIAL"), s("01")}, {s("ZAX_CUSTO"), s("3101")}, {s("ZAX_LOCAL"), s("09")}});   // unnamed
    row("vw_ZAX010_ARMAZEM_ORV", {{s("ZAX_FILIAL"), s("01")}, {s("ZAX_CUSTO"), s("9999")}, {s("ZAX_LOCAL"), s("03")}});   // no centre
    row("vw_NNR010_ORV", {{s("NNR_CODIGO"), s("03")}, {s("NNR_DESCRI"), s("EXPEDICAO")}});
    // Maintenance: assets of the station's cost centres by name, services of the branch, tasks
    // of one asset and service.
    row("vw_ST9010_BENS_ORV", {{s("T9_FILIAL"), s("01")}, {s("T9_CODBEM"), s("EXT-01")}, {s("T9_NOME"), s("EXTRUSORA 1")}, {s("T9_CCUSTO"), s("3101")}});
    row("vw_ST9010_BENS_ORV", {{s("T9_FILIAL"), s("01")}, {s("T9_CODBEM"), s("BAL-02")}, {s("T9_NOME"), s("BALANCA 2")}, {s("T9_CCUSTO"), s("3601")}});
    row("vw_ST9010_BENS_ORV", {{s("T9_FILIAL"), s("01")}, {s("T9_CODBEM"), s("CMP-01")}, {s("T9_NOME"), s("COMPRESSOR")}, {s("T9_CCUSTO"), s("2101")}});
    row("vw_ST4010_SERVICO_ORV", {{s("T4_FILIAL"), s("01")}, {s("T4_SERVICO"), s("PREV01")}, {s("T4_NOME"), s("PREVENTIVA")}});
    row("vw_ST4010_SERVICO_ORV", {{s("T4_FILIAL"), s("01")}, {s("T4_SERVICO"), s("CORR01")}, {s("T4_NOME"), s("CORRETIVA")}});
    row("vw_ST4010_SERVICO_ORV", {{s("T4_FILIAL"), s("02")}, {s("T4_SERVICO"), s("LUB01")}, {s("T4_NOME"), s("LUBRIFICACAO")}});
    row("vw_ST5010_TAREFA_ORV", {{s("T5_FILIAL"), s("01")}, {s("T5_CODBEM"), s("EXT-01")}, {s("T5_SERVICO"), s("PREV01")},
                                 {s("T5_TAREFA"), s("T2")}, {s("T5_DESCRIC"), s("TROCAR RESISTENCIA")}});
    row("vw_ST5010_TAREFA_ORV", {{s("T5_FILIAL"), s("01")}, {s("T5_CODBEM"), s("EXT-01")}, {s("T5_SERVICO"), s("PREV01")},
                                 {s("T5_TAREFA"), s("T1")}, {s("T5_DESCRIC"), s("LIMPAR ROSCA")}});
    row("vw_ST5010_TAREFA_ORV", {{s("T5_FILIAL"), s("01")}, {s("T5_CODBEM"), s("EXT-01")}, {s("T5_SERVICO"), s("CORR01")},
                                 {s("T5_TAREFA"), s("T3")}, {s("T5_DESCRIC"), s("SOLDAR")}});
    row("vw_ST5010_TAREFA_ORV", {{s("T5_FILIAL"), s("01")}, {s("T5_CODBEM"), s("BAL-02")}, {s("T5_SERVICO"), s("PREV01")},
                                 {s("T5_TAREFA"), s("T4")}, {s("T5_DESCRIC"), s("AFERIR")}});
}

// The values of `column` in the rows the statement returned, trailing blanks kept; sorted when
// the statement sets no order.
QStringList valuesOf(QSqlQuery q, const QString &name, bool sorted)
{
    QStringList out;
    while (q.next())
        out << q.value(name).toString();
    // Sorting only rows from statements without an order keeps the order check for the rest.
    if (sorted)
        out.sort();
    return out;
}

} // namespace

// Each test opens a fresh engine through EngineFixture and fills only the views it needs.
class TstErpLists : public QObject
{
    Q_OBJECT

private slots:
    void orderListOffersTheOpenOrdersOfTheCostCentre_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("kind");
        // Each case runs on both engines, once for the production list and once for the loss list.
        for (const char *e : {"sqlite", "postgresql"}) {
            QTest::addRow("%s production", e) << s(e) << int(statements::OrderList::Production);
            QTest::addRow("%s loss", e) << s(e) << int(statements::OrderList::Loss);
        }
    }
    void orderListOffersTheOpenOrdersOfTheCostCentre()
    {
        QFETCH(QString, engine);
        QFETCH(int, kind);
        EngineFixture fx;
        BALVORA_OPEN_ENGINE(fx, engine);
        fillOrders(fx.db());
        const auto k = statements::OrderList(kind);
        // An op joins C2_NUM, C2_ITEM and C2_SEQUEN: 000101, 01 and 001 give 00010101001.
        QCOMPARE(ops(orders(fx.db(), k, false)), (QStringList{s("00010101001"), s("00010201001"), s("00011001001")}));

        // Already weighed orders stay in the list without the newest-order selection.
        PesagemTable weighings(fx.db());
        // Two weighings of order 110; 30.5 plus 12.0 gives the 42.5 checked below.
        weighings.insert(fullRow(tables::pesagemOrv(), {{s("ORDEM_PROD"), s("00011001001")}, {s("QTDPROD"), 30.5}}));
        weighings.insert(fullRow(tables::pesagemOrv(), {{s("ORDEM_PROD"), s("00011001001")}, {s("QTDPROD"), 12.0}}));
        QSqlQuery q = orders(fx.db(), k, false);
        QStringList seen;
        while (q.next()) {
            // The reader gets the order view's name along with the record.
            const erp::OrderRow row(RowReader(q.record(), s("VW_SC2010_ORDEMPRODUCAO_ORV")));
            seen << row.op();
            if (row.op() == s("00011001001")) {
                // 40 is the C2_QTSACOS value set for order 110.
                QCOMPARE(row.unitsPerWeighing(), 40.0);
                QCOMPARE(row.weighedQuantity(), 42.5);
                // The order's record number and the product's are separate values in the row.
                QVERIFY(row.orderRecno() != row.productRecno());
                // PROD joins code and description, with the quotes inside the description kept.
                QCOMPARE(row.reader.text(s("PROD")), s("PROD-B - Saco ráfia 'PROD-B'"));
                QCOMPARE(row.reader.text(s("C2_UM")).trimmed(), s("KG"));
                // Only the loss list carries the product's B1_LOCPAD and B1_PESOLIN.
                if (k == statements::OrderList::Loss)
                    QVERIFY(row.reader.has(s("B1_LOCPAD")) && row.reader.has(s("B1_PESOLIN")));
            } else {
                // Orders without weighings report zero, not a missing value.
                QCOMPARE(row.weighedQuantity(), 0.0);
            }
        }
        // A partly weighed order still appears, so all three open orders are listed.
        QCOMPARE(seen.size(), 3);
    }

    // addEngineRows supplies the engine column.
    void topSelectOffersTheNewestOpenOrderPerProduct_data() { addEngineRows(); }
    void topSelectOffersTheNewestOpenOrderPerProduct()
    {
        QFETCH(QString, engine);
        EngineFixture fx;
        BALVORA_OPEN_ENGINE(fx, engine);
        fillOrders(fx.db());
        // PROD-A's open orders are 101 and 102, and only 102, the newest, is offered; 110 is
        // offered for PROD-B.
        QCOMPARE(ops(orders(fx.db(), statements::OrderList::Production, true)), (QStringList{s("00010201001"), s("00011001001")}));
        QCOMPARE(ops(orders(fx.db(), statements::OrderList::Loss, true)), (QStringList{s("00010201001"), s("00011001001")}));
        // A product whose newest order is weighed in full at the station is no longer offered
        // (the older order is not the newest, so it is not offered either).
        PesagemTable(fx.db()).insert(fullRow(tables::pesagemOrv(), {{s("ORDEM_PROD"), s("00010201001")}, {s("QTDPROD"), 1000.0}}));
        // The 1000 weighed equals 102's C2_QUANT of 1000, so 102 counts as done.
        QCOMPARE(ops(orders(fx.db(), statements::OrderList::Production, true)), (QStringList{s("00011001001")}));
        // Without the newest-order selection, the weighed order is still one of the three.
        QCOMPARE(ops(orders(fx.db(), statements::OrderList::Production, false)).size(), 3);
        // Nor is an order fully reported in the ERP.
        runSql(fx.db(), s("UPDATE VW_SC2010_ORDEMPRODUCAO_ORV SET C2_QUJE = 1000 WHERE C2_NUM = '000110'"), s("test"));
        // With 110 reported in full, no order is left to offer.
        QVERIFY(ops(orders(fx.db(), statements::OrderList::Production, true)).isEmpty());
    }

    void costCentresOfTheStation_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QStringList>("configured");
        QTest::addColumn<QStringList>("listed");
        for (const char *e : {"sqlite", "postgresql"}) {
            // Unused centres are passed as null strings.
            QTest::addRow("%s one centre, others bound as 0", e) << s(e) << QStringList{s("3101"), QString(), QString()} << QStringList{s("3101")};
            QTest::addRow("%s two centres", e) << s(e) << QStringList{s("3101"), s("3601"), QString()} << QStringList{s("3101"), s("3601")};
            QTest::addRow("%s unknown centre", e) << s(e) << QStringList{s("9999"), QString(), QString()} << QStringList{};
        }
    }
    void costCentresOfTheStation()
    {
        QFETCH(QString, engine);
        QFETCH(QStringList, configured);
        QFETCH(QStringList, listed);
        EngineFixture fx;
        BALVORA_OPEN_ENGINE(fx, engine);
        // 3102 is a valid centre but is never configured, so it must never be listed.
        for (const char *c : {"3101", "3601", "3102"})
            addErpRow(fx.db(), s("vw_CTT010_CCUSTO_ORV"), {{s("CTT_CUSTO"), s(c)}, {s("CTT_DESC01"), s("Extrusão %1").arg(s(c))}, {s("CTT_X_VLD"), s("S")}});
        // Both statements must list the same centres for the same configuration.
        for (Stmt which : {Stmt::CostCentres, Stmt::CostCentresLoss}) {
            QSqlQuery q = erp::costCentres(fx.db(), which, configured[0], configured[1], configured[2]);
            QStringList got;
            while (q.next())
                got << q.value(s("CTT_CUSTO")).toString().trimmed();
            got.sort();
            QCOMPARE(got, listed);
        }
    }

    void resourcesOfTheOrdersCostCentre_data() { addEngineRows(); }
    void resourcesOfTheOrdersCostCentre()
    {
        QFETCH(QString, engine);
        EngineFixture fx;
        BALVORA_OPEN_ENGINE(fx, engine);
        addErpRow(fx.db(), s("VW_SH1010_RECURSOS_ORV"), {{s("H1_CODIGO"), s("EXT001")}, {s("H1_DESCRI"), s("EXTRUSORA 01")}, {s("H1_CCUSTO"), s("3101")}});
        addErpRow(fx.db(), s("VW_SH1010_RECURSOS_ORV"), {{s("H1_CODIGO"), s("COST01")}, {s("H1_CCUSTO"), s("3601")}});
        // The order's C2_CC arrives padded as the ERP keeps it.
        QSqlQuery q = erp::resources(fx.db(), s("3101     "));
        QVERIFY(q.next());
        QCOMPARE(q.value(s("H1_CODIGO")).toString(), s("EXT001"));
        QCOMPARE(q.value(s("H1_DESCRI")).toString().trimmed(), s("EXTRUSORA 01"));
        // COST01 belongs to 3601 and must not be listed.
        QVERIFY(!q.next());
    }

    void tareListsOfferItemsInUseOfOneKind_data() { addEngineRows(); }
    void tareListsOfferItemsInUseOfOneKind()
    {
        QFETCH(QString, engine);
        EngineFixture fx;
        BALVORA_OPEN_ENGINE(fx, engine);
        // Adds one tare item weighing 1.5. A blocked value of "2" means in use and "1" means not,
        // and "*" marks the row deleted.
        const auto item = [&](const char *code, const char *kind, const char *cc, const char *blocked, const char *deleted) {
            addErpRow(fx.db(), s("VW_ZAS010_TARA_ORV"), {{s("ZAS_CODIGO"), s(code)}, {s("ZAS_TIPO"), s(kind)}, {s("ZAS_CC"), s(cc)},
                                                         {s("ZAS_MSBLQL"), s(blocked)}, {s("D_E_L_E_T_"), s(deleted)}, {s("ZAS_PESO"), 1.5}});
        };
        item("CX0001", "Caixa papelão", "3101", "2", "");
        item("CX0002", "Caixa madeira", "3101", "1", "");    // not in use
        item("CX0003", "Caixa", "3101", "2", "*");            // deleted
        item("CX0004", "Caixa", "3601", "2", "");             // other cost centre
        item("TB0001", "Tubete 3pol", "3101", "2", "");
        item("PL0001", "Pallet PBR", "3101", "2", "");
        item("DV0001", "Divisoria", "3101", "2", "");
        item("PT0001", "Paleteira", "3101", "2", "");
        // Each kind must find exactly one item in use for 3101. The caixa rows show that blocked,
        // deleted and other-centre items are left out.
        const QList<std::pair<erp::TareKind, QString>> expected{{erp::TareKind::Caixa, s("CX0001")}, {erp::TareKind::Tubete, s("TB0001")},
                                                                {erp::TareKind::Pallet, s("PL0001")}, {erp::TareKind::Divisoria, s("DV0001")},
                                                                {erp::TareKind::Paleteira, s("PT0001")}};
        for (const auto &[kind, code] : expected) {
            QSqlQuery q = erp::tareItems(fx.db(), kind, s("3101"));
            QVERIFY(q.next());
            QCOMPARE(q.value(s("ZAS_CODIGO")).toString(), code);
            QCOMPARE(q.value(s("ZAS_PESO")).toDouble(), 1.5);
            // A second row here would mean another item of the kind leaked through.
            QVERIFY2(!q.next(), qPrintable(code));
        }
    }

    // The screens' other lists return what they offer, on ERP rows padded as the ERP pads them.
    void listsReturnWhatTheyOffer_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("id");
        QTest::addColumn<QVariantHash>("params");
        QTest::addColumn<QString>("column");
        QTest::addColumn<bool>("sorted");   // the statement sets no order
        QTest::addColumn<QStringList>("expected");
        // Padded to nine characters, as the ERP stores cost centres.
        const QString cc3101 = s("3101     ");
        const QString cc3601 = s("3601     ");
        for (const char *e : {"sqlite", "postgresql"}) {
            const auto add = [&](const char *name, Stmt id, const QVariantHash &params, const char *col, bool sorted,
                                 const QStringList &expected) {
                QTest::addRow("%s %s", e, name) << s(e) << int(id) << params << s(col) << sorted << expected;
            };
            // Only 000101 is left: 000102's ZAG row is deleted, 000103 belongs to 3601, and
            // 000104's description row is deleted. X5_DESCRI comes padded to 55.
            add("loss motives of the cost centre", Stmt::LossMotives, {{s("CTT_CUSTO"), cc3101}}, "X5_DESCRI", true,
                {s("APARA").leftJustified(55)});
            // Table 44 rows of branch 01 are 000101 and 000103, each from its own cost centre.
            add("stop reasons of the branch, every cost centre", Stmt::StopReasons, {{s("FILIAL"), s("01")}}, "ZAG_MOTIVO",
                true, {s("000101"), s("000103")});
            add("stop reasons name their cost centre", Stmt::StopReasons, {{s("FILIAL"), s("01")}}, "ZAG_CCUSTO", true,
                {cc3101, cc3601});
            // AP0004 is deleted, branch 02 is not asked, and XX9999 has no product. The codes come
            // ordered even though AP0003 was added first.
            add("destinations of the branch, trimmed", Stmt::LossDestinations, {{s("FILIAL"), s("01")}}, "CODIGO", false,
                {s("AP0002"), s("AP0003")});
            // Ordered by description, so CORTE E SOLDA (3601) comes before EXTRUSAO (3101). 2101
            // is not a production centre and 3201 is deleted.
            add("production cost centres by name", Stmt::CostCentresTransfer, {}, "CTT_CUSTO", false, {cc3601, cc3101});
            // Only warehouse 03 of 3101 has a name in NNR; 09 has none. The name is padded to 40.
            add("named warehouses of a cost centre", Stmt::Warehouses, {}, "NNR_DESCRI", true,
                {s("EXPEDICAO").leftJustified(40)});
            // CCUSTO3 is empty. BALANCA 2 sorts before EXTRUSORA 1, and COMPRESSOR's 2101 is not
            // asked; codes are padded to 16.
            add("assets of the station's cost centres by name", Stmt::Assets,
                {{s("CCUSTO1"), cc3101}, {s("CCUSTO2"), cc3601}, {s("CCUSTO3"), s("")}}, "T9_CODBEM", false,
                {s("BAL-02").leftJustified(16), s("EXT-01").leftJustified(16)});
            // CORRETIVA sorts before PREVENTIVA; LUB01 belongs to branch 02.
            add("services of the branch by name", Stmt::Services, {{s("T9_FILIAL"), s("01")}}, "T4_SERVICO", false,
                {s("CORR01"), s("PREV01")});
            // LIMPAR ROSCA (T1) comes before TROCAR RESISTENCIA (T2); task codes are padded to
            // six, and BAL-02's task is not asked.
            add("tasks of one asset and service by description", Stmt::Tasks,
                {{s("FILIAL"), s("01")}, {s("CODBEM"), s("EXT-01").leftJustified(16)}, {s("SERVICO"), s("PREV01")}},
                "T5_TAREFA", false, {s("T1    "), s("T2    ")});
        }
    }
    void listsReturnWhatTheyOffer()
    {
        QFETCH(QString, engine);
        QFETCH(int, id);
        QFETCH(QVariantHash, params);
        QFETCH(QString, column);
        QFETCH(bool, sorted);
        QFETCH(QStringList, expected);
        EngineFixture fx;
        BALVORA_OPEN_ENGINE(fx, engine);
        fillPlant(fx.db());
        // Parameters in the order the statement names them.
        SqlParams bound;
        // Placeholders are taken in the order they appear in this engine's text, so binding
        // follows that order. A name the row lacks fails the test with that name.
        const QRegularExpression placeholder(s(":([A-Za-z0-9_]+)"));
        for (auto it = placeholder.globalMatch(statements::text(Stmt(id), engineOf(fx.db()))); it.hasNext();) {
            const QString name = it.next().captured(1);
            QVERIFY2(params.contains(name), qPrintable(name));
            bound.append({name, params.value(name)});
        }
        try {
            // A DataError becomes a test failure carrying the database's message.
            QCOMPARE(valuesOf(runStatement(fx.db(), Stmt(id), bound), column, sorted), expected);
        } catch (const DataError &e) {
            QFAIL(qPrintable(e.message()));
        }
    }

    // Every statement of the catalogue runs in this engine's form.
    void everyStatementRuns_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("id");
        // One row per statement in statements::all() for each engine, tagged with the engine and
        // the statement name.
        for (const char *e : {"sqlite", "postgresql"})
            for (Stmt id : statements::all())
                QTest::addRow("%s %s", e, qPrintable(statements::name(id))) << s(e) << int(id);
    }
    void everyStatementRuns()
    {
        QFETCH(QString, engine);
        QFETCH(int, id);
        EngineFixture fx;
        BALVORA_OPEN_ENGINE(fx, engine);
        const QString text = statements::text(Stmt(id), engineOf(fx.db()));
        if (Stmt(id) == Stmt::Laboratory) {   // the laboratory database's view
            // Creates the laboratory table from its description in this engine's DDL before the
            // statement reads it.
            for (const QString &sql : schemasql::createTable(tables::laboratorio(), engineOf(fx.db()))) {
                QSqlQuery ddl(fx.db());
                QVERIFY2(ddl.exec(sql), qPrintable(sql));
            }
        }
        // Whole numbers where the statement compares with a key or a number column.
        const QStringList numeric{s("cod_pesagem"), s("COD_PESAGEM_PERDAS")};
        SqlParams params;
        const QRegularExpression placeholder(s(":([A-Za-z0-9_]+)"));
        // Gives each placeholder a value its column accepts: a timestamp for ULTATUAL, a numeric
        // status only for PesagemStatusByLabel, whole numbers for the listed keys, and "01"
        // otherwise.
        for (auto it = placeholder.globalMatch(text); it.hasNext();) {
            const QString name = it.next().captured(1);
            if (name == QLatin1String("ULTATUAL"))
                params.append({name, QDateTime::currentDateTime()});
            else if (name == QLatin1String("STATUS") || name == QLatin1String("STATUS_BD"))
                params.append({name, Stmt(id) == Stmt::PesagemStatusByLabel ? QVariant(1) : QVariant(s("1"))});
            else if (numeric.contains(name))
                params.append({name, 1});
            else
                params.append({name, s("01")});
        }
        try {
            // Checks only that the statement runs on this engine, not what it returns.
            runStatement(fx.db(), Stmt(id), params);
        } catch (const DataError &e) {
            QFAIL(qPrintable(e.message()));
        }
    }
};

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TstErpLists)
#include "tst_erplists.moc"
