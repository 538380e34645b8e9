#pragma once
// Fewer points than readings: a plot cannot show more than one value per
// pixel column, so each column keeps only its lowest and highest reading
// (in time order). Spikes survive; two hours at 20 frames a second become a
// few thousand points.
#include "trend/TrendSeries.h"

#include <vector>

namespace dalmet::trend {

struct PlotPoint {
    qint64 ms;
    double value;
};

// One run, between fromMs and toMs, reduced to at most two points for each
// of `columns` equal columns. Readings without a number (over range) split
// the line: each piece is drawn on its own, so nothing bridges them.
std::vector<std::vector<PlotPoint>> reduceRun(const Run& run, qint64 fromMs, qint64 toMs, int columns);

// Stretches of time where a flag holds, for shading: [fromMs, toMs] pairs,
// neighbouring readings joined; a stretch ends at the next reading without
// the flag or at the end of its run.
struct Stretch {
    qint64 fromMs;
    qint64 toMs;
};
std::vector<Stretch> stretchesWith(const Series& series, std::uint8_t flag, qint64 fromMs, qint64 toMs);

} // namespace dalmet::trend
