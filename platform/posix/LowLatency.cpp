#include "platform/LowLatency.h"

#include <cerrno>
#include <cstring>
#include <linux/serial.h>
#include <sys/ioctl.h>

namespace dalmet {

static_assert(ASYNC_LOW_LATENCY == kLowLatencyFlag);

LowLatencyReply requestLowLatency(SerialHandle handle)
{
    if (handle < 0)
        return {false, QStringLiteral("the port is not open")};
    const int fd = int(handle);
    // The flags travel in the driver's whole serial_struct: what is written
    // back is what was read, with only the flags changed.
    serial_struct info{};
    const auto systemReason = [](QString* reason) {
        *reason = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    };
    SerialFlagsDriver driver;
    driver.read = [&](int* flags, QString* reason) {
        if (::ioctl(fd, TIOCGSERIAL, &info) != 0)
            return systemReason(reason);
        *flags = info.flags;
        return true;
    };
    driver.write = [&](int flags, QString* reason) {
        info.flags = flags;
        return ::ioctl(fd, TIOCSSERIAL, &info) == 0 || systemReason(reason);
    };
    return requestLowLatencyThrough(driver);
}

} // namespace dalmet
