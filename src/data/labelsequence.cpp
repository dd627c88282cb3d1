/*
 * Builds a station's label numbers and reads their sequence back, both from a single label and
 * from a table's highest label for the station.
 */
#include "data/labelsequence.h"

#include "data/dataerror.h"
#include "data/operatortexts.h"
#include "data/sqlexec.h"

namespace balvora {

QString labelNumber(const QString &idMaquina, qint64 sequence)
{
    // Pads the sequence to at least seven digits: "ZQ" and 42 give ZQ0000042, and 12345678 gives
    // ZQ12345678.
    return idMaquina + QStringLiteral("%1").arg(sequence, 7, 10, QLatin1Char('0'));
}

namespace labels {

std::optional<qint64> sequenceOf(const QString &label, const QString &idMaquina)
{
    const QString l = label.trimmed();
    // An empty station identifier, another prefix, or nothing after the prefix yields nullopt.
    if (idMaquina.isEmpty() || !l.startsWith(idMaquina) || l.size() == idMaquina.size())
        return std::nullopt;
    const QString digits = l.mid(idMaquina.size());
    for (QChar c : digits)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    bool ok = false;
    // toLongLong fails on a digit run too long for qint64, which also yields nullopt; "ZQ0000042"
    // with "ZQ" gives 42.
    const qint64 sequence = digits.toLongLong(&ok);
    return ok ? std::optional<qint64>(sequence) : std::nullopt;
}

std::optional<qint64> highestOfStation(const QSqlDatabase &db, Stmt highest, const QString &table, const QString &idMaquina)
{
    QSqlQuery q = runStatement(db, highest, {{QStringLiteral("ID_MAQUINA"), idMaquina}});
    // Only the first row is read; no row means the station has no label in the table yet.
    if (!q.next())
        return std::nullopt;
    const QString label = q.value(0).toString();
    const std::optional<qint64> sequence = sequenceOf(label, idMaquina);
    if (!sequence)
        throw DataError(QStringLiteral("%1: the highest ETIQUETA_ORV of station %2 is \"%3\": no sequence number after the station identifier")
                            .arg(table, idMaquina, label.trimmed()),
                        operatortexts::invalidValue(operatortexts::subjectOf(highest)));
    return sequence;
}

} // namespace labels

} // namespace balvora
