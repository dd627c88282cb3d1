/*
 * Holds the table of every known configuration key with its default and rule, and reads and writes
 * the station's INI file in the given folder through ProfileFile. Every read and write first calls
 * CreateIniFile(), which adds any missing default keys in a single setValues and remembers the
 * file's generation, so later calls skip the scan until the file changes. known() and rule() look
 * keys up case-insensitively in the defaults and optional keys together; a key in neither gets the
 * plain text rule. Numbers are written and parsed with a decimal comma.
 */
#include "foundation/stationconfig.h"

#include "foundation/auditlog.h"
#include "foundation/dialogs.h"
#include "foundation/profilefile.h"
#include "foundation/settingspassword.h"
#include "foundation/textutils.h"

#include <QDir>
#include <QHash>
#include <QLoggingCategory>
#include <QRegularExpression>

#include <cmath>

#include <optional>

Q_LOGGING_CATEGORY(lcConfig, "balvora.config")

namespace balvora {

namespace {

// The file system's root in native separators, such as "/" or "C:\".
QString defaultScriptFolder()
{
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
    // The same text is the default of the local, remote and laboratory connection keys.
    return QStringLiteral("Provider Name=SQL Server;Data Source=localhost\\SQLEXPRESS;Initial Catalog=Balvora_Nerb;"
                          "Port=0;User ID=sa;Password=8207916");
}

QList<ConfigDefault> StationConfig::defaults(bool withSchedule)
{
    using R = ConfigRule;
    const QString connection = defaultConnectionText();
    const QString comPort = QStringLiteral("\\\\.\\COM1");
    // The ranges are what a station can sensibly use: Num_Leitura cycles of 0,6 s block the
    // screen, Qtd_Etiquetas copies go to the printer, a weight or quantity limit in kilograms or
    // units is never near a million.
    QList<ConfigDefault> list = {
        {"BANCO_DADOS", "ConnectString_Local", connection, R::secretText()},
        {"BANCO_DADOS", "ConnectString_Remoto", connection, R::secretText()},
        {"BANCO_DADOS", "Conexao_Remota", "1", R::truth()},
        {"BANCO_DADOS", "Conexao_Local", "1", R::truth()},
        {"BANCO_DADOS", "Caminho_Script", defaultScriptFolder(), R::text()},
    };
    // The schedule adds one truth key per weekday and hour: 7 × 24 = 168 keys, "00:00" to "23:00",
    // under each day's section.
    if (withSchedule)
        for (const QString &day : weekdays())
            for (int hour = 0; hour < 24; ++hour)
                list.append({day, hourKey(hour), "0", R::truth()});
    // CreateIniFile passes missing keys to setValues in the order of this list.
    list += QList<ConfigDefault>{
        {"BALANCA", "PoolingDelay", "200", R::integer(0, 100000)},
        {"BALANCA", "ImputTimeOut", "50", R::integer(0, 100000)},
        {"BALANCA", "PortName", comPort, R::text(true)},
        {"BALANCA", "Peso_Minimo", "5", R::number(0, 99999)},
        {"BALANCA", "Num_Leitura", "3", R::integer(0, 50)},
        {"BALANCA", "Precisao", "0", R::integer(0, 5)},
        {"BALANCA", "Tipo_Pesagem", "0", R::integer(0, 1)},
        {"BALANCA", "Impressao_Digital", "0", R::integer(0, 1)},
        {"BALANCA", "Modelo_Balanca", "0", R::integer(0, 3)},
        {"BALANCA", "P03_Z", "0", R::truth()},
        // 2: labels switched off (the weighings are stored without one).
        {"IMPRESSAO", "Tipo_Conexao", "0", R::integer(0, 2)},
        {"IMPRESSAO", "PoolingDelay", "0", R::integer(0, 100000)},
        {"IMPRESSAO", "ImputTimeOut", "0", R::integer(0, 100000)},
        {"IMPRESSAO", "PortName", comPort, R::text(true)},
        // 0: the label carries no copy count, and the printer prints it once.
        {"IMPRESSAO", "Qtd_Etiquetas", "1", R::integer(0, 99)},
        {"IMPRESSAO", "Qtd_Etiquetas_Perdas", "1", R::integer(0, 99)},
        {"IMPRESSAO", "Nome_Impressora", "", R::text(true)},
        {"MAQUINA", "FILIAL", "01", R::code(2)},
        {"MAQUINA", "ID_MAQUINA", "ZQ", R::code(2)},
        {"MAQUINA", "DESVIO_PADRAO", "1", R::number(0, 100)},
        {"MAQUINA", "TARA", "0", R::integer(0, 4)},
        {"MAQUINA", "CENTRO_CUSTO1", "3101", R::text()},
        {"MAQUINA", "CENTRO_CUSTO2", "", R::text()},
        {"MAQUINA", "CENTRO_CUSTO3", "", R::text()},
        {"MAQUINA_TARA_OUTRO", "CAIXA", "0", R::truth()},
        {"MAQUINA_TARA_OUTRO", "PALLET", "0", R::truth()},
        {"MAQUINA_TARA_OUTRO", "TUBETE", "0", R::truth()},
        {"MAQUINA_TARA_OUTRO", "PALETEIRA", "0", R::truth()},
        {"DESATIVA_TARA", "DESATIVA_TARA_APONTAMENTO", "0", R::truth()},
        {"DESATIVA_TARA", "DESATIVA_TARA_APONT_PERDAS", "0", R::truth()},
        {"MAQUINA", "LIM_QTD_APONT", "1", R::number(0, 999999)},
        {"MAQUINA", "LIM_QTD_PERDAS", "1", R::number(0, 999999)},
        {"MAQUINA", "TOP_SELECT_APONTAMENTO", "0", R::truth()},
        {"MAQUINA", "TOP_SELECT_PERDAS", "0", R::truth()},
        {"USU_SENHA", "Usu_Config", "Nerb", R::text()},
        {"USU_SENHA", "Senha_Config", Encripta(defaultSettingsPassword()), R::secretText()},
        {"LABORATORIO", "ConnectString_Laboratorio", connection, R::secretText()},
    };
    return list;
}

// CreateIniFile walks only defaults(), so these keys are never added to a file; known() includes
// them so their rules still apply.
QList<ConfigDefault> StationConfig::optionalKeys()
{
    // The scrambler's key was a constant of the program; a plant that wants its own sets it here
    // and saves the password again on the settings screen.
    // The backups kept by balvora-admin backup, and when balvora-admin status warns plant IT:
    // records pending longer than so many minutes, free disk space under so many percent.
    return {{passwordKeySection(), passwordKeyName(), QString::number(PasswordKey), ConfigRule::integer(0, 65535)},
            {passwordKeySection(), settingspassword::recordName(), QString::number(PasswordKey), ConfigRule::integer(0, 65535)},
            {"BACKUP", "Copias_Mantidas", "14", ConfigRule::integer(1, 3650)},
            {"MONITORAMENTO", "Alerta_Pendente_Minutos", "30", ConfigRule::integer(1, 525600)},
            {"MONITORAMENTO", "Alerta_Disco_Livre_Percentual", "10", ConfigRule::integer(0, 99)}};
}

const QStringList &StationConfig::weekdays()
{
    // These names, accents included, are the section names of the schedule, starting on Sunday.
    static const QStringList days = {QStringLiteral("Domingo"), QStringLiteral("Segunda"), QStringLiteral("Terça"),
                                     QStringLiteral("Quarta"),  QStringLiteral("Quinta"),  QStringLiteral("Sexta"),
                                     QStringLiteral("Sábado")};
    return days;
}

QString StationConfig::hourKey(int hour)
{
    // Hour 7 gives "07:00", hour 23 gives "23:00".
    return QStringLiteral("%1:00").arg(hour, 2, 10, QLatin1Char('0'));
}

std::optional<ConfigDefault> StationConfig::known(const QString &section, const QString &key)
{
    // Built once on first use; each key joins the case-folded section and key with "/", so
    // "balanca/portname" matches any spelling, and a later entry with the same names replaces an
    // earlier one.
    static const QHash<QString, ConfigDefault> table = [] {
        QHash<QString, ConfigDefault> keys;
        for (const ConfigDefault &d : defaults() + optionalKeys())
            keys.insert(d.section.toCaseFolded() + u'/' + d.key.toCaseFolded(), d);
        return keys;
    }();
    const auto it = table.constFind(section.toCaseFolded() + u'/' + key.toCaseFolded());
    if (it == table.cend())
        return std::nullopt;
    return *it;
}

ConfigRule StationConfig::rule(const QString &section, const QString &key)
{
    const auto d = known(section, key);
    // A key in neither table is checked only as plain text.
    return d ? d->rule : ConfigRule::text();
}

QString StationConfig::filePath() const
{
    return QDir(m_folder).filePath(fileName());
}

QString StationConfig::CreateIniFile()
{
    const QString path = filePath();
    ProfileFile file(path);
    // Generation 0 means the file cannot be read, so it never counts as already complete and the
    // scan runs again.
    const quint64 generation = file.generation();
    if (generation != 0 && generation == m_completeGeneration)
        return path;
    // A file that has BANCO_DADOS/Programa_Script gets no schedule keys added; without it all 168
    // are expected.
    const bool withSchedule = !file.value(QStringLiteral("BANCO_DADOS"), QStringLiteral("Programa_Script")).has_value();

    // One read of what is there, then the missing keys in one rewrite: a half-completed file is
    // never left behind by a full disk.
    QList<std::pair<QString, QString>> missing;
    QList<QString> values;
    // Each section's key names are read once and lowercased, so the presence check is
    // case-insensitive without a file lookup per default.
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
            missing.append({d.section, d.key});
            values.append(d.value);
            // The password is scrambled under the key this file gives, so the login can read it.
            if (d.key == QLatin1String("Senha_Config")) {
                int key = PasswordKey;
                const auto keyText = file.value(passwordKeySection(), passwordKeyName());
                // A key text the rule refuses, such as "70000" outside 0…65535, leaves the
                // built-in PasswordKey, so quint16(key) below always gets a value in range.
                if (keyText && StationConfig::rule(passwordKeySection(), passwordKeyName()).accepts(*keyText))
                    parseInteger(*keyText, &key);
                const bool recordPresent = file.value(passwordKeySection(), settingspassword::recordName()).has_value();
                // The single Senha_Config entry just added is replaced by the one or two pairs
                // from settingspassword, keeping missing and values in step.
                missing.removeLast();
                values.removeLast();
                missing += settingspassword::keys(quint16(key), recordPresent);
                values += settingspassword::texts(defaultSettingsPassword(), quint16(key), recordPresent);
            }
        }
    }
    bool ok = true;
    if (!missing.isEmpty())
        ok = file.setValues(missing, values);
    if (ok)
        m_completeGeneration = file.generation();
    // A failure is shown and logged, yet the path is still returned and callers read whatever the
    // file holds.
    if (!ok) {
        qCWarning(lcConfig).noquote() << "configuration file incomplete:" << file.errorString();
        m_dialogs.systemMessage(QStringLiteral("Atenção"),
                                QStringLiteral("Erro no processo de criação de arquivo INI de Configurações Default."),
                                SystemIcon::Error);
        m_log.error(QStringLiteral("Problemas ao Iniciar processo de criação de arquivo INI default - DM1.Procedure CreateIniFile"),
                    QStringLiteral("Erro ao iniciar processo de criação de arquivo INI com configurações Default."));
    }
    return path;
}

std::optional<QString> StationConfig::value(const QString &section, const QString &key)
{
    // A fresh ProfileFile on the path CreateIniFile returns reads the file as completed.
    return ProfileFile(CreateIniFile()).value(section, key);
}

void StationConfig::logRefusal(const ConfigRefusal &refusal)
{
    // Both the log line and the audit entry carry refusal.shownValue() in place of the value.
    qCWarning(lcConfig).noquote() << "invalid value refused:" << refusal.file << QStringLiteral("[%1]").arg(refusal.section)
                                  << refusal.key << "=" << refusal.shownValue();
    m_log.error(QStringLiteral("Valor inválido no arquivo de configuração %1: [%2] %3 = %4")
                    .arg(refusal.file, refusal.section, refusal.key, refusal.shownValue()),
                QStringLiteral("Esperado: %1. A operação foi recusada.").arg(refusal.rule.expected()));
}

QString StationConfig::readString(const QString &section, const QString &key, const QString &fallback)
{
    // A missing key or unreadable file gives the fallback; a key present with an empty value gives
    // the empty string.
    return ProfileFile(CreateIniFile()).value(section, key).value_or(fallback);
}

int StationConfig::readInteger(const QString &section, const QString &key, int fallback)
{
    int value = 0;
    const auto text = ProfileFile(CreateIniFile()).value(section, key);
    // Text that is not a whole integer, such as "3,5", gives the fallback, not a partial number.
    return text && parseInteger(*text, &value) ? value : fallback;
}

bool StationConfig::readBool(const QString &section, const QString &key, bool fallback)
{
    // Any nonzero integer is true; text that is no integer, such as "yes", gives the fallback.
    return readInteger(section, key, fallback ? 1 : 0) != 0;
}

double StationConfig::readNumber(const QString &section, const QString &key, double fallback)
{
    double value = 0;
    const auto text = ProfileFile(CreateIniFile()).value(section, key);
    // Only the comma form parses: "1,5" gives 1.5, while "1.5" does not fit the shape and gives
    // the fallback.
    return text && parseNumber(*text, &value) ? value : fallback;
}

bool StationConfig::writeString(const QString &section, const QString &key, const QString &value)
{
    ProfileFile file(CreateIniFile());
    // setValue refuses a value holding a line break; the reason is logged below and false
    // returned.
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
    // Up to 15 significant digits with the point turned into a comma: 0.1 becomes "0,1" and 2.5
    // becomes "2,5".
    return QString::number(value, 'g', 15).replace(u'.', u',');
}

bool StationConfig::parseNumber(const QString &text, double *value)
{
    // An optional sign, digits with an optional comma part, or a leading comma: "12", "-3," and
    // ",5" match; "1.5", "1e3" and "" do not.
    static const QRegularExpression shape(QStringLiteral("^[+-]?([0-9]+(,[0-9]*)?|,[0-9]+)$"));
    const QString t = text.trimmed();
    if (!shape.match(t).hasMatch())
        return false;
    bool ok = false;
    const double v = QString(t).replace(u',', u'.').toDouble(&ok);
    // A digit string too large for a double is refused by one check or the other.
    if (!ok || !std::isfinite(v))
        return false;
    *value = v;
    return true;
}

bool StationConfig::parseInteger(const QString &text, int *value)
{
    bool ok = false;
    // trimmed() lets blanks around the number pass; a value outside int's range fails, leaving
    // *value untouched.
    const int v = text.trimmed().toInt(&ok);
    if (ok)
        *value = v;
    return ok;
}

} // namespace balvora
