/*
 * Writes a command's results and messages line by line, turns a failed write into an exit code,
 * and passes signal counting on to the console code.
 */
#include "cli/CliContext.h"

#include "platform/Console.h"
#include "platform/StandardOutput.h"

namespace dalmet::cli {

void CliContext::error(const QString& message) const
{
    if (!err)
        return;
    *err << "dalmet-cli: " << message << '\n';
    err->flush();
}

void CliContext::print(const QString& line) const
{
    if (!out)
        return;
    *out << line << '\n';
    // Flushed per line, so a reader on a pipe sees it at once and a failed write shows up in
    // status() for outputFailed().
    out->flush();
}

bool CliContext::outputFailed() const { return out && out->status() == QTextStream::WriteFailed; }

int CliContext::outputFailureExit() const
{
    // Asked first, so a reader that left produces no message.
    if (outDevice && outDevice->readerGone())
        return kExitOk;
    const QString reason = outDevice ? outDevice->failure() : QString();
    error(QStringLiteral("writing the output failed: %1")
              .arg(reason.isEmpty() ? QStringLiteral("the output did not take it") : reason));
    return kExitLine;
}

bool interrupted() { return console::interruptions() > 0; }
int interruptions() { return console::interruptions(); }
void resetInterrupted() { console::resetInterruptions(); }
void installInterruptHandlers() { console::countInterruptions(); }

} // namespace dalmet::cli
