/*
 * Resolves the line settings, opens a station on them and turns failed transfers into messages and
 * exit codes. CommandStation opens the line that lineFor() gives and ties the station's cancel
 * hooks to the interruption count. Once a transfer is over, reportTransferFailure() judges its
 * result by how it ended and whether the settings had gone out.
 */
#include "cli/StationCommand.h"

#include "link/PortSettings.h"
#include "link/TransferLines.h"
#include "params/ParameterFile.h"
#include "platform/Console.h"

#include <QFileInfo>

namespace dalmet::cli {

LineSetup lineFor(const CliOptions& options)
{
    LineOverrides o;
    o.device = options.line.device;
    o.baud = options.line.baud;
    // Parity and mode are assigned only when given, so that an absent option does not override the
    // port file with a default.
    if (options.line.parity)
        o.parity = *options.line.parity == CliParity::Even ? PortParity::Even
                 : *options.line.parity == CliParity::Odd  ? PortParity::Odd
                                                           : PortParity::None;
    if (options.line.mode)
        o.mode = *options.line.mode == CliMode::Demand ? 1 : 0;
    return resolveLine(portIniPath(), o);
}

CommandStation::CommandStation(const CliContext& ctx)
    : prompts_(ctx)
    , guard_(&prompts_)
{
    // A reader that goes away (dalmet-cli upload x | head -1) must not kill
    // the program half way through a transfer, with the indicator left in
    // PC mode: a failed write is noticed instead (CliContext::outputFailed).
    console::ignoreBrokenPipe();
    auto station = std::make_unique<IndicatorStation>(lineFor(ctx.options));
    // The first Ctrl+C makes the count 1 against 0 spent, which is a cancel. If the station
    // refuses it, the spent count becomes 1 and the transfer goes on until a further Ctrl+C.
    station->cancelled = [this] { return interruptions() > spentInterruptions_; };
    station->cancelRefused = [this, &ctx] {
        if (interruptions() <= spentInterruptions_)
            return;
        spentInterruptions_ = interruptions();
        ctx.error(QStringLiteral("the settings are already on their way to the indicator and cannot be called back; "
                                 "waiting for its answer"));
    };
    const QString why = station->open();
    if (!why.isEmpty()) {
        ctx.error(why);
        return;
    }
    // Handed over only after open() succeeded, which is what makes operator bool tell whether the
    // line is usable.
    station_ = std::move(station);
}

QString silenceMessage(const IndicatorStation& station)
{
    // A lost line has a known cause, which says more than the time waited.
    if (!station.lineLost().isEmpty())
        return station.device() + QStringLiteral(": ") + station.lineLost();
    return QStringLiteral("no display frame from %1 in %2 s").arg(station.device()).arg(kFrameWaitMs / 1000);
}

int reportTransferFailure(const CliContext& ctx, const IndicatorStation& station, const TransferResult& r,
                          const QString& what)
{
    if (r.end == TransferEnd::Done)
        return kExitOk;
    // A cancel after the settings went must not end here: it falls through to the warning below.
    if (r.end == TransferEnd::Cancelled && !r.settingsSent) {
        ctx.error(transferline::kCancelled);
        return kExitRefused;
    }
    QString m = QStringLiteral("%1: %2: %3").arg(station.device(), what, r.closingLine);
    if (!r.detail.isEmpty())
        m += QStringLiteral(" (%1)").arg(r.detail);
    // Refused is left out because a refusal is an answer from the indicator.
    if (r.settingsSent && r.end != TransferEnd::Refused) {
        // The text went: the indicator may hold it, and nothing said so.
        ctx.error(m + QStringLiteral("; the settings were sent and the indicator may hold them"));
        return kExitSentUnverified;
    }
    ctx.error(m);
    return r.end == TransferEnd::Refused ? kExitRefused : kExitLine;
}

transfer::UploadFallbacks uploadFallbacksFor(const QString& existingFile)
{
    return transfer::uploadFallbacksOfFile(existingFile);
}

} // namespace dalmet::cli
