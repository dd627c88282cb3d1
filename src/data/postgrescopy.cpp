#include "data/postgrescopy.h"

#include "data/dataerror.h"
#include "data/dbdescription.h"
#include "data/postgreshandle.h"
#include "data/statementbound.h"

#include <QDateTime>
#include <QLocale>
#include <QSqlDriver>

#include <libpq-fe.h>

namespace balvora {

PostgresCopy::PostgresCopy(QSqlDatabase db, QString table, QStringList columns)
    : m_db(std::move(db))
    , m_table(std::move(table))
    , m_columns(std::move(columns))
{
}

void PostgresCopy::appendField(QByteArray &out, const QVariant &value)
{
    if (value.isNull())
        return;   // an unquoted empty field is NULL in CSV
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        out += QByteArray::number(value.toLongLong());
        return;
    case QMetaType::Double:
        // The shortest text that reads back as the same double.
        out += QByteArray::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
        return;
    case QMetaType::QDateTime:
        // The station's date-times are local times, as the column (without time zone) keeps them.
        out += value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
        return;
    default: {
        // Quoted always, so an empty text is not read as NULL; a quote inside is doubled.
        const QByteArray text = value.toString().toUtf8();
        out += '"';
        if (!text.contains('"')) {
            out += text;
        } else {
            for (char c : text) {
                if (c == '"')
                    out += '"';
                out += c;
            }
        }
        out += '"';
    }
    }
}

void PostgresCopy::addRow(const QList<QVariant> &values)
{
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i)
            m_data += ',';
        appendField(m_data, values[i]);
    }
    m_data += '\n';
}

void PostgresCopy::finish(const QString &what)
{
    PGconn *conn = postgresConnection(m_db);
    // Bounded like every statement of the connection: a stalled server process gets its socket cut.
    const StatementBound bound(m_db);
    const auto fail = [&](const QString &reason) {
        const bool expired = bound.cutOff();
        QString message = QStringLiteral("%1: %2 failed: %3").arg(describeDatabase(m_db), what, reason.trimmed());
        if (expired)
            message += QStringLiteral(" (no answer within %1 s)").arg(StatementBound::limit(m_db));
        return DataError(message, {}, expired);
    };
    if (!conn)
        throw fail(QStringLiteral("the connection is not an open PostgreSQL connection"));
    // Names come from the station's own table layout, never from outside.
    const QByteArray sql = QStringLiteral("COPY %1 (%2) FROM STDIN WITH (FORMAT csv)").arg(m_table, m_columns.join(u',')).toUtf8();
    PGresult *start = PQexec(conn, sql.constData());
    const bool copying = PQresultStatus(start) == PGRES_COPY_IN;
    QString error = copying ? QString() : QString::fromUtf8(PQresultErrorMessage(start));
    PQclear(start);
    if (!copying)
        throw fail(error);
    const bool sent = PQputCopyData(conn, m_data.constData(), int(m_data.size())) == 1;
    if (!sent)
        error = QString::fromUtf8(PQerrorMessage(conn));
    PQputCopyEnd(conn, sent ? nullptr : "the station could not send its rows");
    while (PGresult *r = PQgetResult(conn)) {
        if (PQresultStatus(r) != PGRES_COMMAND_OK && error.isEmpty())
            error = QString::fromUtf8(PQresultErrorMessage(r));
        PQclear(r);
    }
    m_data.clear();
    if (!error.isEmpty())
        throw fail(error);
}

} // namespace balvora
