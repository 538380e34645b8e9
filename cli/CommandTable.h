#pragma once
// The commands dalmet-cli knows, in the order --help lists them.
#include "cli/CliCommand.h"

namespace dalmet::cli {

const QList<const CliCommand*>& cliCommands();

// The command with that word, or nullptr.
const CliCommand* findCliCommand(const QString& name);

} // namespace dalmet::cli
