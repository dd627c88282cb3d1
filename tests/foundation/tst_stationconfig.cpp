/*
 * Qt tests for StationConfig running on a test station. They check that the configuration file is
 * created with every key and its default in a fixed order, and that missing keys are filled in
 * without touching existing ones, also in a UTF-16 file. They also cover how Programa_Script
 * removes the weekly schedule keys, the typed readers with their decimal comma, and the dialogs
 * and log entries produced when the file cannot be created. keyValueLines and keyLines give a
 * plain line view of the file for the order and count checks.
 */
#include "foundation/auditlog.h"
#include "foundation/profilefile.h"
#include "foundation/stationconfig.h"
#include "foundation/textutils.h"
#include "support/scripteddialogs.h"
#include "support/teststation.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

using namespace balvora;
using balvora::test::ScriptedDialogs;

namespace {

// Every "key=value" line of the file in order, as "SECTION/key=value".
QStringList keyValueLines(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    QStringList lines;
    QString section;
    // Splits on LF and trims, so CRLF lines come out clean; a line starting with '[' becomes the
    // section name by dropping its first and last characters.
    for (const QByteArray &raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(u'['))
            section = line.mid(1, line.size() - 2);
        else if (line.contains(u'='))
            lines.append(section + u'/' + line);
    }
    return lines;
}

// Every "key=" line of the file in order, as "SECTION/key".
QStringList keyLines(const QString &path)
{
    QStringList keys = keyValueLines(path);
    for (QString &key : keys)
        key.truncate(key.indexOf(u'='));
    return keys;
}

} // namespace

class TestStationConfig : public QObject
{
    Q_OBJECT

    using Station = balvora::test::TestStation;

private Q_SLOTS:
    void newFileReceivesEveryKeyInOrder()
    {
        Station s;
        // CreateIniFile returns the path of the file it wrote.
        QCOMPARE(s.config.CreateIniFile(), s.path());
        // The station's key list, section by section, with each key's default; "*" marks a value
        // that depends on the platform or is stored scrambled, checked below.
        QStringList expected = {
            "BANCO_DADOS/ConnectString_Local=*", "BANCO_DADOS/ConnectString_Remoto=*", "BANCO_DADOS/Conexao_Remota=1",
            "BANCO_DADOS/Conexao_Local=1", "BANCO_DADOS/Caminho_Script=*",
        };
        // Seven day sections with 24 hourly keys each, "00:00" to "23:00", all defaulting to 0:
        // 168 keys.
        for (const char *day : {"Domingo", "Segunda", "Terça", "Quarta", "Quinta", "Sexta", "Sábado"})
            for (int hour = 0; hour < 24; ++hour)
                expected.append(QStringLiteral("%1/%2:00=0").arg(QString::fromUtf8(day)).arg(hour, 2, 10, QLatin1Char('0')));
        expected += QStringList{
            "BALANCA/PoolingDelay=200", "BALANCA/ImputTimeOut=50", "BALANCA/PortName=\\\\.\\COM1", "BALANCA/Peso_Minimo=5",
            "BALANCA/Num_Leitura=3", "BALANCA/Precisao=0", "BALANCA/Tipo_Pesagem=0", "BALANCA/Impressao_Digital=0",
            "BALANCA/Modelo_Balanca=0", "BALANCA/P03_Z=0",
            "IMPRESSAO/Tipo_Conexao=0", "IMPRESSAO/PoolingDelay=0", "IMPRESSAO/ImputTimeOut=0", "IMPRESSAO/PortName=\\\\.\\COM1",
            "IMPRESSAO/Qtd_Etiquetas=1", "IMPRESSAO/Qtd_Etiquetas_Perdas=1", "IMPRESSAO/Nome_Impressora=",
            "MAQUINA/FILIAL=01", "MAQUINA/ID_MAQUINA=ZQ", "MAQUINA/DESVIO_PADRAO=1", "MAQUINA/TARA=0",
            "MAQUINA/CENTRO_CUSTO1=3101", "MAQUINA/CENTRO_CUSTO2=", "MAQUINA/CENTRO_CUSTO3=", "MAQUINA/LIM_QTD_APONT=1",
            "MAQUINA/LIM_QTD_PERDAS=1", "MAQUINA/TOP_SELECT_APONTAMENTO=0", "MAQUINA/TOP_SELECT_PERDAS=0",
            "MAQUINA_TARA_OUTRO/CAIXA=0", "MAQUINA_TARA_OUTRO/PALLET=0", "MAQUINA_TARA_OUTRO/TUBETE=0",
            "MAQUINA_TARA_OUTRO/PALETEIRA=0",
            "DESATIVA_TARA/DESATIVA_TARA_APONTAMENTO=0", "DESATIVA_TARA/DESATIVA_TARA_APONT_PERDAS=0",
            "USU_SENHA/Usu_Config=Nerb", "USU_SENHA/Senha_Config=*",
            "LABORATORIO/ConnectString_Laboratorio=*",
        };
        QStringList lines = keyValueLines(s.path());
        // Lines beyond the shorter list are left as they are, so a difference in count still fails
        // the comparison below.
        for (int i = 0; i < qMin(lines.size(), expected.size()); ++i)
            if (expected[i].endsWith(QLatin1String("=*")))
                lines[i] = lines[i].left(lines[i].indexOf(u'=') + 1) + u'*';
        QCOMPARE(lines, expected);
        QVERIFY(s.dialogs.shown().isEmpty());

        ProfileFile file(s.path());
        QCOMPARE(file.value("BALANCA", "PortName").value(), QStringLiteral("\\\\.\\COM1"));
        QCOMPARE(file.value("MAQUINA", "CENTRO_CUSTO2").value(), QString());
        QCOMPARE(file.value("Sábado", "23:00").value(), QStringLiteral("0"));
        // The password is stored scrambled, and Decripta turns it back into its plain value.
        QCOMPARE(Decripta(file.value("USU_SENHA", "Senha_Config").value()), QStringLiteral("60718"));
        QCOMPARE(file.value("BANCO_DADOS", "ConnectString_Local").value(), StationConfig::defaultConnectionText());
    }

    void existingValuesAreNeverTouched()
    {
        Station s;
        QFile f(s.path());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[MAQUINA]\nFILIAL=\nID_MAQUINA=TS\n[BANCO_DADOS]\nOutra=x\n");
        f.close();
        // An empty value counts as present: the empty string comes back, not the fallback.
        QCOMPARE(s.config.readString("MAQUINA", "FILIAL", "fallback"), QString());
        QCOMPARE(s.config.readString("MAQUINA", "ID_MAQUINA", "fallback"), QStringLiteral("TS"));
        // The read completes the file: 210 defaults, less FILIAL and ID_MAQUINA already present,
        // plus the three existing lines, gives 211.
        QCOMPARE(keyLines(s.path()).size(), 211);
    }

    void utf16FileIsCompletedInUtf16()
    {
        // Saved as "Unicode" by a text editor: the defaults added keep that encoding.
        Station s;
        QFile f(s.path());
        QVERIFY(f.open(QIODevice::WriteOnly));
        QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::Stateless);
        f.write(QByteArray("\xFF\xFE") + QByteArray(encoder.encode(QStringLiteral("[MAQUINA]\r\nID_MAQUINA=Jó\r\n"))));
        f.close();
        // The read adds the missing defaults in the file's own UTF-16LE encoding, keeping its byte
        // order mark.
        QCOMPARE(s.config.readString("MAQUINA", "ID_MAQUINA", {}), QStringLiteral("Jó"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY(bytes.startsWith("\xFF\xFE"));
        QStringDecoder decoder(QStringConverter::Utf16LE, QStringConverter::Flag::Stateless);
        const QString text = decoder.decode(bytes.mid(2));
        QVERIFY(!decoder.hasError());
        QVERIFY(text.startsWith(QStringLiteral("[MAQUINA]\r\nID_MAQUINA=Jó\r\n")));
        QVERIFY(text.contains(QStringLiteral("\r\n[Sábado]\r\n00:00=0\r\n")));
        QVERIFY(text.endsWith(QStringLiteral("\r\n")));
        // All 24 hourly keys of the accented day section can be read after the completion.
        QCOMPARE(ProfileFile(s.path()).keys(QStringLiteral("Sábado")).size(), 24);
    }

    void programaScriptSuppressesTheSchedule()
    {
        Station s;
        ProfileFile(s.path()).setValue("BANCO_DADOS", "Programa_Script", "1");
        s.config.CreateIniFile();
        const QStringList keys = keyLines(s.path());
        // With Programa_Script set, the 168 schedule keys are left out: 210 less 168, plus
        // Programa_Script itself, gives 43.
        QCOMPARE(keys.size(), 210 - 168 + 1);
        QVERIFY(!keys.contains(QStringLiteral("Domingo/00:00")));
        // A schedule key that is not in the file reads as the fallback.
        QCOMPARE(s.config.readBool("Segunda", "08:00", false), false);
    }

    void deletedKeyComesBackBeforeItIsRead()
    {
        Station s;
        s.config.CreateIniFile();
        QFile f(s.path());
        f.open(QIODevice::ReadOnly);
        QByteArray content = f.readAll();
        f.close();
        // Removes one key from a complete file; the next read puts the default back and returns 3,
        // not the fallback 10.
        content.replace("Num_Leitura=3\r\n", "");
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(content);
        f.close();
        QCOMPARE(s.config.readInteger("BALANCA", "Num_Leitura", 10), 3);
    }

    void typedReaders_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("integer");    // with fallback 7
        QTest::addColumn<bool>("truth");     // with fallback true
        QTest::addColumn<double>("number");  // with fallback 9.5
        QTest::newRow("integer") << "3" << 3 << true << 3.0;
        QTest::newRow("zero") << "0" << 0 << false << 0.0;
        QTest::newRow("non-zero is true") << "-2" << -2 << true << -2.0;
        QTest::newRow("decimal comma") << "1,5" << 7 << true << 1.5;
        // A point is not taken as the decimal separator, so "1.5" gives the number fallback.
        QTest::newRow("decimal point is not a number here") << "1.5" << 7 << true << 9.5;
        QTest::newRow("garbage") << "abc" << 7 << true << 9.5;
        QTest::newRow("nan is not a number") << "nan" << 7 << true << 9.5;
        QTest::newRow("inf is not a number") << "inf" << 7 << true << 9.5;
        QTest::newRow("exponent") << "1e3" << 7 << true << 9.5;
        QTest::newRow("empty") << "" << 7 << true << 9.5;
    }
    void typedReaders()
    {
        QFETCH(QString, text);
        Station s;
        // Written through the config, so all three readers see the same stored text.
        s.config.writeString("MAQUINA", "X", text);
        QTEST(s.config.readInteger("MAQUINA", "X", 7), "integer");
        QTEST(s.config.readBool("MAQUINA", "X", true), "truth");
        QTEST(s.config.readNumber("MAQUINA", "X", 9.5), "number");
    }

    void numbersAreWrittenWithDecimalComma()
    {
        QCOMPARE(StationConfig::numberText(1), QStringLiteral("1"));
        // numberText writes a comma as the decimal separator and no fractional part for whole
        // numbers.
        QCOMPARE(StationConfig::numberText(1.5), QStringLiteral("1,5"));
        QCOMPARE(StationConfig::numberText(0.1), QStringLiteral("0,1"));
    }

    void unwritableFileGivesMessageLogAndFallbacks()
    {
        balvora::test::UnwritableStation station;
        ScriptedDialogs &dialogs = station.dialogs;
        AuditLog &log = station.log;
        StationConfig &config = station.config;

        QCOMPARE(config.readInteger("BALANCA", "Num_Leitura", 10), 10);
        QCOMPARE(config.readString("BALANCA", "PortName", "COM7"), QStringLiteral("COM7"));
        const auto &shown = dialogs.shown();
        // At least two dialogs: the file error first, then the log's own write failure.
        QVERIFY(shown.size() >= 2);
        QVERIFY(shown[0].system);
        QCOMPARE(shown[0].caption, QStringLiteral("Atenção"));
        QCOMPARE(shown[0].icon, SystemIcon::Error);
        QCOMPARE(shown[0].text, QStringLiteral("Erro no processo de criação de arquivo INI de Configurações Default."));
        // The log lives in the same unwritable folder, so its own failure is told too.
        QCOMPARE(shown[1].text, QStringLiteral("Erro ao tentar gravar registro de LOG no arquivo: \r") + log.currentFileName());
    }

    // Only the file error is shown as a dialog; the log, in a writable folder, gets an error entry
    // and a message entry.
    void failureWritesTwoLogEntries()
    {
        // Configuration file unreadable (a folder in its place), log folder writable.
        Station s;
        // A folder with the configuration file's name blocks both reading and writing it.
        QVERIFY(QDir(s.dir.path()).mkdir(StationConfig::fileName()));
        s.config.CreateIniFile();
        QCOMPARE(s.dialogs.texts(), QStringList{"Erro no processo de criação de arquivo INI de Configurações Default."});
        QFile logFile(s.log.currentFileName());
        QVERIFY(logFile.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(logFile.readAll()).split(QStringLiteral("\r\n"));
        // The lines at index 4 and 5 hold the error entry and its message, the second starting
        // with padding in place of the first's leading text.
        QVERIFY(lines.value(4).endsWith(
            " - Erro :: Problemas ao Iniciar processo de criação de arquivo INI default - DM1.Procedure CreateIniFile"));
        QCOMPARE(lines.value(5),
                 QStringLiteral("                  - Msg  :: Erro ao iniciar processo de criação de arquivo INI com configurações Default."));
    }
};

QTEST_GUILESS_MAIN(TestStationConfig)
#include "tst_stationconfig.moc"
