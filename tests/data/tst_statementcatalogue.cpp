// The SQL Server texts of the statement catalogue are the station's texts, word for word. They
// cannot run here (no SQL Server); the SQLite and PostgreSQL forms run in tst_erplists.
#include "data/statements.h"

#include <QTest>

using namespace balvora;

class TstStatementCatalogue : public QObject
{
    Q_OBJECT

private slots:
    void sqlServerTexts_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("OperatorsByName") << int(Stmt::OperatorsByName) << QStringList{QString::fromUtf8("select * from vw_usuario_integracaobalanca where enabled = 1 order by nome")};
        QTest::newRow("Operators") << int(Stmt::Operators) << QStringList{QString::fromUtf8("select * from vw_usuario_integracaobalanca where enabled = 1")};
        QTest::newRow("CostCentres") << int(Stmt::CostCentres) << QStringList{QString::fromUtf8("SELECT"), QString::fromUtf8(" CTT_CUSTO, CTT_DESC01, CTT_X_VLD FROM vw_CTT010_CCUSTO_ORV"), QString::fromUtf8("WHERE"), QString::fromUtf8(" CTT_CUSTO = :CCUSTO1 or  CTT_CUSTO = :CCUSTO2 or CTT_CUSTO = :CCUSTO3")};
        QTest::newRow("CostCentresLoss") << int(Stmt::CostCentresLoss) << QStringList{QString::fromUtf8("SELECT"), QString::fromUtf8(" CTT_CUSTO, CTT_DESC01 FROM vw_CTT010_CCUSTO_ORV"), QString::fromUtf8("WHERE"), QString::fromUtf8(" CTT_CUSTO = :CCUSTO1 or  CTT_CUSTO = :CCUSTO2 or CTT_CUSTO = :CCUSTO3")};
        QTest::newRow("CostCentresTransfer") << int(Stmt::CostCentresTransfer) << QStringList{QString::fromUtf8("select [CTT_CUSTO], [CTT_DESC01] from [vw_CTT010_CCUSTO_ORV] where  D_E_L_E_T_ <> '*' and [CTT_CUSTO] like '3%'"), QString::fromUtf8("ORDER BY [CTT_DESC01]")};
        QTest::newRow("Warehouses") << int(Stmt::Warehouses) << QStringList{QString::fromUtf8("SELECT"), QString::fromUtf8("ZAX010.ZAX_FILIAL, ZAX010.ZAX_CUSTO, ZAX010.ZAX_LOCAL, CTT010.CTT_DESC01, NNR010.NNR_DESCRI"), QString::fromUtf8("FROM vw_ZAX010_ARMAZEM_ORV ZAX010"), QString::fromUtf8("INNER JOIN vw_CTT010_CCUSTO_ORV CTT010 ON CTT_CUSTO = ZAX010.ZAX_CUSTO"), QString::fromUtf8("INNER JOIN vw_NNR010_ORV NNR010 ON NNR_CODIGO = ZAX010.ZAX_LOCAL")};
        QTest::newRow("Resources") << int(Stmt::Resources) << QStringList{QString::fromUtf8("select * from VW_SH1010_RECURSOS_ORV WHERE H1_CCUSTO = :C2_CC")};
        QTest::newRow("ResourcesOfReason") << int(Stmt::ResourcesOfReason) << QStringList{QString::fromUtf8("select * from vw_SH1010_RECURSOS_ORV WHERE H1_CCUSTO = :ZAG_CCUSTO")};
        QTest::newRow("TareCaixa") << int(Stmt::TareCaixa) << QStringList{QString::fromUtf8("select * from VW_ZAS010_TARA_ORV where ZAS_CC = :CTT_CUSTO"), QString::fromUtf8("and ZAS_MSBLQL = 2 and D_E_L_E_T_ <> '*' and ZAS_TIPO like 'Caixa%'"), QString::fromUtf8("ORDER BY ZAS_TIPO")};
        QTest::newRow("TareTubete") << int(Stmt::TareTubete) << QStringList{QString::fromUtf8("select * from VW_ZAS010_TARA_ORV where ZAS_CC = :CTT_CUSTO"), QString::fromUtf8("and ZAS_MSBLQL = 2 and D_E_L_E_T_ <> '*' and ZAS_TIPO like 'Tubete%'"), QString::fromUtf8("ORDER BY ZAS_TIPO")};
        QTest::newRow("TarePallet") << int(Stmt::TarePallet) << QStringList{QString::fromUtf8("select * from VW_ZAS010_TARA_ORV where ZAS_CC = :CTT_CUSTO"), QString::fromUtf8("and ZAS_MSBLQL = 2 and D_E_L_E_T_ <> '*' and ZAS_TIPO like 'Pallet%'"), QString::fromUtf8("ORDER BY ZAS_TIPO")};
        QTest::newRow("TareDivisoria") << int(Stmt::TareDivisoria) << QStringList{QString::fromUtf8("select * from VW_ZAS010_TARA_ORV where ZAS_CC = :CTT_CUSTO"), QString::fromUtf8("and ZAS_MSBLQL = 2 and D_E_L_E_T_ <> '*' and ZAS_TIPO like 'Divisoria%'"), QString::fromUtf8("ORDER BY ZAS_TIPO")};
        QTest::newRow("TarePaleteira") << int(Stmt::TarePaleteira) << QStringList{QString::fromUtf8("select * from VW_ZAS010_TARA_ORV where ZAS_CC = :CTT_CUSTO"), QString::fromUtf8("and ZAS_MSBLQL = 2 and D_E_L_E_T_ <> '*' and ZAS_TIPO like 'Paleteira%'"), QString::fromUtf8("ORDER BY ZAS_TIPO")};
        QTest::newRow("MaintenanceCallRead") << int(Stmt::MaintenanceCallRead) << QStringList{QString::fromUtf8("select * from CHAMADO_MANUTENCAO where FILIAL = :FILIAL and ID_MAQUINA = :ID_MAQUINA ")};
        QTest::newRow("MaintenanceCallUpdate") << int(Stmt::MaintenanceCallUpdate) << QStringList{QString::fromUtf8("update CHAMADO_MANUTENCAO set STATUS = :STATUS where FILIAL = :FILIAL and ID_MAQUINA = :ID_MAQUINA ")};
        QTest::newRow("WeighedTotal") << int(Stmt::WeighedTotal) << QStringList{QString::fromUtf8("select sum(QTDPROD) Peso  from pesagem_orv where ordem_prod = :ordem_prod")};
        QTest::newRow("PesagemMaxCode") << int(Stmt::PesagemMaxCode) << QStringList{QString::fromUtf8("select max(cod_pesagem) from pesagem_orv")};
        QTest::newRow("PesagemStatusByLabel") << int(Stmt::PesagemStatusByLabel) << QStringList{QString::fromUtf8("UPDATE PESAGEM_ORV SET STATUS_BD = :STATUS WHERE ETIQUETA_ORV = :ETIQUETA")};
        QTest::newRow("PesagemByCode") << int(Stmt::PesagemByCode) << QStringList{QString::fromUtf8("select * from pesagem_orv where cod_pesagem = :cod_pesagem")};
        QTest::newRow("PesagemPending") << int(Stmt::PesagemPending) << QStringList{QString::fromUtf8("select * from pesagem_orv where STATUS_BD = 0")};
        QTest::newRow("PesagemByLabel") << int(Stmt::PesagemByLabel) << QStringList{QString::fromUtf8("select * from pesagem_orv where ETIQUETA_ORV = :ETIQUETA_ORV")};
        QTest::newRow("PesagemResent") << int(Stmt::PesagemResent) << QStringList{QString::fromUtf8("UPDATE PESAGEM_ORV SET STATUS_BD = 3, ULTATUAL = :ULTATUAL where ETIQUETA_ORV =:ETIQUETA_ORV")};
        QTest::newRow("PerdasMaxCode") << int(Stmt::PerdasMaxCode) << QStringList{QString::fromUtf8("select max(COD_PESAGEM_PERDAS) from pesagem_perdas_orv")};
        QTest::newRow("PerdasStatusByLabel") << int(Stmt::PerdasStatusByLabel) << QStringList{QString::fromUtf8("UPDATE PESAGEM_PERDAS_ORV SET STATUS_BD = :STATUS WHERE ETIQUETA_ORV = :ETIQUETA")};
        QTest::newRow("PerdasByLabel") << int(Stmt::PerdasByLabel) << QStringList{QString::fromUtf8("select * from pesagem_perdas_orv where etiqueta_orv = :etiqueta_orv")};
        QTest::newRow("LossMotives") << int(Stmt::LossMotives) << QStringList{QString::fromUtf8("SELECT ZAG_FILIAL,ZAG_MOTIVO,X5_DESCRI,ZAG_CCUSTO,ZAG_CCORIG,ZAG_TIPO FROM VW_ZAG010_ORV ZAG"), QString::fromUtf8("INNER JOIN VW_SX5010_MOTIVO_ORV SX5(NOLOCK)"), QString::fromUtf8("ON SX5.X5_CHAVE = ZAG_MOTIVO"), QString::fromUtf8("AND ZAG_FILIAL = SX5.X5_FILIAL"), QString::fromUtf8("AND SX5.X5_TABELA = '43'"), QString::fromUtf8("AND SX5.D_E_L_E_T_ <>'*'"), QString::fromUtf8("WHERE ZAG.D_E_L_E_T_ <> '*'"), QString::fromUtf8("AND ZAG_CCUSTO = :CTT_CUSTO")};
        QTest::newRow("LossDestinations") << int(Stmt::LossDestinations) << QStringList{QString::fromUtf8("SELECT ZAK_FILIAL AS FILIAL, RTRIM(ZAK_COD) AS CODIGO, RTRIM(B1_DESC) AS DESCR, RTRIM(B1_REFEREN) AS REFERENCIA,B1_UM AS UM FROM VW_ZAK010_DESTINO_ORV ZAK"), QString::fromUtf8(""), QString::fromUtf8("INNER JOIN VW_SB1010_PRODUTOS_ORV SB1 ON"), QString::fromUtf8("B1_COD = ZAK_COD"), QString::fromUtf8(""), QString::fromUtf8("WHERE ZAK.D_E_L_E_T_ <> '*' and"), QString::fromUtf8("ZAK_FILIAL = :FILIAL"), QString::fromUtf8(""), QString::fromUtf8("ORDER BY ZAK_FILIAL, ZAK_COD")};
        QTest::newRow("LossComponents") << int(Stmt::LossComponents) << QStringList{QString::fromUtf8(" SELECT"), QString::fromUtf8("   D4_OP, D4_COD, D4_FILIAL, D4_LOCAL, D4_DATA, D4_QTDEORI, D4_QUANT,"), QString::fromUtf8("   D4_PRODUTO, B1_DESC, B1_REFEREN, B1_LARGURA, B1_UM, B1_ALTURA,"), QString::fromUtf8("   B1_CORTE, B1_GRM2, B1_PESOT, B1_GRML, B1_ALTVALV, B1_LARVALV,"), QString::fromUtf8("   B1_PESOLIN, B1_LOCPAD, B1_CONV"), QString::fromUtf8(" \t FROM VW_SD4010_COMPONENTES_ORV SD4"), QString::fromUtf8("\t INNER JOIN VW_SB1010_PRODUTOS_ORV SB1 ON B1_COD = D4_COD"), QString::fromUtf8("WHERE D4_OP = :ORDEM_PROD")};
        QTest::newRow("StopReasons") << int(Stmt::StopReasons) << QStringList{QString::fromUtf8("SELECT ZAG_FILIAL,ZAG_MOTIVO,X5_DESCRI,ZAG_CCUSTO,ZAG_CCORIG,ZAG_TIPO FROM vw_ZAG010_ORV ZAG "), QString::fromUtf8("INNER JOIN vw_SX5010_MOTIVO_ORV SX5(NOLOCK)"), QString::fromUtf8("ON SX5.X5_CHAVE = ZAG_MOTIVO"), QString::fromUtf8("AND ZAG_FILIAL = SX5.X5_FILIAL"), QString::fromUtf8("AND SX5.X5_TABELA = '44'"), QString::fromUtf8("AND SX5.D_E_L_E_T_ <>'*'"), QString::fromUtf8("WHERE ZAG.D_E_L_E_T_ <> '*'"), QString::fromUtf8("and SX5.X5_FILIAL = :FILIAL")};
        QTest::newRow("Areas") << int(Stmt::Areas) << QStringList{QString::fromUtf8("select * from vw_STD010_AREA_ORV "), QString::fromUtf8("ORDER BY TD_NOME")};
        QTest::newRow("Assets") << int(Stmt::Assets) << QStringList{QString::fromUtf8("SELECT * from vw_ST9010_BENS_ORV"), QString::fromUtf8("WHERE T9_CCUSTO = :CCUSTO1 or T9_CCUSTO = :CCUSTO2 or T9_CCUSTO = :CCUSTO3 "), QString::fromUtf8("ORDER BY T9_NOME")};
        QTest::newRow("Services") << int(Stmt::Services) << QStringList{QString::fromUtf8("select * from vw_ST4010_SERVICO_ORV "), QString::fromUtf8("WHERE T4_FILIAL =:T9_FILIAL"), QString::fromUtf8("ORDER BY T4_NOME")};
        QTest::newRow("Tasks") << int(Stmt::Tasks) << QStringList{QString::fromUtf8("select * from vw_ST5010_TAREFA_ORV"), QString::fromUtf8("WHERE T5_FILIAL = :FILIAL AND T5_CODBEM = :CODBEM AND T5_SERVICO = :SERVICO"), QString::fromUtf8("ORDER BY T5_DESCRIC")};
        QTest::newRow("Laboratory") << int(Stmt::Laboratory) << QStringList{QString::fromUtf8("select * from VW_TORVAL_SZE010 where ZE_ETIQUET = :ETIQUETA and ZE_FILIAL = :FILIAL ")};
    }
    void sqlServerTexts()
    {
        QFETCH(int, id);
        QFETCH(QStringList, lines);
        QCOMPARE(statements::lines(Stmt(id), Engine::SqlServer), lines);
    }

    void everyStatementIsChecked()
    {
        // A statement added to the catalogue needs its row above (or a reason it has none).
        const QList<Stmt> ownStatements{Stmt::MaintenanceCallInsert, Stmt::PerdasLabelOfCode, Stmt::PesagemLabelOfCode,
                                        Stmt::PesagemHighestLabelOfStation, Stmt::PerdasHighestLabelOfStation};
        int rows = 0;
        for (Stmt id : statements::all())
            rows += ownStatements.contains(id) ? 0 : 1;
        QCOMPARE(rows, 34);
    }

    void orderList_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("top");
        QTest::addColumn<QStringList>("lines");
        const QStringList head{QString::fromUtf8("SELECT ORDEM_PROD, SUM(QTDPROD) QTD INTO #ORDEM FROM pesagem_orv WITH (NOLOCK) GROUP BY ORDEM_PROD"), QString::fromUtf8("SELECT C2_NUM + C2_ITEM + C2_SEQUEN AS OP,RTRIM(C2_PRODUTO)+ ' - '+ RTRIM(B1_DESC) PROD, C2_QTSACOS QTD,"), QString::fromUtf8("C2_FILIAL,C2_PRODUTO, C2_LOCAL, C2_CC,  SC2.R_E_C_N_O_, C2_QUANT, C2_UM, B1_DESC, B1_REFEREN, SB1.R_E_C_N_O_,")};
        const QStringList production{QString::fromUtf8("B1_COD, B1_GRM2, B1_GRML, B1_COR, B1_CONV, B1_FTCVLG, B1_LARGURA, O.QTD")};
        const QStringList loss{QString::fromUtf8("B1_COD, B1_GRM2, B1_GRML, B1_CORTE, B1_UM, B1_COR, B1_CONV, B1_FTCVLG, B1_PESOT, B1_ALTURA, B1_LARGURA, B1_LOCPAD,"), QString::fromUtf8("B1_PESOLIN, B1_LARVALV, B1_ALTVALV, O.QTD")};
        const QStringList tail{QString::fromUtf8("FROM VW_SC2010_ORDEMPRODUCAO_ORV SC2 WITH (NOLOCK)"), QString::fromUtf8("INNER JOIN VW_SB1010_PRODUTOS_ORV SB1 ON B1_COD = C2_PRODUTO"), QString::fromUtf8("LEFT JOIN #ORDEM O ON O.ORDEM_PROD = C2_NUM+C2_ITEM+C2_SEQUEN WHERE"), QString::fromUtf8("C2_FILIAL = :FILIAL  AND C2_DATPRI <= convert(varchar, getdate(),112)"), QString::fromUtf8("AND C2_DATPRF >= convert(varchar, getdate(),112) AND C2_PRODUTO <> 'MANUTENCAO     ' AND C2_CC = :CCUSTO"), QString::fromUtf8("AND SC2.D_E_L_E_T_ <> '*'  AND C2_DATRF = ''")};
        const QStringList top{QString::fromUtf8("AND SC2.R_E_C_N_O_ = (SELECT TOP 1 R_E_C_N_O_ FROM VW_SC2010_ORDEMPRODUCAO_ORV C2 WITH (NOLOCK) WHERE"), QString::fromUtf8("C2.C2_FILIAL = SC2.C2_FILIAL AND C2.C2_PRODUTO = SC2.C2_PRODUTO AND C2.D_E_L_E_T_ <> '*' AND"), QString::fromUtf8("C2.C2_CC = SC2.C2_CC AND C2_DATPRI <= convert(varchar, getdate(),112)"), QString::fromUtf8("AND C2_DATPRF >= convert(varchar, getdate(),112) AND ((C2_QUANT > O.QTD) OR O.QTD IS NULL)"), QString::fromUtf8("AND C2_QUANT > C2_QUJE ORDER BY C2_NUM DESC)")};
        const QString order = QString::fromUtf8("ORDER BY C2_NUM");
        QTest::newRow("production") << int(statements::OrderList::Production) << false << (head + production + tail + QStringList{order});
        QTest::newRow("production, top 1") << int(statements::OrderList::Production) << true << (head + production + tail + top + QStringList{order});
        QTest::newRow("loss") << int(statements::OrderList::Loss) << false << (head + loss + tail + QStringList{order});
        QTest::newRow("loss, top 1") << int(statements::OrderList::Loss) << true << (head + loss + tail + top + QStringList{order});
    }
    void orderList()
    {
        QFETCH(int, kind);
        QFETCH(bool, top);
        QFETCH(QStringList, lines);
        QCOMPARE(statements::orderListLines(statements::OrderList(kind), top, Engine::SqlServer), lines);
    }

    void otherEnginesGetTheirOwnFormsOnlyWhereNeeded_data()
    {
        QTest::addColumn<int>("engine");
        QTest::newRow("sqlite") << int(Engine::SQLite);
        QTest::newRow("postgresql") << int(Engine::PostgreSQL);
    }
    void otherEnginesGetTheirOwnFormsOnlyWhereNeeded()
    {
        QFETCH(int, engine);
        const QStringList tsqlOnly{QStringLiteral("NOLOCK"), QStringLiteral("TOP 1"), QStringLiteral("#ORDEM"), QStringLiteral("getdate()")};
        for (Stmt id : statements::all()) {
            const QString text = statements::text(id, Engine(engine));
            for (const QString &word : tsqlOnly)
                QVERIFY2(!text.contains(word), qPrintable(statements::name(id)));
        }
        for (bool top : {false, true}) {
            const QString text = statements::orderListLines(statements::OrderList::Production, top, Engine(engine)).join(u'\n');
            for (const QString &word : tsqlOnly)
                QVERIFY2(!text.contains(word), qPrintable(word));
            QVERIFY(!text.contains(QLatin1String("+")));
        }
        QVERIFY(!statements::hasOwnForm(Stmt::PesagemMaxCode, Engine(engine)));
        QVERIFY(statements::hasOwnForm(Stmt::LossMotives, Engine(engine)));
    }
};

QTEST_GUILESS_MAIN(TstStatementCatalogue)
#include "tst_statementcatalogue.moc"
