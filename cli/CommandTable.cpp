/*
 * Gathers the command objects into the one list that the command search, the --help text and the
 * refusal messages walk.
 */
#include "cli/CommandTable.h"

namespace dalmet::cli {

// Each command object lives beside its run function.
const CliCommand& weightCommand();
const CliCommand& monitorCommand();
const CliCommand& keyCommand();
const CliCommand& tareCommand();
const CliCommand& uploadCommand();
const CliCommand& downloadCommand();
const CliCommand& restoreCommand();
const CliCommand& backupsCommand();
const CliCommand& updateCommand();
const CliCommand& diffCommand();
const CliCommand& fleetCommand();

const QList<const CliCommand*>& cliCommands()
{
    // Stores addresses, so each function must return an object that outlives the call, as
    // diffCommand() does with its static.
    static const QList<const CliCommand*> table{
        &weightCommand(),   &monitorCommand(), &keyCommand(),    &tareCommand(),   &uploadCommand(),
        &downloadCommand(), &restoreCommand(), &backupsCommand(), &updateCommand(), &diffCommand(),
        &fleetCommand(),
    };
    return table;
}

const CliCommand* findCliCommand(const QString& name)
{
    // The match is exact and case-sensitive: "Diff" finds nothing.
    for (const CliCommand* c : cliCommands())
        if (c->name == name)
            return c;
    return nullptr;
}

} // namespace dalmet::cli
