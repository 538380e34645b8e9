#pragma once
// The readings the trend holds (up to its two hours), saved at once as a CSV
// file in the recording's columns: what a recording would hold had it been
// started before them.
#include "trend/TrendSeries.h"

#include <QString>

namespace dalmet::trend {

struct HistorySaved {
    bool ok = false;
    qint64 rows = 0;
    QString error; // why not, naming the file and the cause
};

// Replaces the file whole, or leaves it as it was when the write fails.
HistorySaved saveHistoryCsv(const Series& series, const QString& path);

// A held reading as the recording wrote it. A sample kept without its frame
// gives its number in the run's decimals and an empty frame.
DisplayReading heldReading(const Run& run, std::size_t i);

} // namespace dalmet::trend
