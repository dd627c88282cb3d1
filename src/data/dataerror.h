#pragma once

#include <QString>

#include <stdexcept>

namespace balvora {

// A failed database operation: which database, table, column or statement, and why. Thrown by
// the table access so that a caller can catch a whole recording step as one, as the screens do;
// never carries a password.
class DataError : public std::runtime_error
{
public:
    explicit DataError(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

} // namespace balvora
