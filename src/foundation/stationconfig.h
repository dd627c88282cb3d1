#pragma once

#include "foundation/configrule.h"

#include <QList>
#include <QString>

#include <optional>

namespace balvora {

class AuditLog;
class Dialogs;

struct ConfigDefault
{
    QString section;
    QString key;
    QString value;
    ConfigRule rule;   // what the key may hold, checked where it is used (SettingsCheck)
};

// BalvoraConfig.ini beside the program. Every read and write first completes the file with the
// defaults of missing keys (CreateIniFile) and then opens it anew, so a setting changed anywhere
// counts at the next action and a key deleted while the program runs comes back with its default.
class StationConfig
{
public:
    StationConfig(QString folder, Dialogs &dialogs, AuditLog &log);

    static QString fileName() { return QStringLiteral("BalvoraConfig.ini"); }

    // The default connection text: SQL Server Express on the station's database host.
    static QString defaultConnectionText();

    // Every key with its default and its rule, in the order a new file receives them; the weekly
    // schedule unless `withSchedule` is false.
    static QList<ConfigDefault> defaults(bool withSchedule = true);

    // Keys a plant may add but the station never writes (the file keeps the keys it always had);
    // a missing one counts as its value here.
    static QList<ConfigDefault> optionalKeys();

    // A key of those tables with its default and rule; nullopt for a key outside them.
    static std::optional<ConfigDefault> known(const QString &section, const QString &key);

    // The rule of a key in those tables; a key outside them may hold any text.
    static ConfigRule rule(const QString &section, const QString &key);

    // The sections of the weekly update schedule, Sunday first.
    static const QStringList &weekdays();
    // The schedule key of an hour of the day: "00:00" to "23:00".
    static QString hourKey(int hour);

    // USU_SENHA / Chave_Senha: the key of the settings password's scrambler, and the password a
    // new file receives (scrambled under the key the file holds).
    static QString passwordKeySection() { return QStringLiteral("USU_SENHA"); }
    static QString passwordKeyName() { return QStringLiteral("Chave_Senha"); }
    static QString defaultSettingsPassword() { return QStringLiteral("60718"); }

    QString filePath() const;
    // The station's folder: the configuration, the logs and the station's lock files live there.
    const QString &folder() const { return m_folder; }

    // Writes every missing key with its default and returns the file's path, also when the file
    // cannot be completed (then the platform's message box and two log entries tell so).
    QString CreateIniFile();

    // The key's text as the file holds it; nullopt when missing (the file could not be completed).
    std::optional<QString> value(const QString &section, const QString &key);

    // Writes an invalid value to the station's log (the audit log and the program's log output),
    // naming section, key, value and file.
    void logRefusal(const ConfigRefusal &refusal);

    QString readString(const QString &section, const QString &key, const QString &fallback);
    int readInteger(const QString &section, const QString &key, int fallback);
    bool readBool(const QString &section, const QString &key, bool fallback);
    double readNumber(const QString &section, const QString &key, double fallback);

    bool writeString(const QString &section, const QString &key, const QString &value);
    bool writeInteger(const QString &section, const QString &key, int value);
    bool writeBool(const QString &section, const QString &key, bool value);
    bool writeNumber(const QString &section, const QString &key, double value);

    // Number texts as the file holds them: shortest decimal text with a decimal comma. Parsing
    // takes digits with an optional decimal comma and nothing else: no point, no exponent, no
    // nan or inf.
    static QString numberText(double value);
    static bool parseNumber(const QString &text, double *value);
    static bool parseInteger(const QString &text, int *value);

private:
    QString m_folder;
    Dialogs &m_dialogs;
    AuditLog &m_log;
    // The file's generation when it was last found complete: until it changes, CreateIniFile has
    // nothing to check.
    quint64 m_completeGeneration = 0;
};

} // namespace balvora
