#pragma once

#include "data/tablelayout.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <functional>

namespace balvora {

// Refreshes the local copies of the ERP views from the remote database, so a station can work off
// line with current data. Each view is copied in one local transaction: its copy is replaced as a
// whole or, when anything fails (the remote database vanishing mid-read included), left as it was.
class ErpSync
{
public:
    struct ViewResult
    {
        QString view;
        int rows = 0;
        bool ok = false;
        QString error;   // names the database and the view; empty when ok
    };

    ErpSync(QSqlDatabase remote, QSqlDatabase local);

    // Called after each view, successful or not (progress output, tests).
    void setViewDone(std::function<void(const ViewResult &)> callback) { m_viewDone = std::move(callback); }

    // Copies every view (or those named) and goes on after a failed one; the results in order.
    QList<ViewResult> refresh(const QList<const TableLayout *> &views = tables::erpViews());

    // One view: the columns the view and its local copy share, found at run time. Throws
    // DataError, naming the missing columns when the view or its copy lacks one the station reads,
    // and leaves the copy untouched on failure.
    int copyView(const TableLayout &view);

    static bool allOk(const QList<ViewResult> &results);

private:
    QStringList sharedColumns(const TableLayout &view);

    QSqlDatabase m_remote;
    QSqlDatabase m_local;
    std::function<void(const ViewResult &)> m_viewDone;
};

} // namespace balvora
