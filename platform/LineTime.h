#pragma once
// How long bytes take on a serial line at its rate and character format.
#include "platform/SerialPort.h"

#include <QtGlobal>

namespace dalmet {

// The character format of the line: a start bit, the data bits, a parity
// bit unless there is none, and the stop bits.
struct LineTiming {
    int baud = 19200;
    int dataBits = 8;
    PortParity parity = PortParity::None;
    int stopBits = 1;
};

// The format a port's settings give.
LineTiming lineTimingOf(const SerialPort& port);

// Milliseconds that bytes take on the line, rounded up.
qint64 lineTimeMs(qint64 bytes, const LineTiming& line);

} // namespace dalmet
