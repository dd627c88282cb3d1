#pragma once

#include <QObject>

class QSocketNotifier;

namespace balvora {

// A stop asked from outside the program (SIGTERM from the service manager or `kill`) turned into
// a signal on the event loop, so the station ends with status 0 (StationStop) instead of dying in
// the middle of whatever it was doing. One per process; on systems without POSIX signals it never
// fires.
class StopRequest : public QObject
{
    Q_OBJECT
public:
    explicit StopRequest(QObject *parent = nullptr);
    ~StopRequest() override;

    StopRequest(const StopRequest &) = delete;
    StopRequest &operator=(const StopRequest &) = delete;

Q_SIGNALS:
    void requested();

private:
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace balvora
