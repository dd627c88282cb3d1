/*
 * Builds the operator statements as text: reads go through the operators view, while inserts,
 * updates and deletes go to the usuario table. Every value is bound by a parameter made of ':' and
 * its column name.
 */
#include "data/usuariotable.h"

#include "data/tablelayout.h"

namespace balvora {

namespace {

QString parameter(const QString &column)
{
    return QLatin1Char(':') + column;
}

} // namespace

QString UsuarioTable::byKeySql()
{
    // Gives "select * from <view> where COD_USUARIO = :COD_USUARIO".
    return QStringLiteral("select * from %1 where %2 = %3").arg(tables::operatorViewName(), KeyColumn, parameter(KeyColumn));
}

QString UsuarioTable::insertSql(const QStringList &columns)
{
    QStringList params;
    for (const QString &c : columns)
        params.append(parameter(c));
    // For {NOME, SENHA} this gives "insert into <table> (NOME, SENHA) values (:NOME, :SENHA)".
    return QStringLiteral("insert into %1 (%2) values (%3)")
        .arg(tables::usuario().name, columns.join(QStringLiteral(", ")), params.join(QStringLiteral(", ")));
}

QString UsuarioTable::updateSql(const QStringList &columns)
{
    QStringList sets;
    for (const QString &c : columns)
        sets.append(QStringLiteral("%1 = %2").arg(c, parameter(c)));
    // For {NOME} this gives "update <table> set NOME = :NOME where COD_USUARIO = :COD_USUARIO".
    return QStringLiteral("update %1 set %2 where %3 = %4")
        .arg(tables::usuario().name, sets.join(QStringLiteral(", ")), KeyColumn, parameter(KeyColumn));
}

QString UsuarioTable::deleteSql()
{
    return QStringLiteral("delete from %1 where %2 = %3").arg(tables::usuario().name, KeyColumn, parameter(KeyColumn));
}

} // namespace balvora
