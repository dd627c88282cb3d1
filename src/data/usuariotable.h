#pragma once

#include <QString>
#include <QStringList>

namespace balvora {

// The statements of the local operator table usuario (and of the operators view that reads it),
// each in one place: the settings screen's operator record and the operator removal run them.
// Column names come from the table's own list of writable columns, never from outside; values
// are bound by the parameter named after their column (":NOME").
struct UsuarioTable
{
    static inline const QString KeyColumn = QStringLiteral("COD_USUARIO");

    // One operator by its key (:COD_USUARIO), through the operators view.
    static QString byKeySql();
    // A new operator with these columns.
    static QString insertSql(const QStringList &columns);
    // These columns of one operator (:COD_USUARIO).
    static QString updateSql(const QStringList &columns);
    // One operator removed (:COD_USUARIO).
    static QString deleteSql();
};

} // namespace balvora
