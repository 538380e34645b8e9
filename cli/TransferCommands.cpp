// upload and download: the parameter editor's transfer buttons from a
// terminal, with the transfer dialog's lines on standard output.
#include "cli/CliCommand.h"
#include "cli/Commands.h"
#include "cli/SafeDownloadCommand.h"
#include "cli/StationCommand.h"
#include "params/ParameterFile.h"
#include "station/DownloadEditorDefaults.h"
#include "transfer/DownloadBuilder.h"
#include "transfer/UploadStore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace dalmet::cli {

namespace {

// Why a parameter file cannot be read, or empty.
QString unreadable(const QString& path)
{
    // Goes as far as opening the file, because existing does not mean readable. The QFile closes
    // itself on return.
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("The file does not exist.");
    if (!info.isFile())
        return QStringLiteral("not a file");
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return f.errorString();
    return QString();
}

} // namespace

// Checks the target, runs the upload and writes FILE only after the transfer ended with Done, so a
// broken transfer does not replace an existing set here.
int runUpload(CliContext& ctx)
{
    const QString file = ctx.options.args.value(0);
    const QFileInfo info(file);
    // Checked before the indicator is asked: the upload must have a place.
    if (info.exists() && !info.isFile()) {
        ctx.error(QStringLiteral("%1: not a file").arg(file));
        return kExitBadInput;
    }
    // For a bare name such as set.par, absolutePath() is the current directory, so the checks work
    // without a folder in the argument.
    const QFileInfo folder(info.absolutePath());
    if (!folder.isDir()) {
        ctx.error(QStringLiteral("%1: the folder %2 does not exist").arg(file, folder.filePath()));
        return kExitBadInput;
    }
    // Tested on the folder because a new FILE, and the .bak of an old one, are created in it.
    if (!folder.isWritable()) {
        ctx.error(QStringLiteral("%1: the folder %2 is not writable").arg(file, folder.filePath()));
        return kExitBadInput;
    }
    CommandStation station(ctx);
    if (!station)
        return kExitLine;
    station->statusLine = [&](const QString& line, bool) { ctx.print(line); };
    // The fallbacks are taken from the old FILE, so this has to happen before
    // storeParameterLines() replaces it.
    const TransferResult r = station->upload(uploadFallbacksFor(file));
    station->close();
    if (r.end != TransferEnd::Done)
        return reportTransferFailure(ctx, *station, r, QStringLiteral("upload"));

    // The uploaded lines are held by the station object, so they can still be read after close().
    const transfer::StoreResult stored = transfer::storeParameterLines(file, station->uploadList());
    if (!stored.ok) {
        ctx.error(QStringLiteral("%1: File could not be saved. %2").arg(file, stored.error));
        return kExitBadInput;
    }
    if (stored.backedUp)
        ctx.print(QStringLiteral("Stored %1 (old file kept as %1.bak)").arg(file));
    else
        ctx.print(QStringLiteral("Stored %1").arg(file));
    return kExitOk;
}

// Checks the file completely, then takes either the safe sequence or the plain download.
// runRestore() ends here too, with the backup's path as the only argument, so a change to these
// checks affects both commands.
int runDownload(CliContext& ctx)
{
    const QString file = ctx.options.args.value(0);
    if (const QString why = unreadable(file); !why.isEmpty()) {
        ctx.error(QStringLiteral("%1: %2").arg(file, why));
        return kExitBadInput;
    }
    // The file is loaded twice for two uses: set gives the editor state, and lookup below feeds
    // the builder.
    ParameterSet set;
    const ParameterReadResult read = readParameterFile(file, set);
    if (read.unreadable) {
        ctx.error(QStringLiteral("%1: %2").arg(file, read.error));
        return kExitBadInput;
    }
    // The line is resolved before the editor state because customOutputs comes from the line
    // settings, not from the parameter file.
    const LineSetup line = lineFor(ctx.options);
    const transfer::DownloadEditorState editor = downloadStateForOpenedFile(set, line.settings.customOutputs);

    // What the builder refuses is refused before the indicator is disturbed:
    // the same check, the same lines, and nothing goes out.
    transfer::ParameterLookup lookup;
    if (!lookup.load(file)) {
        ctx.error(QStringLiteral("%1: %2").arg(file, lookup.error()));
        return kExitBadInput;
    }
    // Only ok and failureLines are used from this build. The text itself is dropped, and the
    // download is later given the file and the editor state again.
    const transfer::DownloadBuild check = transfer::buildDownloadText(lookup, editor, QDateTime::currentDateTime());
    if (!check.ok) {
        ctx.error(QStringLiteral("%1: Operation Failed. (%2)").arg(file, check.failureLines.join(QStringLiteral("; "))));
        // The code is that of a refusal, although the indicator was never asked.
        return kExitRefused;
    }

    // Has to come before the station below is opened: runSafeDownload() opens its own on the same
    // line.
    if (wantsSafeDownload(ctx.options))
        return runSafeDownload(ctx, file, editor);

    CommandStation station(ctx);
    if (!station)
        return kExitLine;
    // The transfer lines go to standard output here. The safe sequence sends them to standard
    // error, since its standard output is for the changes.
    station->statusLine = [&](const QString& l, bool) { ctx.print(l); };
    const TransferResult r = station->download(file, editor);
    station->close();
    if (r.end != TransferEnd::Done)
        return reportTransferFailure(ctx, *station, r, QStringLiteral("download of %1").arg(file));
    return kExitOk;
}

const CliCommand& uploadCommand()
{
    static const CliCommand c{
        QStringLiteral("upload"), QStringLiteral("upload FILE"),
        QStringLiteral("store the indicator's parameter set in FILE (an old FILE is kept as .bak)"),
        QStringLiteral("upload FILE"), 1, 1, {}, false, nullptr, runUpload};
    return c;
}

const CliCommand& downloadCommand()
{
    // The option groups are the same as in restoreCommand(), which runs through runDownload() as
    // well; a group added to one alone would be missing from the other.
    static const CliCommand c{
        QStringLiteral("download"), QStringLiteral("download FILE"),
        QStringLiteral("send the parameter file FILE to the indicator, safely: print what changes,\n"
                       "keep the indicator's settings in Backups/, send, read back and verify\n"
                       "(--dry-run: only print the changes; --no-backup, --no-verify)"),
        QStringLiteral("download [--dry-run] [--no-backup] [--no-verify] FILE"), 1, 1,
        {OptionGroup::SafeDownload, OptionGroup::BackupName},
        false, nullptr, runDownload};
    return c;
}

} // namespace dalmet::cli
