#pragma once

#include <QLatin1String>

namespace dalmet::transferline {

// The transfer dialog's lines that end or explain a transfer. The windowed
// program only shows them; the terminal tool reads its outcome from them, so
// the line written and the line matched must be the same text.
inline constexpr QLatin1String kDownloadComplete("Download complete!");
inline constexpr QLatin1String kDownloadFailed("Download Failed!");
inline constexpr QLatin1String kAbandoned("KX480 Abandoned Operation!");
inline constexpr QLatin1String kAborted("KX480 Aborted Action!");
inline constexpr QLatin1String kTimeout("Timeout Occurred!");
inline constexpr QLatin1String kCancelled("Action Cancelled");
inline constexpr QLatin1String kNotReady("KX480 is not ready. Operation Failed.");
inline constexpr QLatin1String kPortError("Communication Port Error. Action Failed.");
inline constexpr QLatin1String kPreparingDownload("Preparing download string...");
inline constexpr QLatin1String kOperationFailed("Operation Failed.");
inline constexpr QLatin1String kLocalCopyUnsaved("Unable to Save Local Copy.");
// An upload that arrived whole but could not be parsed, and one with fewer
// lines than records.
inline constexpr QLatin1String kUploadUnreadable("Upload Failed..");
inline constexpr QLatin1String kUploadTooShort("Upload Failed.. Error Parsing Data.");

} // namespace dalmet::transferline
