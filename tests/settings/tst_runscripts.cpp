// balvora-admin run-scripts run as plant IT would: the program in a station folder with its
// configuration, its local SQLite database and two scripts in the script folder.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

class TestRunScriptsCommand : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QTemporaryDir &station() { return *m_dir; }
    QString m_scripts;

    bool prepare()
    {
        m_scripts = station().filePath("scripts");
        return QDir().mkpath(m_scripts) && QFile::copy(QStringLiteral(BALVORA_ADMIN), station().filePath("balvora-admin"))
               && writeFile(station().filePath("BalvoraConfig.ini"),
                            QStringLiteral("[BANCO_DADOS]\r\nConnectString_Local=Provider Name=SQLite;Data Source=station.db\r\n"
                                           "Caminho_Script=%1\r\n")
                                .arg(m_scripts)
                                .toUtf8());
    }

    int run(QString *out, QString *err)
    {
        QProcess process;
        process.start(station().filePath("balvora-admin"), {"run-scripts"});
        if (!process.waitForFinished(60000))
            return -1;
        *out = QString::fromUtf8(process.readAllStandardOutput());
        *err = QString::fromUtf8(process.readAllStandardError());
        return process.exitCode();
    }

private Q_SLOTS:
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }

    void twoScriptsThenNone()
    {
        QVERIFY(prepare());
        QVERIFY(writeFile(m_scripts + "/01.sql", "create table t (id integer);\ninsert into t values (1);\n"));
        QVERIFY(writeFile(m_scripts + "/02.sql", "insert into t values (2);\n"));
        QString out, err;
        QCOMPARE(run(&out, &err), 0);
        QVERIFY2(out.contains("01.sql executado") && out.contains("02.sql executado"), qPrintable(out + err));
        QCOMPARE(QDir(m_scripts).entryList({"*.sql"}, QDir::Files), QStringList());
        const QStringList moved = QDir(m_scripts + "/movido").entryList(QDir::Files, QDir::Name);
        QCOMPARE(moved.size(), 2);
        for (const QString &name : moved)
            QVERIFY2(QRegularExpression("^0[12]\\.sql_\\d{8}_\\d{6}(_\\d+)?$").match(name).hasMatch(), qPrintable(name));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "check");
            db.setDatabaseName(station().filePath("station.db"));
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec("select count(*) from t") && q.next());
            QCOMPARE(q.value(0).toInt(), 2);
        }
        QSqlDatabase::removeDatabase("check");
        QCOMPARE(run(&out, &err), 0);
        QVERIFY(out.contains("nenhum script"));
    }

    void failingScriptExitsWithOne()
    {
        QVERIFY(prepare());
        QVERIFY(writeFile(m_scripts + "/bad.sql", "this is not sql;"));
        QString out, err;
        QCOMPARE(run(&out, &err), 1);
        QVERIFY2(err.contains("bad.sql") && err.contains("Falha na operação."), qPrintable(err));
    }
};

QTEST_GUILESS_MAIN(TestRunScriptsCommand)
#include "tst_runscripts.moc"
