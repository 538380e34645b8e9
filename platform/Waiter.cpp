/*
 * Turns a tick count into a timed event loop run; zero or less returns at once.
 */
#include "platform/Waiter.h"

#include "platform/EventLoop.h"
#include "platform/SerialPort.h"

namespace dalmet {

void EventLoopWaiter::waitTicks(int ticks)
{
    if (ticks <= 0)
        return;
    runEventsUntil({}, ticks * kTickMs);
}

} // namespace dalmet
