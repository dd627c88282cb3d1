#pragma once

// A database of the station's kind on the engine a data-driven test row names: "sqlite" (a
// fresh file prepared as the station prepares it) or "postgresql" (a scratch database on the
// test server with the db/postgresql scripts run). Both hold the station's tables, the operators,
// the ERP views as tables and the maintenance call flag.

#include "data/localschema.h"
#include "data/schemasql.h"
#include "support/pgscratch.h"
#include "support/testservices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace balvora::test {

inline QString dbScript(const QString &engineFolder, schemasql::Group group)
{
    // The scripts of the source tree this test was built from. Qt's test library names its tests
    // folder; __FILE__ may be relative to the build folder (a compiler cache rewrites it so), and
    // the tests run elsewhere.
    const QString top = QDir(QStringLiteral(QT_TESTCASE_SOURCEDIR)).absoluteFilePath(QStringLiteral(".."));
    const QString path = QStringLiteral("%1/db/%2/%3").arg(top, engineFolder, schemasql::scriptFileName(group));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

// The engines as the rows of a data-driven test, in the column "engine" that EngineFixture takes.
inline void addEngineRows()
{
    QTest::addColumn<QString>("engine");
    QTest::newRow("sqlite") << QStringLiteral("sqlite");
    QTest::newRow("postgresql") << QStringLiteral("postgresql");
}

class EngineFixture
{
public:
    // False with the reason. On "postgresql" the caller has required the test server first
    // (BALVORA_OPEN_ENGINE does).
    bool open(const QString &engine, QString *error)
    {
        if (engine == QLatin1String("sqlite")) {
            m_connection = std::make_unique<Connection>(QStringLiteral("local"), m_dir.path());
            m_connection->setConnectionText(QStringLiteral("Provider Name=SQLite;Data Source=station.db"));
            if (!m_connection->open()) {
                *error = m_connection->lastError();
                return false;
            }
            QSqlDatabase db = m_connection->database();
            if (!LocalSchema::ensure(db, error))
                return false;
            for (const QString &s : schemasql::statements(schemasql::Group::MaintenanceCall, Engine::SQLite)) {
                QSqlQuery q(db);
                if (!q.exec(s)) {
                    *error = s;
                    return false;
                }
            }
            m_db = db;
            return true;
        }
        if (!SharedPostgres::available()) {
            *error = SharedPostgres::missing();
            return false;
        }
        m_pg = std::make_unique<PgScratch>();
        if (!m_pg->create()) {
            *error = m_pg->errorString();
            return false;
        }
        for (auto group : {schemasql::Group::Station, schemasql::Group::MaintenanceCall, schemasql::Group::Operators, schemasql::Group::ErpCopies}) {
            const QString text = dbScript(QStringLiteral("postgresql"), group);
            if (text.isEmpty()) {
                *error = QStringLiteral("db/postgresql/%1 is missing").arg(schemasql::scriptFileName(group));
                return false;
            }
            if (!m_pg->runScript(text)) {
                *error = m_pg->errorString();
                return false;
            }
        }
        m_db = m_pg->database();
        return true;
    }

    QSqlDatabase db() const { return m_db; }
    QString connectionText() const
    {
        return m_pg ? m_pg->connectionText() : QStringLiteral("Provider Name=SQLite;Data Source=%1").arg(m_dir.filePath(QStringLiteral("station.db")));
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Connection> m_connection;
    std::unique_ptr<PgScratch> m_pg;
    QSqlDatabase m_db;
};

} // namespace balvora::test

// Opens the fixture for the current row's engine; a missing PostgreSQL server fails or skips the
// test as BALVORA_REQUIRE_POSTGRES does, any other trouble fails it.
#define BALVORA_OPEN_ENGINE(fixture, engine)                                  \
    do {                                                                      \
        if ((engine) == QLatin1String("postgresql"))                          \
            BALVORA_REQUIRE_POSTGRES();                                       \
        QString why_;                                                         \
        QVERIFY2((fixture).open((engine), &why_), qPrintable(why_));          \
    } while (false)
