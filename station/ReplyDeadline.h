#pragma once
// How long a headless transfer waits for the indicator's answer. The limit
// counts from the moment the PC's last byte has left the line, worked out
// from how many bytes were handed to the port and the line's rate: a long
// download at a slow rate is still on the wire when it is handed over. Only
// an answer restarts it; other traffic (display frames) does not.
#include "platform/LineTime.h"

#include <QtGlobal>

namespace dalmet {

class ReplyDeadline {
public:
    explicit ReplyDeadline(qint64 limitMs = 5000)
        : limitMs_(limitMs)
    {
    }
    void setLimit(qint64 ms) { limitMs_ = ms; }
    // The wait begins: counts as an answer at nowMs.
    void start(qint64 nowMs);
    // Bytes were handed to the port at nowMs; they leave after whatever is
    // still on its way.
    void sent(qint64 nowMs, qint64 bytes, const LineTiming& line);
    // The indicator answered at nowMs.
    void answered(qint64 nowMs);
    // When the PC's last byte has left the line.
    qint64 lineFreeAtMs() const { return lineFreeAt_; }
    bool expired(qint64 nowMs) const;

private:
    qint64 limitMs_;
    qint64 lastAnswer_ = 0;
    qint64 lineFreeAt_ = 0;
};

} // namespace dalmet
