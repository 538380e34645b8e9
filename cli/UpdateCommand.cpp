// dalmet-cli update FILE.hex: the firmware update through the indicator's
// bootstrap loader. The session does the work; this prints how it goes.
#include "cli/CliCommand.h"
#include "cli/Commands.h"
#include "cli/CliPrompter.h"
#include "cli/StationCommand.h"
#include "cli/UpdateProgressOutput.h"
#include "station/UpdateSession.h"
#include "update/UpdateProgress.h"

#include <QFileInfo>

namespace dalmet::cli {

namespace {

// Cancelled shares the code of Refused. The return after the switch makes an unexpected value a
// line error, so it cannot pass for success.
int exitCodeFor(UpdateOutcome outcome)
{
    switch (outcome) {
    case UpdateOutcome::Complete:
        return kExitOk;
    case UpdateOutcome::Refused:
    case UpdateOutcome::Cancelled:
        return kExitRefused;
    case UpdateOutcome::LineError:
        return kExitLine;
    case UpdateOutcome::BadFile:
        return kExitBadInput;
    }
    return kExitLine;
}

QString resultWord(UpdateOutcome outcome)
{
    switch (outcome) {
    case UpdateOutcome::Complete:
        return QStringLiteral("complete");
    case UpdateOutcome::Cancelled:
        return QStringLiteral("cancelled");
    // Refused, LineError and BadFile all read "failed"; the reason and the exit code tell them
    // apart.
    default:
        return QStringLiteral("failed");
    }
}

} // namespace

// Connects the session's hooks to the console, runs the session to its end and turns the outcome
// into an exit code. The hooks capture locals by reference, so the session is declared after what
// they use and is destroyed before it.
int runUpdate(CliContext& ctx)
{
    // The library's message boxes (if any) go to standard error.
    CliPrompter prompts(ctx);
    // Declared after prompts, so the guard is gone before the prompter it points to.
    PrompterGuard guard(&prompts);

    const QString fileName = ctx.options.args.value(0);
    const bool json = ctx.options.json;
    // JSON wins over the terminal check; the bar is used only for text output on a terminal.
    const UpdateProgressOutput::Style style = json ? UpdateProgressOutput::Style::Json
        : ctx.outIsTerminal                        ? UpdateProgressOutput::Style::Bar
                                                   : UpdateProgressOutput::Style::Plain;
    UpdateProgressOutput progress(style, QFileInfo(fileName).fileName());

    // Flushes every time, because a progress step need not end its line and could otherwise sit
    // unseen in the buffer.
    const auto write = [&](const QString& text) {
        if (text.isEmpty() || !ctx.out)
            return;
        *ctx.out << text;
        ctx.out->flush();
    };
    // Anything written to the terminal begins on a line of its own.
    const auto endBar = [&] { write(progress.breakLine()); };

    UpdateSession session(lineFor(ctx.options));
    session.hooks.progress = [&](int value, int max, const QString&) { write(progress.step(value, max)); };
    session.hooks.status = [&](const QString& text) {
        endBar();
        write((json ? updateStatusJson(text) : text) + QLatin1Char('\n'));
    };
    session.hooks.traffic = [&](const QString& line) {
        // The bar is ended even though this line goes to standard error, since both streams may
        // share one terminal.
        endBar();
        if (ctx.err) {
            *ctx.err << line << '\n';
            ctx.err->flush();
        }
    };
    session.hooks.warning = [&](const QString& text) {
        endBar();
        ctx.error(text);
    };
    // Reads interrupted() directly; unlike CommandStation, no interruption is counted as spent.
    session.hooks.cancelled = [] { return interrupted(); };

    const UpdateResult result = session.run(fileName);
    endBar();
    if (json) {
        // JSON prints a result for every outcome. In text mode a cancelled update gets no closing
        // line, only the reason below if there is one.
        write(updateResultJson(resultWord(result.outcome), result.reason) + QLatin1Char('\n'));
    } else if (result.outcome == UpdateOutcome::Complete) {
        write(kTransferCompleteText + QLatin1Char('\n'));
    } else if (result.outcome != UpdateOutcome::Cancelled) {
        write(kTransferFailedText + QLatin1Char('\n'));
    }
    // In JSON mode the reason therefore appears twice: in the result object and as an error
    // message.
    if (!result.reason.isEmpty())
        ctx.error(result.reason);
    return exitCodeFor(result.outcome);
}

const CliCommand& updateCommand()
{
    static const CliCommand c{QStringLiteral("update"), QStringLiteral("update FILE.hex"),
                              QStringLiteral("reload the indicator's firmware through its bootstrap loader"),
                              QStringLiteral("update FILE.hex"), 1, 1, {}, false, nullptr, runUpdate};
    return c;
}

} // namespace dalmet::cli
