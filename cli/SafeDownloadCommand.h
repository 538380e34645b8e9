#pragma once
// download's safe form (the default), restore and backups.
#include "cli/CliContext.h"
#include "transfer/DownloadBuilder.h"

namespace dalmet::cli {

// Whether download runs the safe sequence: unless both its backup and its
// verification are turned off (then it is the plain download: nothing is
// read first).
bool wantsSafeDownload(const CliOptions& options);

// The sequence for a file already checked (readable, and accepted by the
// download builder).
int runSafeDownload(CliContext& ctx, const QString& file, const transfer::DownloadEditorState& editor);

} // namespace dalmet::cli
