/*
 * Deletes one operator's row from the local database with UsuarioTable's delete statement, binding
 * the number by the key column's name.
 */
#include "settings/operatorremoval.h"

#include "data/dbdescription.h"
#include "data/usuariotable.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace balvora {

bool removeOperator(const QSqlDatabase &local, int codUsuario, QString *error)
{
    QSqlQuery query(local);
    query.prepare(UsuarioTable::deleteSql());
    query.bindValue(QLatin1Char(':') + UsuarioTable::KeyColumn, codUsuario);
    // Success depends only on the statement running: a number that matches no row still returns
    // true.
    if (query.exec())
        return true;
    if (error)
        *error = QStringLiteral("operator %1 not removed from %2: %3")
                     .arg(codUsuario)
                     .arg(describeDatabase(local), query.lastError().text());
    return false;
}

} // namespace balvora
