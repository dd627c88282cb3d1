#pragma once

#include "settings/resendengine.h"

#include <QWidget>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QTableView;

namespace balvora {

class PendingRowsModel;
struct StationContext;

// The resend of one station table on the settings screen's "Integração" tab: "Listar Registros
// Off-line" lists the station's pending rows, "Integrar Registros" copies the listed rows to the ERP
// and marks them sent, with a gauge and a count that move while the run goes on.
//
// The run stays on the screen's thread (Qt's database connections belong to the thread that
// opened them): the screen paints between the engine's batches, and touches and the window's
// close are held off until the run ends.
class ResendPanel : public QWidget
{
    Q_OBJECT
public:
    // The filter of the screen's fields as they stand, saved or not.
    using FilterSource = std::function<ResendFilter()>;

    ResendPanel(ResendTable table, StationContext &station, FilterSource filter, QWidget *parent = nullptr);
    ~ResendPanel() override;

    ResendTable table() const { return m_table; }
    bool running() const { return m_running; }

    // "Listar Registros Off-line"; false (after telling the operator) when the list cannot be read.
    bool listar();
    // "Integrar Registros": the rows listed, or a fresh list when none was asked for yet.
    void integrar();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showProgress(qint64 done, qint64 total);

    ResendTable m_table;
    StationContext &m_station;
    FilterSource m_filter;
    PendingRowsModel *m_model;
    QPushButton *m_listButton;
    QPushButton *m_sendButton;
    QTableView *m_grid;
    QProgressBar *m_gauge;
    QLabel *m_count;
    bool m_listed = false;
    bool m_running = false;
};

} // namespace balvora
