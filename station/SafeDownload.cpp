/*
 * Runs a download as a chain of steps over a SettingsLine: read the indicator, compare, keep a
 * backup, send, read back and compare again. readAndCompare() leaves the uploaded lines, their raw
 * text and the change list in members, and sendAndVerify() draws on them, so the first has to
 * succeed before the second when a backup or verification is wanted. A step that cannot go on
 * returns a SafeDownloadResult made by fail(), and summary() turns its end and step into the
 * user's text. The free functions build the records to compare and name the differences.
 */
#include "station/SafeDownload.h"

#include "params/ParameterFile.h"
#include "compare/SettingCaptions.h"
#include "link/TransferLines.h"
#include "station/SettingsBackups.h"
#include "transfer/RecordComparison.h"
#include "transfer/ParameterLookup.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace dalmet {

const QString kReadingText = QStringLiteral("Reading the indicator's settings...");
const QString kBackupText = QStringLiteral("Keeping a backup: %1");
const QString kDownloadingText = QStringLiteral("Downloading...");
const QString kReadingBackText = QStringLiteral("Reading back to verify...");
const QString kVerifiedText = QStringLiteral("Verified: the indicator holds the downloaded settings.");
const QString kNoChangesText = QStringLiteral("The indicator already holds these settings.");

namespace {

const QString kTad = QStringLiteral("[TAD],");

// "KX480 Abandoned Operation! (why)" from a transfer that did not end well.
QString transferReason(const TransferResult& t)
{
    // Either part may be empty: a detail alone gives "(why)" without a leading space, and with
    // neither the reason is empty.
    QString s = t.closingLine;
    if (!t.detail.isEmpty())
        s += (s.isEmpty() ? QString() : QStringLiteral(" ")) + QStringLiteral("(%1)").arg(t.detail);
    return s;
}

// Shortens a path to its last folder and file name for the progress line: /a/Backups/x.dat is
// shown as Backups/x.dat.
QString backupShown(const QString& path)
{
    const QFileInfo f(path);
    return f.dir().dirName() + QLatin1Char('/') + f.fileName();
}

// The parameter set a list of record lines holds, read as an upload reads
// it (8 records without the second custom output, else 10).
struct RecordsAsSet {
    // Members are initialised in the order they are declared, so lines has to stay declared first:
    // set and file are both built from it. Up to 9 records are parsed as 8, and 10 or more as 10.
    explicit RecordsAsSet(const QStringList& records, const transfer::UploadFallbacks& fallbacks)
        : lines(transfer::parseUpload(records, records.size() > 9 ? 10 : 8, fallbacks).lines)
        , set(parameterSetFromLines(lines))
        , file(parameterFileFromLines(lines))
    {
    }
    QStringList lines;
    ParameterSet set;
    IniFile file;
};

// CFM and CF2 mismatches are filed under the sections of CST and CS2, so the caption search and
// the raw text both place them there.
QString mismatchSection(transfer::Record r)
{
    switch (r) {
    case transfer::Record::CFM: return transfer::recordSection(transfer::Record::CST);
    case transfer::Record::CF2: return transfer::recordSection(transfer::Record::CS2);
    default: return transfer::recordSection(r);
    }
}

// A mismatch named without the editor's caption: where the record belongs,
// the key, and the texts on the line.
SettingDifference rawDifference(const transfer::FieldMismatch& m)
{
    SettingDifference d;
    d.section = mismatchSection(m.record);
    d.key = m.key;
    switch (m.record) {
    case transfer::Record::CST:
    case transfer::Record::CFM:
    case transfer::Record::CS2:
    case transfer::Record::CF2:
        d.page = QStringLiteral("Custom Output");
        d.group = m.record == transfer::Record::CS2 || m.record == transfer::Record::CF2 ? QStringLiteral("COM2")
                                                                                         : QStringLiteral("COM1");
        break;
    case transfer::Record::TKT: d.page = QStringLiteral("Ticket"); break;
    default: d.page = d.section; break;
    }
    // A mismatch without a key concerns the record as a whole, so its tag, less the last
    // character, serves as the caption.
    d.caption = m.key.isEmpty() ? transfer::recordTag(m.record).chopped(1) : m.key;
    d.from = m.sent.isEmpty() ? kEmptyText : m.sent;
    // A record that never came back is kept apart from one that came back with an empty text; only
    // the first reads "(not sent back)".
    d.to = m.heldMissing ? QStringLiteral("(not sent back)") : m.held.isEmpty() ? kEmptyText : m.held;
    return d;
}

} // namespace

// Parses both record lists into sets once, then looks for an editor caption for each mismatch.
// Whatever finds none goes through rawDifference(), so no mismatch is dropped from the list.
QList<SettingDifference> namedMismatches(const QList<transfer::FieldMismatch>& mismatches, const QStringList& sent,
                                         const QStringList& held, const transfer::UploadFallbacks& fallbacks)
{
    const RecordsAsSet sentSide(sent, fallbacks);
    const RecordsAsSet heldSide(held, fallbacks);
    const SettingSource sentSource(sentSide.set, &sentSide.file);
    const SettingSource heldSource(heldSide.set, &heldSide.file);
    QList<SettingDifference> out;
    for (const transfer::FieldMismatch& m : mismatches) {
        const QString section = mismatchSection(m.record);
        bool named = false;
        if (m.record == transfer::Record::TKT && !m.heldMissing) {
            // The ticket's fields as the editor's grid shows them.
            for (const SettingDifference& d :
                 diffParameterSets(sentSide.set, heldSide.set, &sentSide.file, &heldSide.file))
                if (d.section == section) {
                    out << d;
                    named = true;
                }
        } else if (!m.key.isEmpty() && !m.heldMissing) {
            for (const SettingCaption& c : settingCaptions()) {
                // Section and key are matched without regard to case, as the spelling in a record
                // may differ from the one in the caption table.
                if (c.section.compare(section, Qt::CaseInsensitive) != 0
                    || c.key.compare(m.key, Qt::CaseInsensitive) != 0)
                    continue;
                const QString from = c.text(sentSource);
                const QString to = c.text(heldSource);
                // Texts the editor shows alike would hide the difference.
                if (from != to) {
                    out << SettingDifference{c.page, c.group, c.caption, c.section, c.key, from, to};
                    named = true;
                }
                // The first caption with this section and key settles the search, even when its
                // two texts came out alike; the mismatch is then named by rawDifference().
                break;
            }
        }
        if (!named)
            out << rawDifference(m);
    }
    return out;
}

// Judges by the step at which a failed or cancelled run ended. The other ends return false at
// once, Differences included, because there a read-back has said what the indicator holds.
bool SafeDownloadResult::sentNotVerified() const
{
    if (end != SafeEnd::Failed && end != SafeEnd::Cancelled)
        return false;
    switch (step) {
    case SafeStep::ReadingBack:
    case SafeStep::Finished: return true;
    // During the download itself the step is not enough: the settings must have gone out, and a
    // refusal is a definite answer that leaves no doubt.
    case SafeStep::Downloading: return transfer.settingsSent && transfer.end != TransferEnd::Refused;
    default: return false;
    }
}

// Passes the records of a download through the parser used for uploads, so that they can be
// compared with an indicator's set in the same form. The caller must hand in an empty error
// string, since text found in it after recordsToCompare() counts as a failure.
QStringList linesAsSent(const QString& file, const transfer::DownloadEditorState& editor,
                        const transfer::UploadFallbacks& fallbacks, QString* error)
{
    transfer::ParameterLookup lookup;
    if (!lookup.load(file)) {
        *error = lookup.error();
        return {};
    }
    const QStringList records = recordsToCompare(lookup, editor, error);
    if (!error->isEmpty())
        return {};
    const transfer::UploadParse parsed = transfer::parseUpload(records, int(records.size()), fallbacks);
    if (parsed.outcome != transfer::UploadOutcome::Success) {
        *error = QStringLiteral("the records to send cannot be read back");
        return {};
    }
    return parsed.lines;
}

// Chooses the text by end and, for Failed and Cancelled, also by step. A new SafeStep needs a case
// in both inner switches; without one the summary comes out empty.
QStringList SafeDownloadResult::summary() const
{
    // Begins with a space because it is appended to a finished sentence, and stays empty when no
    // backup was written.
    const QString kept = backupPath.isEmpty()
                             ? QString()
                             : QStringLiteral(" The indicator's settings before it are kept in %1.").arg(backupPath);
    switch (end) {
    case SafeEnd::Compared:
        return {changes.isEmpty() ? kNoChangesText
                                  : QStringLiteral("%1 setting(s) would change.").arg(changes.size())};
    case SafeEnd::Verified: return {kVerifiedText};
    case SafeEnd::Sent: return {QStringLiteral("Downloaded; not verified (verification turned off).")};
    case SafeEnd::Differences: {
        // Count and list come from the same source: the named differences if there are any, else
        // the record texts.
        QStringList l{QStringLiteral("Not verified: the indicator holds %1 setting(s) differently from what was sent:")
                          .arg(differences.isEmpty() ? recordDifferences.size() : differences.size())};
        for (const SettingDifference& d : differences)
            l << QStringLiteral("  ") + d.text();
        if (differences.isEmpty())
            for (const QString& rd : recordDifferences)
                l << QStringLiteral("  ") + rd;
        return l;
    }
    case SafeEnd::Failed:
        switch (step) {
        case SafeStep::Reading:
            return {QStringLiteral("Could not read the indicator's settings: %1. Nothing was sent.").arg(reason)};
        case SafeStep::KeepingBackup:
            return {QStringLiteral("The backup could not be kept: %1. Nothing was sent.").arg(reason)};
        case SafeStep::Downloading:
            // Tested first, so the text after it is reached only when the indicator refused the
            // download or the settings never went out.
            if (sentNotVerified())
                return {QStringLiteral("The download failed: %1. The settings were sent and the indicator may hold "
                                       "them; not verified.")
                            .arg(reason)
                        + kept};
            return {QStringLiteral("The download failed: %1.").arg(reason)
                    + (transfer.settingsSent ? QString() : QStringLiteral(" No settings were sent."))
                    + kept};
        case SafeStep::ReadingBack:
        case SafeStep::Finished:
            return {QStringLiteral("The download went through but could not be verified: %1.").arg(reason) + kept};
        }
        break;
    case SafeEnd::Cancelled:
        switch (step) {
        case SafeStep::Reading:
            return {QStringLiteral("Stopped while reading the indicator's settings. Nothing was sent.")};
        case SafeStep::KeepingBackup:
            return {QStringLiteral("Stopped before the backup was kept. Nothing was sent.")};
        case SafeStep::Downloading:
            // stopHere() supplies a transfer without a closing line, which is how a stop before
            // the download is told from one during it.
            if (transfer.closingLine.isEmpty())
                return {QStringLiteral("Stopped before the download. Nothing was sent.") + kept};
            if (!transfer.settingsSent)
                return {QStringLiteral("Stopped before the settings were sent. The indicator was told to abandon "
                                       "the download.")
                        + kept};
            // Only a read-back could say what it holds now.
            return {QStringLiteral("Stopped after the settings were sent, before the indicator answered: it may "
                                   "hold them now. Not verified.")
                    + kept};
        case SafeStep::ReadingBack:
        case SafeStep::Finished:
            return {QStringLiteral("Stopped while reading back. The download went through but was not verified.")
                    + kept};
        }
        break;
    }
    return {};
}

QStringList recordsToCompare(const transfer::ParameterLookup& file, const transfer::DownloadEditorState& editor,
                             QString* error)
{
    // The time passed in need not equal that of the real download, which is built separately.
    // Leaving out the [TAD] record keeps this from showing up as a mismatch.
    const transfer::DownloadBuild b = transfer::buildDownloadText(file, editor, QDateTime::currentDateTime());
    if (!b.ok) {
        *error = b.failureLines.join(QStringLiteral("; "));
        return {};
    }
    QStringList records;
    for (const QString& l : transfer::transferTextLines(b.text))
        if (!l.startsWith(kTad))
            records << l;
    return records;
}

// Only a reference to the line is kept, so the line must outlive this object. An empty backups
// folder is replaced here, once, so the later steps can use the request as it stands.
SafeDownload::SafeDownload(SettingsLine& line, SafeDownloadRequest request)
    : line_(line)
    , request_(std::move(request))
{
    if (request_.backupsFolder.isEmpty())
        request_.backupsFolder = backupsFolder();
}

void SafeDownload::say(const QString& text) const
{
    // The callback is optional, and calling an empty std::function would throw.
    if (progress)
        progress(text);
}

// Makes the result for a step that ended early. It carries the changes and the backup path
// gathered so far, so even a late failure can tell the user where the earlier settings are kept. A
// cancelled transfer gives Cancelled, and any other end gives Failed.
SafeDownloadResult SafeDownload::fail(SafeStep step, const QString& reason, const TransferResult& t)
{
    SafeDownloadResult r;
    r.end = t.end == TransferEnd::Cancelled ? SafeEnd::Cancelled : SafeEnd::Failed;
    r.step = step;
    r.transfer = t;
    r.reason = reason;
    r.changes = changes_;
    r.backupPath = backupPath_;
    return r;
}

// Asks between steps whether the user has called it off. If so, r is overwritten with a Cancelled
// result for the step about to begin and the caller must return it; if not, r is left untouched.
bool SafeDownload::stopHere(SafeStep step, SafeDownloadResult* r)
{
    if (!line_.cancelled())
        return false;
    TransferResult t;
    t.end = TransferEnd::Cancelled;
    *r = fail(step, QString(), t);
    return true;
}

// Forgets the outcome of an earlier run first and sets read_ only after the comparison. A read
// that fails or is stopped therefore cannot leave sendAndVerify() writing a backup from old lines.
SafeDownloadResult SafeDownload::readAndCompare()
{
    SafeDownloadResult r;
    read_ = false;
    backupPath_.clear();
    changes_.clear();
    if (stopHere(SafeStep::Reading, &r))
        return r;
    ParameterSet fileSet;
    // The file is read before the line is used, so one that cannot be read ends the run without
    // any traffic. It is loaded twice because the comparison takes both a ParameterSet and the
    // IniFile.
    const ParameterReadResult fileRead = readParameterFile(request_.file, fileSet);
    IniFile fileIni(request_.file);
    if (fileRead.unreadable || !fileIni.load())
        return fail(SafeStep::Reading, QStringLiteral("%1: %2").arg(request_.file, fileRead.error));

    say(kReadingText);
    const TransferResult t = line_.upload(request_.fallbacks);
    if (t.end != TransferEnd::Done)
        return fail(SafeStep::Reading, transferReason(t), t);
    // Copied now because the backup is written later from this first read, not from a fresh
    // upload.
    indicatorLines_ = line_.uploadList();
    indicatorText_ = line_.uploadText();
    const ParameterSet held = parameterSetFromLines(indicatorLines_);
    const IniFile heldIni = parameterFileFromLines(indicatorLines_);
    // Shown as "Download These Settings" will send it: the file with the
    // editor's state (unsaved unit boxes, network option, token lists), read
    // as an upload reads the indicator's. A file the builder refuses is shown
    // as it stands; its download is refused later, with the builder's reason.
    QString buildError;
    const QStringList sentLines = linesAsSent(request_.file, request_.editor, request_.fallbacks, &buildError);
    if (buildError.isEmpty()) {
        const ParameterSet sentSet = parameterSetFromLines(sentLines);
        const IniFile sentIni = parameterFileFromLines(sentLines);
        // The order of the arguments sets the direction: the indicator's value is the "from" side
        // and the file's value the "to" side.
        changes_ = diffParameterSets(held, sentSet, &heldIni, &sentIni, request_.secondOutput);
    } else {
        changes_ = diffParameterSets(held, fileSet, &heldIni, &fileIni, request_.secondOutput);
    }
    read_ = true;
    r.end = SafeEnd::Compared;
    r.step = SafeStep::Reading;
    r.transfer = t;
    r.changes = changes_;
    return r;
}

// Everything that can refuse the job comes before download(): a missing read, a file that cannot
// be loaded or built, a cancel, a failed backup. Once the download is done, the outcomes differ
// only in how much is known about what the indicator holds.
SafeDownloadResult SafeDownload::sendAndVerify()
{
    SafeDownloadResult r;
    // With backup and verify both off nothing below needs the first read, so a plain download may
    // go ahead without it.
    if (!read_ && (request_.backup || request_.verify))
        return fail(SafeStep::Reading, QStringLiteral("the indicator's settings were not read first"));

    // What will be sent, as records, before anything goes: verification
    // compares against exactly this.
    transfer::ParameterLookup lookup;
    if (!lookup.load(request_.file))
        return fail(SafeStep::Downloading, QStringLiteral("%1: %2").arg(request_.file, lookup.error()));
    QString buildError;
    const QStringList sent = recordsToCompare(lookup, request_.editor, &buildError);
    if (!buildError.isEmpty()) {
        // Refused before the backup, as the download's own build would refuse it.
        TransferResult refused;
        // Shaped like a refused transfer, so transferReason() words it the same way and
        // sentNotVerified() returns false for it.
        refused.end = TransferEnd::Refused;
        refused.closingLine = QString(transferline::kOperationFailed);
        refused.detail = buildError;
        return fail(SafeStep::Downloading, transferReason(refused), refused);
    }

    if (request_.backup) {
        if (stopHere(SafeStep::KeepingBackup, &r))
            return r;
        const BackupWrite w = writeBackup(request_.backupsFolder, indicatorLines_, line_.port(),
                                          QDateTime::currentDateTime(), indicatorText_, request_.indicator);
        if (!w.ok)
            return fail(SafeStep::KeepingBackup, w.error);
        // Set only after the write succeeded, so a result never names a backup that was not kept.
        backupPath_ = w.path;
        say(kBackupText.arg(backupShown(w.path)));
    }

    // A cancel may have come while the backup was being written. The result still carries the
    // backup's path, and summary() mentions it.
    if (stopHere(SafeStep::Downloading, &r))
        return r;
    say(kDownloadingText);
    const TransferResult down = line_.download(request_.file, request_.editor);
    if (down.end != TransferEnd::Done)
        return fail(SafeStep::Downloading, transferReason(down), down);

    // fail() is used here just to fill in the shared fields. The Failed end it sets is
    // provisional, and each return below replaces it or the whole result.
    r = fail(SafeStep::Finished, QString());
    r.transfer = down;
    if (!request_.verify) {
        r.end = SafeEnd::Sent;
        return r;
    }
    // From here on the settings are with the indicator, so a stop or failure is reported under
    // ReadingBack, which sentNotVerified() counts as sent.
    if (stopHere(SafeStep::ReadingBack, &r))
        return r;
    say(kReadingBackText);
    const TransferResult back = line_.upload(request_.fallbacks);
    if (back.end != TransferEnd::Done)
        return fail(SafeStep::ReadingBack, transferReason(back), back);

    // The indicator's own text of what it holds, against what went down.
    const QStringList heldRecords = line_.uploadRecords();
    // The result now reports the read-back's transfer in place of the download's.
    r.transfer = back;
    const QList<transfer::FieldMismatch> mismatches = transfer::compareSentWithHeld(sent, heldRecords);
    if (mismatches.isEmpty()) {
        r.end = SafeEnd::Verified;
        return r;
    }
    r.end = SafeEnd::Differences;
    // Both forms are kept: the texts on the line for each mismatch, and the same mismatches named
    // for the editor's user.
    for (const transfer::FieldMismatch& m : mismatches)
        r.recordDifferences << m.text();
    r.differences = namedMismatches(mismatches, sent, heldRecords, request_.fallbacks);
    return r;
}

// Goes on only from Compared. An empty change list does not stop it, so a file that matches the
// indicator is still sent and verified; a caller that wants to decide in between calls the two
// steps itself.
SafeDownloadResult SafeDownload::run()
{
    const SafeDownloadResult r = readAndCompare();
    if (r.end != SafeEnd::Compared)
        return r;
    return sendAndVerify();
}

} // namespace dalmet
