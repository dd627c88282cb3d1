// The settings login's check and the password scrambler's key as a setting.
#include "foundation/profilefile.h"
#include "foundation/textutils.h"
#include "settings/passwordscrambler.h"
#include "settings/settingsform.h"
#include "settings/settingslogin.h"
#include "support/teststation.h"

#include <QTest>

using namespace balvora;
using Outcome = SettingsLogin::Outcome;

class TestSettingsLogin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void check_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("message");
        QTest::newRow("both empty: the user first") << "" << "" << int(Outcome::UserMissing) << logintexts::UserRequired;
        QTest::newRow("no password") << "Nerb" << "" << int(Outcome::PasswordMissing) << logintexts::PasswordRequired;
        QTest::newRow("user in another case") << "nerb" << "60718" << int(Outcome::WrongUser) << logintexts::WrongUser;
        QTest::newRow("user with a blank") << "Nerb " << "60718" << int(Outcome::WrongUser) << logintexts::WrongUser;
        QTest::newRow("wrong password") << "Nerb" << "60719" << int(Outcome::WrongPassword) << logintexts::WrongPassword;
        QTest::newRow("accepted") << "Nerb" << "60718" << int(Outcome::Accepted) << "";
    }

    void check()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(int, outcome);
        QFETCH(QString, message);
        balvora::test::TestStation station;
        SettingsLogin login(station.config);
        const SettingsLogin::Result result = login.check(user, password);
        QCOMPARE(int(result.outcome), outcome);
        QCOMPARE(result.message, message);
    }

    void texts()
    {
        QCOMPARE(logintexts::WrongPassword, QStringLiteral("Senha Incorreta!\r\nPermissão de Acesso Negada!"));
        QCOMPARE(logintexts::UserRequired,
                 QStringLiteral("Nome de Usuário é Obrigatório, tente novamente...\r\nPermissão de Acesso Negada"));
    }

    // A change saved to the file counts at the next attempt.
    void readsTheFileAtEachAttempt()
    {
        balvora::test::TestStation station;
        SettingsLogin login(station.config);
        QVERIFY(login.LoginOk("Nerb", "60718").accepted());
        QVERIFY(station.config.writeString("USU_SENHA", "Usu_Config", "Supervisor"));
        QVERIFY(station.config.writeString("USU_SENHA", "Senha_Config", Encripta(QStringLiteral("nova"))));
        QCOMPARE(int(login.LoginOk("Nerb", "60718").outcome), int(Outcome::WrongUser));
        QVERIFY(login.LoginOk("Supervisor", "nova").accepted());
    }

    // The scrambler's key is a setting: with a key of the plant's own, the file's default password
    // is scrambled under it and the login reads it.
    void passwordKeyIsASetting()
    {
        balvora::test::TestStation station;
        QVERIFY(ProfileFile(station.path()).setValue("USU_SENHA", "Chave_Senha", "1234"));
        const QString stored = station.config.readString("USU_SENHA", "Senha_Config", {});
        QCOMPARE(stored, Encripta(QStringLiteral("60718"), 1234));
        QVERIFY(stored != Encripta(QStringLiteral("60718"), PasswordKey));
        const PasswordScrambler scrambler(station.config);
        QVERIFY(scrambler.ok());
        QCOMPARE(scrambler.key(), quint16(1234));
        QVERIFY(SettingsLogin(station.config).LoginOk("Nerb", "60718").accepted());
        // The key the password was scrambled under is recorded beside it.
        QCOMPARE(ProfileFile(station.path()).value("USU_SENHA", "Senha_Config_Chave").value(), "1234");
        // Neither is written to a new file: the file keeps the keys the station always wrote.
        QVERIFY(!ProfileFile(balvora::test::TestStation().config.CreateIniFile()).value("USU_SENHA", "Chave_Senha"));
        QVERIFY(!ProfileFile(balvora::test::TestStation().config.CreateIniFile()).value("USU_SENHA", "Senha_Config_Chave"));
    }

    // A key set or changed on a working station (as the README tells plant IT to) leaves the
    // stored password readable: it is read under the key it was scrambled with. The next save
    // scrambles it under the new key and records that key, and a later change is survived alike.
    void changingTheKeyKeepsTheLogin()
    {
        balvora::test::TestStation station;
        station.config.CreateIniFile();
        QVERIFY(!ProfileFile(station.path()).value("USU_SENHA", "Senha_Config_Chave"));
        QVERIFY(ProfileFile(station.path()).setValue("USU_SENHA", "Chave_Senha", "1234"));
        QVERIFY(SettingsLogin(station.config).LoginOk("Nerb", "60718").accepted());

        SettingsForm form(station.config);
        SettingsForm::Values v = form.load();
        QCOMPARE(v["sEdit10"], "60718");
        v["sEdit10"] = "nova senha";
        const SettingsForm::SaveResult saved = form.save(v);
        QVERIFY(saved.saved());
        QCOMPARE(saved.written, (QStringList{"USU_SENHA/Senha_Config", "USU_SENHA/Senha_Config_Chave"}));
        ProfileFile file(station.path());
        QCOMPARE(file.value("USU_SENHA", "Senha_Config").value(), Encripta(QStringLiteral("nova senha"), 1234));
        QCOMPARE(file.value("USU_SENHA", "Senha_Config_Chave").value(), "1234");
        QVERIFY(SettingsLogin(station.config).LoginOk("Nerb", "nova senha").accepted());

        QVERIFY(file.setValue("USU_SENHA", "Chave_Senha", "777"));
        QVERIFY(SettingsLogin(station.config).LoginOk("Nerb", "nova senha").accepted());
        QVERIFY(!SettingsLogin(station.config).LoginOk("Nerb", "60718").accepted());
        // Back to the built-in key: the record follows, so the password still reads.
        QVERIFY(file.setValue("USU_SENHA", "Chave_Senha", QString::number(PasswordKey)));
        v = form.load();
        v["sEdit10"] = "terceira";
        QVERIFY(form.save(v).saved());
        QCOMPARE(file.value("USU_SENHA", "Senha_Config_Chave").value(), QString::number(PasswordKey));
        QVERIFY(SettingsLogin(station.config).LoginOk("Nerb", "terceira").accepted());
    }

    // An invalid record is refused like an invalid key: nothing is guessed.
    void invalidRecordRefusesTheLogin()
    {
        balvora::test::TestStation station;
        station.config.CreateIniFile();
        QVERIFY(ProfileFile(station.path()).setValue("USU_SENHA", "Senha_Config_Chave", "chave"));
        const SettingsLogin::Result result = SettingsLogin(station.config).LoginOk("Nerb", "60718");
        QCOMPARE(int(result.outcome), int(Outcome::InvalidSetting));
        QVERIFY(result.message.contains("Senha_Config_Chave"));
    }

    void invalidKeyRefusesTheLogin_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("out of range") << "70000";
        QTest::newRow("not a number") << "abc";
        QTest::newRow("negative") << "-1";
    }

    void invalidKeyRefusesTheLogin()
    {
        QFETCH(QString, key);
        balvora::test::TestStation station;
        station.config.CreateIniFile();
        QVERIFY(ProfileFile(station.path()).setValue("USU_SENHA", "Chave_Senha", key));
        const SettingsLogin::Result result = SettingsLogin(station.config).LoginOk("Nerb", "60718");
        QCOMPARE(int(result.outcome), int(Outcome::InvalidSetting));
        QVERIFY(result.message.contains("Chave_Senha"));
        QVERIFY(result.message.contains(station.path()));
    }

    // Without a readable password there is no fallback password that would open the settings.
    void unreadablePasswordIsRefused()
    {
        balvora::test::UnwritableStation station;
        QCOMPARE(int(SettingsLogin(station.config).LoginOk("0", "60718").outcome), int(Outcome::WrongPassword));
        QCOMPARE(int(SettingsLogin(station.config).LoginOk("0", "").outcome), int(Outcome::WrongPassword));
    }
};

QTEST_GUILESS_MAIN(TestSettingsLogin)
#include "tst_settingslogin.moc"
