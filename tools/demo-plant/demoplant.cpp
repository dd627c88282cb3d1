/*
 * Builds a demo plant for the station. It creates the ERP copy, laboratory, station and
 * maintenance-call tables in SQLite and marks a database as a demo with a table of its own. It
 * then fills the ERP tables with cost centres, products, orders and their components, machines,
 * tare items, motives, stores, maintenance data and released laboratory weighings, with dates
 * taken relative to a run date. Every ERP row goes through ErpWriter, which pads texts, numbers
 * R_E_C_N_O_ per view and rejects unknown columns. fillOperators separately fills the local user
 * table and returns the count of active operators.
 */
#include "demoplant.h"

#include "data/dataerror.h"
#include "data/dbdescription.h"
#include "data/schemasql.h"
#include "data/sqlexec.h"
#include "data/tablelayout.h"
#include "data/tablewriter.h"

#include <QSqlError>
#include <QSqlQuery>

namespace balvora::demo {

namespace {

// This value is written to the FILIAL column of the rows below that have one.
const QString Filial = QStringLiteral("01");

// The literals carry accented text encoded as UTF-8, so they are converted with fromUtf8.
QString s(const char *text) { return QString::fromUtf8(text); }
// ERP dates are stored as eight digits of text, year first, then month, then day.
QString ymd(QDate d) { return d.toString(QStringLiteral("yyyyMMdd")); }

// Runs one statement and throws DataError if it fails. The message names the database, the SQL
// error and only the first line of the statement, because DDL can span several lines.
void exec(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw DataError(QStringLiteral("%1: %2 (%3)").arg(describeDatabase(db), q.lastError().text(), sql.section(u'\n', 0, 0)));
}

// Appends one ERP row: texts space-padded to their width as the ERP keeps them, a blank deletion
// mark and a record number of its own unless given.
class ErpWriter
{
public:
    explicit ErpWriter(QSqlDatabase db) : m_db(std::move(db)) {}

    // The row is built from the view's column list, not from values, so every column gets a value.
    // An absent ErpText becomes spaces to its full width, an absent Float or Integer becomes 0,
    // and any other kind gets an invalid QVariant. leftJustified with truncation both pads and
    // cuts; for example, "3101" in a column of width 9 becomes "3101" followed by five spaces.
    void add(const TableLayout &view, const QVariantHash &values)
    {
        QVariantHash row;
        for (const Column &c : view.columns) {
            QVariant v = values.value(c.name);
            // A row given no R_E_C_N_O_ gets the next number for its view, starting at 1. The
            // counters are kept per view name, so each view numbers its rows on its own.
            if (c.name == QLatin1String("R_E_C_N_O_") && !v.isValid())
                v = ++m_recno[view.name];
            switch (c.kind) {
            case ColumnKind::ErpText: row.insert(c.name, v.toString().leftJustified(c.width, u' ', true)); break;
            case ColumnKind::Float: row.insert(c.name, v.isValid() ? v.toDouble() : 0.0); break;
            case ColumnKind::Integer: row.insert(c.name, v.isValid() ? v.toLongLong() : 0); break;
            default: row.insert(c.name, v);
            }
        }
        // Keys that match no column are checked after the row is built but before the insert. A
        // misspelt key therefore throws, and the row is never written.
        for (auto it = values.begin(); it != values.end(); ++it)
            if (!view.column(it.key()))
                throw DataError(QStringLiteral("%1 has no column %2").arg(view.name, it.key()));
        TableWriter(m_db, view).insert(row);
    }
    // When tables::erpView finds no layout for the name, the laboratory layout is used instead.
    void add(const QString &view, const QVariantHash &values)
    {
        const TableLayout *t = tables::erpView(view);
        add(t ? *t : tables::laboratorio(), values);
    }

private:
    QSqlDatabase m_db;
    // Holds the last record number given out per view. A view seen for the first time reads as 0,
    // so its first row gets 1.
    QHash<QString, qint64> m_recno;
};

// Holds one ERP product. conv also fills B1_PESOT and converts component shares between kilograms
// and units.
struct Product
{
    const char *code;
    const char *desc;
    const char *reference;
    const char *unit;
    double conv;      // kilograms per unit
    // When positive, grm2 gives B1_FTCVLG as grm2 / 1000; for example, 70 gives 0.07.
    double grm2;
    double grml;
    // When positive, width gives B1_ALTURA as width × 1.5 and sets B1_CORTE to 0.95; for example,
    // 0.60 gives an ALTURA of 0.9.
    double width;
    const char *colour;
    // Holds the default store. Orders take their C2_LOCAL from their product's value, and
    // components take their D4_LOCAL from their own product's value.
    const char *locpad;
};

// Products of the plant: yarn and fabric (kg and m²), sacks and big bags (units, sacks), raw
// materials and the scrap products losses go to.
const Product products[] = {
    {"FIO-RAF-BR-01", "FIO DE RÁFIA BRANCO 1200 DTEX", "RF-1200-BR", "KG", 1.0, 0, 0, 0, "BRANCO", "02"},
    {"FIO-RAF-VD-01", "FIO DE RÁFIA VERDE 1400 DTEX", "RF-1400-VD", "KG", 1.0, 0, 0, 0, "VERDE", "02"},
    {"TEC-RAF-080", "TECIDO DE RÁFIA TUBULAR 80 CM 70 G/M²", "TT-080-70", "M2", 0.112, 70, 112, 0.80, "BRANCO", "02"},
    {"TEC-LAM-100", "TECIDO LAMINADO 100 CM 85 G/M²", "TL-100-85", "M2", 0.085, 85, 85, 1.00, "BRANCO", "02"},
    {"SAC-6090-BR", "SACO DE RÁFIA 60X90 BRANCO 50 KG", "SR-6090", "UN", 0.085, 70, 0, 0.60, "BRANCO", "03"},
    {"BAG-9090-ALC", "BIG BAG 90X90X120 4 ALÇAS", "BB-9090-4A", "UN", 2.10, 180, 0, 0.90, "BRANCO", "03"},
    {"SAC-5080-IMP", "SACO 50X80 IMPRESSO 2 CORES \"SAFRA\"", "SI-5080", "SC", 0.072, 65, 0, 0.50, "BRANCO", "03"},
    {"SAC-4570-LAM", "SACO LAMINADO 45X70 VALVULADO", "SL-4570-V", "SC", 0.065, 85, 0, 0.45, "BRANCO", "03"},
    {"MP-PP-H503", "POLIPROPILENO HOMOPOLÍMERO H503", "PP-H503", "KG", 1.0, 0, 0, 0, "NATURAL", "01"},
    {"MP-MB-BR", "MASTERBATCH BRANCO 60% TIO2", "MB-BR-60", "KG", 1.0, 0, 0, 0, "BRANCO", "01"},
    {"MP-CACO3", "CARGA MINERAL CARBONATO DE CÁLCIO", "CA-CO3", "KG", 1.0, 0, 0, 0, "BRANCO", "01"},
    {"ALCA-BAG", "ALÇA DE FITA PARA BIG BAG", "AL-BB", "UN", 0.045, 0, 0, 0, "BRANCO", "01"},
    {"LINHA-COST", "LINHA DE COSTURA PP (CONE)", "LC-PP", "UN", 0.50, 0, 0, 0, "BRANCO", "01"},
    {"VALV-PE-45", "VÁLVULA DE PE PARA SACO 45 CM", "VP-45", "SC", 0.008, 0, 0, 0, "NATURAL", "01"},
    {"APARA-PP-MOIDA", "APARA DE PP MOÍDA", "AP-PP", "KG", 1.0, 0, 0, 0, "MISTA", "04"},
    {"REFUGO-TEC", "REFUGO DE TECIDO DE RÁFIA", "RF-TEC", "KG", 1.0, 0, 0, 0, "MISTA", "04"},
    {"APARA-IMP", "APARA IMPRESSA / LAMINADA", "AP-IMP", "KG", 1.0, 0, 0, 0, "MISTA", "04"},
    {"MANUTENCAO", "ORDEM DE MANUTENÇÃO", "", "UN", 1.0, 0, 0, 0, "", "01"},
};

struct Order
{
    const char *num;
    const char *product;
    const char *cc;
    int startOffset;   // days from the run date
    int endOffset;
    double quant;
    // quje scales the remaining component quantity by 1 − quje / quant. Every quant in the table
    // is at least 1, and when quje equals quant the remainder is 0.
    double quje;
    double sacks;      // units per weighing
    // Closed orders get C2_DATRF set to the day before the run date, Deleted orders get the "*"
    // deletion mark, and Open orders get neither.
    enum { Open, Closed, Deleted } state;
};

// Open orders span the run date; the others show what the station must not offer: a closed
// order, a deleted one, one that ended, one not yet started and a maintenance order.
const Order orders[] = {
    {"000201", "FIO-RAF-BR-01", "3101", -10, 20, 12000, 3500, 0, Order::Open},
    {"000215", "FIO-RAF-BR-01", "3101", -2, 12, 8000, 0, 0, Order::Open},
    {"000216", "FIO-RAF-VD-01", "3101", -1, 6, 4500, 0, 0, Order::Open},
    {"000190", "FIO-RAF-BR-01", "3101", -30, -5, 6000, 6000, 0, Order::Open},     // ended last week
    {"000220", "FIO-RAF-VD-01", "3101", 3, 15, 3000, 0, 0, Order::Open},           // starts later
    {"000205", "FIO-RAF-VD-01", "3101", -8, 8, 2000, 2000, 0, Order::Closed},
    {"000206", "FIO-RAF-BR-01", "3101", -8, 8, 1500, 0, 0, Order::Deleted},
    {"000207", "MANUTENCAO", "3101", -3, 3, 1, 0, 0, Order::Open},
    {"000301", "TEC-RAF-080", "3102", -7, 14, 50000, 12000, 0, Order::Open},
    {"000302", "TEC-LAM-100", "3102", 0, 10, 30000, 0, 0, Order::Open},
    {"000303", "TEC-RAF-080", "3102", -20, -1, 20000, 20000, 0, Order::Closed},
    {"000401", "SAC-5080-IMP", "3103", -4, 9, 60000, 0, 500, Order::Open},
    {"000451", "SAC-4570-LAM", "3104", -4, 9, 40000, 0, 500, Order::Open},
    {"000501", "SAC-6090-BR", "3601", -6, 10, 100000, 25000, 500, Order::Open},
    {"000502", "BAG-9090-ALC", "3601", -3, 21, 2000, 150, 20, Order::Open},
    {"000503", "SAC-5080-IMP", "3601", -1, 7, 80000, 0, 1000, Order::Open},
    {"000504", "SAC-4570-LAM", "3601", 0, 0, 25000, 0, 500, Order::Open},        // today only
    {"000505", "SAC-6090-BR", "3601", -12, 2, 50000, 50000, 500, Order::Closed},
    {"000506", "MANUTENCAO", "3601", -1, 1, 1, 0, 0, Order::Open},
};

// Components of each product: what the losses of its orders are shared among.
const QHash<QString, QStringList> &components()
{
    // This function-local static is built once, on first call, and the returned reference stays
    // valid. A product with no entry, such as a raw material, gets no component rows.
    static const QHash<QString, QStringList> map{
        {s("FIO-RAF-BR-01"), {s("MP-PP-H503"), s("MP-MB-BR"), s("MP-CACO3")}},
        {s("FIO-RAF-VD-01"), {s("MP-PP-H503"), s("MP-CACO3")}},
        {s("TEC-RAF-080"), {s("FIO-RAF-BR-01")}},
        {s("TEC-LAM-100"), {s("FIO-RAF-BR-01"), s("MP-PP-H503")}},
        {s("SAC-6090-BR"), {s("TEC-RAF-080"), s("LINHA-COST")}},
        {s("BAG-9090-ALC"), {s("TEC-RAF-080"), s("ALCA-BAG"), s("LINHA-COST")}},
        {s("SAC-5080-IMP"), {s("TEC-RAF-080"), s("LINHA-COST")}},
        {s("SAC-4570-LAM"), {s("TEC-LAM-100"), s("VALV-PE-45")}},
    };
    return map;
}

// Searches the products by code in a linear pass. An unknown code throws DataError and stops
// fillErp, so every order product and every component must appear in products.
const Product &product(const QString &code)
{
    for (const Product &p : products)
        if (code == QLatin1String(p.code))
            return p;
    throw DataError(QStringLiteral("demo: no product ") + code);
}

} // namespace

// Collects, in this order and in the SQLite dialect, the ERP copy tables, the laboratory table,
// the station group and the maintenance-call group. It then runs the statements one by one and
// stops at the first that fails.
void createErpSchema(const QSqlDatabase &erp)
{
    QStringList ddl = schemasql::statements(schemasql::Group::ErpCopies, Engine::SQLite);
    ddl += schemasql::createTable(tables::laboratorio(), Engine::SQLite);
    ddl += schemasql::statements(schemasql::Group::Station, Engine::SQLite);
    ddl += schemasql::statements(schemasql::Group::MaintenanceCall, Engine::SQLite);
    for (const QString &sql : ddl)
        exec(erp, sql);
}

// IF NOT EXISTS lets a database be marked more than once. isDemo checks only that the table
// exists, not what it holds.
void markAsDemo(const QSqlDatabase &db)
{
    exec(db, QStringLiteral("CREATE TABLE IF NOT EXISTS balvora_demo (made_by TEXT)"));
}

// The table name is matched without regard to case, so the mark is found whatever case the driver
// reports.
bool isDemo(const QSqlDatabase &db)
{
    return db.tables().contains(QStringLiteral("balvora_demo"), Qt::CaseInsensitive);
}

// All rows go through one ErpWriter, so R_E_C_N_O_ keeps rising within each view across every
// section. The summary counts cost centres, products, orders, offered orders, resources and tare
// items.
PlantSummary fillErp(const QSqlDatabase &erp, QDate runDate)
{
    PlantSummary sum;
    ErpWriter w(erp);

    const struct { const char *code, *desc, *vld; } centres[] = {
        {"3101", "EXTRUSÃO DE FIOS", "N"},       {"3102", "TECELAGEM CIRCULAR", "S"},
        {"3103", "IMPRESSÃO FLEXOGRÁFICA", "N"}, {"3104", "LAMINAÇÃO", "N"},
        {"3601", "CORTE E COSTURA", "S"},        {"3602", "EXPEDIÇÃO", "N"},
        {"4101", "MANUTENÇÃO INDUSTRIAL", "N"},
    };
    for (const auto &c : centres) {
        w.add(s("vw_CTT010_CCUSTO_ORV"), {{s("CTT_FILIAL"), Filial}, {s("CTT_CUSTO"), s(c.code)}, {s("CTT_DESC01"), s(c.desc)}, {s("CTT_X_VLD"), s(c.vld)}});
        ++sum.costCentres;
    }
    // The deleted cost centre carries the "*" mark and is written, but it is not counted in the
    // summary.
    w.add(s("vw_CTT010_CCUSTO_ORV"), {{s("CTT_FILIAL"), Filial}, {s("CTT_CUSTO"), s("3199")}, {s("CTT_DESC01"), s("EXTRUSÃO (DESATIVADO)")},
                                      {s("CTT_X_VLD"), s("N")}, {s("D_E_L_E_T_"), s("*")}});

    for (const Product &p : products) {
        // Valve height and width are set only for codes that contain "4570". Products with no
        // weight per area or width get 0 in the derived columns.
        w.add(s("VW_SB1010_PRODUTOS_ORV"),
              {{s("B1_COD"), s(p.code)}, {s("B1_DESC"), s(p.desc)}, {s("B1_REFEREN"), s(p.reference)}, {s("B1_UM"), s(p.unit)},
               {s("B1_CONV"), p.conv}, {s("B1_PESOT"), p.conv}, {s("B1_GRM2"), p.grm2}, {s("B1_GRML"), p.grml},
               {s("B1_LARGURA"), p.width}, {s("B1_FTCVLG"), p.grm2 > 0 ? p.grm2 / 1000.0 : 0.0}, {s("B1_COR"), s(p.colour)},
               {s("B1_LOCPAD"), s(p.locpad)}, {s("B1_ALTURA"), p.width > 0 ? p.width * 1.5 : 0.0}, {s("B1_CORTE"), p.width > 0 ? 0.95 : 0.0},
               {s("B1_PESOLIN"), p.grml}, {s("B1_ALTVALV"), QLatin1String(p.code).contains(QLatin1String("4570")) ? 0.12 : 0.0},
               {s("B1_LARVALV"), QLatin1String(p.code).contains(QLatin1String("4570")) ? 0.10 : 0.0}});
        ++sum.products;
    }

    for (const Order &o : orders) {
        // The order key joins the number, item "01" and sequence "001"; for example, "000201"
        // gives "00020101001", the form that the released weighings use in ORDEM_PROD.
        const QString op = s(o.num) + s("01") + s("001");
        w.add(s("VW_SC2010_ORDEMPRODUCAO_ORV"),
              {{s("C2_FILIAL"), Filial}, {s("C2_NUM"), s(o.num)}, {s("C2_ITEM"), s("01")}, {s("C2_SEQUEN"), s("001")},
               {s("C2_PRODUTO"), s(o.product)}, {s("C2_QTSACOS"), o.sacks}, {s("C2_LOCAL"), s(product(s(o.product)).locpad)},
               {s("C2_CC"), s(o.cc)}, {s("C2_QUANT"), o.quant}, {s("C2_QUJE"), o.quje}, {s("C2_UM"), s(product(s(o.product)).unit)},
               {s("C2_DATPRI"), ymd(runDate.addDays(o.startOffset))}, {s("C2_DATPRF"), ymd(runDate.addDays(o.endOffset))},
               {s("C2_DATRF"), o.state == Order::Closed ? ymd(runDate.addDays(-1)) : QString()},
               {s("D_E_L_E_T_"), o.state == Order::Deleted ? s("*") : QString()}});
        ++sum.orders;
        // An order is offered only if it is open, started on or before the run date, ends on or
        // after it, and is not MANUTENCAO. For example, 000220 starts in 3 days and 000190 ended 5
        // days ago, so neither counts, while 000504 starts and ends on the run date and does
        // count.
        const bool offered = o.state == Order::Open && o.startOffset <= 0 && o.endOffset >= 0 && QLatin1String(o.product) != QLatin1String("MANUTENCAO");
        sum.openOrders += offered ? 1 : 0;
        const QStringList parts = components().value(s(o.product));
        for (const QString &part : parts) {
            const Product &p = product(part);
            // Each component gets an equal share of the order's weight, quant × conv, which is
            // then turned into its own units by its own conv. For example, 000501 weighs 100000 ×
            // 0.085 = 8500 kg across two parts, 4250 kg each. LINHA-COST, with conv 0.50, then
            // gets a D4_QTDEORI of 8500 and, with quje 25000, a D4_QUANT of 8500 × 0.75 = 6375.
            const double share = o.quant * product(s(o.product)).conv / parts.size();
            w.add(s("VW_SD4010_COMPONENTES_ORV"),
                  {{s("D4_FILIAL"), Filial}, {s("D4_OP"), op}, {s("D4_COD"), part}, {s("D4_LOCAL"), s(p.locpad)},
                   {s("D4_DATA"), ymd(runDate.addDays(o.startOffset))}, {s("D4_QTDEORI"), share / p.conv},
                   {s("D4_QUANT"), (share / p.conv) * (1.0 - o.quje / o.quant)}, {s("D4_PRODUTO"), s(o.product)}});
        }
    }

    const struct { const char *code, *desc, *cc; } machines[] = {
        {"EXT001", "EXTRUSORA LOHIA 01", "3101"},     {"EXT002", "EXTRUSORA STARLINGER 02", "3101"},
        {"TEAR01", "TEAR CIRCULAR 6 LANÇADEIRAS 01", "3102"}, {"TEAR02", "TEAR CIRCULAR 6 LANÇADEIRAS 02", "3102"},
        {"TEAR03", "TEAR CIRCULAR 8 LANÇADEIRAS 03", "3102"}, {"IMP001", "IMPRESSORA FLEXO 4 CORES", "3103"},
        {"LAM001", "LAMINADORA EXTRUSÃO 01", "3104"}, {"CORT01", "CORTADEIRA AUTOMÁTICA 01", "3601"},
        {"COST01", "COSTURADEIRA NEWLONG 01", "3601"}, {"COST02", "COSTURADEIRA NEWLONG 02", "3601"},
    };
    // Each machine is written both as a resource and as an asset, with the same code and cost
    // centre, and is counted once.
    for (const auto &m : machines) {
        w.add(s("VW_SH1010_RECURSOS_ORV"), {{s("H1_FILIAL"), Filial}, {s("H1_CODIGO"), s(m.code)}, {s("H1_DESCRI"), s(m.desc)}, {s("H1_CCUSTO"), s(m.cc)}});
        w.add(s("vw_ST9010_BENS_ORV"), {{s("T9_FILIAL"), Filial}, {s("T9_CODBEM"), s(m.code)}, {s("T9_NOME"), s(m.desc)}, {s("T9_CCUSTO"), s(m.cc)}});
        ++sum.resources;
    }

    // Tare items: every kind for every producing cost centre; one blocked and one deleted item
    // show what is not offered.
    const struct { const char *prefix, *kind, *desc; double weight, add; } tares[] = {
        {"CX", "Caixa", "CAIXA DE PAPELÃO 60X40X40", 0.450, 0.0},
        {"CM", "Caixa", "CAIXA DE MADEIRA REFORÇADA", 6.200, 0.0},
        {"TB", "Tubete", "TUBETE DE PAPELÃO 3 POL X 1,20 M", 0.180, 0.0},
        {"TP", "Tubete", "TUBETE PLÁSTICO 6 POL", 0.650, 0.0},
        {"PL", "Pallet", "PALLET DE MADEIRA PBR 1,00X1,20", 25.0, 0.0},
        {"PP", "Pallet", "PALLET PLÁSTICO 1,00X1,20", 18.5, 0.0},
        {"DV", "Divisoria", "DIVISÓRIA DE PAPELÃO ONDULADO", 0.300, 0.0},
        {"PT", "Paleteira", "PALETEIRA MANUAL 2,5 T", 65.0, 2.5},
    };
    // n runs across all cost centres and all three kinds of item, so every tare code is unique.
    // Each centre uses 10 numbers: its 8 kinds, then one blocked item and one deleted item. The
    // first centre therefore gets CX0001 to PT0008, BL0009 and DL0010.
    int n = 0;
    for (const char *cc : {"3101", "3102", "3103", "3104", "3601"}) {
        for (const auto &t : tares) {
            // The listed items get ZAS_MSBLQL "2" and the blocked item below gets "1". The issue
            // date is 90 days before the run date.
            w.add(s("VW_ZAS010_TARA_ORV"),
                  {{s("ZAS_FILIAL"), Filial}, {s("ZAS_CODIGO"), QStringLiteral("%1%2").arg(s(t.prefix)).arg(++n, 4, 10, QLatin1Char('0'))},
                   {s("ZAS_DESC"), s(t.desc)}, {s("ZAS_PESO"), t.weight}, {s("ZAS_TIPO"), s(t.kind)}, {s("ZAS_EMISSA"), ymd(runDate.addDays(-90))},
                   {s("ZAS_MSBLQL"), s("2")}, {s("ZAS_ADDPES"), t.add}, {s("ZAS_CC"), s(cc)}});
            ++sum.tareItems;
        }
        // The blocked and deleted items are written for every centre but not counted in tareItems.
        w.add(s("VW_ZAS010_TARA_ORV"), {{s("ZAS_FILIAL"), Filial}, {s("ZAS_CODIGO"), QStringLiteral("BL%1").arg(++n, 4, 10, QLatin1Char('0'))},
                                        {s("ZAS_DESC"), s("CAIXA BLOQUEADA (FORA DE USO)")}, {s("ZAS_PESO"), 0.5}, {s("ZAS_TIPO"), s("Caixa")},
                                        {s("ZAS_MSBLQL"), s("1")}, {s("ZAS_CC"), s(cc)}});
        w.add(s("VW_ZAS010_TARA_ORV"), {{s("ZAS_FILIAL"), Filial}, {s("ZAS_CODIGO"), QStringLiteral("DL%1").arg(++n, 4, 10, QLatin1Char('0'))},
                                        {s("ZAS_DESC"), s("PALLET EXCLUÍDO")}, {s("ZAS_PESO"), 22.0}, {s("ZAS_TIPO"), s("Pallet")},
                                        {s("ZAS_MSBLQL"), s("2")}, {s("ZAS_CC"), s(cc)}, {s("D_E_L_E_T_"), s("*")}});
    }

    // Motives: ERP table 43 (losses) and 44 (stops), each tied to a cost centre by ZAG.
    const struct { const char *table, *code, *desc, *type; } motives[] = {
        {"43", "000001", "FIO QUEBRADO NA EXTRUSÃO", "P"}, {"43", "000002", "TROCA DE BOBINA", "P"},
        {"43", "000003", "ACERTO DE MÁQUINA", "R"},        {"43", "000004", "CONTAMINAÇÃO DO MATERIAL", "R"},
        {"43", "000005", "ERRO DE IMPRESSÃO", "R"},
        {"44", "000101", "FALTA DE ENERGIA", "I"},         {"44", "000102", "MANUTENÇÃO CORRETIVA", "I"},
        {"44", "000103", "SETUP / TROCA DE ORDEM", "I"},   {"44", "000104", "FALTA DE MATÉRIA-PRIMA", "I"},
        {"44", "000105", "REUNIÃO / TREINAMENTO", "I"},
    };
    for (const auto &m : motives)
        w.add(s("VW_SX5010_MOTIVO_ORV"), {{s("X5_FILIAL"), Filial}, {s("X5_TABELA"), s(m.table)}, {s("X5_CHAVE"), s(m.code)}, {s("X5_DESCRI"), s(m.desc)}});
    // Every motive, from both tables, is tied to each producing cost centre. The centre is also
    // its own origin, and each link carries the motive's type letter.
    for (const char *cc : {"3101", "3102", "3103", "3104", "3601"})
        for (const auto &m : motives)
            w.add(s("VW_ZAG010_ORV"), {{s("ZAG_FILIAL"), Filial}, {s("ZAG_MOTIVO"), s(m.code)}, {s("ZAG_CCUSTO"), s(cc)},
                                       {s("ZAG_CCORIG"), s(cc)}, {s("ZAG_TIPO"), s(m.type)}});

    // The three scrap products are written as the loss destinations.
    for (const char *dest : {"APARA-PP-MOIDA", "REFUGO-TEC", "APARA-IMP"})
        w.add(s("VW_ZAK010_DESTINO_ORV"), {{s("ZAK_FILIAL"), Filial}, {s("ZAK_COD"), s(dest)}});

    const struct { const char *local, *cc, *desc; } stores[] = {
        {"01", "3101", "ALMOXARIFADO DE MATÉRIA-PRIMA"}, {"02", "3102", "PRODUTO EM PROCESSO"},
        {"03", "3601", "PRODUTO ACABADO"}, {"04", "3602", "EXPEDIÇÃO"},
    };
    // Each store gets a row with its name and a row that ties it to one cost centre.
    for (const auto &st : stores) {
        w.add(s("vw_NNR010_ORV"), {{s("NNR_FILIAL"), Filial}, {s("NNR_CODIGO"), s(st.local)}, {s("NNR_DESCRI"), s(st.desc)}});
        w.add(s("vw_ZAX010_ARMAZEM_ORV"), {{s("ZAX_FILIAL"), Filial}, {s("ZAX_CUSTO"), s(st.cc)}, {s("ZAX_LOCAL"), s(st.local)}});
    }

    const struct { const char *code, *name; } areas[] = {{"000001", "MECÂNICA"}, {"000002", "ELÉTRICA"}, {"000003", "UTILIDADES"}};
    for (const auto &a : areas)
        w.add(s("vw_STD010_AREA_ORV"), {{s("TD_FILIAL"), Filial}, {s("TD_CODAREA"), s(a.code)}, {s("TD_NOME"), s(a.name)}});
    const struct { const char *code, *name, *area, *kind; } services[] = {
        {"PRVMEC", "PREVENTIVA MECÂNICA", "000001", "PRE"}, {"CORMEC", "CORRETIVA MECÂNICA", "000001", "COR"},
        {"CORELE", "CORRETIVA ELÉTRICA", "000002", "COR"},  {"LUBRIF", "LUBRIFICAÇÃO", "000001", "PRE"},
    };
    for (const auto &sv : services)
        w.add(s("vw_ST4010_SERVICO_ORV"), {{s("T4_FILIAL"), Filial}, {s("T4_SERVICO"), s(sv.code)}, {s("T4_NOME"), s(sv.name)},
                                           {s("T4_CODAREA"), s(sv.area)}, {s("T4_TIPOMAN"), s(sv.kind)}});
    const struct { const char *service, *task, *desc; } tasks[] = {
        {"PRVMEC", "000001", "INSPECIONAR CORREIAS E POLIAS"}, {"PRVMEC", "000002", "REAPERTAR FIXAÇÕES DA ESTRUTURA"},
        {"CORMEC", "000001", "SUBSTITUIR ROLAMENTO DO EIXO PRINCIPAL"}, {"CORMEC", "000002", "TROCAR FACA DE CORTE"},
        {"CORELE", "000001", "VERIFICAR MOTOR E INVERSOR"}, {"CORELE", "000002", "SUBSTITUIR RESISTÊNCIA DE AQUECIMENTO"},
        {"LUBRIF", "000001", "LUBRIFICAR MANCAIS E CORRENTES"},
    };
    // Every task is written for every machine, so 10 machines × 7 tasks give 70 rows.
    for (const auto &m : machines)
        for (const auto &t : tasks)
            w.add(s("vw_ST5010_TAREFA_ORV"), {{s("T5_FILIAL"), Filial}, {s("T5_CODBEM"), s(m.code)}, {s("T5_SERVICO"), s(t.service)},
                                              {s("T5_TAREFA"), s(t.task)}, {s("T5_DESCRIC"), s(t.desc)}});

    // Weighings the laboratory has released (labels of station "ZQ").
    const struct { const char *label, *prod, *op, *machine; double kg, qty; int daysAgo; } released[] = {
        {"ZQ0000001", "FIO-RAF-BR-01", "00020101001", "EXT001", 48.35, 48.35, 2},
        {"ZQ0000002", "SAC-6090-BR", "00050101001", "CORT01", 42.50, 500, 1},
        {"ZQ0000003", "TEC-RAF-080", "00030101001", "TEAR01", 112.8, 1007.1, 0},
    };
    // Laboratory rows use the TableLayout overload directly. The product supplies the description,
    // unit, reference and store, and the weighing date is daysAgo days before the run date.
    for (const auto &r : released) {
        const Product &p = product(s(r.prod));
        w.add(tables::laboratorio(), {{s("ZE_FILIAL"), Filial}, {s("ZE_ETIQUET"), s(r.label)}, {s("ZE_PRODUTO"), s(r.prod)}, {s("ZE_DESCPRO"), s(p.desc)},
                                      {s("ZE_DTAPONT"), ymd(runDate.addDays(-r.daysAgo))}, {s("ZE_HORAINI"), s("10:15")}, {s("ZE_PESOLIQ"), r.kg},
                                      {s("ZE_QTDPROD"), r.qty}, {s("UM"), s(p.unit)}, {s("ZE_FERRAM"), s(r.machine)}, {s("ZE_REFEREN"), s(p.reference)},
                                      {s("ZE_LOCAL"), s(p.locpad)}, {s("ORDEM_PROD"), s(r.op)}});
    }
    return sum;
}

// Inserts one user row per person and returns how many are active, 5 of the 6 listed. Each row
// first sets every writable column to NULL, then NOME, PWD, ULTATUAL and ENABLED overwrite their
// entries, so columns not named here stay NULL.
int fillOperators(const QSqlDatabase &local, const QDateTime &now)
{
    const struct { const char *name; bool active; } people[] = {
        {"ANA PAULA DOS SANTOS", true}, {"CARLOS EDUARDO LIMA", true}, {"JOÃO BATISTA FERREIRA", true},
        {"MARIA JOSÉ CONCEIÇÃO", true}, {"RAFAEL D'ÁVILA SOUZA", true}, {"SEBASTIÃO RIBEIRO", false},
    };
    TableWriter w(local, tables::usuario());
    int n = 0;
    for (const auto &p : people) {
        QVariantHash row;
        for (const QString &c : tables::usuario().writableColumns())
            row.insert(c, QVariant());   // NULL: fingerprints not enrolled yet
        row.insert(s("NOME"), s(p.name));
        row.insert(s("PWD"), QStringLiteral(""));
        row.insert(s("ULTATUAL"), now);
        row.insert(s("ENABLED"), p.active);
        w.insert(row);
        n += p.active ? 1 : 0;
    }
    return n;
}

} // namespace balvora::demo
