#pragma once

#include <QList>
#include <QString>

namespace balvora {

class AuditLog;
class Dialogs;

struct ConfigDefault
{
    QString section;
    QString key;
    QString value;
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

    // Every key with its default in the order a new file receives them; the weekly schedule
    // unless `withSchedule` is false.
    static QList<ConfigDefault> defaults(bool withSchedule = true);

    // Writes every missing key with its default and returns the file's path, also when the file
    // cannot be completed (then the platform's message box and two log entries tell so).
    QString CreateIniFile();

    QString readString(const QString &section, const QString &key, const QString &fallback);
    int readInteger(const QString &section, const QString &key, int fallback);
    bool readBool(const QString &section, const QString &key, bool fallback);
    double readNumber(const QString &section, const QString &key, double fallback);

    bool writeString(const QString &section, const QString &key, const QString &value);
    bool writeInteger(const QString &section, const QString &key, int value);
    bool writeBool(const QString &section, const QString &key, bool value);
    bool writeNumber(const QString &section, const QString &key, double value);

    // Number texts as the file holds them: shortest decimal text with a decimal comma.
    static QString numberText(double value);
    static bool parseNumber(const QString &text, double *value);
    static bool parseInteger(const QString &text, int *value);

private:
    QString m_folder;
    Dialogs &m_dialogs;
    AuditLog &m_log;
};

} // namespace balvora
