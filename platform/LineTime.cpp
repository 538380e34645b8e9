/*
 * Computes transmission time from a port's line format, in integer arithmetic.
 */
#include "platform/LineTime.h"

namespace dalmet {

LineTiming lineTimingOf(const SerialPort& port)
{
    return {port.baud(), port.dataBits(), port.parity(), port.stopBits()};
}

qint64 lineTimeMs(qint64 bytes, const LineTiming& line)
{
    if (bytes <= 0 || line.baud <= 0)
        return 0;
    const qint64 bitsPerChar = 1 + line.dataBits + (line.parity == PortParity::None ? 0 : 1) + line.stopBits;
    const qint64 bits = bytes * bitsPerChar * 1000;
    // Adding baud - 1 rounds up: one 8N1 byte at 19200 gives 29199 / 19200, so 1 ms.
    return (bits + line.baud - 1) / line.baud;
}

} // namespace dalmet
