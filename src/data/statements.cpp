#include "data/statements.h"

#include "data/tablelayout.h"

#include <QHash>
#include <QRegularExpression>

namespace balvora::statements {

namespace {

struct Entry
{
    Stmt id;
    const char *name;
    QStringList sqlServer;
    QStringList sqlite;       // empty: as sqlServer
    QStringList postgresql;   // empty: as sqlServer
};

QStringList tare(const char *kind)
{
    return {QStringLiteral("select * from VW_ZAS010_TARA_ORV where ZAS_CC = :CTT_CUSTO"),
            QStringLiteral("and ZAS_MSBLQL = 2 and D_E_L_E_T_ <> '*' and ZAS_TIPO like '%1%'").arg(QLatin1String(kind)),
            QStringLiteral("ORDER BY ZAS_TIPO")};
}

// ZAS_MSBLQL is an ERP text; PostgreSQL does not compare a text with a number.
QStringList tarePg(const char *kind)
{
    QStringList l = tare(kind);
    l[1].replace(QStringLiteral("ZAS_MSBLQL = 2"), QStringLiteral("ZAS_MSBLQL = '2'"));
    return l;
}

QStringList withoutNolock(QStringList l)
{
    for (QString &s : l)
        s.replace(QStringLiteral("SX5(NOLOCK)"), QStringLiteral("SX5"));
    return l;
}

// The highest label of one station: the longest first, as a sequence beyond seven digits is
// written in full, then the highest text. Read before every label, so a label never repeats one
// the station holds; the station's label index (tables::labelLengthExpression) answers it with one
// seek on SQLite and PostgreSQL.
Entry highestLabel(Stmt id, const char *name, const char *table)
{
    const QString where = QStringLiteral("ETIQUETA_ORV from %1 where ID_MAQUINA = :ID_MAQUINA").arg(QLatin1String(table));
    const QStringList indexed{QStringLiteral("select ") + where,
                              QStringLiteral("order by %1 desc, ETIQUETA_ORV desc limit 1").arg(tables::labelLengthExpression())};
    return {id, name,
            {QStringLiteral("select top 1 ") + where, QStringLiteral("order by len(ETIQUETA_ORV) desc, ETIQUETA_ORV desc")},
            indexed, indexed};
}

QStringList pendingOfStation(const char *table)
{
    return {QStringLiteral("select * from %1 where STATUS_BD = 0").arg(QLatin1String(table)),
            QStringLiteral(" and (CCUSTO = :CCUSTO1 or CCUSTO = :CCUSTO2 or CCUSTO = :CCUSTO3) "),
            QStringLiteral(" and FILIAL =:FILIAL and ID_MAQUINA = :ID_MAQUINA ")};
}

QStringList pendingOfStationText(const char *table)
{
    QStringList l = pendingOfStation(table);
    l[0].replace(QStringLiteral("STATUS_BD = 0"), QStringLiteral("STATUS_BD = '0'"));
    return l;
}

// The weighing tables keep the ERP's codes as the ERP gives them, padded with blanks to their
// width ("3101     "), while the configuration holds them bare ("3101"). SQL Server ignores
// trailing blanks when it compares texts; SQLite and PostgreSQL do not, so their forms compare
// these columns the way SQL Server does:
// - the cost centre with the blanks cut on both sides (no index serves it);
// - the branch against each padded form of the value up to the column's width, which an index
//   led by the branch (the summaries') can still seek; the column holds at most that width.
// The other filters stay bare columns, so the indexes on STATUS_BD, ID_MAQUINA and DTAPONT still
// serve these statements. (The local copies of the ERP views need nothing of the kind: their
// columns are declared to compare that way, and their indexes serve the bare comparison.)
QStringList ignoringTrailingBlanks(QStringList lines)
{
    static const QRegularExpression centre(QStringLiteral("\\b(CCUSTO)\\s*=\\s*(:\\w+)"));
    static const QRegularExpression branch(QStringLiteral("\\bFILIAL\\s*=\\s*(:\\w+)"));
    static const int branchWidth = tables::pesagemOrv().column(QStringLiteral("FILIAL"))->width;
    for (QString &line : lines) {
        line.replace(centre, QStringLiteral("rtrim(\\1) = rtrim(\\2)"));
        const QRegularExpressionMatch m = branch.match(line);
        if (!m.hasMatch())
            continue;
        const QString bare = QStringLiteral("rtrim(%1)").arg(m.captured(1));
        QStringList forms{bare};
        for (int blanks = 1; blanks <= branchWidth; ++blanks)
            forms.append(QStringLiteral("%1 || '%2'").arg(bare, QString(blanks, u' ')));
        line.replace(m.capturedStart(), m.capturedLength(), QStringLiteral("FILIAL in (%1)").arg(forms.join(QStringLiteral(", "))));
    }
    return lines;
}

// A record row's identity (RecordTable): whether a moment of the station is taken, the rows that
// carry one identity, and the mark of a row whose remote copy was made.
struct IdentityNames
{
    Stmt taken;
    const char *takenName;
    Stmt byIdentity;
    const char *byIdentityName;
    Stmt copied;
    const char *copiedName;
};

QList<Entry> identityEntries(const IdentityNames &n, const char *table, const char *discriminator)
{
    const QString t = QLatin1String(table);
    const QString station = QStringLiteral("WHERE ID_MAQUINA = :ID_MAQUINA AND ULTATUAL = :ULTATUAL");
    const QString row = QStringLiteral("AND %1 = :%1").arg(QLatin1String(discriminator));
    return {{n.taken, n.takenName, {QStringLiteral("select count(*) from ") + t, station}, {}, {}},
            {n.byIdentity, n.byIdentityName, {QStringLiteral("select * from ") + t, station, row}, {}, {}},
            {n.copied, n.copiedName, {QStringLiteral("UPDATE %1 SET STATUS_BD = :STATUS_BD").arg(t), station, row}, {}, {}}};
}

// The pending rows of a transfer, stop or service request table for the resend, by the columns
// that are the station's own in that table (`stationFilter`, "and"-joined "COLUMN = :COLUMN").
Entry recordPendingOfStation(Stmt id, const char *name, const char *table, const QStringList &stationFilter)
{
    QStringList tests;
    for (const QString &c : stationFilter)
        tests.append(QStringLiteral("%1 = :%1").arg(c));
    return {id, name,
            {QStringLiteral("select * from %1 where STATUS_BD = '0'").arg(QLatin1String(table)),
             QStringLiteral(" and ") + tests.join(QStringLiteral(" and ")) + u' '},
            {}, {}};
}

QList<Entry> makeEntries()
{
    const QStringList motives{
        QStringLiteral("SELECT ZAG_FILIAL,ZAG_MOTIVO,X5_DESCRI,ZAG_CCUSTO,ZAG_CCORIG,ZAG_TIPO FROM VW_ZAG010_ORV ZAG"),
        QStringLiteral("INNER JOIN VW_SX5010_MOTIVO_ORV SX5(NOLOCK)"),
        QStringLiteral("ON SX5.X5_CHAVE = ZAG_MOTIVO"),
        QStringLiteral("AND ZAG_FILIAL = SX5.X5_FILIAL"),
        QStringLiteral("AND SX5.X5_TABELA = '43'"),
        QStringLiteral("AND SX5.D_E_L_E_T_ <>'*'"),
        QStringLiteral("WHERE ZAG.D_E_L_E_T_ <> '*'"),
        QStringLiteral("AND ZAG_CCUSTO = :CTT_CUSTO")};
    const QStringList reasons{
        QStringLiteral("SELECT ZAG_FILIAL,ZAG_MOTIVO,X5_DESCRI,ZAG_CCUSTO,ZAG_CCORIG,ZAG_TIPO FROM vw_ZAG010_ORV ZAG "),
        QStringLiteral("INNER JOIN vw_SX5010_MOTIVO_ORV SX5(NOLOCK)"),
        QStringLiteral("ON SX5.X5_CHAVE = ZAG_MOTIVO"),
        QStringLiteral("AND ZAG_FILIAL = SX5.X5_FILIAL"),
        QStringLiteral("AND SX5.X5_TABELA = '44'"),
        QStringLiteral("AND SX5.D_E_L_E_T_ <>'*'"),
        QStringLiteral("WHERE ZAG.D_E_L_E_T_ <> '*'"),
        QStringLiteral("and SX5.X5_FILIAL = :FILIAL")};
    const QStringList transferCentres{
        QStringLiteral("select [CTT_CUSTO], [CTT_DESC01] from [vw_CTT010_CCUSTO_ORV] where  D_E_L_E_T_ <> '*' and [CTT_CUSTO] like '3%'"),
        QStringLiteral("ORDER BY [CTT_DESC01]")};
    QStringList transferCentresPg = transferCentres;
    for (QString &s : transferCentresPg)
        s.remove(u'[').remove(u']');

    return QList<Entry>{
        {Stmt::OperatorsByName, "OperatorsByName",
         {QStringLiteral("select * from vw_usuario_integracaobalanca where enabled = 1 order by nome")}, {}, {}},
        {Stmt::Operators, "Operators", {QStringLiteral("select * from vw_usuario_integracaobalanca where enabled = 1")}, {}, {}},
        {Stmt::CostCentres, "CostCentres",
         {QStringLiteral("SELECT"), QStringLiteral(" CTT_CUSTO, CTT_DESC01, CTT_X_VLD FROM vw_CTT010_CCUSTO_ORV"), QStringLiteral("WHERE"),
          QStringLiteral(" CTT_CUSTO = :CCUSTO1 or  CTT_CUSTO = :CCUSTO2 or CTT_CUSTO = :CCUSTO3")},
         {}, {}},
        {Stmt::CostCentresLoss, "CostCentresLoss",
         {QStringLiteral("SELECT"), QStringLiteral(" CTT_CUSTO, CTT_DESC01 FROM vw_CTT010_CCUSTO_ORV"), QStringLiteral("WHERE"),
          QStringLiteral(" CTT_CUSTO = :CCUSTO1 or  CTT_CUSTO = :CCUSTO2 or CTT_CUSTO = :CCUSTO3")},
         {}, {}},
        {Stmt::CostCentresTransfer, "CostCentresTransfer", transferCentres, {}, transferCentresPg},
        {Stmt::Warehouses, "Warehouses",
         {QStringLiteral("SELECT"), QStringLiteral("ZAX010.ZAX_FILIAL, ZAX010.ZAX_CUSTO, ZAX010.ZAX_LOCAL, CTT010.CTT_DESC01, NNR010.NNR_DESCRI"),
          QStringLiteral("FROM vw_ZAX010_ARMAZEM_ORV ZAX010"),
          QStringLiteral("INNER JOIN vw_CTT010_CCUSTO_ORV CTT010 ON CTT_CUSTO = ZAX010.ZAX_CUSTO"),
          QStringLiteral("INNER JOIN vw_NNR010_ORV NNR010 ON NNR_CODIGO = ZAX010.ZAX_LOCAL")},
         {}, {}},
        {Stmt::Resources, "Resources", {QStringLiteral("select * from VW_SH1010_RECURSOS_ORV WHERE H1_CCUSTO = :C2_CC")}, {}, {}},
        {Stmt::ResourcesOfReason, "ResourcesOfReason",
         {QStringLiteral("select * from vw_SH1010_RECURSOS_ORV WHERE H1_CCUSTO = :ZAG_CCUSTO")}, {}, {}},
        {Stmt::TareCaixa, "TareCaixa", tare("Caixa"), {}, tarePg("Caixa")},
        {Stmt::TareTubete, "TareTubete", tare("Tubete"), {}, tarePg("Tubete")},
        {Stmt::TarePallet, "TarePallet", tare("Pallet"), {}, tarePg("Pallet")},
        {Stmt::TareDivisoria, "TareDivisoria", tare("Divisoria"), {}, tarePg("Divisoria")},
        {Stmt::TarePaleteira, "TarePaleteira", tare("Paleteira"), {}, tarePg("Paleteira")},
        {Stmt::MaintenanceCallRead, "MaintenanceCallRead",
         {QStringLiteral("select * from CHAMADO_MANUTENCAO where FILIAL = :FILIAL and ID_MAQUINA = :ID_MAQUINA ")}, {}, {}},
        {Stmt::MaintenanceCallUpdate, "MaintenanceCallUpdate",
         {QStringLiteral("update CHAMADO_MANUTENCAO set STATUS = :STATUS where FILIAL = :FILIAL and ID_MAQUINA = :ID_MAQUINA ")}, {}, {}},
        // The flag's row is created the first time a station looks for it.
        {Stmt::MaintenanceCallInsert, "MaintenanceCallInsert",
         {QStringLiteral("insert into CHAMADO_MANUTENCAO (FILIAL, ID_MAQUINA, STATUS) values (:FILIAL, :ID_MAQUINA, :STATUS)")}, {}, {}},
        {Stmt::WeighedTotal, "WeighedTotal",
         {QStringLiteral("select sum(QTDPROD) Peso  from pesagem_orv where ordem_prod = :ordem_prod")}, {}, {}},
        {Stmt::PesagemMaxCode, "PesagemMaxCode", {QStringLiteral("select max(cod_pesagem) from pesagem_orv")}, {}, {}},
        highestLabel(Stmt::PesagemHighestLabelOfStation, "PesagemHighestLabelOfStation", "pesagem_orv"),
        {Stmt::PesagemStatusByLabel, "PesagemStatusByLabel",
         {QStringLiteral("UPDATE PESAGEM_ORV SET STATUS_BD = :STATUS WHERE ETIQUETA_ORV = :ETIQUETA")}, {}, {}},
        {Stmt::PesagemByCode, "PesagemByCode", {QStringLiteral("select * from pesagem_orv where cod_pesagem = :cod_pesagem")}, {}, {}},
        {Stmt::PesagemPending, "PesagemPending", {QStringLiteral("select * from pesagem_orv where STATUS_BD = 0")}, {}, {}},
        {Stmt::PesagemByLabel, "PesagemByLabel",
         {QStringLiteral("select * from pesagem_orv where ETIQUETA_ORV = :ETIQUETA_ORV")}, {}, {}},
        {Stmt::PesagemResent, "PesagemResent",
         {QStringLiteral("UPDATE PESAGEM_ORV SET STATUS_BD = 3, ULTATUAL = :ULTATUAL where ETIQUETA_ORV =:ETIQUETA_ORV")}, {}, {}},
        {Stmt::PesagemPendingOfStation, "PesagemPendingOfStation", pendingOfStation("pesagem_orv"),
         ignoringTrailingBlanks(pendingOfStation("pesagem_orv")), ignoringTrailingBlanks(pendingOfStation("pesagem_orv"))},
        {Stmt::PerdasMaxCode, "PerdasMaxCode", {QStringLiteral("select max(COD_PESAGEM_PERDAS) from pesagem_perdas_orv")}, {}, {}},
        // The label of the row with the highest key, found through the key's index instead of
        // reading the whole table.
        {Stmt::PerdasLabelOfCode, "PerdasLabelOfCode",
         {QStringLiteral("select ETIQUETA_ORV from pesagem_perdas_orv where COD_PESAGEM_PERDAS = :COD_PESAGEM_PERDAS")}, {}, {}},
        highestLabel(Stmt::PerdasHighestLabelOfStation, "PerdasHighestLabelOfStation", "pesagem_perdas_orv"),
        {Stmt::PerdasStatusByLabel, "PerdasStatusByLabel",
         {QStringLiteral("UPDATE PESAGEM_PERDAS_ORV SET STATUS_BD = :STATUS WHERE ETIQUETA_ORV = :ETIQUETA")}, {}, {}},
        {Stmt::PerdasByLabel, "PerdasByLabel",
         {QStringLiteral("select * from pesagem_perdas_orv where etiqueta_orv = :etiqueta_orv")}, {}, {}},
        // STATUS_BD of the loss table is a text, which PostgreSQL does not compare with a number.
        {Stmt::PerdasPendingOfStation, "PerdasPendingOfStation", pendingOfStation("pesagem_perdas_orv"),
         ignoringTrailingBlanks(pendingOfStation("pesagem_perdas_orv")),
         ignoringTrailingBlanks(pendingOfStationText("pesagem_perdas_orv"))},
        // The key of the row just inserted: the station alone writes its local table, and every
        // insert gets a key above all earlier ones.
        {Stmt::PerdasNewestCodeOfLabel, "PerdasNewestCodeOfLabel",
         {QStringLiteral("select max(COD_PESAGEM_PERDAS) from pesagem_perdas_orv where ETIQUETA_ORV = :ETIQUETA")}, {}, {}},
        // One row marked by its key: a row of the label whose own remote copy failed stays pending.
        {Stmt::PerdasStatusByCode, "PerdasStatusByCode",
         {QStringLiteral("UPDATE PESAGEM_PERDAS_ORV SET STATUS_BD = :STATUS WHERE COD_PESAGEM_PERDAS = :COD_PESAGEM_PERDAS")}, {}, {}},
        {Stmt::LossMotives, "LossMotives", motives, withoutNolock(motives), withoutNolock(motives)},
        {Stmt::LossDestinations, "LossDestinations",
         {QStringLiteral("SELECT ZAK_FILIAL AS FILIAL, RTRIM(ZAK_COD) AS CODIGO, RTRIM(B1_DESC) AS DESCR, RTRIM(B1_REFEREN) AS REFERENCIA,B1_UM AS UM FROM VW_ZAK010_DESTINO_ORV ZAK"),
          QString(), QStringLiteral("INNER JOIN VW_SB1010_PRODUTOS_ORV SB1 ON"), QStringLiteral("B1_COD = ZAK_COD"), QString(),
          QStringLiteral("WHERE ZAK.D_E_L_E_T_ <> '*' and"), QStringLiteral("ZAK_FILIAL = :FILIAL"), QString(),
          QStringLiteral("ORDER BY ZAK_FILIAL, ZAK_COD")},
         {}, {}},
        {Stmt::LossComponents, "LossComponents",
         {QStringLiteral(" SELECT"), QStringLiteral("   D4_OP, D4_COD, D4_FILIAL, D4_LOCAL, D4_DATA, D4_QTDEORI, D4_QUANT,"),
          QStringLiteral("   D4_PRODUTO, B1_DESC, B1_REFEREN, B1_LARGURA, B1_UM, B1_ALTURA,"),
          QStringLiteral("   B1_CORTE, B1_GRM2, B1_PESOT, B1_GRML, B1_ALTVALV, B1_LARVALV,"),
          QStringLiteral("   B1_PESOLIN, B1_LOCPAD, B1_CONV"), QStringLiteral(" \t FROM VW_SD4010_COMPONENTES_ORV SD4"),
          QStringLiteral("\t INNER JOIN VW_SB1010_PRODUTOS_ORV SB1 ON B1_COD = D4_COD"), QStringLiteral("WHERE D4_OP = :ORDEM_PROD")},
         {}, {}},
        {Stmt::StopReasons, "StopReasons", reasons, withoutNolock(reasons), withoutNolock(reasons)},
        {Stmt::Areas, "Areas", {QStringLiteral("select * from vw_STD010_AREA_ORV "), QStringLiteral("ORDER BY TD_NOME")}, {}, {}},
        {Stmt::Assets, "Assets",
         {QStringLiteral("SELECT * from vw_ST9010_BENS_ORV"),
          QStringLiteral("WHERE T9_CCUSTO = :CCUSTO1 or T9_CCUSTO = :CCUSTO2 or T9_CCUSTO = :CCUSTO3 "), QStringLiteral("ORDER BY T9_NOME")},
         {}, {}},
        {Stmt::Services, "Services",
         {QStringLiteral("select * from vw_ST4010_SERVICO_ORV "), QStringLiteral("WHERE T4_FILIAL =:T9_FILIAL"), QStringLiteral("ORDER BY T4_NOME")},
         {}, {}},
        {Stmt::Tasks, "Tasks",
         {QStringLiteral("select * from vw_ST5010_TAREFA_ORV"),
          QStringLiteral("WHERE T5_FILIAL = :FILIAL AND T5_CODBEM = :CODBEM AND T5_SERVICO = :SERVICO"), QStringLiteral("ORDER BY T5_DESCRIC")},
         {}, {}},
        {Stmt::Laboratory, "Laboratory",
         {QStringLiteral("select * from VW_TORVAL_SZE010 where ZE_ETIQUET = :ETIQUETA and ZE_FILIAL = :FILIAL ")}, {}, {}},
    }
        + identityEntries({Stmt::TransferenciaMomentTaken, "TransferenciaMomentTaken", Stmt::TransferenciaByIdentity,
                           "TransferenciaByIdentity", Stmt::TransferenciaCopied, "TransferenciaCopied"},
                          "transferencia_orv", "ETIQUETA")
        + identityEntries({Stmt::HorasImprodMomentTaken, "HorasImprodMomentTaken", Stmt::HorasImprodByIdentity,
                           "HorasImprodByIdentity", Stmt::HorasImprodCopied, "HorasImprodCopied"},
                          "horas_improdutivas_orv", "COD_RECURSO")
        + identityEntries({Stmt::SolicitacaoMomentTaken, "SolicitacaoMomentTaken", Stmt::SolicitacaoByIdentity,
                           "SolicitacaoByIdentity", Stmt::SolicitacaoCopied, "SolicitacaoCopied"},
                          "solicitacaoservico_orv", "CODTAREFA")
        // FILIAL of a transfer and of a stop is the station's branch (a stop's reasons are those
        // of the branch); a service request carries the branch of its asset instead, so only the
        // station identifier is the station's own there.
        + QList<Entry>{recordPendingOfStation(Stmt::TransferenciaPendingOfStation, "TransferenciaPendingOfStation",
                                              "transferencia_orv", {QStringLiteral("FILIAL"), QStringLiteral("ID_MAQUINA")}),
                       recordPendingOfStation(Stmt::HorasImprodPendingOfStation, "HorasImprodPendingOfStation",
                                              "horas_improdutivas_orv", {QStringLiteral("FILIAL"), QStringLiteral("ID_MAQUINA")}),
                       recordPendingOfStation(Stmt::SolicitacaoPendingOfStation, "SolicitacaoPendingOfStation",
                                              "solicitacaoservico_orv", {QStringLiteral("ID_MAQUINA")})};
}

const QList<Entry> &entries()
{
    static const QList<Entry> list = makeEntries();
    return list;
}

const Entry &entry(Stmt id)
{
    for (const Entry &e : entries())
        if (e.id == id)
            return e;
    Q_UNREACHABLE();
}

// Dialect edits of the order list lines that are pure text replacements.
QString dialect(QString line, Engine engine)
{
    line.replace(QStringLiteral("convert(varchar, getdate(),112)"), todayExpression(engine));
    line.replace(QStringLiteral(" WITH (NOLOCK)"), QString());
    line.replace(QStringLiteral("RTRIM(C2_PRODUTO)+ ' - '+ RTRIM(B1_DESC)"), QStringLiteral("RTRIM(C2_PRODUTO) || ' - ' || RTRIM(B1_DESC)"));
    line.replace(QStringLiteral("C2_NUM + C2_ITEM + C2_SEQUEN"), QStringLiteral("C2_NUM || C2_ITEM || C2_SEQUEN"));
    line.replace(QStringLiteral("C2_NUM+C2_ITEM+C2_SEQUEN"), QStringLiteral("C2_NUM||C2_ITEM||C2_SEQUEN"));
    line.replace(QStringLiteral("LEFT JOIN #ORDEM O"), QStringLiteral("LEFT JOIN ORDEM O"));
    line.replace(QStringLiteral("(SELECT TOP 1 R_E_C_N_O_"), QStringLiteral("(SELECT R_E_C_N_O_"));
    line.replace(QStringLiteral("ORDER BY C2_NUM DESC)"), QStringLiteral("ORDER BY C2_NUM DESC LIMIT 1)"));
    return line;
}

} // namespace

QList<Stmt> all()
{
    QList<Stmt> ids;
    for (const Entry &e : entries())
        ids.append(e.id);
    return ids;
}

QString name(Stmt id)
{
    return QString::fromLatin1(entry(id).name);
}

bool hasOwnForm(Stmt id, Engine engine)
{
    const Entry &e = entry(id);
    switch (engine) {
    case Engine::SqlServer: return false;
    case Engine::SQLite: return !e.sqlite.isEmpty();
    case Engine::PostgreSQL: return !e.postgresql.isEmpty();
    }
    return false;
}

QStringList lines(Stmt id, Engine engine)
{
    const Entry &e = entry(id);
    if (engine == Engine::SQLite && !e.sqlite.isEmpty())
        return e.sqlite;
    if (engine == Engine::PostgreSQL && !e.postgresql.isEmpty())
        return e.postgresql;
    return e.sqlServer;
}

QString text(Stmt id, Engine engine)
{
    return lines(id, engine).join(u'\n');
}

QString todayExpression(Engine engine)
{
    switch (engine) {
    case Engine::SqlServer: return QStringLiteral("convert(varchar, getdate(),112)");
    case Engine::SQLite: return QStringLiteral("strftime('%Y%m%d', 'now', 'localtime')");
    case Engine::PostgreSQL: return QStringLiteral("to_char(LOCALTIMESTAMP, 'YYYYMMDD')");
    }
    return {};
}

QStringList summaryLines(SummaryTable table, bool allCentres, Engine engine)
{
    const bool loss = table == SummaryTable::Loss;
    // A loss weighing is one row per component, each repeating the whole net weight in PESOLIQ:
    // the loss summary adds up the components' shares, which make up each loss once. The period
    // runs from the start date and time to the end date and time, so a night shift is one period.
    const QStringList lines{
        QStringLiteral("select PRODUTO as Codigo, DESCPROD as Descricao, sum(%1) as Peso, CCUSTO from %2 where DTAPONT between :DataIni and :DataFim ")
            .arg(loss ? QStringLiteral("PESOPROPOR") : QStringLiteral("PESOLIQ"),
                 loss ? QStringLiteral("pesagem_perdas_orv") : QStringLiteral("pesagem_orv")),
        QStringLiteral(" and (DTAPONT > :DataIni or HORAINI >= :HORAINI) and (DTAPONT < :DataFim or HORAINI <= :HORAFIM)"),
        QStringLiteral(" and FILIAL =:FILIAL and ID_MAQUINA = :ID_MAQUINA "),
        allCentres ? QStringLiteral(" and (CCUSTO = :CCUSTO1 or CCUSTO = :CCUSTO2 or CCUSTO = :CCUSTO3) ")
                   : QStringLiteral(" and CCUSTO = :CCUSTO "),
        loss ? QStringLiteral(" group by PRODUTO, DESCPROD, CCUSTO") : QStringLiteral(" group by PRODUTO, DESCPROD, CCUSTO "),
    };
    return engine == Engine::SqlServer ? lines : ignoringTrailingBlanks(lines);
}

QStringList orderListLines(OrderList kind, bool topSelect, Engine engine)
{
    QStringList l;
    const bool tsql = engine == Engine::SqlServer;
    // SQL Server keeps the per-order totals in a temporary table; the other engines in a CTE.
    if (tsql)
        l << QStringLiteral("SELECT ORDEM_PROD, SUM(QTDPROD) QTD INTO #ORDEM FROM pesagem_orv WITH (NOLOCK) GROUP BY ORDEM_PROD");
    else
        l << QStringLiteral("WITH ORDEM AS (SELECT ORDEM_PROD, SUM(QTDPROD) QTD FROM pesagem_orv GROUP BY ORDEM_PROD)");
    QStringList body;
    body << QStringLiteral("SELECT C2_NUM + C2_ITEM + C2_SEQUEN AS OP,RTRIM(C2_PRODUTO)+ ' - '+ RTRIM(B1_DESC) PROD, C2_QTSACOS QTD,")
         << QStringLiteral("C2_FILIAL,C2_PRODUTO, C2_LOCAL, C2_CC,  SC2.R_E_C_N_O_, C2_QUANT, C2_UM, B1_DESC, B1_REFEREN, SB1.R_E_C_N_O_,");
    if (kind == OrderList::Production)
        body << QStringLiteral("B1_COD, B1_GRM2, B1_GRML, B1_COR, B1_CONV, B1_FTCVLG, B1_LARGURA, O.QTD");
    else
        body << QStringLiteral("B1_COD, B1_GRM2, B1_GRML, B1_CORTE, B1_UM, B1_COR, B1_CONV, B1_FTCVLG, B1_PESOT, B1_ALTURA, B1_LARGURA, B1_LOCPAD,")
             << QStringLiteral("B1_PESOLIN, B1_LARVALV, B1_ALTVALV, O.QTD");
    body << QStringLiteral("FROM VW_SC2010_ORDEMPRODUCAO_ORV SC2 WITH (NOLOCK)")
         << QStringLiteral("INNER JOIN VW_SB1010_PRODUTOS_ORV SB1 ON B1_COD = C2_PRODUTO")
         << QStringLiteral("LEFT JOIN #ORDEM O ON O.ORDEM_PROD = C2_NUM+C2_ITEM+C2_SEQUEN WHERE")
         << QStringLiteral("C2_FILIAL = :FILIAL  AND C2_DATPRI <= convert(varchar, getdate(),112)")
         << QStringLiteral("AND C2_DATPRF >= convert(varchar, getdate(),112) AND C2_PRODUTO <> 'MANUTENCAO     ' AND C2_CC = :CCUSTO")
         << QStringLiteral("AND SC2.D_E_L_E_T_ <> '*'  AND C2_DATRF = ''");
    if (topSelect)
        body << QStringLiteral("AND SC2.R_E_C_N_O_ = (SELECT TOP 1 R_E_C_N_O_ FROM VW_SC2010_ORDEMPRODUCAO_ORV C2 WITH (NOLOCK) WHERE")
             << QStringLiteral("C2.C2_FILIAL = SC2.C2_FILIAL AND C2.C2_PRODUTO = SC2.C2_PRODUTO AND C2.D_E_L_E_T_ <> '*' AND")
             << QStringLiteral("C2.C2_CC = SC2.C2_CC AND C2_DATPRI <= convert(varchar, getdate(),112)")
             << QStringLiteral("AND C2_DATPRF >= convert(varchar, getdate(),112) AND ((C2_QUANT > O.QTD) OR O.QTD IS NULL)")
             << QStringLiteral("AND C2_QUANT > C2_QUJE ORDER BY C2_NUM DESC)");
    body << QStringLiteral("ORDER BY C2_NUM");
    for (const QString &line : std::as_const(body))
        l << (tsql ? line : dialect(line, engine));
    return l;
}

} // namespace balvora::statements
