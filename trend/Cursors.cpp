/*
 * Picks the reading nearest a point in time and puts one or two placed readings into words.
 * readingNear searches the runs of one unit and returns a copy with the run's unit and decimals,
 * so a cursor stays valid after the series drops that sample. CursorPair holds up to two such
 * copies, and its text joins cursorText for each with cursorDeltaText for the pair.
 */
#include "trend/Cursors.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>

namespace dalmet::trend {

std::optional<CursorReading> readingNear(const Series& series, const QString& unit, qint64 ms, qint64 withinMs)
{
    std::optional<CursorReading> best;
    // One more than the limit, so that the strict comparison accepts a distance of exactly
    // withinMs. On a tie the reading considered first stays.
    qint64 bestDistance = withinMs + 1;
    const auto consider = [&](const Run& run, const Sample& s) {
        const qint64 d = s.ms > ms ? s.ms - ms : ms - s.ms;
        if (!s.hasValue() || d >= bestDistance)
            return;
        bestDistance = d;
        best = CursorReading{s.ms, s.value, run.unit, run.decimals};
    };
    for (const Run& run : series.runs()) {
        if (run.unit != unit || run.samples.empty() || run.samples.back().ms < ms - withinMs
            || run.samples.front().ms > ms + withinMs)
            continue;
        // Samples in a run are in time order, so a binary search works. With samples at 1000, 1050
        // and 1100 and ms 1060, the search lands on 1100 (40 away) and the backward walk finds
        // 1050 (10 away), which wins.
        const auto at = std::lower_bound(run.samples.begin(), run.samples.end(), ms,
                                         [](const Sample& a, qint64 t) { return a.ms < t; });
        // The nearest with a number on each side (a few over-range readings
        // may stand between).
        for (auto s = at; s != run.samples.end() && s->ms <= ms + withinMs; ++s)
            if (s->hasValue()) {
                consider(run, *s);
                break;
            }
        for (auto s = at; s != run.samples.begin();) {
            // Stepping back comes before the read because the search may have ended past the last
            // sample.
            --s;
            if (s->ms < ms - withinMs)
                break;
            if (s->hasValue()) {
                consider(run, *s);
                break;
            }
        }
    }
    return best;
}

namespace {
QString weightText(double v, int decimals, const QString& unit, bool sign = false)
{
    QString t = QString::number(v, 'f', decimals);
    if (sign && !t.startsWith(QLatin1Char('-')))
        t.prepend(QLatin1Char('+'));
    return unit.isEmpty() ? t : t + QLatin1Char(' ') + unit;
}

QString durationText(qint64 ms)
{
    // The sign is set apart so that the remainders are taken of a positive number: 3,723,045 ms
    // gives 1:02:03.045.
    const qint64 a = std::abs(ms);
    return QStringLiteral("%1%2:%3:%4.%5")
        .arg(ms < 0 ? QStringLiteral("-") : QString())
        .arg(a / 3'600'000)
        .arg((a / 60'000) % 60, 2, 10, QLatin1Char('0'))
        .arg((a / 1000) % 60, 2, 10, QLatin1Char('0'))
        .arg(a % 1000, 3, 10, QLatin1Char('0'));
}
} // namespace

QString cursorText(const CursorReading& r)
{
    return QDateTime::fromMSecsSinceEpoch(r.ms).toString(QStringLiteral("HH:mm:ss.zzz")) + QStringLiteral("  ")
        + weightText(r.value, r.decimals, r.unit);
}

QString cursorDeltaText(const CursorReading& a, const CursorReading& b)
{
    if (a.unit != b.unit)
        return QStringLiteral("The cursors stand on readings in two units (%1, %2)")
            .arg(a.unit.isEmpty() ? QStringLiteral("none") : a.unit, b.unit.isEmpty() ? QStringLiteral("none") : b.unit);
    const qint64 dt = b.ms - a.ms;
    const double dw = b.value - a.value;
    const int decimals = std::max(a.decimals, b.decimals);
    QString text = QStringLiteral("\u0394t %1   \u0394weight %2").arg(durationText(dt), weightText(dw, decimals, a.unit, true));
    // Two readings at the same time have no rate. Otherwise the drift has the same sign whichever
    // cursor is earlier: -0.06 over 3 minutes and +0.06 over -3 minutes both give -0.02 a minute.
    if (dt != 0) {
        const QString unit = a.unit.isEmpty() ? QString() : a.unit + QStringLiteral("/min");
        text += QStringLiteral("   drift %1").arg(weightText(dw / (double(dt) / 60'000.0), decimals + 2,
                                                           unit.isEmpty() ? QStringLiteral("/min") : unit, true));
    }
    return text;
}

void CursorPair::place(const CursorReading& r)
{
    // Covers both no cursor and a finished pair, so second_ is never set without first_.
    if (!first_ || second_) {
        first_ = r;
        second_.reset();
    } else {
        second_ = r;
    }
}

void CursorPair::clear()
{
    first_.reset();
    second_.reset();
}

QString CursorPair::text() const
{
    if (!first_)
        return QStringLiteral("Click the plot to place a cursor on a reading; a second click places another.");
    QString t = QStringLiteral("Cursor 1: ") + cursorText(*first_);
    if (!second_)
        return t + QStringLiteral("   (click again for a second cursor)");
    return t + QStringLiteral("   Cursor 2: ") + cursorText(*second_) + QStringLiteral("\n")
        + cursorDeltaText(*first_, *second_);
}

} // namespace dalmet::trend
