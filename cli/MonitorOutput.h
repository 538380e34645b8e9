#pragma once
// What monitor prints: a line per frame (text, --json or --csv) and, with
// --stats, the figures over every frame at the end:
//   text:   the figures one a line, after the frames
//   --json: one last line {"stats":{"unit":"kg","frames":..,"min":..,...}}
//   --csv:  the figures as text on standard error, so standard output stays
//           one CSV table
#include "cli/CliContext.h"
#include "link/DisplayReading.h"
#include "trend/Statistics.h"

#include <QHash>

namespace dalmet::cli {

class MonitorOutput {
public:
    explicit MonitorOutput(const CliContext& ctx);
    // Before the first frame (the CSV header).
    void begin();
    void reading(const DisplayReading& r);
    // After the last frame, however the monitor ended (the figures).
    void finish();
    trend::Figures figures() const;

private:
    const CliContext& ctx_;
    // The number figures are of the unit shown last; a unit change on the
    // way keeps each unit's own.
    QHash<QString, trend::FigureCounter> byUnit_;
    QString lastUnit_;
    qint64 frames_ = 0;
    qint64 motion_ = 0;
    bool finished_ = false;
};

} // namespace dalmet::cli
