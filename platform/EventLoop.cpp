/*
 * Waits for a condition inside a local Qt event loop, with one timer for the deadline and one that
 * polls. check() reaches the innermost running exec() through two member pointers.
 */
#include "platform/EventLoop.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace dalmet {

bool EventLoopRun::exec(const std::function<bool()>& done, int timeoutMs, int checkMs)
{
    const auto holds = [&done] { return done && done(); };
    if (holds() || timeoutMs == 0)
        return holds();
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (holds())
            loop.quit();
    });
    if (timeoutMs > 0)
        deadline.start(timeoutMs);
    // At least 1 ms, because a zero interval would fire whenever the loop is idle and keep the
    // processor busy.
    if (done)
        look.start(qMax(1, checkMs));
    // A handler may call exec() on this object again. Putting the outer pointers back keeps
    // check() from using a finished loop; after the outermost run they are null again.
    QEventLoop* outerLoop = loop_;
    const std::function<bool()>* outerDone = done_;
    loop_ = &loop;
    done_ = &done;
    loop.exec();
    loop_ = outerLoop;
    done_ = outerDone;
    return holds();
}

void EventLoopRun::check()
{
    if (loop_ && done_ && *done_ && (*done_)())
        loop_->quit();
}

bool runEventsUntil(const std::function<bool()>& done, int timeoutMs, int checkMs)
{
    EventLoopRun run;
    return run.exec(done, timeoutMs, checkMs);
}

void serveEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

} // namespace dalmet
