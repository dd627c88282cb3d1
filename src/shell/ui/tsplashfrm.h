#pragma once

#include "shell/stationstartup.h"

#include <QWidget>

class QLabel;
class QProgressBar;

namespace balvora {

// The splash window shown while the station loads; each status text is painted at once, because
// the steps that follow block.
class TSplashFrm : public QWidget, public StartupProgress
{
    Q_OBJECT
public:
    explicit TSplashFrm(QWidget *parent = nullptr);
    ~TSplashFrm() override;

    void status(const QString &text) override;
    void advance(int percent) override;

private:
    QLabel *m_status;
    QProgressBar *m_progress;
};

} // namespace balvora
