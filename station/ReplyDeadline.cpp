/*
 * Tracks the wait for an answer by comparing the caller's clock with two stored times.
 */
#include "station/ReplyDeadline.h"

#include <algorithm>

namespace dalmet {

void ReplyDeadline::start(qint64 nowMs)
{
    lastAnswer_ = nowMs;
}

void ReplyDeadline::sent(qint64 nowMs, qint64 bytes, const LineTiming& line)
{
    // With the line busy until 1000, a 200 ms send at 900 ends at 1200.
    lineFreeAt_ = std::max(lineFreeAt_, nowMs) + lineTimeMs(bytes, line);
}

void ReplyDeadline::answered(qint64 nowMs) { lastAnswer_ = nowMs; }

bool ReplyDeadline::expired(qint64 nowMs) const
{
    return nowMs - std::max(lastAnswer_, lineFreeAt_) >= limitMs_;
}

} // namespace dalmet
