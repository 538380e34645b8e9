#pragma once
// The line faults of PC mode that change how an answer leaves, not what it
// says: its last byte lost, or the text trickling out in small pieces.
#include "sim/PcMode.h"

namespace kx480 {

// Pieces of a slow upload, and the idle time before each.
constexpr int kSlowChunkBytes = 16;
constexpr int kSlowChunkGapMs = 60;

// Sends bytes through send, or as the switched-on faults let them go.
void sendOverFaultyLine(const PcModeConfig& config, QByteArray bytes,
                        const std::function<void(const QByteArray&)>& send);

} // namespace kx480
