// Not built yet: replaced by the command's implementation.
#include "cli/Commands.h"

namespace dalmet::cli {

int runUpload(CliContext& ctx)
{
    ctx.error(QStringLiteral("%1 is not built yet").arg(ctx.options.command));
    return kExitBadInput;
}

int runDownload(CliContext& ctx)
{
    ctx.error(QStringLiteral("%1 is not built yet").arg(ctx.options.command));
    return kExitBadInput;
}

} // namespace dalmet::cli
