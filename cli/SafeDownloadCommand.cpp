// The safe download from a terminal: the changes on standard output (the
// diff format, or JSON), each step's progress and the transfer lines on
// standard error, then the verification's outcome.
#include "cli/SafeDownloadCommand.h"

#include "cli/CliCommand.h"
#include "cli/Commands.h"
#include "cli/StationCommand.h"
#include "station/SafeDownload.h"
#include "station/SettingsBackups.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace dalmet::cli {

namespace {

// Flushes after each line so that progress shows while a slow step is still running. Without an
// error stream the line is dropped.
void progressLine(const CliContext& ctx, const QString& line)
{
    if (ctx.err) {
        *ctx.err << line << '\n';
        ctx.err->flush();
    }
}

// fromName and toName become the JSON keys of the two values, so one function serves both lists:
// printJson() passes "indicator" and "file" for the changes, and "sent" and "held" for what the
// read-back found.
QJsonArray differencesArray(const QList<SettingDifference>& list, const char* fromName, const char* toName)
{
    QJsonArray a;
    for (const SettingDifference& d : list)
        a.append(QJsonObject{{QStringLiteral("page"), d.page},
                             {QStringLiteral("group"), d.group},
                             {QStringLiteral("caption"), d.caption},
                             {QStringLiteral("section"), d.section},
                             {QStringLiteral("key"), d.key},
                             {QLatin1String(fromName), d.from},
                             {QLatin1String(toName), d.to}});
    return a;
}

// These words are the "outcome" values scripts read in the JSON, so changing one changes the
// output format.
QString outcomeWord(SafeEnd end)
{
    switch (end) {
    case SafeEnd::Compared: return QStringLiteral("compared");
    case SafeEnd::Verified: return QStringLiteral("verified");
    case SafeEnd::Sent: return QStringLiteral("sent");
    case SafeEnd::Differences: return QStringLiteral("differences");
    case SafeEnd::Failed: return QStringLiteral("failed");
    case SafeEnd::Cancelled: return QStringLiteral("cancelled");
    }
    return {};
}

QString stepWord(SafeStep step)
{
    switch (step) {
    case SafeStep::Reading: return QStringLiteral("reading");
    case SafeStep::KeepingBackup: return QStringLiteral("backup");
    case SafeStep::Downloading: return QStringLiteral("downloading");
    case SafeStep::ReadingBack: return QStringLiteral("reading back");
    case SafeStep::Finished: return QStringLiteral("finished");
    }
    return {};
}

// Whether the settings went to the indicator: it may hold them.
bool settingsSent(const SafeDownloadResult& r)
{
    switch (r.end) {
    case SafeEnd::Verified:
    case SafeEnd::Sent:
    case SafeEnd::Differences: return true;
    case SafeEnd::Compared: return false;
    // A run that stopped early is judged by the step it reached. From ReadingBack on, the settings
    // have gone; during Downloading only the transfer's own flag can tell; before that nothing was
    // sent. So Cancelled in Reading gives false, and Failed in ReadingBack gives true.
    case SafeEnd::Failed:
    case SafeEnd::Cancelled:
        return r.step == SafeStep::ReadingBack || r.step == SafeStep::Finished
            || (r.step == SafeStep::Downloading && r.transfer.settingsSent);
    }
    return false;
}

void printJson(const CliContext& ctx, const QString& file, const QString& device, const SafeDownloadResult& r)
{
    // Only these two ends carry a reason; for the others the key stays in the object with the
    // value null.
    const bool ended = r.end == SafeEnd::Failed || r.end == SafeEnd::Cancelled;
    QJsonObject o{{QStringLiteral("file"), file},
                  {QStringLiteral("device"), device},
                  {QStringLiteral("outcome"), outcomeWord(r.end)},
                  {QStringLiteral("step"), stepWord(r.step)},
                  {QStringLiteral("sent"), settingsSent(r)},
                  {QStringLiteral("verified"), r.end == SafeEnd::Verified},
                  {QStringLiteral("reason"), ended ? QJsonValue(r.summary().join(QLatin1Char(' '))) : QJsonValue()},
                  {QStringLiteral("changes"), differencesArray(r.changes, "indicator", "file")},
                  {QStringLiteral("backup"), r.backupPath.isEmpty() ? QJsonValue() : QJsonValue(r.backupPath)},
                  {QStringLiteral("differences"), differencesArray(r.differences, "sent", "held")}};
    // Unlike "changes" and "differences", which appear as empty arrays, "records" is left out when
    // there is nothing to list.
    if (!r.recordDifferences.isEmpty())
        o.insert(QStringLiteral("records"), QJsonArray::fromStringList(r.recordDifferences));
    // Indented JSON ends in a newline, which trimmed() removes.
    ctx.print(QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Indented)).trimmed());
}

} // namespace

// With --no-backup alone, verification is still on and the safe sequence runs. With --no-verify as
// well, dryRun alone still selects it, which keeps a dry run away from the plain download that
// would send the file.
bool wantsSafeDownload(const CliOptions& options) { return options.dryRun || !options.noBackup || !options.noVerify; }

// Works in two stages on one SafeDownload: readAndCompare(), then sendAndVerify() if the
// comparison succeeded and this is no dry run. r holds the result of the last stage run, and the
// printing and the exit code below depend on it alone.
int runSafeDownload(CliContext& ctx, const QString& file, const transfer::DownloadEditorState& editor)
{
    CommandStation station(ctx);
    if (!station)
        return kExitLine;
    station->statusLine = [&](const QString& l, bool) { progressLine(ctx, l); };

    SafeDownloadRequest request;
    request.file = file;
    request.editor = editor;
    request.fallbacks = uploadFallbacksFor(file);
    request.secondOutput = lineFor(ctx.options).settings.customOutputs == 2;
    request.backup = !ctx.options.noBackup;
    request.verify = !ctx.options.noVerify;
    request.indicator = ctx.options.indicatorName;
    StationSettingsLine line(*station);
    SafeDownload safe(line, request);
    safe.progress = [&](const QString& l) { progressLine(ctx, l); };

    SafeDownloadResult r = safe.readAndCompare();
    // Any other end skips both the change list and the sending, and is reported by the switch
    // below like a failure in the second stage.
    if (r.end == SafeEnd::Compared) {
        // In JSON mode the changes wait for printJson(), so that standard output holds a single
        // document.
        if (!ctx.options.json) {
            for (const SettingDifference& d : r.changes)
                ctx.print(d.text());
            // This notice goes to standard error, so the standard output of a text dry run holds
            // change lines only.
            if (r.changes.isEmpty())
                progressLine(ctx, kNoChangesText);
        }
        // An empty change list does not end the run here; dryRun alone holds back the second
        // stage.
        if (!ctx.options.dryRun)
            r = safe.sendAndVerify();
    }
    // Closing ends the use of the line, not of the object: station->device() is still needed for
    // the messages below.
    station->close();
    if (ctx.options.json)
        printJson(ctx, file, station->device(), r);

    const QStringList summary = r.summary();
    switch (r.end) {
    case SafeEnd::Compared:
        return kExitOk;
    case SafeEnd::Verified:
    case SafeEnd::Sent:
        if (!ctx.options.json)
            for (const QString& l : summary)
                ctx.print(l);
        return kExitOk;
    // The settings arrived but the read-back does not match them, so a script gets a code of its
    // own instead of a line error.
    case SafeEnd::Differences:
        if (!ctx.options.json)
            for (const QString& l : summary)
                ctx.print(l);
        return kExitUnverified;
    case SafeEnd::Cancelled:
        ctx.error(summary.join(QLatin1Char(' ')));
        // A cancel counts as a plain refusal only while the indicator cannot be holding unverified
        // settings.
        return r.sentNotVerified() ? kExitSentUnverified : kExitRefused;
    case SafeEnd::Failed:
        break;
    }
    // Only Failed gets here. The order of the tests matters: settings sent but not verified come
    // first, so that no other code hides that state. A failure while keeping the backup then gets
    // the code used for file problems, and the rest divide into a refusal and a line error.
    ctx.error(QStringLiteral("%1: %2").arg(station->device(), summary.join(QLatin1Char(' '))));
    if (r.sentNotVerified())
        return kExitSentUnverified;
    if (r.step == SafeStep::KeepingBackup)
        return kExitBadInput;
    return r.transfer.end == TransferEnd::Refused ? kExitRefused : kExitLine;
}

// Chooses a backup file and then hands over to runDownload() as if its path had been given on the
// command line. Without an argument the choice depends on the selected port; with one,
// findBackup() looks it up and fills in why when it finds nothing.
int runRestore(CliContext& ctx)
{
    const QString folder = backupsFolder();
    QString path;
    if (ctx.options.args.isEmpty()) {
        const QList<BackupEntry> list = listBackups(folder);
        if (list.isEmpty()) {
            ctx.error(QStringLiteral("no backups in %1").arg(folder));
            return kExitBadInput;
        }
        // Never another indicator's settings without a word: only a backup
        // taken on this port is sent unnamed.
        const QString device = lineFor(ctx.options).settings.device;
        // If the newest backup of all was taken on another port, the newest one of this port is
        // used instead. If this port has none, path is empty and nothing is sent.
        path = newestBackupOfPort(list, device);
        if (path.isEmpty()) {
            // The message lists each backup with its port, so that the user can repeat the command
            // with one of these names.
            QStringList why{QStringLiteral("no backup of %1 in %2; name the one to send:").arg(device, folder)};
            for (const BackupEntry& e : list)
                why << QStringLiteral("  %1\t%2").arg(e.fileName, e.port.isEmpty() ? QStringLiteral("-") : e.port);
            ctx.error(why.join(QLatin1Char('\n')));
            return kExitBadInput;
        }
    } else {
        QString why;
        path = findBackup(folder, ctx.options.args.first(), &why);
        if (path.isEmpty()) {
            ctx.error(why);
            return kExitBadInput;
        }
    }
    progressLine(ctx, QStringLiteral("Restoring %1").arg(path));
    // The same checks and the same sequence as a download of that file: a
    // restore keeps a backup of what it replaces too.
    ctx.options.args = QStringList{path};
    return runDownload(ctx);
}

// Having no backups is not an error here, as it is in runRestore(): JSON prints an empty array,
// text prints nothing, and both return kExitOk.
int runBackups(CliContext& ctx)
{
    const QList<BackupEntry> list = listBackups(backupsFolder());
    if (ctx.options.json) {
        QJsonArray a;
        // Qt::ISODate writes local time without an offset, so "taken" alone is ambiguous in the
        // hour repeated when clocks go back. "taken_utc" settles it.
        for (const BackupEntry& e : list)
            a.append(QJsonObject{{QStringLiteral("file"), e.fileName},
                                 {QStringLiteral("path"), e.path},
                                 {QStringLiteral("taken"), e.taken.toLocalTime().toString(Qt::ISODate)},
                                 {QStringLiteral("taken_utc"), e.taken.toUTC().toString(Qt::ISODate)},
                                 {QStringLiteral("port"), e.port}});
        ctx.print(QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Indented)).trimmed());
        return kExitOk;
    }
    for (const BackupEntry& e : list)
        ctx.print(QStringLiteral("%1\t%2\t%3")
                      .arg(e.fileName, e.taken.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                           e.port.isEmpty() ? QStringLiteral("-") : e.port));
    return kExitOk;
}

const CliCommand& restoreCommand()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const CliCommand c{QStringLiteral("restore"), QStringLiteral("restore [BACKUP]"),
                              QStringLiteral("send the newest backup (or the one named) the same way"),
                              QStringLiteral("restore [--dry-run] [--no-backup] [--no-verify] [BACKUP]"),
                              0, 1, {OptionGroup::SafeDownload, OptionGroup::BackupName}, false, nullptr, runRestore};
    return c;
}

const CliCommand& backupsCommand()
{
    static const CliCommand c{QStringLiteral("backups"), QStringLiteral("backups"),
                              QStringLiteral("list the backups, newest first"), QStringLiteral("backups"),
                              0, 0, {}, false, nullptr, runBackups};
    return c;
}

} // namespace dalmet::cli
