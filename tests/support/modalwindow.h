#pragma once

// Acting on a modal window a test expects. The action runs once the window is up; when it does
// not come within the deadline, or a modal window of another kind comes instead, that window is
// dismissed so that the exec() waiting on it returns, and the returned flag stays false for the
// test to check: a test whose window is missing fails instead of hanging the run or touching a
// null pointer. A window the action leaves open is dismissed too.

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace balvora::test {

inline void dismissModal(QWidget *window)
{
    if (auto *dialog = qobject_cast<QDialog *>(window))
        dialog->reject();
    else if (window)
        window->close();
}

template <typename Window>
[[nodiscard]] std::shared_ptr<bool> whenModalShown(std::function<void(Window *)> act, int deadlineMs = 10000)
{
    auto acted = std::make_shared<bool>(false);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    auto *poll = new QTimer(qApp);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [=] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal && clock->elapsed() < deadlineMs)
            return;
        poll->stop();
        poll->deleteLater();
        auto *window = qobject_cast<Window *>(modal);
        if (!window) {
            dismissModal(modal);
            return;
        }
        QPointer<QWidget> guard(window);
        act(window);
        *acted = true;
        if (guard && guard->isVisible() && QApplication::activeModalWidget() == guard)
            dismissModal(guard);
    });
    poll->start();
    return acted;
}

} // namespace balvora::test
