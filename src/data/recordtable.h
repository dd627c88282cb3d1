#pragma once

#include "data/rowidentity.h"
#include "data/statements.h"

#include <QString>
#include <QStringList>

namespace balvora {

struct TableLayout;

// One of the tables the transfer, unproductive-hours and service-request screens write, and the
// identity its rows carry in both databases: the station (ID_MAQUINA), the moment of the
// confirmation to the second (ULTATUAL, the same in the local row and its remote copy) and the
// column that tells the rows of one confirmation apart. The moment is never used twice by a
// station (RecordCopy::moment), so the identity names one row; the recording and the resend ask
// the ERP for it (CopiedTable) and only mark a row the ERP already holds instead of copying it
// again.
struct RecordTable
{
    const TableLayout &layout;
    QString discriminator;    // ETIQUETA, COD_RECURSO or CODTAREFA
    Stmt momentTaken;         // how many rows of the station carry a moment
    Stmt byIdentity;          // the rows that carry one identity
    Stmt copied;              // sets STATUS_BD of one identity

    static inline const QString StationColumn = QStringLiteral("ID_MAQUINA");
    static inline const QString MomentColumn = QStringLiteral("ULTATUAL");

    // The identity's columns: station, moment, discriminator.
    QStringList identityColumns() const { return {StationColumn, MomentColumn, discriminator}; }
    // The same as the resend matches it: the moment makes it name one row, and no other values
    // are compared.
    RowIdentity identity() const { return {identityColumns(), {}, false}; }

    static const RecordTable &transferencia();
    static const RecordTable &horasImprodutivas();
    static const RecordTable &solicitacaoServico();
};

} // namespace balvora
