/*
 * Builds the three weighing messages that carry a value, splicing the units limit, the negative
 * net weight or the stored weighing's label into fixed Portuguese text.
 */
#include "weighing/weighingmessages.h"

#include "foundation/brazilianformat.h"

namespace balvora {

QString WeighingMessages::unitsLimitMessage(double limit)
{
    return QStringLiteral("O campo Quantidade deve ser menor ou igual ao \rvalor máximo especificado ")
        + formatFloat(QStringLiteral("0.00#,##"), limit) + QStringLiteral(".");
}

QString WeighingMessages::negativeNetMessage(double net)
{
    return QStringLiteral("O Peso Líquido está negativo (") + formatGeneral(net)
        + QStringLiteral(")!\r\nFavor verificar e pesar novamente!");
}

QString WeighingMessages::storedMessage(const QString &etiqueta)
{
    // The label is appended exactly as passed, with no formatting.
    return QStringLiteral("Pesagem inserida com sucesso!\r\nEtiqueta nº ") + etiqueta;
}

} // namespace balvora
