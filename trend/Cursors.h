#pragma once
// Cursors on the trend: the reading under the mouse, and two placed readings
// with the time, the weight change and the drift per minute between them
// (creep is what a technician looks for).
#include "trend/TrendSeries.h"

#include <QString>
#include <optional>

namespace dalmet::trend {

struct CursorReading {
    qint64 ms = 0;
    double value = 0;
    QString unit;
    int decimals = 0;
};

// The reading with a number nearest to ms among the runs in `unit`, no
// further than withinMs from it.
std::optional<CursorReading> readingNear(const Series& series, const QString& unit, qint64 ms, qint64 withinMs);

// "14:03:07.412  12.50 kg" (the local time, as the plot's axis shows it).
QString cursorText(const CursorReading& r);

// From a to b: "Δt 0:02:00.000   Δweight +0.05 kg   drift +0.0250 kg/min".
// Readings in two units cannot be compared and say so.
QString cursorDeltaText(const CursorReading& a, const CursorReading& b);

// Two placed cursors: a click places the first, the next the second, the
// one after starts again with the first.
class CursorPair {
public:
    void place(const CursorReading& r);
    void clear();
    const std::optional<CursorReading>& first() const { return first_; }
    const std::optional<CursorReading>& second() const { return second_; }
    // What the window shows for them: a hint before any, then each reading
    // and, with both, what lies between them.
    QString text() const;

private:
    std::optional<CursorReading> first_, second_;
};

} // namespace dalmet::trend
