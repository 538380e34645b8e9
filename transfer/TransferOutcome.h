#pragma once
// How a settings transfer ended, as one typed outcome: what the exchange
// reports and both the window and the terminal tool show, so neither reads
// it back from the dialog's last line.
#include <QString>

namespace dalmet {

// How a settings transfer ended.
enum class TransferEnd {
    Done,       // "Upload Complete!" / "Download complete!"
    Refused,    // the indicator abandoned or aborted it, its upload could not be read, or the builder refused the file
    LineFailed, // no port, no answer, a time-out, a lost device, a failed upload
    Cancelled,  // called off here (the indicator was taken out of PC mode)
};

struct TransferResult {
    TransferEnd end = TransferEnd::LineFailed;
    // The transfer dialog's closing line ("KX480 Abandoned Operation!").
    QString closingLine;
    // More about a failure when there is more to say (the reason of a
    // refused download, which reply did not come).
    QString detail;
    // A download's text went to the port: from then on the indicator may
    // hold the new settings, whatever the end.
    bool settingsSent = false;
};

} // namespace dalmet
