#pragma once
// fleet's runs: one dalmet-cli process per indicator, a few at a time, each
// with its own line and files, so every run says and exits exactly what a
// single run says and exits. Ctrl+C: the runs not started stay so, and each
// running one is told as a single run would be, then finishes or cancels.
#include "cli/FleetFile.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace dalmet::cli {

enum class FleetState {
    NotStarted, // Ctrl+C came first
    Ended,      // ended with an exit code of its own
    Crashed,    // ended by a signal or crash: no exit code
    NotRun,     // the program could not be started
};

struct FleetOutcome {
    FleetIndicator indicator;
    FleetState state = FleetState::NotStarted;
    // The code the run exited with, or the one the fleet counts for it:
    // not started as cancelled (1), a crash as a line fault (2), or for a
    // download as sent but not verified (5).
    int exitCode = 1;
    bool interrupted = false; // it was told of Ctrl+C while it ran
    QString output;           // its standard output
    QString messages;         // its standard error
    double seconds = 0;
};

// The worse of two exit codes, the one a script must look at first:
// 0 done < 1 refused or different < 2 line < 3 bad input < 4 held
// differently < 5 sent and not verified.
int worseExit(int a, int b);

struct FleetJobs {
    QString program; // dalmet-cli
    QList<FleetIndicator> indicators;
    QList<QStringList> arguments; // one list per indicator
    int atOnce = 4;
    // A crash of these runs may have left settings on the indicator.
    bool sendsSettings = false;
};

// Runs them all; ended() is called as each ends (in the order they end),
// with its index. Returns the outcomes in the list's order.
QList<FleetOutcome> runFleetJobs(const FleetJobs& jobs, const std::function<void(const FleetOutcome&)>& ended);

} // namespace dalmet::cli
