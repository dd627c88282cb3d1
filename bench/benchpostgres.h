#pragma once

#include "data/connection.h"
#include "data/schemasql.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

// A scratch database with the station's tables on the PostgreSQL test server
// (BALVORA_TEST_PG_HOST/PORT/USER, as exported by tools/test-services), dropped again at the end:
// the ERP of the benchmarks that need one.
class BenchPostgres
{
public:
    explicit BenchPostgres(const QString &prefix)
        : m_host(qEnvironmentVariable("BALVORA_TEST_PG_HOST", QStringLiteral("127.0.0.1")))
        , m_port(qEnvironmentVariable("BALVORA_TEST_PG_PORT"))
        , m_user(qEnvironmentVariable("BALVORA_TEST_PG_USER", QStringLiteral("postgres")))
        , m_database(QStringLiteral("%1_%2").arg(prefix).arg(QCoreApplication::applicationPid()))
        , m_admin(QStringLiteral("bench-admin"), m_dir.path())
    {
    }

    ~BenchPostgres()
    {
        if (!m_created)
            return;
        QSqlQuery drop(m_admin.database());
        if (!drop.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_database)))
            QTextStream(stdout) << "the scratch database " << m_database << " could not be dropped: " << drop.lastError().text() << "\n";
    }

    // False (after saying why on `out`) when no server was given.
    bool create(QTextStream &out)
    {
        if (m_port.isEmpty()) {
            out << "no PostgreSQL server for the ERP: run `tools/test-services start DIR` and export DIR/env "
                   "(BALVORA_TEST_PG_PORT unset); nothing measured\n";
            return false;
        }
        m_admin.setConnectionText(text(QStringLiteral("postgres")));
        if (!m_admin.open())
            qFatal("%s", qPrintable(m_admin.lastError()));
        QSqlQuery(m_admin.database()).exec(QStringLiteral("CREATE DATABASE %1").arg(m_database));
        m_created = true;
        balvora::Connection setup(QStringLiteral("bench-setup"), m_dir.path());
        setup.setConnectionText(text());
        if (!setup.open())
            qFatal("%s", qPrintable(setup.lastError()));
        for (const QString &s : balvora::schemasql::statements(balvora::schemasql::Group::Station, balvora::Engine::PostgreSQL)) {
            QSqlQuery q(setup.database());
            if (!q.exec(s))
                qFatal("%s: %s", qPrintable(s), qPrintable(q.lastError().text()));
        }
        return true;
    }

    // The connection text of the scratch database (or of another one on the same server).
    QString text(const QString &database = QString()) const
    {
        return QStringLiteral("Provider Name=PostgreSQL;Data Source=%1;Port=%2;Initial Catalog=%3;User ID=%4;Password=")
            .arg(m_host, m_port, database.isEmpty() ? m_database : database, m_user);
    }
    const QString &name() const { return m_database; }

private:
    QString m_host;
    QString m_port;
    QString m_user;
    QString m_database;
    QTemporaryDir m_dir;
    balvora::Connection m_admin;
    bool m_created = false;
};
