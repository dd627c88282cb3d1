// Passwords in connection texts, every spelling of them: hidden by the settings screen's mask, by
// the log filter and in every error text; and a masked password never sent to another server than
// the one it was stored for, against a stand-in PostgreSQL server that records what a client sends.
#include "data/connection.h"
#include "data/connectiontext.h"
#include "foundation/configrule.h"
#include "foundation/profilefile.h"
#include "foundation/secrettext.h"
#include "foundation/stationconfig.h"
#include "settings/connectionmask.h"
#include "settings/settingsform.h"
#include "support/pgpasswordstandin.h"
#include "support/teststation.h"

#include <QFile>
#include <QTcpServer>
#include <QTest>

using namespace balvora;

namespace {

QStringList captured;
QtMessageHandler testHandler = nullptr;

void capture(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    captured.append(message);
    if (testHandler)
        testHandler(type, context, message);
}

// A port on 127.0.0.1 where nothing listens: a connection is refused at once.
int closedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return server.serverPort();
}

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestConnectionSecrets : public QObject
{
    Q_OBJECT

    balvora::test::PgPasswordStandIn standIn;

private Q_SLOTS:
    void initTestCase()
    {
        // Our capture stands where the program's output would be; the station's filter goes in
        // front of it, as each program installs it in front of Qt's own output.
        testHandler = qInstallMessageHandler(capture);
        secrettext::installLogFilter();
        QVERIFY(standIn.listening());
    }

    void everySpellingIsHidden_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("secret");
        QTest::addColumn<QString>("password");   // as the parser reads it; empty: the text cannot be used
        const QString pg = QStringLiteral("Provider Name=PostgreSQL;Data Source=127.0.0.1;Port=%1;Initial Catalog=erp;User ID=balvora;")
                               .arg(standIn.port());
        const QString sqlServer = QStringLiteral("Provider Name=SQL Server;Data Source=127.0.0.1;Port=%1;Initial Catalog=erp;User ID=sa;")
                                      .arg(closedPort());
        QTest::newRow("Password") << pg + "Password=S3nhaERP" << "S3nhaERP" << "S3nhaERP";
        QTest::newRow("PASSWORD") << pg + "PASSWORD=S3nhaERP" << "S3nhaERP" << "S3nhaERP";
        QTest::newRow("pwd") << pg + "pwd=S3nhaERP" << "S3nhaERP" << "S3nhaERP";
        QTest::newRow("Pwd, SQL Server") << sqlServer + "Pwd=S3nhaERP" << "S3nhaERP" << "S3nhaERP";
        QTest::newRow("PWD first, blanks around") << " PWD = S3nhaERP ;" + pg << "S3nhaERP" << "S3nhaERP";
        QTest::newRow("double quotes holding a semicolon") << pg + "Password=\"S3nha;ERP\"" << "S3nha" << "S3nha;ERP";
        QTest::newRow("single quotes, a doubled one inside") << pg + "Pwd='S3nha''ERP'" << "S3nha" << "S3nha'ERP";
        QTest::newRow("password before the user") << "Provider Name=PostgreSQL;Password=S3nhaERP;Data Source=127.0.0.1;Port="
                                                         + QString::number(standIn.port()) + ";User ID=u"
                                                  << "S3nhaERP" << "S3nhaERP";
        QTest::newRow("quote never closed") << pg + "Password=\"S3nhaERP" << "S3nhaERP" << "";
        QTest::newRow("a broken part before it") << "Provider Name=PostgreSQL;lixo;Pwd=S3nhaERP" << "S3nhaERP" << "";
    }

    void everySpellingIsHidden()
    {
        QFETCH(QString, text);
        QFETCH(QString, secret);
        QFETCH(QString, password);

        // The parser takes every spelling as the password.
        QString parseError;
        const std::optional<ConnectionText> parsed = ConnectionText::parse(text, &parseError);
        QCOMPARE(parsed ? parsed->password : QString(), password);
        QVERIFY2(!parseError.contains(secret), qPrintable(parseError));

        // The settings screen's mask.
        const QString masked = connectionmask::masked(text);
        QVERIFY2(!masked.contains(secret) && masked.contains(secrettext::Mask), qPrintable(masked));
        QVERIFY(connectionmask::showsMask(masked));

        // The log: a line quoting the whole text.
        captured.clear();
        qWarning().noquote() << "connecting with" << text;
        QCOMPARE(captured.size(), 1);
        QVERIFY2(!captured.first().contains(secret) && captured.first().contains(secrettext::Mask), qPrintable(captured.first()));

        // The error texts: the connection's own (the stand-in quotes the password it received back
        // in its refusal), what it logs, and the refusal of an invalid configuration value.
        captured.clear();
        const int before = standIn.passwords().size();
        Connection connection(QStringLiteral("UniConnection_Remoto"), QDir::tempPath());
        connection.setLoginTimeout(2);
        connection.setConnectionText(text);
        QVERIFY(!connection.open());
        QVERIFY2(!connection.lastError().contains(secret), qPrintable(connection.lastError()));
        for (const QString &line : std::as_const(captured))
            QVERIFY2(!line.contains(secret), qPrintable(line));
        if (parsed && parsed->engine == Engine::PostgreSQL) {
            // The stand-in did receive it, and did send it back: the error text had it to leak.
            QCOMPARE(standIn.passwords().mid(before), QStringList{password});
            QVERIFY2(connection.lastError().contains(QString::fromLatin1(balvora::test::PgPasswordStandIn::refusalText())),
                     qPrintable(connection.lastError()));
        }
        const ConfigRefusal refusal{QStringLiteral("BANCO_DADOS"), QStringLiteral("ConnectString_Remoto"), text,
                                    QStringLiteral("BalvoraConfig.ini"),
                                    StationConfig::rule(QStringLiteral("BANCO_DADOS"), QStringLiteral("ConnectString_Remoto"))};
        QVERIFY(!refusal.message().contains(secret));
    }

    // The ODBC text the station builds for SQL Server, should a driver ever quote it.
    void odbcTextIsHidden()
    {
        const QString odbc = QStringLiteral("DRIVER={FreeTDS};SERVER=erp;PORT=1433;DATABASE={erp};UID={sa};PWD={S3nha;ERP}};x};");
        const QString shown = secrettext::redacted(odbc);
        QVERIFY2(!shown.contains("S3nha") && !shown.contains("x}"), qPrintable(shown));
        QVERIFY(shown.startsWith("DRIVER={FreeTDS};SERVER=erp;PORT=1433;DATABASE={erp};UID={sa};PWD="));
        // Words that only contain a key name are not touched.
        QCOMPARE(secrettext::redacted(QStringLiteral("NoPassword=1;Pwdx=2")), QStringLiteral("NoPassword=1;Pwdx=2"));
    }

    // Changing where the ERP connection goes while its password still shows the mask is refused,
    // whatever part names the other server; the stand-in, where the new text points, never hears
    // from the station. The connection that follows (start-up, reconnect, resend) uses the file.
    void maskedPasswordStaysWithItsServer_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("named");
        const QString port = QString::number(standIn.port());
        QTest::newRow("host and port") << "Data Source=erp.plant;Port=5432" << "Data Source=127.0.0.1;Port=" + port << "Data Source";
        QTest::newRow("port only") << "Data Source=127.0.0.1;Port=5432" << "Data Source=127.0.0.1;Port=" + port << "Port";
        QTest::newRow("host only, same port") << "Data Source=localhost;Port=" + port << "Data Source=127.0.0.1;Port=" + port << "Data Source";
        QTest::newRow("another database") << "Data Source=127.0.0.1;Port=" + port + ";Initial Catalog=erp" << "Data Source=127.0.0.1;Port=" + port + ";Initial Catalog=outra" << "Initial Catalog";
        QTest::newRow("another user") << "Data Source=127.0.0.1;Port=" + port + ";User ID=balvora" << "Data Source=127.0.0.1;Port=" + port + ";User ID=sa" << "User ID";
        QTest::newRow("another provider") << "Data Source=127.0.0.1;Port=" + port << "Data Source=127.0.0.1;Port=" + port << "Provider Name";
    }

    void maskedPasswordStaysWithItsServer()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, named);
        balvora::test::TestStation station;
        const QString provider = QStringLiteral("Provider Name=PostgreSQL;");
        const QString storedProvider = named == QLatin1String("Provider Name") ? QStringLiteral("Provider Name=SQL Server;") : provider;
        const QString stored = storedProvider + from + QStringLiteral(";Password=Armazenada1");
        QVERIFY(station.config.writeString("BANCO_DADOS", "ConnectString_Remoto", stored));
        SettingsForm form(station.config);
        SettingsForm::Values v = form.load();
        QCOMPARE(v["sEdit2"], storedProvider + from + ";Password=********");
        const QByteArray before = bytesOf(station.path());
        const int heard = standIn.connections();

        v["sEdit2"] = provider + to + ";Password=********";
        const SettingsForm::SaveResult refused = form.save(v);
        QVERIFY(!refused.saved());
        QCOMPARE(refused.refusal->field->control, "sEdit2");
        QVERIFY2(refused.refusal->message.contains("\"" + named + "\"") && refused.refusal->message.contains("Digite a senha novamente")
                     && refused.refusal->message.contains("Connection String Banco Nerb (Remoto):"),
                 qPrintable(refused.refusal->message));
        QCOMPARE(bytesOf(station.path()), before);

        // What the station connects with next comes from the file: not the stand-in.
        Connection next(QStringLiteral("UniConnection_Remoto"), station.dir.path());
        next.setLoginTimeout(2);
        next.setConnectionText(station.config.readString("BANCO_DADOS", "ConnectString_Remoto", {}));
        QCOMPARE(next.connectionText(), stored);
        QCOMPARE(standIn.connections(), heard);
        QVERIFY(!standIn.passwords().contains("Armazenada1"));
    }

    // The password typed again for the new server is saved and is what that server receives; the
    // stored one is never sent there.
    void typedPasswordGoesToTheNewServer()
    {
        balvora::test::TestStation station;
        QVERIFY(station.config.writeString("BANCO_DADOS", "ConnectString_Remoto",
                                           QStringLiteral("Provider Name=PostgreSQL;Data Source=127.0.0.1;Port=%1;User ID=u;Password=Armazenada1")
                                               .arg(closedPort())));
        SettingsForm form(station.config);
        SettingsForm::Values v = form.load();
        const QString moved = QStringLiteral("Provider Name=PostgreSQL;Data Source=127.0.0.1;Port=%1;User ID=u;Password=Digitada2").arg(standIn.port());
        v["sEdit2"] = moved;
        QVERIFY(form.save(v).saved());
        QCOMPARE(station.config.readString("BANCO_DADOS", "ConnectString_Remoto", {}), moved);
        Connection next(QStringLiteral("UniConnection_Remoto"), station.dir.path());
        next.setLoginTimeout(2);
        next.setConnectionText(station.config.readString("BANCO_DADOS", "ConnectString_Remoto", {}));
        const int before = standIn.passwords().size();
        QVERIFY(!next.open());
        QCOMPARE(standIn.passwords().mid(before), QStringList{"Digitada2"});
        QVERIFY(!standIn.passwords().contains("Armazenada1"));
    }

    // Edits that keep the connection (another option, the parts reordered, the same provider
    // spelled otherwise) keep the stored password behind the mask.
    void sameConnectionKeepsTheMaskedPassword()
    {
        balvora::test::TestStation station;
        QVERIFY(station.config.writeString("LABORATORIO", "ConnectString_Laboratorio",
                                           "Provider Name=PostgreSQL;Data Source=lab;Port=5432;User ID=u;Pwd=\"p;w\""));
        SettingsForm form(station.config);
        SettingsForm::Values v = form.load();
        QCOMPARE(v["sEdit11"], "Provider Name=PostgreSQL;Data Source=lab;Port=5432;User ID=u;Pwd=********");
        v["sEdit11"] = "Provider=postgres;User ID=u;Data Source=lab;Port=5432;Pwd=********";
        QVERIFY(form.save(v).saved());
        QCOMPARE(ProfileFile(station.path()).value("LABORATORIO", "ConnectString_Laboratorio").value(),
                 "Provider=postgres;User ID=u;Data Source=lab;Port=5432;Pwd=\"p;w\"");
    }

    // Every connection text of the screen is guarded alike.
    void everyConnectionField_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::newRow("local") << "sEdit1" << "BANCO_DADOS" << "ConnectString_Local";
        QTest::newRow("remote") << "sEdit2" << "BANCO_DADOS" << "ConnectString_Remoto";
        QTest::newRow("laboratory") << "sEdit11" << "LABORATORIO" << "ConnectString_Laboratorio";
    }

    void everyConnectionField()
    {
        QFETCH(QString, control);
        QFETCH(QString, section);
        QFETCH(QString, key);
        balvora::test::TestStation station;
        SettingsForm form(station.config);
        SettingsForm::Values v = form.load();
        const QByteArray before = bytesOf(station.path());
        // The default text names the host "localhost\SQLEXPRESS".
        QVERIFY(v[control].contains("Data Source=localhost\\SQLEXPRESS;"));
        v[control].replace("Data Source=localhost\\SQLEXPRESS;", "Data Source=outro-servidor;");
        const SettingsForm::SaveResult refused = form.save(v);
        QVERIFY(!refused.saved());
        QCOMPARE(refused.refusal->field->control, control);
        QCOMPARE(bytesOf(station.path()), before);
        QCOMPARE(station.config.readString(section, key, {}), StationConfig::defaultConnectionText());
    }
};

QTEST_GUILESS_MAIN(TestConnectionSecrets)
#include "tst_connectionsecrets.moc"
