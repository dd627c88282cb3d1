/*
 * Rebuilds the label of a stored weighing from a RowReader row. Each *Data function maps the row's
 * columns onto the label's data, and the matching public function passes that data to the label
 * layout, which returns the label lines. Production and loss rows use their tables' column names,
 * while the laboratory's release uses its view's ZE_ names plus ORDEM_PROD and UM. Stored dates
 * and times are combined through storedMoment and written with a four-digit year.
 */
#include "options/labelreprint.h"

#include "data/rowreader.h"
#include "foundation/brazilianformat.h"

namespace balvora::LabelReprint {

namespace {

const QString FourDigitYear = QStringLiteral("dd/MM/yyyy");

// As stored, blanks included: the weighing printed the ERP's fixed-width texts as they came.
QString text(const RowReader &row, const char *column)
{
    return row.text(QLatin1String(column));
}

double number(const RowReader &row, const char *column)
{
    return row.number(QLatin1String(column));
}

// Reads one tare item from a column pair; kind "CAIXA" reads TARA_CAIXA and QTD_CAIXA.
TareItemRecord tareItem(const RowReader &row, const QString &kind)
{
    TareItemRecord item;
    item.peso = row.number(QStringLiteral("TARA_") + kind);
    item.quantidade = row.number(QStringLiteral("QTD_") + kind);
    return item;
}

// Formats the value with the "0.00" pattern, so the loss label always shows two decimals.
QString twoDecimals(double value)
{
    return formatFloat(QStringLiteral("0.00"), value);
}

} // namespace

// Both texts are trimmed, and only the first five characters of the time are read, so "08:30:15"
// becomes 08:30 and the seconds are dropped. If either part fails to parse, the result is a null
// QDateTime.
QDateTime storedMoment(const QString &date, const QString &time)
{
    const QDate day = QDate::fromString(date.trimmed(), QStringLiteral("yyyyMMdd"));
    const QTime at = QTime::fromString(time.trimmed().left(5), QStringLiteral("HH:mm"));
    if (!day.isValid() || !at.isValid())
        return {};
    return QDateTime(day, at);
}

ProductionLabelData productionData(const RowReader &row, int copies)
{
    ProductionLabelData d;
    d.dateFormat = FourDigitYear;
    d.momento = storedMoment(text(row, "DTAPONT"), text(row, "HORAINI"));
    d.b1Cod = text(row, "PRODUTO");
    d.b1Desc = text(row, "DESCPROD");
    d.op = text(row, "ORDEM_PROD");
    d.h1Codigo = text(row, "FERRAM");
    d.c2Local = text(row, "LOCAL");
    d.b1Referen = text(row, "REFERENCIA");
    d.etiquetaOrv = text(row, "ETIQUETA_ORV");
    d.c2Um = text(row, "UN_MEDIDA");
    d.qtdProd = number(row, "QTDPROD");
    d.pesoLiq = number(row, "PESOLIQ");
    d.pesoBruto = number(row, "PESOBRUTO");
    d.divergencia = number(row, "DIVERGENCIA");
    d.tipoTara = int(row.integer(QStringLiteral("TIPO_TARA")));
    d.copies = copies;
    // Anything but an accepted weighing was held for the laboratory.
    d.status = text(row, "STATUS").trimmed() == QLatin1String("C") ? QStringLiteral("C") : QStringLiteral("L");
    if (d.status == QLatin1String("C") && d.tipoTara == 0) {
        // The production label's weight is the stored net weight.
        d.pesoBruto = d.pesoLiq;
    }
    // The five tare items are read for every row, whatever its STATUS.
    d.caixa = tareItem(row, QStringLiteral("CAIXA"));
    d.tubete = tareItem(row, QStringLiteral("TUBETE"));
    d.pallet = tareItem(row, QStringLiteral("PALLET"));
    d.divisoria = tareItem(row, QStringLiteral("DIVISORIA"));
    d.paleteira = tareItem(row, QStringLiteral("PALETEIRA"));
    return d;
}

QStringList production(const RowReader &row, int copies)
{
    return ProductionLabel::build(productionData(row, copies));
}

// The laboratory view gives only the net weight, so the gross weight is set equal to it, and the
// unit is kept as stored. The result goes to ProductionLabel::producao, not to build().
ProductionLabelData laboratoryReleaseData(const RowReader &row, int copies)
{
    ProductionLabelData d;
    d.dateFormat = FourDigitYear;
    d.unitAsStored = true;
    d.momento = storedMoment(text(row, "ZE_DTAPONT"), text(row, "ZE_HORAINI"));
    d.b1Cod = text(row, "ZE_PRODUTO");
    d.b1Desc = text(row, "ZE_DESCPRO");
    d.op = text(row, "ORDEM_PROD");
    d.h1Codigo = text(row, "ZE_FERRAM");
    d.c2Local = text(row, "ZE_LOCAL");
    d.b1Referen = text(row, "ZE_REFEREN");
    d.etiquetaOrv = text(row, "ZE_ETIQUET");
    d.c2Um = text(row, "UM");
    d.qtdProd = number(row, "ZE_QTDPROD");
    d.pesoLiq = number(row, "ZE_PESOLIQ");
    d.pesoBruto = d.pesoLiq;
    d.copies = copies;
    return d;
}

QStringList laboratoryRelease(const RowReader &row, int copies)
{
    return ProductionLabel::producao(laboratoryReleaseData(row, copies));
}

LossLabelData lossData(const RowReader &row, int copies)
{
    LossLabelData d;
    // When the stored date or time cannot be read, the moment is invalid, and data and hora come
    // out as empty text.
    const QDateTime momento = storedMoment(text(row, "DTAPONT"), text(row, "HORAINI"));
    d.prodOrigem = text(row, "DESCPROD");
    d.codOrigem = text(row, "PRODUTO");
    // Origin and destination quantities are the same net weight as two-decimal text.
    d.qtdOrigem = twoDecimals(number(row, "PESOLIQ"));
    d.qtdDest = d.qtdOrigem;
    d.localOrigem = text(row, "FILIAL_ORIGEM");
    d.prodDest = text(row, "DESCR_DESTINO");
    d.codDest = text(row, "COD_DESTINO");
    d.localDest = text(row, "FILIAL_DESTINO");
    d.lote = text(row, "ETIQUETA_ORV");
    d.nome = text(row, "OPERADOR");
    d.maquina = text(row, "RECURSO");
    d.turma = text(row, "TURMA");
    d.turno = text(row, "TURNO");
    d.data = momento.toString(FourDigitYear);
    d.hora = momento.toString(QStringLiteral("HH:mm"));
    d.copies = copies;
    return d;
}

QStringList loss(const RowReader &row, int copies)
{
    return LossLabel::GerarEtiqueta(lossData(row, copies));
}

} // namespace balvora::LabelReprint
