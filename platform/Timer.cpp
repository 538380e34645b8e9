/*
 * Both setters store their value and leave it to apply() to start or stop the wrapped QTimer.
 */
#include "platform/Timer.h"

namespace dalmet {

Timer::Timer(QObject* parent, int intervalMs)
    : QObject(parent)
    , interval_(intervalMs)
{
    connect(&timer_, &QTimer::timeout, this, &Timer::timeout);
}

void Timer::setEnabled(bool on)
{
    if (enabled_ == on)
        return;
    enabled_ = on;
    apply();
}

void Timer::setInterval(int ms)
{
    // An unchanged interval is skipped only if the QTimer already agrees with the flag, so
    // repeating it never restarts the count.
    if (interval_ == ms && (timer_.isActive() == (enabled_ && interval_ > 0)))
        return;
    interval_ = ms;
    apply();
}

void Timer::apply()
{
    if (enabled_ && interval_ > 0)
        timer_.start(interval_); // restarts the count, as a changed interval does
    else
        timer_.stop();
}

} // namespace dalmet
