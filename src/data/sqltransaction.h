#pragma once

#include <QSqlDatabase>
#include <QString>

namespace balvora {

// One transaction on a connection, as an object: begun by the constructor, committed only by
// commit(), rolled back when it goes out of scope uncommitted (an exception on the way).
// BEGIN and COMMIT are bounded in time like every other statement of the connection
// (StatementBound): a server that freezes while it commits fails the commit within the limit
// instead of holding the caller, and whatever lock the caller holds, for ever. A commit that ran
// out of time may still have taken effect on the server (DataError::timedOut).
// Both throw DataError naming the database and `what`.
class SqlTransaction
{
public:
    SqlTransaction(QSqlDatabase db, QString what);
    ~SqlTransaction();
    SqlTransaction(const SqlTransaction &) = delete;
    SqlTransaction &operator=(const SqlTransaction &) = delete;

    void commit();
    void rollback();

private:
    QSqlDatabase m_db;
    QString m_what;
    bool m_open = false;
};

} // namespace balvora
