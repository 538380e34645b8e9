/*
 * Prepares recorded runs for plotting over a time window: one function thins the readings to the
 * lowest and highest of each pixel-like column, the other finds the spans in which a flag is set.
 * Both look up a run's first reading by binary search, so samples within a run must be in time
 * order, while the runs themselves may step back in time. Nothing is kept between calls.
 */
#include "trend/ColumnReduction.h"

#include <algorithm>
#include <cmath>

namespace dalmet::trend {

namespace {
auto firstAtOrAfter(const Samples& v, qint64 ms)
{
    return std::lower_bound(v.begin(), v.end(), ms, [](const Sample& a, qint64 t) { return a.ms < t; });
}
} // namespace

PlotPieces reduceRuns(const std::vector<const Run*>& runs, qint64 fromMs, qint64 toMs, int columns)
{
    PlotPieces pieces;
    if (columns < 1 || toMs <= fromMs)
        return pieces;
    const double width = double(toMs - fromMs) / columns;
    // The clamp keeps a reading at exactly toMs in the last column: for 0 to 1000 ms and 100
    // columns it computes 100 and gets 99.
    const auto columnOf = [&](qint64 ms) { return std::clamp(int(double(ms - fromMs) / width), 0, columns - 1); };

    std::vector<PlotPoint>* piece = nullptr;
    int column = -1;
    const Sample* lo = nullptr;
    const Sample* hi = nullptr;
    qint64 lastMs = 0;    // the last reading with a number, in the open piece
    bool broken = false;  // something without a number came since
    // Writes the open column's extremes in time order, so the line does not run backwards; a flat
    // column gives one point.
    const auto flush = [&] {
        if (!lo)
            return;
        if (lo == hi) {
            piece->push_back({lo->ms, lo->value});
        } else if (lo->ms < hi->ms) {
            piece->push_back({lo->ms, lo->value});
            piece->push_back({hi->ms, hi->value});
        } else {
            piece->push_back({hi->ms, hi->value});
            piece->push_back({lo->ms, lo->value});
        }
        lo = hi = nullptr;
    };
    for (const Run* run : runs) {
        if (run->samples.empty() || run->samples.back().ms < fromMs || run->samples.front().ms > toMs)
            continue;
        broken = true; // runs end at a gap, a unit change or a blank display
        for (auto s = firstAtOrAfter(run->samples, fromMs); s != run->samples.end() && s->ms <= toMs; ++s) {
            if (!s->hasValue()) {
                broken = true;
                continue;
            }
            // A break narrower than a column is drawn through: at a width of 2.5 ms, 2 ms joins
            // and 3 ms splits. A step back in time splits as well.
            if (piece && broken && (s->ms - lastMs >= qint64(std::ceil(width)) || s->ms < lastMs)) {
                // The pending extremes belong to the old piece, so they go out before the pointer
                // is dropped.
                flush();
                piece = nullptr;
            }
            broken = false;
            const int c = columnOf(s->ms);
            if (!piece) {
                pieces.emplace_back();
                piece = &pieces.back();
                column = c;
            } else if (c != column) {
                flush();
                column = c;
            }
            if (!lo || s->value < lo->value)
                lo = &*s;
            if (!hi || s->value > hi->value)
                hi = &*s;
            lastMs = s->ms;
        }
    }
    flush();
    return pieces;
}

std::vector<Stretch> stretchesWith(const Series& series, std::uint8_t flag, qint64 fromMs, qint64 toMs,
                                   qint64 joinMs)
{
    std::vector<Stretch> out;
    for (const Run& run : series.runs()) {
        if (run.samples.empty() || run.samples.back().ms < fromMs || run.samples.front().ms > toMs)
            continue;
        bool open = false;
        auto s = firstAtOrAfter(run.samples, fromMs);
        for (; s != run.samples.end() && s->ms <= toMs; ++s) {
            const bool on = s->flags & flag;
            if (on && !open) {
                out.push_back({s->ms, s->ms});
                open = true;
            } else if (open) {
                // Up to the next reading, so a one-frame stretch has a width.
                out.back().toMs = s->ms;
                // The reading that clears the flag still ends the stretch: set at 100 and 200,
                // clear at 300 gives 100 to 300.
                open = on;
            }
        }
    }
    // Neighbouring stretches that touch become one; after a clock set back
    // the runs are not in time order, so the stretches are put in order first.
    std::sort(out.begin(), out.end(), [](const Stretch& a, const Stretch& b) { return a.fromMs < b.fromMs; });
    std::vector<Stretch> merged;
    for (const Stretch& st : out) {
        // With joinMs 50, 100-200 and 240-300 become 100-300; the maximum keeps the end when the
        // later stretch lies inside the earlier.
        if (!merged.empty() && st.fromMs <= merged.back().toMs + joinMs)
            merged.back().toMs = std::max(merged.back().toMs, st.toMs);
        else
            merged.push_back(st);
    }
    return merged;
}

} // namespace dalmet::trend
