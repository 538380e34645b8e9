#pragma once
// One dalmet-cli command: its word, what --help says of it, the arguments
// and options it takes, and the function that does it. The table of them is
// cli/CommandTable.cpp.
#include "cli/CliContext.h"

#include <QList>

namespace dalmet::cli {

// Options that belong to some commands only. A command lists the groups it
// takes; a group given to another command is refused with
// "<options> go with <commands> only". The order is the order they are checked in.
enum class OptionGroup {
    MonitorLimits, // --count, --seconds
    SafeDownload,  // --dry-run, --no-backup, --no-verify
    MonitorFormat, // --csv, --stats
    Fleet,         // --jobs
    BackupName,    // --name
};

struct CliCommand {
    QString name;     // the command word
    QString synopsis; // --help's left column, e.g. "key NAME"
    QString help;     // --help's right column; each '\n' starts a further line
    QString usage;    // the form a wrong argument count is shown, e.g. "upload FILE"
    int minArguments = 0;
    int maxArguments = 0;
    QList<OptionGroup> optionGroups;
    // A bare --device stands for the indicator as one of the arguments (diff's sides).
    bool deviceIsAnArgument = false;
    // A rule between options the groups cannot say; the error, or empty.
    QString (*check)(const CliOptions&) = nullptr;
    // Does the job; returns an ExitCode.
    int (*run)(CliContext&) = nullptr;
    // Takes options on behalf of the command it runs (fleet): its own check
    // says where they belong, and a refusal elsewhere does not name it.
    bool passesOptionsOn = false;
};

} // namespace dalmet::cli
