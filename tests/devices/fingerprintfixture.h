#pragma once

// A station's local database with operators for the fingerprint tests: a temporary SQLite file
// with the station's own schema, and templates enrolled on libfprint's virtual reader.

#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include "data/connection.h"
#include "data/localschema.h"
#include "devices/fprintengine.h"
#include "devices/virtualfingerreader.h"
#include "support/teststation.h"

#include <memory>

namespace balvora::test {

struct OperatorSeed
{
    QString nome;
    QVariant userId;        // null QVariant: NULL
    QVariant right;         // TEXTENCODEFIR
    QVariant left;          // TEXTENCODEFIR2
    bool enabled = true;
};

inline bool openLocalDatabase(Connection &connection, const QString &folder, QString *error)
{
    connection.setConnectionText(QStringLiteral("Provider Name=SQLite;Data Source=%1/station.db").arg(folder));
    if (!connection.open()) {
        *error = connection.lastError();
        return false;
    }
    QSqlDatabase db = connection.database();
    return LocalSchema::ensure(db, error);
}

inline int insertOperator(QSqlDatabase db, const OperatorSeed &seed)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("insert into usuario (NOME, USERID, TEXTENCODEFIR, TEXTENCODEFIR2, ENABLED) "
                             "values (:NOME, :USERID, :FIR, :FIR2, :ENABLED)"));
    q.bindValue(QStringLiteral(":NOME"), seed.nome);
    q.bindValue(QStringLiteral(":USERID"), seed.userId);
    q.bindValue(QStringLiteral(":FIR"), seed.right);
    q.bindValue(QStringLiteral(":FIR2"), seed.left);
    q.bindValue(QStringLiteral(":ENABLED"), seed.enabled ? 1 : 0);
    if (!q.exec())
        return -1;
    return q.lastInsertId().toInt();
}

// Enrols a finger on the virtual reader (every enrolment stage sees it); empty on failure.
inline QString enrolOnVirtualReader(VirtualFingerReader &reader, const QString &finger, int userId)
{
    QString error;
    auto engine = FprintEngine::create({}, &error);
    if (!engine || engine->open() != FingerprintCode::Ok)
        return {};
    QStringList scans;
    for (int i = 0; i < 5; ++i)   // the virtual reader's number of enrolment stages
        scans << QStringLiteral("SCAN ") + finger;
    reader.send(scans);
    const FingerprintCode code = engine->enrol(userId);
    reader.finish();
    engine->close();
    return code == FingerprintCode::Ok ? engine->enrolledTemplate() : QString();
}

// A station folder for the fingerprint tests: configuration, audit log and scripted operator, the
// local database with the station's schema, and libfprint's virtual reader on a socket of the
// folder.
struct FingerprintStation : TestStation
{
    Connection local{QStringLiteral("UniConnection_Local"), dir.path()};
    std::unique_ptr<VirtualFingerReader> reader;

    // False with the reason.
    bool openLocal(QString *error) { return openLocalDatabase(local, dir.path(), error); }

    // A reader of its own on `socketName` of the folder, in place of the one before.
    void useReader(const QString &socketName)
    {
        reader.reset();
        reader = std::make_unique<VirtualFingerReader>(dir.filePath(socketName));
    }
};

} // namespace balvora::test
