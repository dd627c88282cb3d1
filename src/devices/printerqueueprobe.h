#pragma once

#include <QString>

namespace balvora {

// The state of the spooler queue the station prints its labels to (IMPRESSAO/Nome_Impressora),
// asked from the scheduler the station prints through (CUPS_SERVER, client.conf or the local
// one), within the same bounds as a label's job. Asking changes nothing.
struct PrinterQueueState
{
    bool schedulerAnswered = false;
    bool exists = false;
    bool accepting = false;     // takes new jobs
    bool stopped = false;       // disabled, or stopped by an error: jobs wait and nothing prints
    QString state;              // "idle", "processing", "stopped"
    QString reason;             // the scheduler's message or reasons, when it gives any
    int waitingJobs = 0;        // jobs not yet printed
    QString problem;            // why the queue cannot print, in Portuguese, for plant IT

    bool printable() const { return schedulerAnswered && exists && accepting && !stopped; }

    static PrinterQueueState probe(const QString &printerName);
};

} // namespace balvora
