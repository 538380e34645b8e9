#pragma once
// Builds the transfer text of a download from the saved parameter file and a
// few settings the editor holds at that moment, and keeps it as Download.Txt.
#include "transfer/ParameterLookup.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

namespace dalmet::transfer {

// The four wrapper lists of one custom output (item indexes, -1 when nothing
// is selected): they decide whether that output's character fields carry the
// stored character or their fixed default.
struct WrapperTokens {
    int pollToken = -1;
    int startToken = -1;
    int stopToken = -1;
    int blockToken = -1;
    bool operator==(const WrapperTokens&) const = default;
};

// What the download takes from the editor instead of the file. The window
// fills it when the build runs (TParameterForm::downloadEditorState):
//   - the six unit check boxes and the network type option;
//   - the wrapper lists of each custom output as the editor holds them, the
//     Tokens page's unsaved edits included: [CFM] follows COM1's, [CF2]
//     COM2's, whichever port the page shows;
//   - whether the page offers two custom outputs (the COM1/COM2 selector is
//     shown): only then are [CS2] and [CF2] built.
struct DownloadEditorState {
    bool lbUnits = false;
    bool kgUnits = false;
    bool gmUnits = false;
    bool ozUnits = false;
    bool lbOzUnits = false;
    bool customUnits = false;
    bool fieldBusNetwork = true; // "Field Bus" selected, else "Ethernet"
    WrapperTokens output1; // COM1's lists, for [CFM]
    WrapperTokens output2; // COM2's lists, for [CF2]
    bool twoCustomOutputs = false;
};

struct DownloadBuild {
    bool ok = false;
    // The records, each followed by CR LF.
    QByteArray text;
    // Why the build failed: a line naming the refused field (when a field was
    // refused), then the line of the record that could not be written.
    QStringList failureLines;
};

// The records from a loaded parameter file. `now` is the PC's local time for
// the [TAD] record.
DownloadBuild buildDownloadText(const ParameterLookup& file, const DownloadEditorState& editor,
                                const QDateTime& now);

// A status line of the transfer dialog; a closing line ends the transfer.
using StatusLine = std::function<void(const QString& text, bool closing)>;

// The whole build as the Download button runs it: status lines, the file
// read, the records, and the local copy at downloadTxt. True when the text is
// ready to send (in *built when given); otherwise the last status line was
// the closing "Operation Failed." and an older local copy is left as it was.
bool buildDownload(const QString& parameterFile, const DownloadEditorState& editor, const QDateTime& now,
                   const QString& downloadTxt, const StatusLine& status, QByteArray* built = nullptr);

} // namespace dalmet::transfer
