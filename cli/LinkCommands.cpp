// Not built yet: replaced by the command's implementation.
#include "cli/Commands.h"

namespace dalmet::cli {

int runWeight(CliContext& ctx)
{
    ctx.error(QStringLiteral("%1 is not built yet").arg(ctx.options.command));
    return kExitBadInput;
}

int runMonitor(CliContext& ctx)
{
    ctx.error(QStringLiteral("%1 is not built yet").arg(ctx.options.command));
    return kExitBadInput;
}

int runKey(CliContext& ctx)
{
    ctx.error(QStringLiteral("%1 is not built yet").arg(ctx.options.command));
    return kExitBadInput;
}

int runTare(CliContext& ctx)
{
    ctx.error(QStringLiteral("%1 is not built yet").arg(ctx.options.command));
    return kExitBadInput;
}

} // namespace dalmet::cli
