#include "platform/LowLatency.h"

#include <cerrno>
#include <cstring>
#include <linux/serial.h>
#include <sys/ioctl.h>

namespace dalmet {

namespace {
QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }
} // namespace

LowLatencyReply requestLowLatency(int fd)
{
    if (fd < 0)
        return {false, QStringLiteral("the port is not open")};
    serial_struct info{};
    if (::ioctl(fd, TIOCGSERIAL, &info) != 0)
        return {false, systemReason(errno)};
    if (info.flags & ASYNC_LOW_LATENCY)
        return {true, {}};
    info.flags |= ASYNC_LOW_LATENCY;
    if (::ioctl(fd, TIOCSSERIAL, &info) != 0)
        return {false, systemReason(errno)};
    // Some drivers take the call and drop the flag.
    serial_struct after{};
    if (::ioctl(fd, TIOCGSERIAL, &after) != 0)
        return {false, systemReason(errno)};
    if (!(after.flags & ASYNC_LOW_LATENCY))
        return {false, QStringLiteral("the driver does not keep the low latency flag")};
    return {true, {}};
}

} // namespace dalmet
