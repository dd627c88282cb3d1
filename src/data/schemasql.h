#pragma once

#include "data/connectiontext.h"
#include "data/tablelayout.h"

#include <QString>
#include <QStringList>

namespace balvora {

// The data definition of the station's objects, written out per engine from the one declaration
// of each table (tablelayout.h). The scripts under db/ are this text, so they cannot drift.
namespace schemasql {

QString columnType(const Column &column, Engine engine);
QStringList createTable(const TableLayout &table, Engine engine);   // table, then its indexes
QStringList createOperatorView(Engine engine);                       // view (and, on SQLite, its write triggers)

// The groups of objects a database receives; a station's local database gets Station, Operators
// and ErpCopies; the remote ERP database gets Station and MaintenanceCall.
enum class Group { Station, MaintenanceCall, Operators, ErpCopies };
QStringList statements(Group group, Engine engine);

// A script file's text: a header comment and the statements, each ended as the engine's tools
// expect (";" for SQLite and PostgreSQL, "GO" batches for SQL Server).
QString script(Group group, Engine engine);
QString scriptFileName(Group group);

} // namespace schemasql

} // namespace balvora
