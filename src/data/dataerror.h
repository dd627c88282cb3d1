#pragma once

#include <QString>

#include <stdexcept>

namespace balvora {

// A failed database operation. `message()` is the technical account for the log: which database,
// table, column or statement, and the driver's words. `operatorText()` is what an operator reads:
// Portuguese, saying which data could not be read or saved. Neither ever carries a password.
// Thrown by the table access so that a caller can catch a whole recording step as one, as the
// screens do.
class DataError : public std::runtime_error
{
public:
    explicit DataError(const QString &message, const QString &operatorText = {}, bool timedOut = false)
        : std::runtime_error(message.toStdString())
        , m_message(message)
        , m_operatorText(operatorText)
        , m_timedOut(timedOut)
    {
    }
    const QString &message() const { return m_message; }
    // Falls back to a general text when the failing step did not say what it was doing.
    QString operatorText() const;
    // The database did not answer within the statement limit: whether the statement took effect
    // on the server is unknown.
    bool timedOut() const { return m_timedOut; }

private:
    QString m_message;
    QString m_operatorText;
    bool m_timedOut;
};

} // namespace balvora
