#pragma once
// What every dalmet-cli command gets: the parsed options, where its output
// goes, and the exit codes scripts rely on.
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <optional>

namespace dalmet {
class StandardOutput;
}

namespace dalmet::cli {

// Exit codes, the same for every command.
enum ExitCode : int {
    kExitOk = 0,        // done; diff: the two sides are equal
    kExitRefused = 1,   // the indicator or the checks refused it; diff: they differ
    kExitLine = 2,      // no device, no permission, silence, a line that failed
    kExitBadInput = 3,  // bad arguments, a missing or malformed file
    kExitUnverified = 4, // download, restore: sent, but the indicator holds some of it differently
    kExitSentUnverified = 5, // download, restore: sent (the indicator may hold it), but not read back
};

enum class CliParity { None, Even, Odd };
enum class CliMode { Continuous, Demand };

// Line options given on the command line; unset ones come from Port.Ini.
struct LineOptions {
    QString device;          // --device PATH
    std::optional<int> baud; // --baud N (a rate of the port dialog's list)
    std::optional<CliParity> parity;
    std::optional<CliMode> mode;
};

struct CliOptions {
    LineOptions line;
    bool json = false;                // --json
    bool csv = false;                 // --csv (monitor): CSV rows
    bool stats = false;               // --stats (monitor): the figures at the end
    std::optional<qint64> count;      // --count N (monitor)
    std::optional<double> seconds;    // --seconds S (monitor)
    QString command;                  // weight, monitor, key, tare, upload, download, update, diff,
                                      // restore, backups, fleet
    QStringList args;                 // the command's own arguments
    // diff: which of its two sides is the indicator (the token "--device").
    bool diffSideIsDevice[2] = {false, false};
    // download and restore: the safe download's steps.
    bool dryRun = false;   // --dry-run: show the changes, send nothing
    bool noBackup = false; // --no-backup
    bool noVerify = false; // --no-verify
    std::optional<int> jobs; // --jobs N (fleet): indicators served at once
    QString indicatorName;   // --name NAME (download, restore): in the backup's file name
};

// Standard output for results, standard error for messages. Tests give
// their own streams.
struct CliContext {
    CliOptions options;
    QTextStream* out = nullptr;
    QTextStream* err = nullptr;
    // Whether standard output is a terminal (progress bars redraw in place).
    bool outIsTerminal = false;
    // The device behind `out` when it is the process's standard output: it
    // knows why a write failed.
    const StandardOutput* outDevice = nullptr;

    // Writes "dalmet-cli: <message>" and a line break to standard error.
    void error(const QString& message) const;
    // A result line on standard output.
    void print(const QString& line) const;

    // A write to standard output failed.
    bool outputFailed() const;
    // The exit code once it failed: a reader that went away (monitor | head -3)
    // is how a script ends a stream, kExitOk; any other failure (a full disk)
    // loses output and says "writing the output failed: <reason>", kExitLine.
    int outputFailureExit() const;
};

// Ctrl+C (SIGINT) and SIGTERM: set once a signal arrived. Commands poll it
// and finish cleanly (leave PC mode, keep files whole).
bool interrupted();
// How many such signals arrived: a command that could not act on one (the
// download's text already on its way) forgets it by this count.
int interruptions();
// Installs the handlers and wakes the Qt event loop when a signal arrives.
void installInterruptHandlers();
// For tests: forget an earlier interruption.
void resetInterrupted();

} // namespace dalmet::cli
