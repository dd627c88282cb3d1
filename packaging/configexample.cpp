// Writes the commented example of BalvoraConfig.ini that the package ships: every key the station
// reads, in the order a new file receives them, with its default and what it may hold. Made from
// the station's own table of defaults and rules at build time, so it never drifts from them.
#include "foundation/stationconfig.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QTextStream>

#include <cstdio>

using namespace balvora;

namespace {

// Secret defaults are never shipped in clear: the example shows the form a plant fills in.
QString shownValue(const ConfigDefault &d)
{
    if (!d.rule.secret)
        return d.value;
    if (d.key.startsWith(QLatin1String("ConnectString")))
        return QStringLiteral("Provider Name=SQL Server;Data Source=erp-host\\SQLEXPRESS;Initial Catalog=Balvora_Nerb;Port=0;User ID=balvora;Password=...");
    return QString();
}

void writeKey(QTextStream &out, const ConfigDefault &d, bool optional)
{
    out << "; " << d.rule.expected();
    if (d.rule.secret)
        out << " (secreto: a estação nunca o mostra)";
    if (optional)
        out << " (opcional: a estação não o escreve)";
    out << "\n" << d.key << '=' << shownValue(d) << "\n";
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT\n", argv[0]);
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], qPrintable(file.errorString()));
        return 1;
    }
    QTextStream out(&file);
    out << "; BalvoraConfig.ini: every key the station reads, with its default value.\n"
           "; The station keeps this file beside the program (/opt/balvora) and writes each missing key\n"
           "; with its default at start; a value it cannot use refuses the action that needs it, naming\n"
           "; the file, the section and the key. Lines starting with ';' are comments of this example.\n"
           ";\n"
           "; The local database of a terminal is SQLite in the station's folder:\n"
           ";   ConnectString_Local=Provider Name=SQLite;Data Source=station.db\n"
           "; The ERP (SQL Server, or PostgreSQL):\n"
           ";   ConnectString_Remoto=Provider Name=SQL Server;Data Source=erp-host\\SQLEXPRESS;Initial Catalog=Balvora_Nerb;Port=0;User ID=balvora;Password=...\n"
           ";   ConnectString_Remoto=Provider Name=PostgreSQL;Data Source=db-host;Port=5432;Initial Catalog=balvora;User ID=balvora;Password=...\n"
           "; A value holding ';' is written in double quotes (Password=\"a;b\").\n";
    // Section by section, in the order a new file receives them; a section's optional keys last.
    const QList<ConfigDefault> written = StationConfig::defaults();
    const QList<ConfigDefault> optional = StationConfig::optionalKeys();
    QStringList sections;
    for (const ConfigDefault &d : written + optional) {
        if (!sections.contains(d.section))
            sections.append(d.section);
    }
    for (const QString &section : std::as_const(sections)) {
        out << "\n[" << section << "]\n";
        for (const ConfigDefault &d : written) {
            if (d.section == section)
                writeKey(out, d, false);
        }
        for (const ConfigDefault &d : optional) {
            if (d.section == section)
                writeKey(out, d, true);
        }
    }
    out.flush();
    return out.status() == QTextStream::Ok && file.error() == QFileDevice::NoError ? 0 : 1;
}
