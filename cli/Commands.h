#pragma once
// The dalmet-cli commands. Each returns an ExitCode.
#include "cli/CliContext.h"

namespace dalmet::cli {

int runWeight(CliContext& ctx);
int runMonitor(CliContext& ctx);
int runKey(CliContext& ctx);
int runTare(CliContext& ctx);
int runUpload(CliContext& ctx);
int runDownload(CliContext& ctx);
int runUpdate(CliContext& ctx);
int runDiff(CliContext& ctx);
int runRestore(CliContext& ctx);
int runBackups(CliContext& ctx);
int runFleet(CliContext& ctx);

} // namespace dalmet::cli
