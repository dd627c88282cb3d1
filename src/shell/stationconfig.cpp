/*
 * Keeps the station's INI configuration file. Every read and write first calls CreateIniFile,
 * which adds any default key that is missing, and then reads or writes through a new ProfileFile
 * on the returned path. Integers and booleans are stored as plain text, and numbers use a decimal
 * comma, which is the only form parsed back. Failing to complete the file is logged, shown to the
 * operator and written to the audit log, while a failed write is only logged.
 */
#include "shell/stationconfig.h"

#include "shell/auditlog.h"
#include "shell/dialogs.h"
#include "shell/profilefile.h"
#include "shell/textutils.h"

#include <QDir>
#include <QHash>
#include <QLoggingCategory>

#include <optional>

Q_LOGGING_CATEGORY(lcConfig, "balvora.config")

namespace balvora {

namespace {

// These names are used as section names for the hourly schedule: 7 days times 24 hours gives 168
// keys, "00:00" to "23:00", each defaulting to "0".
const QStringList Weekdays = {QStringLiteral("Domingo"), QStringLiteral("Segunda"), QStringLiteral("Terça"),
                              QStringLiteral("Quarta"), QStringLiteral("Quinta"), QStringLiteral("Sexta"),
                              QStringLiteral("Sábado")};

QString defaultScriptFolder()
{
    // The default is the file system's root, written with native separators.
    return QDir::toNativeSeparators(QDir::rootPath());
}

} // namespace

StationConfig::StationConfig(QString folder, Dialogs &dialogs, AuditLog &log)
    : m_folder(std::move(folder))
    , m_dialogs(dialogs)
    , m_log(log)
{
}

QString StationConfig::defaultConnectionText()
{
    return QStringLiteral("Provider Name=SQL Server;Data Source=localhost\\SQLEXPRESS;Initial Catalog=Balvora_Nerb;"
                          "Port=0;User ID=sa;Password=8207916");
}

QList<ConfigDefault> StationConfig::defaults(bool withSchedule)
{
    const QString connection = defaultConnectionText();
    // The literal yields \\.\COM1, the Windows device path of COM1, and it is the default port for
    // both the scale and the printer.
    const QString comPort = QStringLiteral("\\\\.\\COM1");
    QList<ConfigDefault> list = {
        {"BANCO_DADOS", "ConnectString_Local", connection},
        {"BANCO_DADOS", "ConnectString_Remoto", connection},
        {"BANCO_DADOS", "Conexao_Remota", "1"},
        {"BANCO_DADOS", "Conexao_Local", "1"},
        {"BANCO_DADOS", "Caminho_Script", defaultScriptFolder()},
    };
    // The schedule defaults are added only when the caller asks for them; CreateIniFile asks only
    // when Programa_Script is absent.
    if (withSchedule)
        for (const QString &day : Weekdays)
            for (int hour = 0; hour < 24; ++hour)
                list.append({day, QStringLiteral("%1:00").arg(hour, 2, 10, QLatin1Char('0')), "0"});
    // MAQUINA appears in two separate runs of entries. Because put finds the section that already
    // exists, the later keys land in that same section.
    list += QList<ConfigDefault>{
        {"BALANCA", "PoolingDelay", "200"},
        {"BALANCA", "ImputTimeOut", "50"},
        {"BALANCA", "PortName", comPort},
        {"BALANCA", "Peso_Minimo", "5"},
        {"BALANCA", "Num_Leitura", "3"},
        {"BALANCA", "Precisao", "0"},
        {"BALANCA", "Tipo_Pesagem", "0"},
        {"BALANCA", "Impressao_Digital", "0"},
        {"BALANCA", "Modelo_Balanca", "0"},
        {"BALANCA", "P03_Z", "0"},
        {"IMPRESSAO", "Tipo_Conexao", "0"},
        {"IMPRESSAO", "PoolingDelay", "0"},
        {"IMPRESSAO", "ImputTimeOut", "0"},
        {"IMPRESSAO", "PortName", comPort},
        {"IMPRESSAO", "Qtd_Etiquetas", "1"},
        {"IMPRESSAO", "Qtd_Etiquetas_Perdas", "1"},
        {"IMPRESSAO", "Nome_Impressora", ""},
        {"MAQUINA", "FILIAL", "01"},
        {"MAQUINA", "ID_MAQUINA", "ZQ"},
        {"MAQUINA", "DESVIO_PADRAO", "1"},
        {"MAQUINA", "TARA", "0"},
        {"MAQUINA", "CENTRO_CUSTO1", "3101"},
        {"MAQUINA", "CENTRO_CUSTO2", ""},
        {"MAQUINA", "CENTRO_CUSTO3", ""},
        {"MAQUINA_TARA_OUTRO", "CAIXA", "0"},
        {"MAQUINA_TARA_OUTRO", "PALLET", "0"},
        {"MAQUINA_TARA_OUTRO", "TUBETE", "0"},
        {"MAQUINA_TARA_OUTRO", "PALETEIRA", "0"},
        {"DESATIVA_TARA", "DESATIVA_TARA_APONTAMENTO", "0"},
        {"DESATIVA_TARA", "DESATIVA_TARA_APONT_PERDAS", "0"},
        {"MAQUINA", "LIM_QTD_APONT", "1"},
        {"MAQUINA", "LIM_QTD_PERDAS", "1"},
        {"MAQUINA", "TOP_SELECT_APONTAMENTO", "0"},
        {"MAQUINA", "TOP_SELECT_PERDAS", "0"},
        {"USU_SENHA", "Usu_Config", "Nerb"},
        {"USU_SENHA", "Senha_Config", Encripta(QStringLiteral("60718"))},
        {"LABORATORIO", "ConnectString_Laboratorio", connection},
    };
    return list;
}

QString StationConfig::CreateIniFile()
{
    const QString path = QDir(m_folder).filePath(fileName());
    ProfileFile file(path);
    // This is also nullopt when the file cannot be read, and in that case the schedule defaults
    // are included.
    const bool withSchedule = !file.value(QStringLiteral("BANCO_DADOS"), QStringLiteral("Programa_Script")).has_value();

    // One read of what is there, then the missing keys in one rewrite: a half-completed file is
    // never left behind by a full disk.
    QList<std::pair<QString, QString>> missing;
    QList<QString> values;
    // This caches each section's keys, lowercased, so the file is read once per section and
    // matching stays case-insensitive, as in ProfileFile.
    QHash<QString, QList<QString>> present;
    for (const ConfigDefault &d : defaults(withSchedule)) {
        auto it = present.find(d.section.toLower());
        if (it == present.end()) {
            QList<QString> keys;
            for (const QString &k : file.keys(d.section))
                keys.append(k.toLower());
            it = present.insert(d.section.toLower(), keys);
        }
        if (!it->contains(d.key.toLower())) {
            // Missing keys are collected in the order of the defaults list and written in one
            // setValues call.
            missing.append({d.section, d.key});
            values.append(d.value);
        }
    }
    bool ok = true;
    // A complete file is not rewritten, so an ordinary read never touches the file on disk.
    if (!missing.isEmpty())
        ok = file.setValues(missing, values);
    // CreateIniFile runs on every read and write, so the dialog appears on each call for as long
    // as the write keeps failing.
    if (!ok) {
        qCWarning(lcConfig).noquote() << "configuration file incomplete:" << file.errorString();
        m_dialogs.systemMessage(QStringLiteral("Atenção"),
                                QStringLiteral("Erro no processo de criação de arquivo INI de Configurações Default."),
                                SystemIcon::Error);
        m_log.error(QStringLiteral("Problemas ao Iniciar processo de criação de arquivo INI default - DM1.Procedure CreateIniFile"),
                    QStringLiteral("Erro ao iniciar processo de criação de arquivo INI com configurações Default."));
    }
    // The path is returned even after a failure, so callers still read whatever the file holds.
    return path;
}

QString StationConfig::readString(const QString &section, const QString &key, const QString &fallback)
{
    // The fallback is used when the section or key is missing or the file cannot be read.
    return ProfileFile(CreateIniFile()).value(section, key).value_or(fallback);
}

int StationConfig::readInteger(const QString &section, const QString &key, int fallback)
{
    int value = 0;
    const auto text = ProfileFile(CreateIniFile()).value(section, key);
    // Text that is not a whole number, such as "4,2", also gives the fallback.
    return text && parseInteger(*text, &value) ? value : fallback;
}

bool StationConfig::readBool(const QString &section, const QString &key, bool fallback)
{
    // Any non-zero integer reads as true ("2" is true), and text that is not a number gives the
    // fallback.
    return readInteger(section, key, fallback ? 1 : 0) != 0;
}

double StationConfig::readNumber(const QString &section, const QString &key, double fallback)
{
    double value = 0;
    const auto text = ProfileFile(CreateIniFile()).value(section, key);
    return text && parseNumber(*text, &value) ? value : fallback;
}

bool StationConfig::writeString(const QString &section, const QString &key, const QString &value)
{
    ProfileFile file(CreateIniFile());
    if (file.setValue(section, key, value))
        return true;
    qCWarning(lcConfig).noquote() << "cannot save" << section << key << ":" << file.errorString();
    return false;
}

bool StationConfig::writeInteger(const QString &section, const QString &key, int value)
{
    return writeString(section, key, QString::number(value));
}

bool StationConfig::writeBool(const QString &section, const QString &key, bool value)
{
    return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool StationConfig::writeNumber(const QString &section, const QString &key, double value)
{
    return writeString(section, key, numberText(value));
}

QString StationConfig::numberText(double value)
{
    // For example, 0.1 becomes "0,1", and 15 significant digits keep a typical double without
    // trailing noise.
    return QString::number(value, 'g', 15).replace(u'.', u',');
}

bool StationConfig::parseNumber(const QString &text, double *value)
{
    const QString t = text.trimmed();
    // Only the comma form is accepted: "1,5" reads as 1.5, while "1.5", "1.000" and "1e3" are
    // refused.
    if (t.isEmpty() || t.contains(u'.') || t.contains(u'e', Qt::CaseInsensitive))
        return false;
    bool ok = false;
    const double v = QString(t).replace(u',', u'.').toDouble(&ok);
    if (ok)
        *value = v;
    return ok;
}

bool StationConfig::parseInteger(const QString &text, int *value)
{
    bool ok = false;
    // Surrounding spaces are dropped, so " 42 " reads as 42.
    const int v = text.trimmed().toInt(&ok);
    if (ok)
        *value = v;
    return ok;
}

} // namespace balvora
