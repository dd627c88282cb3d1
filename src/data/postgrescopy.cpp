#include "data/postgrescopy.h"

#include "data/dataerror.h"
#include "data/dbdescription.h"
#include "data/postgreshandle.h"
#include "data/statementbound.h"

#include <QDateTime>

#include <libpq-fe.h>

#include <charconv>

namespace balvora {

PostgresCopy::PostgresCopy(QSqlDatabase db, QString table, QStringList columns)
    : m_db(std::move(db))
    , m_table(std::move(table))
    , m_columns(std::move(columns))
{
}

PostgresCopy::~PostgresCopy()
{
    if (m_copying)
        abandon("the station stopped the copy");
}

namespace {

// A few hundred rows at a time: the server reads one part while the next is prepared.
constexpr qsizetype SendAtBytes = 256 * 1024;

} // namespace

void PostgresCopy::start()
{
    m_conn = postgresConnection(m_db);
    if (!m_conn) {
        m_error = QStringLiteral("the connection is not an open PostgreSQL connection");
        return;
    }
    // Bounded like every statement of the connection: a stalled server process gets its socket cut.
    m_bound = std::make_unique<StatementBound>(m_db);
    // Names come from the station's own table layout, never from outside.
    const QByteArray sql = QStringLiteral("COPY %1 (%2) FROM STDIN WITH (FORMAT csv)").arg(m_table, m_columns.join(u',')).toUtf8();
    PGresult *result = PQexec(m_conn, sql.constData());
    m_copying = PQresultStatus(result) == PGRES_COPY_IN;
    if (!m_copying)
        m_error = QString::fromUtf8(PQresultErrorMessage(result));
    PQclear(result);
}

void PostgresCopy::send()
{
    if (!m_bound && m_error.isEmpty())
        start();
    if (m_copying && !m_data.isEmpty() && PQputCopyData(m_conn, m_data.constData(), int(m_data.size())) != 1) {
        m_error = QString::fromUtf8(PQerrorMessage(m_conn));
        abandon("the station could not send its rows");
    }
    m_data.truncate(0);   // keeps the buffer for the next part
}

void PostgresCopy::abandon(const char *reason)
{
    PQputCopyEnd(m_conn, reason);
    while (PGresult *r = PQgetResult(m_conn))
        PQclear(r);
    m_copying = false;
}

void PostgresCopy::separate()
{
    if (m_rowStarted)
        m_data += ',';
    m_rowStarted = true;
}

void PostgresCopy::addNull()
{
    separate();   // an unquoted empty field is NULL in CSV
}

void PostgresCopy::addInteger(qint64 value)
{
    separate();
    char text[24];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    m_data.append(text, end - text);
}

void PostgresCopy::addDouble(double value)
{
    separate();
    // The shortest text that reads back as the same double.
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    m_data.append(text, end - text);
}

void PostgresCopy::addText(QByteArrayView utf8)
{
    separate();
    // Quoted always, so an empty text is not read as NULL; a quote inside is doubled.
    m_data += '"';
    if (!utf8.contains('"')) {
        m_data += utf8;
    } else {
        for (char c : utf8) {
            if (c == '"')
                m_data += '"';
            m_data += c;
        }
    }
    m_data += '"';
}

void PostgresCopy::addField(const QVariant &value)
{
    if (value.isNull())
        return addNull();
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return addInteger(value.toLongLong());
    case QMetaType::Double:
        return addDouble(value.toDouble());
    case QMetaType::QDateTime: {
        // The station's date-times are local times, as the column (without time zone) keeps them.
        // A run writes one time into every row: it is formatted once.
        const QDateTime at = value.toDateTime();
        if (at != m_lastDateTime || m_lastDateTimeText.isEmpty()) {
            m_lastDateTime = at;
            m_lastDateTimeText = at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
        }
        return addText(m_lastDateTimeText);
    }
    default:
        return addText(value.toString().toUtf8());
    }
}

void PostgresCopy::endRow()
{
    m_data += '\n';
    m_rowStarted = false;
    if (m_data.size() >= SendAtBytes)
        send();
}

void PostgresCopy::addRow(const QList<QVariant> &values)
{
    for (const QVariant &v : values)
        addField(v);
    endRow();
}

void PostgresCopy::finish(const QString &what)
{
    send();
    if (m_copying) {
        PQputCopyEnd(m_conn, nullptr);
        while (PGresult *r = PQgetResult(m_conn)) {
            if (PQresultStatus(r) != PGRES_COMMAND_OK && m_error.isEmpty())
                m_error = QString::fromUtf8(PQresultErrorMessage(r));
            PQclear(r);
        }
        m_copying = false;
    }
    const bool expired = m_bound && m_bound->cutOff();
    m_bound.reset();
    if (m_error.isEmpty())
        return;
    QString message = QStringLiteral("%1: %2 failed: %3").arg(describeDatabase(m_db), what, m_error.trimmed());
    if (expired)
        message += QStringLiteral(" (no answer within %1 s)").arg(StatementBound::limit(m_db));
    throw DataError(message, {}, expired);
}

} // namespace balvora
