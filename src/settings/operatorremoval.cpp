#include "settings/operatorremoval.h"

#include "data/dbdescription.h"
#include "data/tablelayout.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace balvora {

bool removeOperator(const QSqlDatabase &local, int codUsuario, QString *error)
{
    QSqlQuery query(local);
    query.prepare(QStringLiteral("delete from %1 where COD_USUARIO = :COD_USUARIO").arg(tables::usuario().name));
    query.bindValue(QStringLiteral(":COD_USUARIO"), codUsuario);
    if (query.exec())
        return true;
    if (error)
        *error = QStringLiteral("operator %1 not removed from %2: %3")
                     .arg(codUsuario)
                     .arg(describeDatabase(local), query.lastError().text());
    return false;
}

} // namespace balvora
