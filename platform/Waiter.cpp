#include "platform/Waiter.h"

#include "platform/SerialPort.h"

#include <QEventLoop>
#include <QTimer>

namespace dalmet {

void EventLoopWaiter::waitTicks(int ticks)
{
    if (ticks <= 0)
        return;
    QEventLoop loop;
    // Precise: a coarse timer may end a long wait a few percent late.
    QTimer::singleShot(ticks * kTickMs, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace dalmet
