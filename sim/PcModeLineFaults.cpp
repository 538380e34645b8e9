/*
 * Hands an answer to send in one write, or cuts it short and spreads it out as the faults demand.
 */
#include "sim/PcModeLineFaults.h"

namespace kx480 {

void sendOverFaultyLine(const PcModeConfig& config, QByteArray bytes,
                        const std::function<void(const QByteArray&)>& send)
{
    if (config.faults.dropEnd) {
        bytes.chop(1);
        if (config.log)
            config.log(QStringLiteral("pc mode: the last byte is lost on the line (fault)"));
    }
    // A one-byte answer has nothing left after the cut.
    if (bytes.isEmpty())
        return;
    if (config.faults.slowChunks && config.sendAfter) {
        // 40 bytes leave as 16, 16 and 8.
        for (qsizetype at = 0; at < bytes.size(); at += kSlowChunkBytes)
            config.sendAfter(bytes.mid(at, kSlowChunkBytes), kSlowChunkGapMs);
        return;
    }
    send(bytes);
}

} // namespace kx480
