/*
 * Sets the low-latency flag through a driver's read and write calls, and grants the request only
 * when a read shows the flag set.
 */
#include "platform/LowLatency.h"

namespace dalmet {

LowLatencyReply requestLowLatencyThrough(const SerialFlagsDriver& driver)
{
    int flags = 0;
    QString reason;
    if (!driver.read(&flags, &reason))
        return {false, reason};
    if (flags & kLowLatencyFlag)
        return {true, {}};
    // The flags just read go back with one bit added, keeping the others.
    if (!driver.write(flags | kLowLatencyFlag, &reason))
        return {false, reason};
    // Some drivers take the call and drop the flag.
    int after = 0;
    if (!driver.read(&after, &reason))
        return {false, reason};
    if (!(after & kLowLatencyFlag))
        return {false, QStringLiteral("the driver does not keep the low latency flag")};
    return {true, {}};
}

} // namespace dalmet
