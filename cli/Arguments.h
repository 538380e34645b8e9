#pragma once
// The command line of dalmet-cli: line options before or after the command,
// the command word and its own arguments.
#include "cli/CliCommand.h"

namespace dalmet::cli {

struct ParsedArguments {
    CliOptions options;
    // The command the word names; nullptr when none was given.
    const CliCommand* command = nullptr;
    bool help = false;
    bool version = false;
    // Empty when the arguments are usable; else what is wrong with them.
    QString error;
};

// args without the program name.
ParsedArguments parseArguments(const QStringList& args);

// Line settings written after a device (a fleet file's line): --baud,
// --parity and --mode, each as "--baud 9600" or "--baud=9600". Empty when
// they are usable; else what is wrong, in the words the command line uses.
QString parseLineSettings(const QStringList& words, LineOptions* line);

// The most indicators fleet serves at once.
constexpr int kMaxFleetJobs = 64;

// The text --help prints.
QString usageText();

// Baud rates the line accepts (the port dialog's list).
const QList<int>& acceptedBaudRates();

} // namespace dalmet::cli
