/*
 * Describes the columns and indexes of the station's weighing, transfer, stop, service-request,
 * maintenance-call and user tables, and of the ERP views the station reads. Each layout is built
 * once, on the first call to its accessor, and kept in a function-local static, so the references
 * and pointers handed out stay valid for the rest of the program. The TableLayout lookups walk the
 * columns in their listed order, so the order given here is the order callers see.
 */
#include "data/tablelayout.h"

namespace balvora {

// Compares names without regard to case and returns the first match, or nullptr when no column has
// that name.
const Column *TableLayout::column(const QString &wanted) const
{
    for (const Column &c : columns)
        if (c.name.compare(wanted, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// Only key() makes an Identity column, and erpLayout never adds one, so every ERP view and the
// laboratory view answer nullptr here.
const Column *TableLayout::identity() const
{
    for (const Column &c : columns)
        if (c.kind == ColumnKind::Identity)
            return &c;
    return nullptr;
}

// Every column except the identity, in layout order; for an ERP view that is every column, since
// none has an identity.
QStringList TableLayout::writableColumns() const
{
    QStringList names;
    for (const Column &c : columns)
        if (c.kind != ColumnKind::Identity)
            names.append(c.name);
    return names;
}

// Only erpLayout's notRead list marks columns optional, so for the station's own tables this is
// normally every column, identity included.
QStringList TableLayout::requiredColumns() const
{
    QStringList names;
    for (const Column &c : columns)
        if (!c.optional)
            names.append(c.name);
    return names;
}

namespace tables {

namespace {

// Each helper fills name, kind and width in that order and leaves optional at its default; width
// is 0 for the kinds that carry no text length (key, memo, integer, number, stamp, flag).
Column key(const char *n) { return {QString::fromLatin1(n), ColumnKind::Identity, 0}; }
Column text(const char *n, int w) { return {QString::fromLatin1(n), ColumnKind::Text, w}; }
Column erp(const char *n, int w) { return {QString::fromLatin1(n), ColumnKind::ErpText, w}; }
Column memo(const char *n) { return {QString::fromLatin1(n), ColumnKind::Memo, 0}; }
Column integer(const char *n) { return {QString::fromLatin1(n), ColumnKind::Integer, 0}; }
Column number(const char *n) { return {QString::fromLatin1(n), ColumnKind::Float, 0}; }
Column stamp(const char *n) { return {QString::fromLatin1(n), ColumnKind::DateTime, 0}; }
Column flag(const char *n) { return {QString::fromLatin1(n), ColumnKind::Flag, 0}; }

// A station identifier with its sequence number: room for a long identifier and a sequence of
// more than 7 digits.
constexpr int LabelWidth = 20;
// Used for ID_MAQUINA in all five station tables and in CHAMADO_MANUTENCAO.
constexpr int StationIdWidth = 10;

// The order here fixes the order of each prefix's five columns in both weighing tables.
const QStringList tareKinds{QStringLiteral("CAIXA"), QStringLiteral("TUBETE"), QStringLiteral("PALLET"),
                            QStringLiteral("DIVISORIA"), QStringLiteral("PALETEIRA")};

// The five tare kinds' columns, in the order both weighing tables list them.
QList<Column> tareColumns()
{
    // The columns are grouped by prefix, not by kind: 5 prefixes times 5 kinds give 25 columns,
    // TARA_CAIXA, TARA_TUBETE … TARA_PALETEIRA, then ADDPESO_CAIXA and so on, ending with
    // DESC_PALETEIRA; CODIGO_ columns are 6 wide and DESC_ columns 254.
    QList<Column> cols;
    const auto each = [&](const char *prefix, ColumnKind kind, int width) {
        for (const QString &k : tareKinds)
            cols.append({QString::fromLatin1(prefix) + k, kind, width});
    };
    each("TARA_", ColumnKind::Float, 0);
    each("ADDPESO_", ColumnKind::Float, 0);
    each("QTD_", ColumnKind::Float, 0);
    each("CODIGO_", ColumnKind::Text, 6);
    each("DESC_", ColumnKind::Text, 254);
    return cols;
}

// Per station, the longest label first and then the highest text: the station's highest label is
// one seek, whatever the size of the table, as it is read before every label. SQL Server takes the
// label itself in place of its length and walks the station's entries.
Index stationLabelIndex(const char *name)
{
    // The second list is the general form, the third the SQL Server form. With length first,
    // "ST1-10" (6 characters) sorts above "ST1-9" (5), though as plain text "ST1-9" is higher, so
    // the last entry of a station is its highest sequence.
    return {QString::fromLatin1(name),
            {QStringLiteral("ID_MAQUINA"), tables::labelLengthExpression(), QStringLiteral("ETIQUETA_ORV")},
            {QStringLiteral("ID_MAQUINA"), QStringLiteral("ETIQUETA_ORV")}};
}

// A record is found by its station and moment (its identity, with a label, resource or task):
// the recording checks that its moment is free and finds its copy after a failed insert, and the
// resend asks the ERP for a batch of them. Without it each look reads the ERP's whole table.
Index recordMomentIndex(const char *name)
{
    // The same two columns on every engine, so no separate SQL Server list is given.
    return {QString::fromLatin1(name), {QStringLiteral("ID_MAQUINA"), QStringLiteral("ULTATUAL")}};
}

TableLayout makePesagem()
{
    // Here STATUS_BD is an integer column; in the loss, transfer, stop and service-request tables
    // it is a one-character text.
    TableLayout t;
    t.name = QStringLiteral("pesagem_orv");
    t.columns = {key("COD_PESAGEM"), text("ORDEM_PROD", 11), integer("R_E_C_N_O_SC2010"), text("CCUSTO", 9),
                 text("FILIAL", 2), text("LOCAL", 2), integer("R_E_C_N_O_SB1010"), text("PRODUTO", 15),
                 text("DESCPROD", 170), number("GRM2"), number("GRML"), text("CORPROD", 30), number("B1_CONV"),
                 text("REFERENCIA", 100), text("DTAPONT", 8), number("PESOLIQ"), number("PESOBRUTO"),
                 number("QTDPROD"), text("HORAINI", 5), integer("R_E_C_N_O_SH1010"), text("FERRAM", 6),
                 text("DESCFERRAMENTA", 30), text("RECURSO", 6), text("OPERADOR", 50), text("TURNO", 1),
                 stamp("ULTATUAL"), text("ID_MAQUINA", StationIdWidth), text("STATUS", 1), integer("STATUS_BD"),
                 text("ENABLED", 1), text("ETIQUETA_ORV", LabelWidth), text("UN_MEDIDA", 2)};
    // Appended between UN_MEDIDA and TARA_PESAGEM, so the layout lists the base columns, then the
    // 25 tare columns, then the weighing's own tare totals and the remaining columns.
    t.columns += tareColumns();
    t.columns += {number("TARA_PESAGEM"), number("ADDPESO_PESAGEM"), integer("TIPO_TARA"), number("DIVERGENCIA"),
                  number("DESVIO_PADRAO"), text("TRB", 5), text("BOBINA_ORIGEM", 10), text("TURMA", 1)};
    // The last index leads with FILIAL, ID_MAQUINA and DTAPONT, the columns a search by branch,
    // station and day filters on; the order index pairs ORDEM_PROD with QTDPROD.
    t.indexes = {{QStringLiteral("IX_PESAGEM_ORV_ETIQUETA"), {QStringLiteral("ETIQUETA_ORV")}},
                 stationLabelIndex("IX_PESAGEM_ORV_ESTACAO"),
                 {QStringLiteral("IX_PESAGEM_ORV_ORDEM"), {QStringLiteral("ORDEM_PROD"), QStringLiteral("QTDPROD")}},
                 {QStringLiteral("IX_PESAGEM_ORV_STATUS"), {QStringLiteral("STATUS_BD")}},
                 {QStringLiteral("IX_PESAGEM_ORV_RESUMO"),
                  {QStringLiteral("FILIAL"), QStringLiteral("ID_MAQUINA"), QStringLiteral("DTAPONT")}}};
    return t;
}

TableLayout makePerdas()
{
    TableLayout t;
    // Mirrors pesagem_orv with the loss's own columns (component, destination, motive), the same
    // 20-wide label and the same tare block.
    t.name = QStringLiteral("pesagem_perdas_orv");
    t.columns = {key("COD_PESAGEM_PERDAS"), text("ORDEM_PROD", 11), text("CCUSTO", 9), text("FILIAL", 2),
                 text("LOCAL", 2), text("PRODUTO", 15), text("DESCPROD", 170), text("CORPROD", 30),
                 number("B1_CONV"), text("LOCPAD_ORIGEM", 2), text("REFERENCIA", 100), text("DTAPONT", 8),
                 number("PESOLIQ"), number("PESOBRUTO"), text("HORAINI", 5), text("COD_COMPONENTE", 15),
                 text("DESC_COMPONENTE", 170), text("REFEREN_COMPONENTE", 100), number("QUANT"), number("QTDORI"),
                 text("APONTADO", 1), number("ALTURA"), number("LARGURA"), text("UM", 2), number("CORTE"),
                 text("FILIAL_ORIGEM", 2), text("DATA_COMPONENTE", 8), text("PRODUTO_COMPONENTE", 15),
                 number("GRM2"), number("GRML"), number("B1_PESOT"), number("ALTVALV"), number("LARVALV"),
                 number("PESOLIN"), number("QTD_ORIG_CONVERT"), text("PERCPROPOR", 20), number("PESOPROPOR"),
                 number("QUANTFINAL"), text("LOCPAD_DESTINO", 2), number("QTD_DESTINO"), text("COD_DESTINO", 15),
                 text("FILIAL_DESTINO", 2), text("DESCR_DESTINO", 170), text("REFER_DESTINO", 100),
                 text("UM_DESTINO", 2), text("TIPO", 1), text("MOTIVO", 6), text("DESC_MOTIVO", 55),
                 text("FERRAM", 6), text("DESCFERRAMENTA", 30), text("RECURSO", 6), text("OPERADOR", 50),
                 text("TURNO", 1), stamp("ULTATUAL"), text("ID_MAQUINA", StationIdWidth), text("STATUS", 1),
                 text("STATUS_BD", 1), text("ETIQUETA_ORV", LabelWidth), integer("R_E_C_N_O_SB1010"),
                 integer("R_E_C_N_O_SC2010"), integer("R_E_C_N_O_SH1010"), text("ENABLED", 1),
                 text("UN_MEDIDA", 2)};
    t.columns += tareColumns();
    t.columns += {number("TARA_PESAGEM"), number("ADDPESO_PESAGEM"), integer("TIPO_TARA"), number("DIVERGENCIA"),
                  number("DESVIO_PADRAO"), number("UNIDADES"), text("TURMA", 1)};
    // The same indexes as pesagem_orv except that no index on the production order is built.
    t.indexes = {{QStringLiteral("IX_PESAGEM_PERDAS_ORV_ETIQUETA"), {QStringLiteral("ETIQUETA_ORV")}},
                 stationLabelIndex("IX_PESAGEM_PERDAS_ORV_ESTACAO"),
                 {QStringLiteral("IX_PESAGEM_PERDAS_ORV_STATUS"), {QStringLiteral("STATUS_BD")}},
                 {QStringLiteral("IX_PESAGEM_PERDAS_ORV_RESUMO"),
                  {QStringLiteral("FILIAL"), QStringLiteral("ID_MAQUINA"), QStringLiteral("DTAPONT")}}};
    return t;
}

TableLayout makeTransferencia()
{
    TableLayout t;
    // The label column is ETIQUETA here, not ETIQUETA_ORV, so stationLabelIndex and
    // labelLengthExpression do not apply to this table; only the station-and-moment index is
    // built.
    t.name = QStringLiteral("transferencia_orv");
    t.columns = {key("COD_TRANSFERENCIA"), text("CCUSTO", 9), text("DESC_CCUSTO", 40), text("FILIAL", 2),
                 text("ETIQUETA", LabelWidth), text("DTATRANSF", 8), text("HORATRANSF", 5),
                 text("DESC_ARMAZEM", 40), text("FILIAL_ARMAZEM", 2), text("CCUSTO_ARMAZEM", 9),
                 text("LOCAL_ARMAZEM", 2), text("DESC_CCUSTO_ARMAZEM", 40), text("OPERADOR", 50),
                 stamp("ULTATUAL"), text("ID_MAQUINA", StationIdWidth), text("STATUS_BD", 1), text("ENABLED", 1)};
    t.indexes = {recordMomentIndex("IX_TRANSFERENCIA_ORV_MOMENTO")};
    return t;
}

TableLayout makeHoras()
{
    TableLayout t;
    t.name = QStringLiteral("horas_improdutivas_orv");
    // Unlike the other record tables this one has no ENABLED column.
    t.columns = {key("COD_HORAS_IMPRODUTIVAS"), text("CCUSTO", 9), text("FILIAL", 2), text("DATAINI", 8),
                 text("DATAFIM", 8), text("HORAINI", 5), text("HORAFIM", 5), text("MOTIVO", 6),
                 text("DESC_MOTIVO", 55), text("COD_RECURSO", 6), text("DESC_RECURSO", 30), text("OPERADOR", 50),
                 stamp("ULTATUAL"), text("ID_MAQUINA", StationIdWidth), text("STATUS_BD", 1)};
    t.indexes = {recordMomentIndex("IX_HORAS_IMPRODUTIVAS_ORV_MOMENTO")};
    return t;
}

TableLayout makeSolicitacao()
{
    TableLayout t;
    t.name = QStringLiteral("solicitacaoservico_orv");
    // ENABLED is an integer here, while the other station tables keep it as a one-character text.
    t.columns = {key("COD_SOLICITACAOSERVICO"), text("FILIAL", 2), text("ID_MAQUINA", StationIdWidth),
                 text("CCUSTO", 9), text("DATA_SOLICITACAO", 8), text("HORA_SOLICITACAO", 5),
                 text("OPERADOR", 50), text("TURNO", 1), text("STATUS_BD", 1), text("STATUS", 1),
                 integer("ENABLED"), stamp("ULTATUAL"), text("TIPO_MANUTENCAO", 45), text("CODAREA", 6),
                 text("NOME_AREA", 40), text("CODBEM", 16), text("NOME_BEM", 40), text("CODSERVICO", 6),
                 text("NOME_SERVICO", 40), text("CODAREA_SERVICO", 6), text("TIPOMANUTENCAO", 3),
                 text("CODTAREFA", 6), text("DESCRICAO_TAREFA", 250)};
    t.indexes = {recordMomentIndex("IX_SOLICITACAOSERVICO_ORV_MOMENTO")};
    return t;
}

TableLayout makeChamado()
{
    TableLayout t;
    // A small table of its own: the key, branch, station and status, indexed by branch and
    // station; stationTables does not list it.
    t.name = QStringLiteral("CHAMADO_MANUTENCAO");
    t.columns = {key("COD_CHAMADO"), text("FILIAL", 2), text("ID_MAQUINA", StationIdWidth), text("STATUS", 1)};
    t.indexes = {{QStringLiteral("IX_CHAMADO_MANUTENCAO_MAQUINA"), {QStringLiteral("FILIAL"), QStringLiteral("ID_MAQUINA")}}};
    return t;
}

TableLayout makeUsuario()
{
    TableLayout t;
    t.name = QStringLiteral("usuario");
    // The two memo columns carry no width; ENABLED is a flag here, the only Flag column in these
    // layouts.
    t.columns = {key("COD_USUARIO"), text("NOME", 50), text("PWD", 10), text("USERID", 10), text("FINGERID", 10),
                 text("SAMPLENUMBER", 10), memo("TEXTENCODEFIR"), memo("TEXTENCODEFIR2"), stamp("ULTATUAL"),
                 flag("ENABLED")};
    t.indexes = {{QStringLiteral("IX_USUARIO_NOME"), {QStringLiteral("NOME")}}};
    return t;
}

// The ERP views carry the deletion mark and the record number of their ERP table. `notRead`
// names the columns the local copy keeps but no statement of the station reads: the plant's
// views need not have them.
TableLayout erpLayout(const char *name, QList<Column> cols, QList<Index> indexes = {}, std::initializer_list<const char *> notRead = {})
{
    // The deletion mark and record number are appended after the given columns, so notRead may
    // name them too. Names in notRead are matched exactly, with case, unlike column(); a name that
    // matches no column is ignored and leaves every column required.
    TableLayout t;
    t.name = QString::fromLatin1(name);
    t.columns = std::move(cols);
    t.columns += {erp("D_E_L_E_T_", 1), integer("R_E_C_N_O_")};
    t.indexes = std::move(indexes);
    for (const char *n : notRead) {
        for (Column &c : t.columns)
            if (c.name == QLatin1String(n))
                c.optional = true;
    }
    return t;
}

Index ix(const char *name, std::initializer_list<const char *> cols)
{
    // The Index is built with its name and columns only, so the views' indexes have no separate
    // SQL Server form.
    Index i{QString::fromLatin1(name), {}};
    for (const char *c : cols)
        i.columns.append(QString::fromLatin1(c));
    return i;
}

QList<TableLayout> makeErpViews()
{
    // The order here is the order erpViews() returns. For vw_CTT010_CCUSTO_ORV the required
    // columns are CTT_CUSTO, CTT_DESC01, CTT_X_VLD and D_E_L_E_T_, since CTT_FILIAL and R_E_C_N_O_
    // are listed as not read.
    return {
        erpLayout("vw_CTT010_CCUSTO_ORV", {erp("CTT_FILIAL", 2), erp("CTT_CUSTO", 9), erp("CTT_DESC01", 40), erp("CTT_X_VLD", 1)},
                  {ix("IX_CTT010_CUSTO", {"CTT_CUSTO"})}, {"CTT_FILIAL", "R_E_C_N_O_"}),
        erpLayout("VW_SC2010_ORDEMPRODUCAO_ORV",
                  {erp("C2_FILIAL", 2), erp("C2_NUM", 6), erp("C2_ITEM", 2), erp("C2_SEQUEN", 3), erp("C2_PRODUTO", 15),
                   number("C2_QTSACOS"), erp("C2_LOCAL", 2), erp("C2_CC", 9), number("C2_QUANT"), number("C2_QUJE"),
                   erp("C2_UM", 2), erp("C2_DATPRI", 8), erp("C2_DATPRF", 8), erp("C2_DATRF", 8)},
                  {ix("IX_SC2010_CC", {"C2_FILIAL", "C2_CC"})}),
        erpLayout("VW_SB1010_PRODUTOS_ORV",
                  {erp("B1_COD", 15), erp("B1_DESC", 170), erp("B1_REFEREN", 100), number("B1_GRM2"), number("B1_GRML"),
                   erp("B1_COR", 30), number("B1_CONV"), number("B1_FTCVLG"), number("B1_LARGURA"), number("B1_CORTE"),
                   erp("B1_UM", 2), number("B1_PESOT"), number("B1_ALTURA"), erp("B1_LOCPAD", 2), number("B1_PESOLIN"),
                   number("B1_LARVALV"), number("B1_ALTVALV")},
                  {ix("IX_SB1010_COD", {"B1_COD"})}, {"D_E_L_E_T_"}),
        erpLayout("VW_SH1010_RECURSOS_ORV", {erp("H1_FILIAL", 2), erp("H1_CODIGO", 6), erp("H1_DESCRI", 30), erp("H1_CCUSTO", 9)},
                  {ix("IX_SH1010_CCUSTO", {"H1_CCUSTO"})}, {"H1_FILIAL", "D_E_L_E_T_"}),
        erpLayout("VW_ZAS010_TARA_ORV",
                  {erp("ZAS_FILIAL", 2), erp("ZAS_CODIGO", 6), erp("ZAS_DESC", 254), number("ZAS_PESO"), erp("ZAS_TIPO", 20),
                   erp("ZAS_EMISSA", 8), erp("ZAS_MSBLQL", 1), number("ZAS_ADDPES"), erp("ZAS_CC", 9)},
                  {ix("IX_ZAS010_CC", {"ZAS_CC"})}),
        erpLayout("VW_ZAG010_ORV", {erp("ZAG_FILIAL", 2), erp("ZAG_MOTIVO", 6), erp("ZAG_CCUSTO", 9), erp("ZAG_CCORIG", 9), erp("ZAG_TIPO", 1)}, {},
                  {"R_E_C_N_O_"}),
        erpLayout("VW_SX5010_MOTIVO_ORV", {erp("X5_FILIAL", 2), erp("X5_TABELA", 2), erp("X5_CHAVE", 6), erp("X5_DESCRI", 55)}, {},
                  {"R_E_C_N_O_"}),
        erpLayout("VW_ZAK010_DESTINO_ORV", {erp("ZAK_FILIAL", 2), erp("ZAK_COD", 15)}, {}, {"R_E_C_N_O_"}),
        erpLayout("VW_SD4010_COMPONENTES_ORV",
                  {erp("D4_FILIAL", 2), erp("D4_OP", 14), erp("D4_COD", 15), erp("D4_LOCAL", 2), erp("D4_DATA", 8),
                   number("D4_QTDEORI"), number("D4_QUANT"), erp("D4_PRODUTO", 15)},
                  {ix("IX_SD4010_OP", {"D4_OP"})}, {"D_E_L_E_T_", "R_E_C_N_O_"}),
        erpLayout("vw_ZAX010_ARMAZEM_ORV", {erp("ZAX_FILIAL", 2), erp("ZAX_CUSTO", 9), erp("ZAX_LOCAL", 2)}, {}, {"D_E_L_E_T_", "R_E_C_N_O_"}),
        erpLayout("vw_NNR010_ORV", {erp("NNR_FILIAL", 2), erp("NNR_CODIGO", 2), erp("NNR_DESCRI", 40)}, {},
                  {"NNR_FILIAL", "D_E_L_E_T_", "R_E_C_N_O_"}),
        erpLayout("vw_STD010_AREA_ORV", {erp("TD_FILIAL", 2), erp("TD_CODAREA", 6), erp("TD_NOME", 40)}, {},
                  {"TD_FILIAL", "D_E_L_E_T_", "R_E_C_N_O_"}),
        erpLayout("vw_ST9010_BENS_ORV", {erp("T9_FILIAL", 2), erp("T9_CODBEM", 16), erp("T9_NOME", 40), erp("T9_CCUSTO", 9)}, {},
                  {"D_E_L_E_T_", "R_E_C_N_O_"}),
        erpLayout("vw_ST4010_SERVICO_ORV",
                  {erp("T4_FILIAL", 2), erp("T4_SERVICO", 6), erp("T4_NOME", 40), erp("T4_CODAREA", 6), erp("T4_TIPOMAN", 3)}, {},
                  {"D_E_L_E_T_", "R_E_C_N_O_"}),
        erpLayout("vw_ST5010_TAREFA_ORV",
                  {erp("T5_FILIAL", 2), erp("T5_CODBEM", 16), erp("T5_SERVICO", 6), erp("T5_TAREFA", 6), erp("T5_DESCRIC", 250)}, {},
                  {"D_E_L_E_T_", "R_E_C_N_O_"}),
    };
}

TableLayout makeLaboratorio()
{
    // Built like the ERP views but kept out of erpViews(), so erpView() does not find it; with no
    // notRead list every one of its columns is required.
    return erpLayout("VW_TORVAL_SZE010",
                     {erp("ZE_FILIAL", 2), erp("ZE_ETIQUET", 20), erp("ZE_PRODUTO", 15), erp("ZE_DESCPRO", 170),
                      erp("ZE_DTAPONT", 8), erp("ZE_HORAINI", 5), number("ZE_PESOLIQ"), number("ZE_QTDPROD"), erp("UM", 2),
                      erp("ZE_FERRAM", 6), erp("ZE_REFEREN", 100), erp("ZE_LOCAL", 2), erp("ORDEM_PROD", 11)},
                     {ix("IX_SZE010_ETIQUET", {"ZE_ETIQUET"})});
}

} // namespace

// C++ initialises each static once, on the first call, even with calls from several threads; later
// calls return the same object.
const TableLayout &pesagemOrv() { static const TableLayout t = makePesagem(); return t; }
const TableLayout &pesagemPerdasOrv() { static const TableLayout t = makePerdas(); return t; }
const TableLayout &transferenciaOrv() { static const TableLayout t = makeTransferencia(); return t; }
const TableLayout &horasImprodutivasOrv() { static const TableLayout t = makeHoras(); return t; }
const TableLayout &solicitacaoServicoOrv() { static const TableLayout t = makeSolicitacao(); return t; }
const TableLayout &chamadoManutencao() { static const TableLayout t = makeChamado(); return t; }
const TableLayout &usuario() { static const TableLayout t = makeUsuario(); return t; }
const TableLayout &laboratorio() { static const TableLayout t = makeLaboratorio(); return t; }

// Only the name is known for this view; no layout is built for it.
QString operatorViewName()
{
    return QStringLiteral("vw_usuario_integracaobalanca");
}

const QList<const TableLayout *> &erpViews()
{
    // The pointers point into this list; it is built before the pointer list, as it is declared
    // first, and is never changed afterwards, so the pointers stay valid.
    static const QList<TableLayout> layouts = makeErpViews();
    static const QList<const TableLayout *> pointers = [] {
        QList<const TableLayout *> p;
        for (const TableLayout &t : layouts)
            p.append(&t);
        return p;
    }();
    return pointers;
}

const TableLayout *erpView(const QString &name)
{
    // Case-insensitive, like column(); nullptr for any name not among the ERP views, the
    // laboratory view included.
    for (const TableLayout *t : erpViews())
        if (t->name.compare(name, Qt::CaseInsensitive) == 0)
            return t;
    return nullptr;
}

QList<const TableLayout *> stationTables()
{
    // The five tables the station records into; CHAMADO_MANUTENCAO and usuario are left out.
    return {&pesagemOrv(), &pesagemPerdasOrv(), &transferenciaOrv(), &horasImprodutivasOrv(), &solicitacaoServicoOrv()};
}

// With this form "ST1-10  " counts as 6, the same as "ST1-10", so padded and unpadded labels of
// one station sort alike in the station index.
QString labelLengthExpression()
{
    // Trailing blanks do not count, as SQL Server's len() does not count them.
    return QStringLiteral("length(rtrim(ETIQUETA_ORV))");
}

} // namespace tables

} // namespace balvora
