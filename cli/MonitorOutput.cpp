/*
 * Prints each reading in the format the options choose and, when statistics are wanted, also feeds
 * it to a counter kept per unit. begin() comes first, reading() once per frame, and finish() last,
 * taking its totals from figures().
 */
#include "cli/MonitorOutput.h"

#include "cli/ReadingOutput.h"
#include "link/FrameDecoder.h"
#include "trend/CsvRecord.h"

namespace dalmet::cli {

MonitorOutput::MonitorOutput(const CliContext& ctx)
    : ctx_(ctx)
{
}

void MonitorOutput::begin()
{
    if (ctx_.options.csv)
        ctx_.print(QString::fromUtf8(trend::csvHeader().chopped(1)));
}

void MonitorOutput::reading(const DisplayReading& r)
{
    if (ctx_.options.csv)
        ctx_.print(QString::fromUtf8(trend::csvRow(r).chopped(1)));
    else if (ctx_.options.json)
        ctx_.print(QString::fromUtf8(readingJson(r)));
    else
        ctx_.print(readingText(r, true));

    if (!ctx_.options.stats)
        return;
    const trend::Sample s = trend::sampleFromReading(r);
    ++frames_;
    if (s.flags & trend::kMotion)
        ++motion_;
    // A frame without a value still counts in frames_ and motion_, but it reaches no unit's
    // counter and leaves lastUnit_ as it was.
    if (s.hasValue()) {
        auto it = byUnit_.find(r.unit);
        if (it == byUnit_.end()) {
            it = byUnit_.insert(r.unit, trend::FigureCounter());
            it->setUnit(r.unit);
        }
        it->add(r.unit, s, weightDecimalsOf(r.weight));
        lastUnit_ = r.unit;
    }
}

trend::Figures MonitorOutput::figures() const
{
    // After three kg readings and two lb readings with values, the number figures are those of lb,
    // while frames is 5.
    trend::Figures f = byUnit_.contains(lastUnit_) ? byUnit_.value(lastUnit_).figures() : trend::Figures();
    f.frames = frames_;
    f.motion = motion_;
    return f;
}

void MonitorOutput::finish()
{
    if (!ctx_.options.stats || finished_)
        return;
    // Set before printing, so a second call prints nothing.
    finished_ = true;
    const trend::Figures f = figures();
    if (ctx_.options.json) {
        ctx_.print(QStringLiteral("{\"stats\":") + QString::fromUtf8(trend::figuresJson(f)) + QLatin1Char('}'));
    } else if (ctx_.options.csv) {
        if (ctx_.err) {
            *ctx_.err << trend::figuresText(f) << '\n';
            ctx_.err->flush();
        }
    } else {
        ctx_.print(trend::figuresText(f));
    }
}

} // namespace dalmet::cli
