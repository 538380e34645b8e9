#pragma once
// The weight over time as the trend shows it: frames kept for the longest
// span, split into runs. A run holds readings of one unit without a break;
// a change of unit, a silent link or a blanked display starts a new run, so
// no line is ever drawn across two units or across a gap.
#include "link/DisplayReading.h"

#include <QString>
#include <cstdint>
#include <deque>

namespace dalmet::trend {

// What a frame said besides its number; shown as shading or marks.
enum SampleFlag : std::uint8_t {
    kMotion = 1,     // the scale moves
    kOutOfRange = 2, // the display shows no number (over or under range, a word)
    kHold = 4,       // the display is held
    kNet = 8,        // net weight
};

// Two hours at 20 frames a second are 144,000 of these, kept from the start
// whether the window is open or not: 16 bytes each, the flags in the time's
// spare top byte (56 bits of milliseconds reach far past the year 10000).
// Both fields share one type: compilers that start a new unit at a change of
// type (Microsoft's layout, MinGW's too) would make it 24 bytes otherwise.
// Signed, so that time differences stay signed; the flags fit in 7 bits.
struct Sample {
    qint64 ms : 56 = 0;   // time, milliseconds since the epoch (UTC)
    qint64 flags : 8 = 0; // SampleFlag bits
    double value = 0;          // meaningful only without kOutOfRange

    bool hasValue() const { return !(flags & kOutOfRange); }
};
static_assert(sizeof(Sample) == 16);

// A deque grows by small blocks and lets go of its front block by block, so a
// run holds no spare room and trimming its old end moves nothing.
using Samples = std::deque<Sample>;

// The characters of a frame as they came, kept beside its sample so that the
// history saves in the recording's columns (the words a display showed, the
// status characters the sample does not tell apart). Not kept when a sample
// came without its frame.
struct FrameBytes {
    static constexpr int kLength = 17; // a display frame's characters
    char text[kLength] = {};
    bool kept = false;
    QByteArray bytes() const { return QByteArray(text, kLength); }
};

struct Run {
    QString unit; // "" when no unit is lit
    Samples samples{};
    std::deque<FrameBytes> frames{}; // one per sample
    // Digits after the point the run's numbers were shown with (the most of
    // them): a run in g keeps its own when kg follows.
    int decimals = 0;
};

Sample sampleFromReading(const DisplayReading& r);

class Series {
public:
    // Frames further apart than this are a gap (the link was silent).
    static constexpr qint64 kGapMs = 2000;
    // Readings older than this behind the newest are let go: the longest span.
    // After the clock was set back, readings from before that stay while they
    // are no further than this ahead of the newest.
    static constexpr qint64 kKeepMs = 120LL * 60 * 1000;

    void append(const DisplayReading& r);
    void append(const QString& unit, const Sample& s, int decimals = 0, const FrameBytes& frame = {});
    // The link dropped or the display was blanked: the next frame starts a new run.
    void breakRun() { broken_ = true; }
    void clear();

    const std::deque<Run>& runs() const { return runs_; }
    qint64 lastMs() const;
    bool empty() const { return runs_.empty(); }
    std::size_t sampleCount() const;
    // The unit of the newest reading ("" before any).
    QString unit() const { return runs_.empty() ? QString() : runs_.back().unit; }

private:
    void dropOld(qint64 newestMs);

    std::deque<Run> runs_;
    bool broken_ = false;
    // The clock was set back: the runs are not in time order, and the oldest
    // readings need not be in the first run.
    bool outOfOrder_ = false;
    qint64 lastSweepMs_ = 0;
};

} // namespace dalmet::trend
