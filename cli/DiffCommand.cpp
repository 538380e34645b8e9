// Not built yet: replaced by the command's implementation.
#include "cli/Commands.h"

namespace dalmet::cli {

int runDiff(CliContext& ctx)
{
    ctx.error(QStringLiteral("%1 is not built yet").arg(ctx.options.command));
    return kExitBadInput;
}

} // namespace dalmet::cli
