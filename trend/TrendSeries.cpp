/*
 * Keeps a bounded history of samples, split into runs, and trims it as new ones arrive. append
 * turns a reading into a sample, decides whether it continues the last run, stores it with its
 * frame and then calls dropOld with its time. Times do not fall within a run because a step back
 * starts a new one, which is what lets the searches here be binary. append sets outOfOrder_ on a
 * step back, and dropOld clears it once the runs are in order again.
 */
#include "trend/TrendSeries.h"

#include "link/FrameDecoder.h"

#include <algorithm>

static_assert(dalmet::trend::FrameBytes::kLength == dalmet::kFrameLength);

namespace dalmet::trend {

Sample sampleFromReading(const DisplayReading& r)
{
    Sample s;
    s.ms = r.time.toMSecsSinceEpoch();
    if (r.value)
        s.value = *r.value;
    else
        s.flags |= kOutOfRange;
    if (r.status == QLatin1String("motion"))
        s.flags |= kMotion;
    if (r.status == QLatin1String("hold"))
        s.flags |= kHold;
    if (r.net)
        s.flags |= kNet;
    return s;
}

void Series::append(const DisplayReading& r)
{
    FrameBytes frame;
    frame.kept = true;
    // A shorter frame leaves zero bytes at the end; a longer one is cut at kLength.
    std::copy_n(r.frame.constData(), std::min<qsizetype>(r.frame.size(), FrameBytes::kLength), frame.text);
    append(r.unit, sampleFromReading(r), r.value ? weightDecimalsOf(r.weight) : 0, frame);
}

void Series::append(const QString& unit, const Sample& s, int decimals, const FrameBytes& frame)
{
    if (!runs_.empty() && !runs_.back().samples.empty() && s.ms < runs_.back().samples.back().ms)
        outOfOrder_ = true;
    // The tests for empty come before the times are read from back(). After a sample at 1000 ms,
    // one at 3000 stays in the run and one at 3001 starts another.
    const bool newRun = runs_.empty() || broken_ || runs_.back().unit != unit || runs_.back().samples.empty()
        || s.ms - runs_.back().samples.back().ms > kGapMs
        // A clock set back: never draw a line backwards in time.
        || s.ms < runs_.back().samples.back().ms;
    broken_ = false;
    if (newRun)
        runs_.push_back(Run{unit, {}, {}, 0});
    runs_.back().samples.push_back(s);
    runs_.back().frames.push_back(frame);
    if (s.hasValue())
        runs_.back().decimals = std::max(runs_.back().decimals, decimals);
    dropOld(s.ms);
}

void Series::dropOld(qint64 newestMs)
{
    const qint64 oldest = newestMs - kKeepMs;
    while (!runs_.empty()) {
        Samples& v = runs_.front().samples;
        if (v.empty() || v.back().ms < oldest) {
            runs_.pop_front();
            continue;
        }
        // Trim a minute at a time: one search a minute instead of a look at every frame.
        if (v.front().ms < oldest - 60 * 1000) {
            const auto keep = std::lower_bound(v.begin(), v.end(), oldest,
                                               [](const Sample& a, qint64 t) { return a.ms < t; });
            Run& run = runs_.front();
            // The frames go first, by the same count, because erasing from the samples would
            // invalidate keep. Samples and frames must go on matching by index.
            run.frames.erase(run.frames.begin(),
                             run.frames.begin() + std::min<std::ptrdiff_t>(keep - v.begin(), std::ptrdiff_t(run.frames.size())));
            v.erase(v.begin(), keep);
        }
        break;
    }
    // After a clock set back every run is looked at, once a minute of
    // readings, so the readings held stay bounded whatever their order.
    if (!outOfOrder_ || (newestMs >= lastSweepMs_ && newestMs - lastSweepMs_ < 60 * 1000))
        return;
    lastSweepMs_ = newestMs;
    bool inOrder = true;
    qint64 previousEnd = 0;
    for (auto it = runs_.begin(); it != runs_.end();) {
        Samples& v = it->samples;
        // Besides old runs, those starting more than kKeepMs ahead of the newest reading go: they
        // date from before the clock was set back.
        if (v.empty() || v.back().ms < oldest || v.front().ms > newestMs + kKeepMs) {
            it = runs_.erase(it);
            continue;
        }
        const auto keep = std::lower_bound(v.begin(), v.end(), oldest,
                                           [](const Sample& a, qint64 t) { return a.ms < t; });
        it->frames.erase(it->frames.begin(), it->frames.begin() + std::min<std::ptrdiff_t>(keep - v.begin(), std::ptrdiff_t(it->frames.size())));
        v.erase(v.begin(), keep);
        if (it != runs_.begin() && v.front().ms < previousEnd)
            inOrder = false;
        previousEnd = v.back().ms;
        ++it;
    }
    // The sweeps end once each run starts no earlier than the one before it ended.
    outOfOrder_ = !inOrder;
}

void Series::clear()
{
    runs_.clear();
    broken_ = false;
    outOfOrder_ = false;
    lastSweepMs_ = 0;
}

qint64 Series::lastMs() const
{
    // Gives the time of the sample appended last, which after a clock set back need not be the
    // latest time held.
    for (auto it = runs_.rbegin(); it != runs_.rend(); ++it)
        if (!it->samples.empty())
            return it->samples.back().ms;
    return 0;
}

std::size_t Series::sampleCount() const
{
    std::size_t n = 0;
    for (const Run& r : runs_)
        n += r.samples.size();
    return n;
}

} // namespace dalmet::trend
