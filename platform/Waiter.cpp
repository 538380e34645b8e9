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
    QTimer::singleShot(ticks * kTickMs, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace dalmet
