#pragma once

#include "data/connection.h"

#include <QSqlDatabase>
#include <QString>

#include <memory>

namespace balvora::test {

// A fresh database of its own on the shared PostgreSQL test server (tools/test-services), so
// tests can run side by side; dropped again when the object goes. Use after
// BALVORA_REQUIRE_POSTGRES() (support/testservices.h):
//     PgScratch pg;
//     QVERIFY2(pg.create(), qPrintable(pg.errorString()));
//     QSqlDatabase db = pg.database();
class PgScratch
{
public:
    PgScratch();
    ~PgScratch();
    PgScratch(const PgScratch &) = delete;
    PgScratch &operator=(const PgScratch &) = delete;

    bool create();
    QString errorString() const { return m_error; }
    QString name() const { return m_name; }
    QString connectionText() const;
    // The open connection to the scratch database (a balvora::Connection, as the station opens).
    QSqlDatabase database() const;
    Connection &connection() { return *m_connection; }

    // Runs a script of ";"-terminated statements (the db/postgresql files); false with errorString().
    bool runScript(const QString &text);

private:
    bool admin(const QString &sql);

    QString m_name;
    QString m_error;
    std::unique_ptr<Connection> m_connection;
    bool m_created = false;
};

} // namespace balvora::test
