#include "platform/LowLatency.h"

namespace dalmet {

// A USB adapter's latency timer is a setting of its driver here (Device
// Manager), not something a program asks for when it opens the port.
LowLatencyReply requestLowLatency(SerialHandle)
{
    return {false, QStringLiteral("this system has no low latency request")};
}

} // namespace dalmet
