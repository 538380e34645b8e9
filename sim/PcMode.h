#pragma once
// PC mode of the simulated KX480: entered by "pcmode" (answered with ACK),
// it sends the parameter set it holds on "u" (STX, the records, EOT; then
// the PC's ACK or NAK ends it) and takes a new set on "d" ("ready", then
// STX, the records, EOT; answered with ACK when every record is whole, NAK
// otherwise). A NAK from the PC ends PC mode at any step (the operation is
// abandoned; a download not yet complete leaves the set as it was). The set
// is kept as the records themselves, so a test can see
// exactly what a download left in the indicator.
#include "sim/AlteredValue.h"
#include "sim/Indicator.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <map>

namespace kx480 {

// Faults of PC mode, each changing what the indicator does on the line.
struct PcModeFaults {
    bool nakPcMode = false;      // "pcmode" is answered with NAK
    bool silentUpload = false;   // nothing at all after "u"
    bool readyAfterText = false; // a download's text is answered with "ready" (aborted)
    bool noStx = false;          // the upload leaves without its STX
    bool splitRecords = false;   // every record of an upload leaves in two pieces, apart
    bool slowChunks = false;     // the upload's end leaves in small pieces, each well after the last
    bool dropEnd = false;        // the last byte of an answer is lost: an upload's EOT, a download's ACK
};

struct PcModeConfig {
    PcModeConfig();

    // The records the indicator holds, by tag ("[CFG],"): the text after the tag.
    std::map<QByteArray, QByteArray> records;
    // Whether it holds a second custom output ([CS2], [CF2]).
    bool secondOutput = true;
    // Records an upload carries: 8 (an indicator of the KX470 version) or 10.
    int uploadRecords = 10;
    PcModeFaults faults;
    // A fault of the memory: a download is kept with this one field changed.
    AlteredValue alteredValue;

    // Where the mode tells what happens (the console); may be empty.
    std::function<void(const QString&)> log;
    // Sends bytes as a write of their own, a moment after the previous one.
    std::function<void(const QByteArray&)> sendApart;
    // Sends bytes as a write of their own, gapMs after the previous one.
    std::function<void(const QByteArray&, int gapMs)> sendAfter;

    // What happened, for tests and the status.
    int pcModeEntries = 0;
    int uploadsSent = 0;
    int uploadsAcknowledged = 0;
    int downloadsAccepted = 0;
    int downloadsRefused = 0;
    QByteArray lastDownload; // the text between STX and EOT
    QByteArray clock;        // the fields of the last [TAD] record

    // The upload's records as lines (without line ends).
    QList<QByteArray> uploadLines() const;
    // The held set as download-style lines: the records in order, with
    // [CS2]/[CF2] only when a second output is held (no [TAD]).
    QList<QByteArray> heldLines() const;
    // Takes a download's text. False (the set unchanged) when a record is
    // missing, out of order or not whole; why says which.
    bool acceptDownload(const QByteArray& text, QString* why);
};

// The factory for Indicator::addModeEntry("pcmode", ...): answers the entry
// and returns the mode (nothing, when the NAK fault refuses it).
std::unique_ptr<IndicatorMode> enterPcMode(Indicator& ind, PcModeConfig& config);

} // namespace kx480
