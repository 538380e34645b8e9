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

using PlotPieces = std::vector<std::vector<PlotPoint>>;

// Runs, between fromMs and toMs, reduced to at most two points for each of
// `columns` equal columns, as pieces of line to draw. Readings without a
// number (over range), the end of a run and a clock set back break the line
// where the break is at least a column wide; a narrower one is not to be
// seen at this scale, and the readings on both sides join their column's
// lowest and highest. So the pieces are never more than the columns (plus
// one per clock set back), however many breaks there are.
PlotPieces reduceRuns(const std::vector<const Run*>& runs, qint64 fromMs, qint64 toMs, int columns);
inline PlotPieces reduceRun(const Run& run, qint64 fromMs, qint64 toMs, int columns)
{
    return reduceRuns({&run}, fromMs, toMs, columns);
}

// Stretches of time where a flag holds, for shading: [fromMs, toMs] pairs,
// neighbouring readings joined; a stretch ends at the next reading without
// the flag or at the end of its run.
struct Stretch {
    qint64 fromMs;
    qint64 toMs;
};
// Stretches less than joinMs apart become one (a pixel column's time), so
// their number, too, stays within the columns.
std::vector<Stretch> stretchesWith(const Series& series, std::uint8_t flag, qint64 fromMs, qint64 toMs,
                                   qint64 joinMs = 0);

} // namespace dalmet::trend
