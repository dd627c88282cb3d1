// The settings screen's values without its widgets: loading, checking every field before
// anything is written, writing only what changed, and the masked secrets.
#include "foundation/profilefile.h"
#include "foundation/textutils.h"
#include "settings/connectionmask.h"
#include "settings/settingsform.h"
#include "support/teststation.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace balvora;

namespace {

// An unreadable or missing file gives an empty array, the same as an empty file.
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Each test builds its own TestStation and a SettingsForm over its configuration. load() returns a
// map of control name to shown text, and save() takes that map back. It returns the keys written
// as SECTION/Key, or a refusal with its message and, for a field error, the field.
class TestSettingsForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // One entry is expected for each field in SettingsForm::fields(), so a field added to the list
    // without being loaded fails here.
    void loadsEveryControl()
    {
        balvora::test::TestStation station;
        SettingsForm form(station.config);
        const SettingsForm::Values v = form.load();
        QCOMPARE(v.size(), SettingsForm::fields().size());
        QCOMPARE(v["sEdit3"], "3");
        // Weights are shown with a comma and exactly two decimals.
        QCOMPARE(v["sCurrencyEdit1"], "5,00");
        QCOMPARE(v["sCurrencyEdit5"], "1,00");
        QCOMPARE(v["sEdit4"], "ZQ");
        QCOMPARE(v["sEdit9"], "Nerb");
        QCOMPARE(v["sEdit10"], "60718");
        // A radio group's value is the index of its choice, as text.
        QCOMPARE(v["sRadioGroup4"], "0");
        QCOMPARE(v["sCheckBox1"], "1");
        // The default "\\.\COM1" is none of the list's choices on Windows; elsewhere the device
        // configured is offered as it stands.
#ifdef _WIN32
        QCOMPARE(v["sComboBox1"], "");
#else
        // In C++ source the expected text is \\.\COM1.
        QCOMPARE(v["sComboBox1"], "\\\\.\\COM1");
#endif
        // The password part is replaced by eight asterisks and the stored digits never appear.
        QVERIFY(v["sEdit1"].endsWith("Password=********"));
        QVERIFY(!v["sEdit1"].contains("8207916"));
    }

    // Opening and saving without changes writes nothing.
    void unchangedWritesNothing()
    {
        balvora::test::TestStation station;
        SettingsForm form(station.config);
        const SettingsForm::Values v = form.load();
        // CreateIniFile() is used here for the path it returns; the snapshot is then compared with
        // the file at station.path().
        const QByteArray before = bytesOf(station.config.CreateIniFile());
        const SettingsForm::SaveResult result = form.save(v);
        QVERIFY2(result.saved(), qPrintable(result.refusal->message));
        QCOMPARE(result.written, QStringList());
        QCOMPARE(bytesOf(station.path()), before);
    }

    void writesOnlyWhatChanged()
    {
        balvora::test::TestStation station;
        SettingsForm form(station.config);
        SettingsForm::Values v = form.load();
        v["sEdit4"] = "K7";
        v["sCurrencyEdit7"] = "3";
        // 5 and 5,00 are equal as numbers, so this key is left out of the written list.
        v["sCurrencyEdit1"] = "5";          // the same weight by value: not written
        v["sComboBox2"] = "COM3";
        v["sRadioGroup4"] = "2";
        v["sEdit10"] = "segredo";
        const SettingsForm::SaveResult result = form.save(v);
        QVERIFY2(result.saved(), qPrintable(result.refusal ? result.refusal->message : QString()));
        // The comparison includes order: the list runs by section and key, not in the order the
        // edits were made.
        QCOMPARE(result.written, (QStringList{"BALANCA/Precisao", "IMPRESSAO/PortName", "IMPRESSAO/Qtd_Etiquetas_Perdas",
                                              "MAQUINA/ID_MAQUINA", "USU_SENHA/Senha_Config"}));
        ProfileFile file(station.path());
        QCOMPARE(file.value("MAQUINA", "ID_MAQUINA").value(), "K7");
        QCOMPARE(file.value("IMPRESSAO", "Qtd_Etiquetas_Perdas").value(), "3");
        // The label count beside the edited loss-label count is untouched.
        QCOMPARE(file.value("IMPRESSAO", "Qtd_Etiquetas").value(), "1");
        QCOMPARE(file.value("IMPRESSAO", "PortName").value(), "COM3");
        // Only the printer's port changed; the scale's port keeps its stored value.
        QCOMPARE(file.value("BALANCA", "PortName").value(), "\\\\.\\COM1");
        // The password is stored scrambled, never in the clear.
        QCOMPARE(file.value("USU_SENHA", "Senha_Config").value(), Encripta(QStringLiteral("segredo")));
        // Checks the raw bytes, so the clear text is not anywhere in the file.
        QVERIFY(!bytesOf(station.path()).contains("segredo"));
    }

    // Every field is checked before anything is written: a bad "Nº Leitura" after a changed
    // connection text leaves the whole file as it was, and the message names the field.
    void badEntryWritesNothing_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("named");
        QTest::newRow("Nº Leitura not a number") << "sEdit3" << "abc" << "Nº Leitura:";
        // An out-of-range count gives the same refusal as a non-number.
        QTest::newRow("Nº Leitura out of range") << "sEdit3" << "51" << "Nº Leitura:";
        QTest::newRow("Nº Leitura empty") << "sEdit3" << "" << "Nº Leitura:";
        // 0 copies is a label without a copy count, printed once; above 99 is refused.
        QTest::newRow("label copies over 99") << "sCurrencyEdit4" << "100" << "Quantidade Etiquetas Apontamento:";
        // Three letters are refused where the two-character K7 and ZQ are accepted.
        QTest::newRow("station of three letters") << "sEdit4" << "ABC" << "ID Máquina:";
        QTest::newRow("branch with a blank") << "sEdit8" << "0 " << "Filial:";
        QTest::newRow("deviation over 100") << "sCurrencyEdit5" << "101" << "Desvio Padrão:";
        // -1 means no radio choice is selected.
        QTest::newRow("no precision chosen") << "sRadioGroup4" << "-1" << "Precisão";
        QTest::newRow("empty settings user") << "sEdit9" << "" << "Usuário:";
        QTest::newRow("empty settings password") << "sEdit10" << "" << "Senha:";
        // A value made only of blanks and tabs is refused like an empty one.
        QTest::newRow("settings user of blanks") << "sEdit9" << "   " << "Usuário:";
        QTest::newRow("settings password of blanks") << "sEdit10" << " \t " << "Senha:";
    }

    // The connection text and the station code are changed first, so the save has valid changes to
    // write. The unchanged bytes then show that a single bad field stops all of them. For the
    // sEdit4 row the bad value replaces K7.
    void badEntryWritesNothing()
    {
        QFETCH(QString, control);
        QFETCH(QString, value);
        QFETCH(QString, named);
        balvora::test::TestStation station;
        SettingsForm form(station.config);
        SettingsForm::Values v = form.load();
        const QByteArray before = bytesOf(station.config.CreateIniFile());
        v["sEdit2"] = "Provider Name=SQLite;Data Source=outro.db";
        v["sEdit4"] = "K7";
        v[control] = value;
        const SettingsForm::SaveResult result = form.save(v);
        QVERIFY(!result.saved());
        // Field errors carry the field; compare with unwritableFileIsNamed, where the refusal has
        // none.
        QVERIFY(result.refusal->field);
        QCOMPARE(result.refusal->field->control, control);
        QVERIFY2(result.refusal->message.contains(named), qPrintable(result.refusal->message));
        QVERIFY(result.refusal->message.contains("Nenhuma configuração foi salva"));
        QCOMPARE(bytesOf(station.path()), before);
    }

    void spoolerPrinterNameNeededOnlyForTheSpooler()
    {
        balvora::test::TestStation station;
        SettingsForm form(station.config);
        SettingsForm::Values v = form.load();
        // The baseline save succeeds, so the refusal below comes only from choosing the spooler.
        QVERIFY(form.save(v).saved());
        v["sRadioGroup3"] = "1";
        const SettingsForm::SaveResult refused = form.save(v);
        QVERIFY(!refused.saved());
        // With the spooler chosen, an empty printer name is refused and named by its control.
        QCOMPARE(refused.refusal->field->control, "sEdit7");
        v["sEdit7"] = "Zebra";
        QVERIFY(form.save(v).saved());
    }

    void unwritableFileIsNamed()
    {
        balvora::test::TestStation station;
        SettingsForm form(station.config);
        SettingsForm::Values v = form.load();
        v["sEdit4"] = "K7";
        // A folder in the file's place: the file can be read as nothing and never written.
        const QString path = station.path();
        QVERIFY(QFile::remove(path));
        // A directory at the file's path: reading finds no file, and writing fails.
        QVERIFY(QDir().mkdir(path));
        station.dialogs.clear();
        const SettingsForm::SaveResult result = form.save(v);
        QVERIFY(!result.saved());
        // A file failure has no field; the message names the file's path instead.
        QVERIFY(!result.refusal->field);
        QVERIFY2(result.refusal->message.contains(path), qPrintable(result.refusal->message));
    }

    // A write the file refuses (here a value with a line break) leaves every key as it was.
    void refusedWriteChangesNothing()
    {
        balvora::test::TestStation station;
        SettingsForm form(station.config);
        SettingsForm::Values v = form.load();
        const QByteArray before = bytesOf(station.config.CreateIniFile());
        v["sEdit4"] = "K7";
        // The line break passes the field checks but is refused by the file. Because sEdit4 also
        // changed, the unchanged bytes show that no key was written partway.
        v["sEdit7"] = "linha\nquebrada";
        const SettingsForm::SaveResult result = form.save(v);
        QVERIFY(!result.saved());
        QVERIFY(result.refusal->message.contains(station.path()));
        QCOMPARE(bytesOf(station.path()), before);
    }

    void connectionMask_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << "Provider Name=SQL Server;Data Source=h;User ID=sa;Password=8207916"
                               << "Provider Name=SQL Server;Data Source=h;User ID=sa;Password=********";
        // A quoted value is masked whole, semicolon included, and the keys after it are kept.
        QTest::newRow("quoted with a semicolon") << "Provider Name=PostgreSQL;Password=\"a;b\";User ID=u"
                                                 << "Provider Name=PostgreSQL;Password=********;User ID=u";
        QTest::newRow("key in small letters") << "password=x;Data Source=h" << "password=********;Data Source=h";
        QTest::newRow("no password") << "Provider Name=SQLite;Data Source=station.db"
                                     << "Provider Name=SQLite;Data Source=station.db";
        // An empty password stays empty rather than showing asterisks.
        QTest::newRow("empty password") << "User ID=u;Password=" << "User ID=u;Password=";
    }

    void connectionMask()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QCOMPARE(connectionmask::masked(stored), shown);
        // Unmasking the shown text against the stored text must restore the stored text exactly,
        // quotes included.
        QCOMPARE(connectionmask::unmasked(shown, stored), stored);
    }

    // An edit around a masked password that keeps the connection keeps the stored password; one
    // that names another server refuses it (tst_connectionsecrets); a typed one replaces it.
    void maskedPasswordKeptOnEdit()
    {
        balvora::test::TestStation station;
        QVERIFY(station.config.writeString("BANCO_DADOS", "ConnectString_Remoto",
                                           "Provider Name=PostgreSQL;Data Source=erp;User ID=u;Password=\"p;w\""));
        SettingsForm form(station.config);
        SettingsForm::Values v = form.load();
        QCOMPARE(v["sEdit2"], "Provider Name=PostgreSQL;Data Source=erp;User ID=u;Password=********");
        // A key is added and the mask is kept, so the stored password with its quotes goes into
        // the new text.
        v["sEdit2"] = "Provider Name=PostgreSQL;Data Source=erp;User ID=u;Initial Catalog=;Password=********";
        QVERIFY(form.save(v).saved());
        QCOMPARE(ProfileFile(station.path()).value("BANCO_DADOS", "ConnectString_Remoto").value(),
                 "Provider Name=PostgreSQL;Data Source=erp;User ID=u;Initial Catalog=;Password=\"p;w\"");
        v["sEdit2"] = "Provider Name=PostgreSQL;Data Source=erp2;User ID=u;Password=********";
        // Another Data Source with the mask still in place is refused, so a stored password is
        // never carried to a different server.
        QVERIFY(!form.save(v).saved());
        v["sEdit2"] = "Provider Name=PostgreSQL;Data Source=erp2;User ID=u;Password=nova";
        QVERIFY(form.save(v).saved());
        QCOMPARE(ProfileFile(station.path()).value("BANCO_DADOS", "ConnectString_Remoto").value(),
                 "Provider Name=PostgreSQL;Data Source=erp2;User ID=u;Password=nova");
    }

    // Values the screen cannot show exactly (more decimals than its two, a thousands point, a
    // truth value other than 0 or 1, a choice outside the list, a code longer than its field)
    // stay byte for byte as stored when the screen is opened and saved untouched.
    void awkwardValuesOpenAndSaveUntouched_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::newRow("deviation of three decimals") << "MAQUINA" << "DESVIO_PADRAO" << "0,125";
        QTest::newRow("minimum weight of three decimals") << "BALANCA" << "Peso_Minimo" << "5,005";
        QTest::newRow("a thousands point") << "MAQUINA" << "LIM_QTD_APONT" << "1.000,5";
        QTest::newRow("minimum weight with a thousands point") << "BALANCA" << "Peso_Minimo" << "1.000,5";
        QTest::newRow("truth value 2") << "BALANCA" << "P03_Z" << "2";
        QTest::newRow("choice outside the list") << "BALANCA" << "Precisao" << "9";
        QTest::newRow("blanks around a count") << "BALANCA" << "Num_Leitura" << " 3 ";
        QTest::newRow("password key of its own") << "USU_SENHA" << "Chave_Senha" << "1234";
    }

    void awkwardValuesOpenAndSaveUntouched()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, stored);
        balvora::test::TestStation station;
        // Every row also stores the two three-decimal values, so each row checks them together
        // with its own awkward value.
        QVERIFY(station.config.writeString("MAQUINA", "DESVIO_PADRAO", "0,125"));
        QVERIFY(station.config.writeString("BALANCA", "Peso_Minimo", "5,005"));
        QVERIFY(station.config.writeString(section, key, stored));
        const QByteArray before = bytesOf(station.config.CreateIniFile());
        SettingsForm form(station.config);
        const SettingsForm::Values v = form.load();
        // 0,125 is shown rounded to two decimals as 0,13, yet the untouched save below keeps
        // 0,125.
        QCOMPARE(v["sCurrencyEdit5"], "0,13");
        const SettingsForm::SaveResult result = form.save(v);
        QVERIFY2(result.saved(), qPrintable(result.refusal->message));
        QCOMPARE(result.written, QStringList());
        QCOMPARE(bytesOf(station.path()), before);
    }

    // An edited field is written; the untouched awkward one beside it stays as it was.
    void editedFieldBesideAnAwkwardOne()
    {
        balvora::test::TestStation station;
        QVERIFY(station.config.writeString("MAQUINA", "DESVIO_PADRAO", "0,125"));
        SettingsForm form(station.config);
        SettingsForm::Values v = form.load();
        // A new weight with two decimals is written as typed, and the awkward deviation beside it
        // is not rewritten.
        v["sCurrencyEdit1"] = "7,25";
        const SettingsForm::SaveResult result = form.save(v);
        QVERIFY(result.saved());
        QCOMPARE(result.written, QStringList{"BALANCA/Peso_Minimo"});
        QCOMPARE(station.config.readString("BALANCA", "Peso_Minimo", {}), "7,25");
        QCOMPARE(station.config.readString("MAQUINA", "DESVIO_PADRAO", {}), "0,125");
        // Typed as the screen showed it, the deviation is the operator's value from now on.
        v["sCurrencyEdit5"] = "0,130";
        QVERIFY(form.save(v).saved());
        QCOMPARE(station.config.readString("MAQUINA", "DESVIO_PADRAO", {}), "0,13");
    }

    void schedule()
    {
        balvora::test::TestStation station;
        SettingsForm form(station.config);
        // One flag per hour of the day, 0 to 23.
        QList<bool> hours(24, false);
        hours[3] = hours[23] = true;
        QString message;
        QVERIFY(form.saveSchedule("Terça", hours, &message));
        QCOMPARE(form.loadSchedule("Terça"), hours);
        // A day that was never saved loads as 24 false flags.
        QCOMPARE(form.loadSchedule("Quarta"), QList<bool>(24, false));
        ProfileFile file(station.path());
        QCOMPARE(file.value("Terça", "03:00").value(), "1");
        // Unchecked hours are written explicitly as 0, and checked ones as 1, under keys of the
        // form HH:00 in the day's section.
        QCOMPARE(file.value("Terça", "04:00").value(), "0");
    }
};

QTEST_GUILESS_MAIN(TestSettingsForm)
#include "tst_settingsform.moc"
