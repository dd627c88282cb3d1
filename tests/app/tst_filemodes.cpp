// The files the station and balvora-admin write hold the databases' passwords, the operators'
// fingerprint templates and the audit trail: under a permissive umask (022) every file they
// create is closed to other users (0640 or tighter), an older one they own is tightened at start,
// and a mode someone set stricter is never loosened. Also `balvora-admin set-password`.
#include "data/connection.h"
#include "foundation/auditlog.h"
#include "foundation/stationconfig.h"
#include "settings/settingslogin.h"
#include "support/scripteddialogs.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace balvora;

namespace {

int modeOf(const QString &path)
{
    struct stat st = {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

bool writeFile(const QString &path, const QByteArray &bytes, int mode)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && (f.close(), true)
           && ::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0;
}

int keyCount(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    int keys = 0;
    for (const QByteArray &line : file.readAll().split('\n'))
        keys += line.contains('=') ? 1 : 0;
    return keys;
}

const QByteArray SqliteStation = "[BANCO_DADOS]\r\nConnectString_Local=Provider Name=SQLite;Data Source=station.db\r\nConexao_Remota=0\r\n";

} // namespace

class TestFileModes : public QObject
{
    Q_OBJECT

    QTemporaryDir runtime;   // the single-instance guard's lock and socket
    mode_t previousUmask = 0;

    struct Station
    {
        QTemporaryDir folder;
        QProcess process;
        QByteArray output;
        QString file(const QString &name) const { return folder.filePath(name); }
    };

    // Starts the station (copied into the folder, as installed) and returns once `ready` holds.
    bool startStation(Station &s, const std::function<bool()> &ready)
    {
        if (!QFile::copy(QStringLiteral(BALVORA_PROGRAM), s.file("balvora")))
            return false;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), runtime.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("balvora.*.info=true"));
        s.process.setProcessEnvironment(env);
        s.process.setProcessChannelMode(QProcess::MergedChannels);
        s.process.start(s.file("balvora"), {QStringLiteral("ns")});
        if (!s.process.waitForStarted())
            return false;
        QDeadlineTimer deadline(20000);
        while (!ready() && !deadline.hasExpired()) {
            s.process.waitForReadyRead(50);
            s.output += s.process.readAll();
        }
        return ready();
    }

    static void stop(Station &s)
    {
        s.process.kill();
        s.process.waitForFinished(10000);
    }

    // balvora-admin copied beside the station's files, as installed, with `input` on its
    // standard input.
    static int admin(const QString &folder, const QStringList &arguments, const QByteArray &input = {}, QByteArray *err = nullptr)
    {
        const QString program = QDir(folder).filePath(QStringLiteral("balvora-admin"));
        if (!QFile::exists(program) && !QFile::copy(QStringLiteral(BALVORA_ADMIN), program))
            return -1;
        QProcess p;
        p.start(program, arguments);
        if (!p.waitForStarted())
            return -1;
        p.write(input);
        p.closeWriteChannel();
        if (!p.waitForFinished(30000)) {
            p.kill();
            p.waitForFinished();
            return -1;
        }
        if (err)
            *err = p.readAllStandardError();
        return p.exitCode();
    }

    // Every file under `folder` but the programs: none open to others or to the group's writes.
    static QStringList openFiles(const QString &folder)
    {
        QStringList open;
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString name = QFileInfo(path).fileName();
            if (name == QLatin1String("balvora") || name == QLatin1String("balvora-admin"))
                continue;
            if (modeOf(path) & 027)
                open.append(QStringLiteral("%1 %2").arg(name).arg(modeOf(path), 4, 8, QLatin1Char('0')));
        }
        return open;
    }

private Q_SLOTS:
    void init()
    {
        previousUmask = ::umask(022);
    }

    void cleanup()
    {
        ::umask(previousUmask);
    }

    // The first start in an empty folder writes the configuration with every default (the
    // database passwords among them); the default SQL Server is not there, so the station stops at
    // its message, which is as far as this start needs to go.
    void firstStartWritesAPrivateConfiguration()
    {
        Station s;
        const QString ini = s.file(StationConfig::fileName());
        QVERIFY2(startStation(s, [&] { return keyCount(ini) == 210; }), s.output.constData());
        QCOMPARE(modeOf(ini), 0640);
        QCOMPARE(openFiles(s.folder.path()), QStringList());
        stop(s);
    }

    // The embedded station creates its database (fingerprint templates) with its -wal and -shm:
    // all private. The configuration the technician wrote 0600 stays 0600.
    void firstStartWithTheEmbeddedDatabase()
    {
        Station s;
        QVERIFY(writeFile(s.file(StationConfig::fileName()), SqliteStation, 0600));
        QVERIFY2(startStation(s, [&] { return s.output.contains("main menu shown"); }), s.output.constData());
        for (const char *name : {"station.db", "station.db-wal", "station.db-shm"}) {
            QVERIFY2(QFile::exists(s.file(QLatin1String(name))), name);
            QCOMPARE(modeOf(s.file(QLatin1String(name))), 0640);
        }
        QCOMPARE(modeOf(s.file(StationConfig::fileName())), 0600);
        QCOMPARE(openFiles(s.folder.path()), QStringList());
        stop(s);
    }

    // Files of an older version, written 0644: the station closes them at start. A stricter mode
    // is kept, and a file that is not the station's is left alone.
    void olderFilesAreTightenedAtStart()
    {
        Station s;
        QVERIFY(writeFile(s.file(StationConfig::fileName()), SqliteStation, 0644));
        QVERIFY(writeFile(s.file("station.db"), {}, 0664));
        QVERIFY(writeFile(s.file("ORVLog012026.log"), ".LOG\r\n", 0644));
        QVERIFY(writeFile(s.file("ORVLog022026.log"), ".LOG\r\n", 0600));
        QVERIFY(writeFile(s.file("leia-me.txt"), "x", 0644));
        QVERIFY2(startStation(s, [&] { return s.output.contains("main menu shown"); }), s.output.constData());
        QCOMPARE(modeOf(s.file(StationConfig::fileName())), 0640);
        QCOMPARE(modeOf(s.file("station.db")), 0640);
        QCOMPARE(modeOf(s.file("ORVLog012026.log")), 0640);
        QCOMPARE(modeOf(s.file("ORVLog022026.log")), 0600);
        QCOMPARE(modeOf(s.file("leia-me.txt")), 0644);
        stop(s);
    }

    // What balvora-admin creates: the configuration (set-password in an empty folder), the audit
    // log (a refused value is logged) and the local database (run-scripts).
    void adminCreatesPrivateFiles()
    {
        QTemporaryDir folder;
        QByteArray err;
        QCOMPARE(admin(folder.path(), {QStringLiteral("set-password")}, "segredo\n", &err), 0);
        QCOMPARE(modeOf(folder.filePath(StationConfig::fileName())), 0640);

        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("scripts")));
        QVERIFY(writeFile(folder.filePath("scripts/001.sql"), "create table t_modes (x integer);\n", 0644));
        {
            // The local database and the script folder as a technician sets them, and a count of
            // scale readings the station refuses.
            test::ScriptedDialogs dialogs;
            AuditLog log(folder.path() + QStringLiteral("/nowhere"), dialogs);
            StationConfig config(folder.path(), dialogs, log);
            QVERIFY(config.writeString("BANCO_DADOS", "ConnectString_Local", "Provider Name=SQLite;Data Source=station.db"));
            QVERIFY(config.writeString("BANCO_DADOS", "Caminho_Script", folder.filePath("scripts")));
            QVERIFY(config.writeString("BALANCA", "Num_Leitura", "abc"));
        }
        QVERIFY(QDir(folder.path()).entryList({QStringLiteral("ORVLog*.log")}).isEmpty());
        QCOMPARE(admin(folder.path(), {QStringLiteral("scale-test")}, {}, &err), 1);
        QVERIFY2(err.contains("Num_Leitura"), err.constData());
        QCOMPARE(admin(folder.path(), {QStringLiteral("run-scripts")}, {}, &err), 0);
        QCOMPARE(modeOf(folder.filePath("station.db")), 0640);
        const QStringList logs = QDir(folder.path()).entryList({QStringLiteral("ORVLog*.log")});
        QCOMPARE(logs.size(), 1);
        QCOMPARE(modeOf(folder.filePath(logs.first())), 0640);
        // The script file the test wrote 0644 was moved by the command, not created by it.
        const QStringList open = openFiles(folder.path());
        QVERIFY2(open.size() == 1 && open.first().startsWith("001.sql_"), qPrintable(open.join(", ")));
    }

    // The writers themselves, in this process: the configuration, the audit log and an SQLite
    // database each created private.
    void writersCreatePrivateFiles()
    {
        QTemporaryDir folder;
        test::ScriptedDialogs dialogs;
        AuditLog log(folder.path(), dialogs);
        StationConfig config(folder.path(), dialogs, log);
        config.CreateIniFile();
        log.error(QStringLiteral("teste"), QStringLiteral("teste"));
        Connection local(QStringLiteral("UniConnection_Local"), folder.path());
        local.setConnectionText(QStringLiteral("Provider Name=SQLite;Data Source=station.db"));
        QVERIFY(local.open());
        QSqlQuery q(local.database());
        QVERIFY(q.exec(QStringLiteral("PRAGMA journal_mode=WAL")));
        QVERIFY(q.exec(QStringLiteral("create table t (x integer)")));
        QVERIFY(QFile::exists(folder.filePath("station.db-wal")));
        QCOMPARE(openFiles(folder.path()), QStringList());
        QCOMPARE(modeOf(config.filePath()), 0640);
        q.finish();
        local.close();
    }

    // set-password takes the password from standard input only: never from the arguments, never
    // empty or blanks alone; what it stores opens the settings and is not in the file in clear.
    void setPassword()
    {
        QTemporaryDir folder;
        const QString ini = folder.filePath(StationConfig::fileName());
        QByteArray err;
        QCOMPARE(admin(folder.path(), {QStringLiteral("set-password"), QStringLiteral("segredo")}, {}, &err), 2);
        QVERIFY(!QFile::exists(ini));
        QCOMPARE(admin(folder.path(), {QStringLiteral("set-password")}, "   \n", &err), 1);
        QCOMPARE(admin(folder.path(), {QStringLiteral("set-password")}, "", &err), 1);
        test::ScriptedDialogs dialogs;
        AuditLog log(folder.path(), dialogs);
        StationConfig config(folder.path(), dialogs, log);
        QVERIFY(SettingsLogin(config).LoginOk("Nerb", "60718").accepted());

        QCOMPARE(admin(folder.path(), {QStringLiteral("set-password")}, "Nova Senha 1\r\n", &err), 0);
        QVERIFY(SettingsLogin(config).LoginOk("Nerb", "Nova Senha 1").accepted());
        QVERIFY(!SettingsLogin(config).LoginOk("Nerb", "60718").accepted());
        QFile file(ini);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains("Nova Senha"));
        file.close();

        // Under a key of the plant's own, set after the password was stored: the new password is
        // scrambled under it and recorded, and the login reads it.
        QVERIFY(config.writeString("USU_SENHA", "Chave_Senha", "4321"));
        QCOMPARE(admin(folder.path(), {QStringLiteral("set-password")}, "outra\n", &err), 0);
        QCOMPARE(config.readString("USU_SENHA", "Senha_Config_Chave", {}), "4321");
        QVERIFY(SettingsLogin(config).LoginOk("Nerb", "outra").accepted());
    }
};

QTEST_GUILESS_MAIN(TestFileModes)
#include "tst_filemodes.moc"
