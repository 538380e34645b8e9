#include "trend/TrendSeries.h"

#include "link/FrameDecoder.h"

#include <algorithm>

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
    std::copy_n(r.frame.constData(), std::min<qsizetype>(r.frame.size(), kFrameLength), frame.text);
    append(r.unit, sampleFromReading(r), r.value ? weightDecimalsOf(r.weight) : 0, frame);
}

void Series::append(const QString& unit, const Sample& s, int decimals, const FrameBytes& frame)
{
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
            run.frames.erase(run.frames.begin(), run.frames.begin() + (keep - v.begin()));
            v.erase(v.begin(), keep);
        }
        break;
    }
}

void Series::clear()
{
    runs_.clear();
    broken_ = false;
}

qint64 Series::lastMs() const
{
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
