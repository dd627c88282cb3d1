// The SQL Server texts of the statement catalogue are the station's texts, word for word. They
// cannot run here (no SQL Server); the SQLite and PostgreSQL forms run in tst_erplists.
#include "data/statements.h"

#include <QHash>
#include <QTest>

using namespace balvora;

// Holds two tables of expectations: quoted SQL Server texts compared line by line, and the
// station's own statements, which must have no quoted text. Both are checked against the catalogue
// in each direction.
class TstStatementCatalogue : public QObject
{
    Q_OBJECT

    // The station's texts, line by line, as the station's documentation quotes them, under the
    // catalogue's name for each.
    static const QHash<QString, QStringList> &expectedTexts()
    {
        // A few quoted lines begin with a tab. Building it from a character keeps it visible in
        // the lists below.
        static const QString tab(u'\t');
        // The five tare texts differ only in ZAS_TIPO's pattern. kind goes between the % signs, so
        // Caixa gives like '%Caixa%'.
        static const auto tare = [](const char *kind) {
            return QStringList{QStringLiteral("select * from VW_ZAS010_TARA_ORV where ZAS_CC = :CTT_CUSTO"),
                               QStringLiteral("and ZAS_MSBLQL = 2 and D_E_L_E_T_ <> '*' and ZAS_TIPO like '%1%'").arg(QLatin1String(kind)),
                               QStringLiteral("ORDER BY ZAS_TIPO")};
        };
        // Line breaks, doubled spaces, trailing spaces, leading tabs and empty lines are all part
        // of each expected text, since whole QStringLists are compared.
        static const QHash<QString, QStringList> texts{
            {"OperatorsByName", {"select * from vw_usuario_integracaobalanca where enabled = 1 order by nome"}},
            {"Operators", {"select * from vw_usuario_integracaobalanca where enabled = 1"}},
            {"CostCentres",
             {"SELECT", " CTT_CUSTO, CTT_DESC01, CTT_X_VLD FROM vw_CTT010_CCUSTO_ORV", "WHERE",
              " CTT_CUSTO = :CCUSTO1 or  CTT_CUSTO = :CCUSTO2 or CTT_CUSTO = :CCUSTO3"}},
            {"CostCentresLoss",
             {"SELECT", " CTT_CUSTO, CTT_DESC01 FROM vw_CTT010_CCUSTO_ORV", "WHERE",
              " CTT_CUSTO = :CCUSTO1 or  CTT_CUSTO = :CCUSTO2 or CTT_CUSTO = :CCUSTO3"}},
            {"CostCentresTransfer",
             {"select [CTT_CUSTO], [CTT_DESC01] from [vw_CTT010_CCUSTO_ORV] where  D_E_L_E_T_ <> '*' and [CTT_CUSTO] like '3%'",
              "ORDER BY [CTT_DESC01]"}},
            {"Warehouses",
             {"SELECT", "ZAX010.ZAX_FILIAL, ZAX010.ZAX_CUSTO, ZAX010.ZAX_LOCAL, CTT010.CTT_DESC01, NNR010.NNR_DESCRI",
              "FROM vw_ZAX010_ARMAZEM_ORV ZAX010", "INNER JOIN vw_CTT010_CCUSTO_ORV CTT010 ON CTT_CUSTO = ZAX010.ZAX_CUSTO",
              "INNER JOIN vw_NNR010_ORV NNR010 ON NNR_CODIGO = ZAX010.ZAX_LOCAL"}},
            {"Resources", {"select * from VW_SH1010_RECURSOS_ORV WHERE H1_CCUSTO = :C2_CC"}},
            {"ResourcesOfReason", {"select * from vw_SH1010_RECURSOS_ORV WHERE H1_CCUSTO = :ZAG_CCUSTO"}},
            {"TareCaixa", tare("Caixa")},
            {"TareTubete", tare("Tubete")},
            {"TarePallet", tare("Pallet")},
            {"TareDivisoria", tare("Divisoria")},
            {"TarePaleteira", tare("Paleteira")},
            {"MaintenanceCallRead", {"select * from CHAMADO_MANUTENCAO where FILIAL = :FILIAL and ID_MAQUINA = :ID_MAQUINA "}},
            {"MaintenanceCallUpdate", {"update CHAMADO_MANUTENCAO set STATUS = :STATUS where FILIAL = :FILIAL and ID_MAQUINA = :ID_MAQUINA "}},
            {"WeighedTotal", {"select sum(QTDPROD) Peso  from pesagem_orv where ordem_prod = :ordem_prod"}},
            {"PesagemMaxCode", {"select max(cod_pesagem) from pesagem_orv"}},
            {"PesagemStatusByLabel", {"UPDATE PESAGEM_ORV SET STATUS_BD = :STATUS WHERE ETIQUETA_ORV = :ETIQUETA"}},
            {"PesagemByCode", {"select * from pesagem_orv where cod_pesagem = :cod_pesagem"}},
            {"PesagemPending", {"select * from pesagem_orv where STATUS_BD = 0"}},
            {"PesagemByLabel", {"select * from pesagem_orv where ETIQUETA_ORV = :ETIQUETA_ORV"}},
            {"PesagemResent", {"UPDATE PESAGEM_ORV SET STATUS_BD = 3, ULTATUAL = :ULTATUAL where ETIQUETA_ORV =:ETIQUETA_ORV"}},
            {"PesagemPendingOfStation",
             {"select * from pesagem_orv where STATUS_BD = 0", " and (CCUSTO = :CCUSTO1 or CCUSTO = :CCUSTO2 or CCUSTO = :CCUSTO3) ",
              " and FILIAL =:FILIAL and ID_MAQUINA = :ID_MAQUINA "}},
            {"PerdasPendingOfStation",
             {"select * from pesagem_perdas_orv where STATUS_BD = 0", " and (CCUSTO = :CCUSTO1 or CCUSTO = :CCUSTO2 or CCUSTO = :CCUSTO3) ",
              " and FILIAL =:FILIAL and ID_MAQUINA = :ID_MAQUINA "}},
            {"PerdasMaxCode", {"select max(COD_PESAGEM_PERDAS) from pesagem_perdas_orv"}},
            {"PerdasStatusByLabel", {"UPDATE PESAGEM_PERDAS_ORV SET STATUS_BD = :STATUS WHERE ETIQUETA_ORV = :ETIQUETA"}},
            {"PerdasByLabel", {"select * from pesagem_perdas_orv where etiqueta_orv = :etiqueta_orv"}},
            {"LossMotives",
             {"SELECT ZAG_FILIAL,ZAG_MOTIVO,X5_DESCRI,ZAG_CCUSTO,ZAG_CCORIG,ZAG_TIPO FROM VW_ZAG010_ORV ZAG",
              "INNER JOIN VW_SX5010_MOTIVO_ORV SX5(NOLOCK)", "ON SX5.X5_CHAVE = ZAG_MOTIVO", "AND ZAG_FILIAL = SX5.X5_FILIAL",
              "AND SX5.X5_TABELA = '43'", "AND SX5.D_E_L_E_T_ <>'*'", "WHERE ZAG.D_E_L_E_T_ <> '*'", "AND ZAG_CCUSTO = :CTT_CUSTO"}},
            {"LossDestinations",
             {"SELECT ZAK_FILIAL AS FILIAL, RTRIM(ZAK_COD) AS CODIGO, RTRIM(B1_DESC) AS DESCR, RTRIM(B1_REFEREN) AS REFERENCIA,B1_UM AS UM FROM VW_ZAK010_DESTINO_ORV ZAK",
              "", "INNER JOIN VW_SB1010_PRODUTOS_ORV SB1 ON", "B1_COD = ZAK_COD", "", "WHERE ZAK.D_E_L_E_T_ <> '*' and",
              "ZAK_FILIAL = :FILIAL", "", "ORDER BY ZAK_FILIAL, ZAK_COD"}},
            {"LossComponents",
             {" SELECT", "   D4_OP, D4_COD, D4_FILIAL, D4_LOCAL, D4_DATA, D4_QTDEORI, D4_QUANT,",
              "   D4_PRODUTO, B1_DESC, B1_REFEREN, B1_LARGURA, B1_UM, B1_ALTURA,",
              "   B1_CORTE, B1_GRM2, B1_PESOT, B1_GRML, B1_ALTVALV, B1_LARVALV,", "   B1_PESOLIN, B1_LOCPAD, B1_CONV",
              " " + tab + " FROM VW_SD4010_COMPONENTES_ORV SD4", tab + " INNER JOIN VW_SB1010_PRODUTOS_ORV SB1 ON B1_COD = D4_COD",
              "WHERE D4_OP = :ORDEM_PROD"}},
            {"StopReasons",
             {"SELECT ZAG_FILIAL,ZAG_MOTIVO,X5_DESCRI,ZAG_CCUSTO,ZAG_CCORIG,ZAG_TIPO FROM vw_ZAG010_ORV ZAG ",
              "INNER JOIN vw_SX5010_MOTIVO_ORV SX5(NOLOCK)", "ON SX5.X5_CHAVE = ZAG_MOTIVO", "AND ZAG_FILIAL = SX5.X5_FILIAL",
              "AND SX5.X5_TABELA = '44'", "AND SX5.D_E_L_E_T_ <>'*'", "WHERE ZAG.D_E_L_E_T_ <> '*'", "and SX5.X5_FILIAL = :FILIAL"}},
            {"Areas", {"select * from vw_STD010_AREA_ORV ", "ORDER BY TD_NOME"}},
            {"Assets",
             {"SELECT * from vw_ST9010_BENS_ORV", "WHERE T9_CCUSTO = :CCUSTO1 or T9_CCUSTO = :CCUSTO2 or T9_CCUSTO = :CCUSTO3 ",
              "ORDER BY T9_NOME"}},
            {"Services", {"select * from vw_ST4010_SERVICO_ORV ", "WHERE T4_FILIAL =:T9_FILIAL", "ORDER BY T4_NOME"}},
            {"Tasks",
             {"select * from vw_ST5010_TAREFA_ORV", "WHERE T5_FILIAL = :FILIAL AND T5_CODBEM = :CODBEM AND T5_SERVICO = :SERVICO",
              "ORDER BY T5_DESCRIC"}},
            {"Laboratory", {"select * from VW_TORVAL_SZE010 where ZE_ETIQUET = :ETIQUETA and ZE_FILIAL = :FILIAL "}},
        };
        // Built once on first call and shared by every test after that.
        return texts;
    }

    // Statements of the station's own, which no quoted text describes, each with the reason.
    static const QHash<QString, QString> &ownStatements()
    {
        // The values record each statement's reason. Only the keys are checked by the tests.
        static const QHash<QString, QString> own{
            {"MaintenanceCallInsert", "the missing row of the maintenance call is inserted; no text is quoted for it"},
            {"PerdasLabelOfCode", "reads the label of the highest key alone instead of every row of the loss table"},
            {"PesagemHighestLabelOfStation", "the station's highest label, local and in the ERP, so no label is ever issued twice"},
            {"PerdasHighestLabelOfStation", "the station's highest loss label, local and in the ERP, for the same reason"},
            {"PerdasNewestCodeOfLabel", "the local key of the loss row just written, so its remote copy marks that row alone"},
            {"PerdasStatusByCode", "marks the one loss row whose remote copy was written, not every row of its label"},
            {"TransferenciaMomentTaken", "a transfer's moment is moved past one the station already used"},
            {"TransferenciaByIdentity", "whether the ERP holds a transfer, so its copy is never made twice"},
            {"TransferenciaCopied", "a transfer is marked sent only after its remote copy was made"},
            {"HorasImprodMomentTaken", "a stop's moment is moved past one the station already used"},
            {"HorasImprodByIdentity", "whether the ERP holds a stop, so its copy is never made twice"},
            {"HorasImprodCopied", "a stop is marked sent only after its remote copy was made"},
            {"SolicitacaoMomentTaken", "a service request's moment is moved past one the station already used"},
            {"SolicitacaoByIdentity", "whether the ERP holds a service request, so its copy is never made twice"},
            {"SolicitacaoCopied", "a service request is marked sent only after its remote copy was made"},
            {"TransferenciaPendingOfStation", "the resend's list of the station's pending transfers"},
            {"HorasImprodPendingOfStation", "the resend's list of the station's pending stops"},
            {"SolicitacaoPendingOfStation", "the resend's list of the station's pending service requests"},
        };
        return own;
    }

private slots:
    void sqlServerTexts_data()
    {
        QTest::addColumn<int>("id");
        // One data row per catalogue entry, named by the catalogue's own name for it.
        for (Stmt id : statements::all())
            QTest::newRow(qPrintable(statements::name(id))) << int(id);
    }
    void sqlServerTexts()
    {
        QFETCH(int, id);
        const QString name = statements::name(Stmt(id));
        // An own statement must be absent from the quoted texts and still have a SQL Server text
        // that is not blank once joined and trimmed.
        if (ownStatements().contains(name)) {
            QVERIFY2(!expectedTexts().contains(name), "a statement of the station's own has no quoted text");
            QVERIFY(!statements::lines(Stmt(id), Engine::SqlServer).join(QString()).trimmed().isEmpty());
            return;
        }
        // Every other statement must be quoted here and match line for line. A statement added to
        // the catalogue therefore fails until it is listed in one of the two tables.
        QVERIFY2(expectedTexts().contains(name), "a statement without its expected text here");
        QCOMPARE(statements::lines(Stmt(id), Engine::SqlServer), expectedTexts().value(name));
    }

    // The reverse check: no quoted or own name may be missing from the catalogue, so a renamed
    // statement fails both here and in sqlServerTexts.
    void everyExpectedTextIsInTheCatalogue()
    {
        QStringList names;
        for (Stmt id : statements::all())
            names << statements::name(id);
        for (auto it = expectedTexts().cbegin(); it != expectedTexts().cend(); ++it)
            QVERIFY2(names.contains(it.key()), qPrintable(it.key()));
        for (auto it = ownStatements().cbegin(); it != ownStatements().cend(); ++it)
            QVERIFY2(names.contains(it.key()), qPrintable(it.key()));
    }

    void orderList_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("top");
        QTest::addColumn<QStringList>("lines");
        // The order list is assembled from parts: head, then production or loss columns, the
        // shared tail, the TOP 1 subquery only when top is set, and ORDER BY last.
        const QStringList head{QString::fromUtf8("SELECT ORDEM_PROD, SUM(QTDPROD) QTD INTO #ORDEM FROM pesagem_orv WITH (NOLOCK) GROUP BY ORDEM_PROD"), QString::fromUtf8("SELECT C2_NUM + C2_ITEM + C2_SEQUEN AS OP,RTRIM(C2_PRODUTO)+ ' - '+ RTRIM(B1_DESC) PROD, C2_QTSACOS QTD,"), QString::fromUtf8("C2_FILIAL,C2_PRODUTO, C2_LOCAL, C2_CC,  SC2.R_E_C_N_O_, C2_QUANT, C2_UM, B1_DESC, B1_REFEREN, SB1.R_E_C_N_O_,")};
        const QStringList production{QString::fromUtf8("B1_COD, B1_GRM2, B1_GRML, B1_COR, B1_CONV, B1_FTCVLG, B1_LARGURA, O.QTD")};
        const QStringList loss{QString::fromUtf8("B1_COD, B1_GRM2, B1_GRML, B1_CORTE, B1_UM, B1_COR, B1_CONV, B1_FTCVLG, B1_PESOT, B1_ALTURA, B1_LARGURA, B1_LOCPAD,"), QString::fromUtf8("B1_PESOLIN, B1_LARVALV, B1_ALTVALV, O.QTD")};
        const QStringList tail{QString::fromUtf8("FROM VW_SC2010_ORDEMPRODUCAO_ORV SC2 WITH (NOLOCK)"), QString::fromUtf8("INNER JOIN VW_SB1010_PRODUTOS_ORV SB1 ON B1_COD = C2_PRODUTO"), QString::fromUtf8("LEFT JOIN #ORDEM O ON O.ORDEM_PROD = C2_NUM+C2_ITEM+C2_SEQUEN WHERE"), QString::fromUtf8("C2_FILIAL = :FILIAL  AND C2_DATPRI <= convert(varchar, getdate(),112)"), QString::fromUtf8("AND C2_DATPRF >= convert(varchar, getdate(),112) AND C2_PRODUTO <> 'MANUTENCAO     ' AND C2_CC = :CCUSTO"), QString::fromUtf8("AND SC2.D_E_L_E_T_ <> '*'  AND C2_DATRF = ''")};
        const QStringList top{QString::fromUtf8("AND SC2.R_E_C_N_O_ = (SELECT TOP 1 R_E_C_N_O_ FROM VW_SC2010_ORDEMPRODUCAO_ORV C2 WITH (NOLOCK) WHERE"), QString::fromUtf8("C2.C2_FILIAL = SC2.C2_FILIAL AND C2.C2_PRODUTO = SC2.C2_PRODUTO AND C2.D_E_L_E_T_ <> '*' AND"), QString::fromUtf8("C2.C2_CC = SC2.C2_CC AND C2_DATPRI <= convert(varchar, getdate(),112)"), QString::fromUtf8("AND C2_DATPRF >= convert(varchar, getdate(),112) AND ((C2_QUANT > O.QTD) OR O.QTD IS NULL)"), QString::fromUtf8("AND C2_QUANT > C2_QUJE ORDER BY C2_NUM DESC)")};
        const QString order = QString::fromUtf8("ORDER BY C2_NUM");
        // Four rows cover both kinds, each with and without top.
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
        // Words of SQL Server's dialect that no SQLite or PostgreSQL form may contain, checked for
        // every statement and for the order list.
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
            // The SQL Server head joins order numbers with +. The other engines' order list must
            // contain no + at all.
            QVERIFY(!text.contains(QLatin1String("+")));
        }
        // PesagemMaxCode runs unchanged on every engine. LossMotives needs its own form, since its
        // SQL Server text has a NOLOCK hint.
        QVERIFY(!statements::hasOwnForm(Stmt::PesagemMaxCode, Engine(engine)));
        QVERIFY(statements::hasOwnForm(Stmt::LossMotives, Engine(engine)));
    }
};

QTEST_GUILESS_MAIN(TstStatementCatalogue)
#include "tst_statementcatalogue.moc"
