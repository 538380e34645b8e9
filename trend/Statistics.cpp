/*
 * Computes figures over readings in one pass and puts them out as text or JSON. figuresOver first
 * asks unitShown for the unit, fixes it in a FigureCounter and then feeds it the samples in the
 * time range; add can also be called directly, reading by reading. The number fields of Figures
 * mean something only when values is above 0, so both the text and the JSON test that count first.
 */
#include "trend/Statistics.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace dalmet::trend {

void FigureCounter::add(const QString& unit, const Sample& s, int decimals)
{
    ++fig_.frames;
    if (s.flags & kMotion)
        ++fig_.motion;
    if (!s.hasValue())
        return;
    // A flag marks the choice because an empty unit is a valid one. The first reading with a
    // number decides, unless setUnit came before.
    if (!unitSet_) {
        fig_.unit = unit;
        unitSet_ = true;
    }
    if (unit != fig_.unit)
        return;
    fig_.decimals = std::max(fig_.decimals, decimals);
    const double x = s.value;
    // The first value sets both ends; starting from 0 would leave the minimum at 0 for a series of
    // positive weights.
    if (fig_.values == 0) {
        fig_.min = fig_.max = x;
    } else {
        fig_.min = std::min(fig_.min, x);
        fig_.max = std::max(fig_.max, x);
    }
    // Welford: the running mean and the sum of squared distances from it.
    ++fig_.values;
    const double delta = x - fig_.mean;
    fig_.mean += delta / double(fig_.values);
    // One factor uses the old mean and the other the new, so the order of these lines matters. For
    // 10 then 12, delta is 2, the mean becomes 11 and m2_ grows by 2 * 1 = 2, which gives a
    // deviation of sqrt(2 / 1), about 1.41.
    m2_ += delta * (x - fig_.mean);
}

Figures FigureCounter::figures() const
{
    Figures f = fig_;
    f.stddev = f.values > 1 ? std::sqrt(m2_ / double(f.values - 1)) : 0.0;
    return f;
}

QString unitShown(const Series& series, qint64 fromMs, qint64 toMs)
{
    for (auto run = series.runs().rbegin(); run != series.runs().rend(); ++run) {
        if (run->samples.empty() || run->samples.front().ms > toMs || run->samples.back().ms < fromMs)
            continue;
        for (auto s = run->samples.rbegin(); s != run->samples.rend() && s->ms >= fromMs; ++s)
            if (s->ms <= toMs && s->hasValue())
                return run->unit;
    }
    return QString();
}

Figures figuresOver(const Series& series, qint64 fromMs, qint64 toMs)
{
    FigureCounter counter;
    // Without this the counter would take the oldest unit in the range: when lb follows kg, the
    // figures are to be in lb.
    counter.setUnit(unitShown(series, fromMs, toMs));
    for (const Run& run : series.runs()) {
        if (run.samples.empty() || run.samples.back().ms < fromMs || run.samples.front().ms > toMs)
            continue;
        const auto first = std::lower_bound(run.samples.begin(), run.samples.end(), fromMs,
                                            [](const Sample& a, qint64 t) { return a.ms < t; });
        for (auto s = first; s != run.samples.end() && s->ms <= toMs; ++s)
            counter.add(run.unit, *s, run.decimals);
    }
    return counter.figures();
}

QString figuresText(const Figures& f, int decimals)
{
    const QString unit = f.unit.isEmpty() ? QString() : QLatin1Char(' ') + f.unit;
    const auto num = [&](double v) { return QString::number(v, 'f', decimals) + unit; };
    QStringList lines;
    if (f.values > 0) {
        lines << QStringLiteral("Minimum: ") + num(f.min) << QStringLiteral("Maximum: ") + num(f.max)
              << QStringLiteral("Mean: ") + num(f.mean)
              << QStringLiteral("Standard deviation: ") + QString::number(f.stddev, 'f', decimals + 1) + unit
              << QStringLiteral("Peak-to-peak: ") + num(f.peakToPeak());
    } else {
        lines << QStringLiteral("No weight shown as a number");
    }
    lines << QStringLiteral("Frames: %1").arg(f.frames) << QStringLiteral("Frames in motion: %1").arg(f.motion);
    return lines.join(QLatin1Char('\n'));
}

QString figuresTextWithReadings(const Figures& f)
{
    QStringList lines = figuresText(f).split(QLatin1Char('\n'));
    // Found by its text because the number of lines above it varies: five with values, one
    // without.
    const qsizetype frames = lines.indexOf(QStringLiteral("Frames: %1").arg(f.frames));
    const QString readings = f.unit.isEmpty() ? QStringLiteral("Readings: %1").arg(f.values)
                                              : QStringLiteral("Readings (%1): %2").arg(f.unit).arg(f.values);
    lines.insert(frames < 0 ? lines.size() : frames + 1, readings);
    return lines.join(QLatin1Char('\n'));
}

QByteArray figuresJson(const Figures& f)
{
    QJsonObject o;
    const auto num = [&](double v) { return f.values > 0 ? QJsonValue(v) : QJsonValue(QJsonValue::Null); };
    o.insert(QStringLiteral("unit"), f.unit.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(f.unit));
    o.insert(QStringLiteral("frames"), f.frames);
    o.insert(QStringLiteral("motion"), f.motion);
    o.insert(QStringLiteral("min"), num(f.min));
    o.insert(QStringLiteral("max"), num(f.max));
    o.insert(QStringLiteral("mean"), num(f.mean));
    o.insert(QStringLiteral("stddev"), num(f.stddev));
    o.insert(QStringLiteral("peak_to_peak"), num(f.peakToPeak()));
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

} // namespace dalmet::trend
