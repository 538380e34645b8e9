#include "station/ReplyDeadline.h"

#include <algorithm>

namespace dalmet {

qint64 lineTimeMs(qint64 bytes, const LineTiming& line)
{
    if (bytes <= 0 || line.baud <= 0)
        return 0;
    const qint64 bitsPerChar = 1 + line.dataBits + (line.parity == PortParity::None ? 0 : 1) + line.stopBits;
    const qint64 bits = bytes * bitsPerChar * 1000;
    return (bits + line.baud - 1) / line.baud;
}

void ReplyDeadline::start(qint64 nowMs)
{
    lastAnswer_ = nowMs;
}

void ReplyDeadline::sent(qint64 nowMs, qint64 bytes, const LineTiming& line)
{
    lineFreeAt_ = std::max(lineFreeAt_, nowMs) + lineTimeMs(bytes, line);
}

void ReplyDeadline::answered(qint64 nowMs) { lastAnswer_ = nowMs; }

bool ReplyDeadline::expired(qint64 nowMs) const
{
    return nowMs - std::max(lastAnswer_, lineFreeAt_) >= limitMs_;
}

} // namespace dalmet
