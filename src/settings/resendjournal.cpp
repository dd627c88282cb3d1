/*
 * Turns a ResendJournal into a JSON object in the station's folder and back. save writes each
 * field under a fixed key, the outcome by name and the times as ISO text, through QSaveFile. load
 * reads absent keys as defaults, and rejects a file that is not a JSON object or has no valid
 * finish time.
 */
#include "settings/resendjournal.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace balvora {

namespace {

// One table serves both directions, so the name outcomeName writes is the one load matches.
const QList<std::pair<ResendJournal::Outcome, QString>> &outcomes()
{
    static const QList<std::pair<ResendJournal::Outcome, QString>> names{
        {ResendJournal::Outcome::Complete, QStringLiteral("complete")},
        {ResendJournal::Outcome::Incomplete, QStringLiteral("incomplete")},
        {ResendJournal::Outcome::ErpUnreachable, QStringLiteral("erp-unreachable")}};
    return names;
}

} // namespace

// Rows only marked count as sent: tables {sent 3, onlyMarked 1} and {sent 2, onlyMarked 0} give 6.
qint64 ResendJournal::sent() const
{
    qint64 total = 0;
    for (const TableCount &t : tables)
        total += t.sent + t.onlyMarked;
    return total;
}

qint64 ResendJournal::left() const
{
    // Unknown overrides any per-table counts.
    if (!leftKnown)
        return -1;
    qint64 total = 0;
    for (const TableCount &t : tables)
        total += t.left;
    return total;
}

QString ResendJournal::outcomeName(Outcome outcome)
{
    for (const auto &[o, name] : outcomes())
        if (o == outcome)
            return name;
    // Empty for an outcome missing from the table.
    return {};
}

bool ResendJournal::save(const QString &stationFolder, QString *failure) const
{
    QJsonArray counts;
    for (const TableCount &t : tables)
        counts.append(QJsonObject{{QStringLiteral("table"), t.table},
                                  {QStringLiteral("sent"), t.sent},
                                  {QStringLiteral("only_marked"), t.onlyMarked},
                                  {QStringLiteral("left"), t.left}});
    // Each time is converted to its own offset before formatting, so the text carries that offset.
    const QJsonObject o{{QStringLiteral("started"), started.toOffsetFromUtc(started.offsetFromUtc()).toString(Qt::ISODate)},
                        {QStringLiteral("finished"), finished.toOffsetFromUtc(finished.offsetFromUtc()).toString(Qt::ISODate)},
                        {QStringLiteral("outcome"), outcomeName(outcome)},
                        {QStringLiteral("left_known"), leftKnown},
                        {QStringLiteral("tables"), counts},
                        {QStringLiteral("error"), error.isEmpty() ? QJsonValue() : QJsonValue(error)}};
    QSaveFile file(QDir(stationFolder).filePath(fileName()));
    // QSaveFile replaces the file only on commit, so a failed open or write leaves the previous
    // run's file in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(o).toJson()) < 0 || !file.commit()) {
        if (failure)
            *failure = QStringLiteral("%1: %2").arg(file.fileName(), file.errorString());
        return false;
    }
    return true;
}

std::optional<ResendJournal> ResendJournal::load(const QString &stationFolder, QString *error)
{
    QFile file(QDir(stationFolder).filePath(fileName()));
    // An absent file means no run was recorded yet: no error is set.
    if (!file.exists())
        return std::nullopt;
    QJsonParseError parse;
    // A failed open gives a null document, reported with the file's error; a parse failure gives
    // the parser's.
    const QJsonDocument doc = file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll(), &parse) : QJsonDocument();
    if (!doc.isObject()) {
        if (error)
            *error = QStringLiteral("%1: ilegível (%2)").arg(file.fileName(), file.isOpen() ? parse.errorString() : file.errorString());
        return std::nullopt;
    }
    const QJsonObject o = doc.object();
    ResendJournal j;
    j.started = QDateTime::fromString(o.value(QStringLiteral("started")).toString(), Qt::ISODate);
    j.finished = QDateTime::fromString(o.value(QStringLiteral("finished")).toString(), Qt::ISODate);
    const QString outcome = o.value(QStringLiteral("outcome")).toString();
    // An unknown name leaves the default, Complete.
    for (const auto &[value, name] : outcomes())
        if (name == outcome)
            j.outcome = value;
    // A file without left_known reads as known.
    j.leftKnown = o.value(QStringLiteral("left_known")).toBool(true);
    for (const QJsonValue &v : o.value(QStringLiteral("tables")).toArray()) {
        const QJsonObject t = v.toObject();
        // Missing counts read as 0.
        j.tables.append({t.value(QStringLiteral("table")).toString(), t.value(QStringLiteral("sent")).toInteger(),
                         t.value(QStringLiteral("only_marked")).toInteger(), t.value(QStringLiteral("left")).toInteger()});
    }
    j.error = o.value(QStringLiteral("error")).toString();
    // A file that parsed but lacks a valid finish time is rejected.
    if (!j.finished.isValid()) {
        if (error)
            *error = QStringLiteral("%1: sem o fim da execução").arg(file.fileName());
        return std::nullopt;
    }
    return j;
}

} // namespace balvora
