#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace balvora {

// How the last resend run ended, kept in the station's folder so that `balvora-admin status` and
// the monitoring file can tell plant IT when the pending records last went out, without asking the
// ERP. One small JSON file, replaced whole (written beside it and renamed) at the end of each run,
// so a reader never sees half of it and a run cut off leaves the previous one's account.
struct ResendJournal
{
    enum class Outcome {
        Complete,      // nothing left pending
        Incomplete,    // rows left (an error stopped a table, or a row the ERP holds for another weighing)
        ErpUnreachable // the ERP did not answer: nothing was sent
    };

    struct TableCount
    {
        QString table;
        qint64 sent = 0;
        qint64 onlyMarked = 0;
        qint64 left = 0;
    };

    QDateTime started;
    QDateTime finished;
    Outcome outcome = Outcome::Complete;
    QList<TableCount> tables;
    QString error;   // the first error, technical, never a password

    qint64 sent() const;
    qint64 left() const;   // -1: unknown (the local database could not be read either)
    bool leftKnown = true;

    static QString fileName() { return QStringLiteral("balvora-resend-last.json"); }
    static QString outcomeName(Outcome outcome);   // "complete", "incomplete", "erp-unreachable"

    // False with *error when the file cannot be written.
    bool save(const QString &stationFolder, QString *failure) const;
    // Nullopt when no run was recorded yet (or the file is unreadable: *error says so).
    static std::optional<ResendJournal> load(const QString &stationFolder, QString *error);
};

} // namespace balvora
