#pragma once
// A download that can be taken back and is checked: the indicator's set is
// read first (into memory) and compared with the file, kept as a backup,
// then the file goes down as a plain download does, and the set is read
// back and its records compared, field by field, with the records sent. The windowed program and dalmet-cli
// both run it, each over its own line.
//
// Every step stops the sequence when it fails or is called off, and what
// follows is never begun: a backup that cannot be written means nothing is
// sent; a failed read-back is reported as unverified, never as verified.
#include "compare/ParameterDiff.h"
#include "params/ParameterSet.h"
#include "platform/IniFile.h"
#include "station/IndicatorStation.h"
#include "transfer/DownloadBuilder.h"
#include "transfer/RecordComparison.h"
#include "transfer/UploadParser.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace dalmet {

// What the sequence needs of a line to the indicator: the editor's two
// transfers, each run to its end.
class SettingsLine {
public:
    virtual ~SettingsLine() = default;
    // On Done, uploadList() holds the indicator's set as parameter-file lines.
    virtual TransferResult upload(const transfer::UploadFallbacks& fallbacks) = 0;
    virtual QStringList uploadList() const = 0;
    // On Done, the same set as the indicator sent it: its record lines.
    virtual QStringList uploadRecords() const = 0;
    // On Done, the upload's text as the indicator sent it (null: not kept).
    virtual QByteArray uploadText() const { return {}; }
    virtual TransferResult download(const QString& parameterFile, const transfer::DownloadEditorState& editor) = 0;
    // The device the line is on ("/dev/ttyUSB0"), kept with a backup.
    virtual QString port() const = 0;
    // The user called it off (Cancel, Ctrl+C).
    virtual bool cancelled() const = 0;
    // Whether a Cancel is taken now: not while a download's text is on its
    // way, which nothing can call back.
    virtual bool cancelOffered() const { return true; }
};

// A terminal program's line: an open IndicatorStation.
class StationSettingsLine : public SettingsLine {
public:
    explicit StationSettingsLine(IndicatorStation& station)
        : station_(station)
    {
    }
    TransferResult upload(const transfer::UploadFallbacks& f) override { return station_.upload(f); }
    QStringList uploadList() const override { return station_.uploadList(); }
    QStringList uploadRecords() const override { return station_.uploadRecords(); }
    QByteArray uploadText() const override { return station_.uploadText(); }
    TransferResult download(const QString& file, const transfer::DownloadEditorState& e) override
    {
        return station_.download(file, e);
    }
    QString port() const override { return station_.device(); }
    bool cancelled() const override { return station_.cancelled && station_.cancelled(); }

private:
    IndicatorStation& station_;
};

struct SafeDownloadRequest {
    QString file;                          // the parameter file to send
    transfer::DownloadEditorState editor;  // what the download takes from the editor
    transfer::UploadFallbacks fallbacks;   // what the uploads fall back on (the file's own)
    bool secondOutput = false;             // the indicator has the COM2 custom output
    bool backup = true;
    bool verify = true;
    QString backupsFolder;                 // empty: the program folder's Backups
    QString indicator;                     // a name for the backup's file name (fleet's); empty: none
};

enum class SafeStep { Reading, KeepingBackup, Downloading, ReadingBack, Finished };

enum class SafeEnd {
    Compared,    // read and compared; nothing sent yet
    Verified,    // sent, read back, the same
    Sent,        // sent; verifying was turned off
    Differences, // sent; the indicator holds some of it differently
    Failed,      // a step failed (step, reason)
    Cancelled,   // called off during step
};

struct SafeDownloadResult {
    SafeEnd end = SafeEnd::Failed;
    SafeStep step = SafeStep::Reading;  // where it ended
    TransferResult transfer;            // of the step's transfer, when it had one
    QString reason;                     // why it failed
    QString backupPath;                 // the backup kept, if any
    QList<SettingDifference> changes;   // what the download changes: indicator -> file
    QList<SettingDifference> differences; // after it: sent -> held
    QStringList recordDifferences;      // after it: each field that differs, as the texts on the line

    // What happened, in one or a few lines for the user (no change list).
    QStringList summary() const;
    // It ended (failed or called off) once the settings had gone to the
    // indicator, which may hold them now, and without a read-back that says
    // what it holds. (A download the indicator refused is not this.)
    bool sentNotVerified() const;
};

// The texts the sequence shows.
extern const QString kReadingText;    // "Reading the indicator's settings..."
extern const QString kBackupText;     // "Keeping a backup: %1"
extern const QString kDownloadingText; // "Downloading..."
extern const QString kReadingBackText; // "Reading back to verify..."
extern const QString kVerifiedText;   // "Verified: the indicator holds the downloaded settings."
extern const QString kNoChangesText;  // "The indicator already holds these settings."

class SafeDownload {
public:
    SafeDownload(SettingsLine& line, SafeDownloadRequest request);

    // Each step's line as it begins ("Downloading...").
    std::function<void(const QString&)> progress;

    // Reads the indicator's set and compares the file with it. End Compared
    // (changes filled in) when read.
    SafeDownloadResult readAndCompare();
    // After readAndCompare: backup, download, read-back and compare.
    SafeDownloadResult sendAndVerify();
    // Both.
    SafeDownloadResult run();

    // The indicator's set as read first (valid after readAndCompare).
    const QStringList& indicatorLines() const { return indicatorLines_; }

private:
    SafeDownloadResult fail(SafeStep step, const QString& reason, const TransferResult& t = {});
    bool stopHere(SafeStep step, SafeDownloadResult* r);
    void say(const QString& text) const;
    void verify(SafeDownloadResult& r, const QStringList& heldLines) const;

    SettingsLine& line_;
    SafeDownloadRequest request_;
    QStringList indicatorLines_;
    QByteArray indicatorText_;
    QList<SettingDifference> changes_;
    QString backupPath_;
    bool read_ = false;
};

// The mismatches of a verification named as the editor shows the settings
// ("Configuration / Units / gm: off -> on"), where a caption shows them
// apart; otherwise by record, key and the texts on the line.
QList<SettingDifference> namedMismatches(const QList<transfer::FieldMismatch>& mismatches, const QStringList& sent,
                                         const QStringList& held, const transfer::UploadFallbacks& fallbacks);
// The parameter-file lines a download of file with the editor's state
// sends, read back as an upload would read them. Empty, and *error set,
// when the file cannot be read or built.
QStringList linesAsSent(const QString& file, const transfer::DownloadEditorState& editor,
                        const transfer::UploadFallbacks& fallbacks, QString* error);

// The records a download of these parameter-file lines would send, [TAD]
// left out (it carries the PC's clock): what verification compares.
QStringList recordsToCompare(const transfer::ParameterLookup& file, const transfer::DownloadEditorState& editor,
                             QString* error);

} // namespace dalmet
