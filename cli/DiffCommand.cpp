// diff: two parameter sets compared setting by setting, each side a
// parameter file or the indicator itself (an upload, stored nowhere).
#include "cli/CliCommand.h"
#include "cli/Commands.h"
#include "cli/StationCommand.h"
#include "compare/ParameterDiff.h"
#include "params/ParameterFile.h"
#include "platform/IniFile.h"

#include <QFile>
#include <QFileInfo>

namespace dalmet::cli {

namespace {

struct Side {
    bool device = false;
    QString path;     // a file side's path
    QString name;     // as the JSON names it: the path, or "device <path>"
    ParameterSet set;
    IniFile file;     // the file as stored, so an out-of-list value shows as stored
};

// Reads a file side. Empty when read; else the message (exit 3).
QString readFileSide(Side& side)
{
    const QFileInfo info(side.path);
    if (!info.exists())
        return QStringLiteral("%1: The file does not exist.").arg(side.path);
    if (!info.isFile())
        return QStringLiteral("%1: not a file").arg(side.path);
    QFile f(side.path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("%1: %2").arg(side.path, f.errorString());
    f.close();
    const ParameterReadResult read = readParameterFile(side.path, side.set);
    if (read.unreadable)
        return QStringLiteral("%1: %2").arg(side.path, read.error);
    side.file = IniFile(side.path);
    if (!side.file.load())
        return QStringLiteral("%1: %2").arg(side.path, side.file.errorString());
    return QString();
}

} // namespace

int runDiff(CliContext& ctx)
{
    Side sides[2];
    for (int i = 0; i < 2; ++i) {
        sides[i].device = ctx.options.diffSideIsDevice[i];
        sides[i].path = ctx.options.args.value(i);
    }
    // Files first: a missing file is found before the indicator is disturbed.
    const Side* fileSide = nullptr;
    for (Side& s : sides) {
        if (s.device)
            continue;
        s.name = s.path;
        if (const QString why = readFileSide(s); !why.isEmpty()) {
            ctx.error(why);
            return kExitBadInput;
        }
        if (!fileSide)
            fileSide = &s;
    }
    if (sides[0].device || sides[1].device) {
        CommandStation station(ctx);
        if (!station)
            return kExitLine;
        // Nothing the indicator does not send may show as a difference: it
        // takes the compared file's page size and absent setpoints.
        const TransferResult r = station->upload(uploadFallbacksFor(fileSide ? fileSide->path : QString()));
        station->close();
        if (r.end != TransferEnd::Done) {
            // Whatever stopped it, the device side could not be read.
            reportTransferFailure(ctx, *station, r, QStringLiteral("upload for diff"));
            return kExitLine;
        }
        for (Side& s : sides) {
            if (!s.device)
                continue;
            s.name = QStringLiteral("device %1").arg(station->device());
            s.set = parameterSetFromLines(station->uploadList());
            s.file = parameterFileFromLines(station->uploadList());
        }
    }

    // As the editor shows them: the COM2 custom output only where the
    // indicator has two (Port.Ini's Custom Outputs level).
    const bool secondOutput = lineFor(ctx.options).settings.customOutputs == 2;
    const QList<SettingDifference> diffs =
        diffParameterSets(sides[0].set, sides[1].set, &sides[0].file, &sides[1].file, secondOutput);
    if (ctx.options.json) {
        ctx.print(QString::fromUtf8(differencesToJson(diffs, sides[0].name, sides[1].name)).trimmed());
    } else {
        for (const SettingDifference& d : diffs)
            ctx.print(d.text());
    }
    return diffs.isEmpty() ? kExitOk : kExitRefused;
}

const CliCommand& diffCommand()
{
    // A side is a parameter file or, as the bare word --device, the indicator.
    static const CliCommand c{QStringLiteral("diff"), QStringLiteral("diff A B"),
                              QStringLiteral("compare two parameter sets; A and B are files or --device"),
                              QStringLiteral("diff A B (each a parameter file or --device)"),
                              2, 2, {}, true, nullptr, runDiff};
    return c;
}

} // namespace dalmet::cli
