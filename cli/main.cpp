// dalmet-cli: the KX480 jobs from a terminal or a script, one command per
// job. Argument handling and output only; the work is done by the library.
#include "cli/Arguments.h"
#include "platform/Console.h"
#include "platform/StandardOutput.h"

#include <QCoreApplication>
#include <cstdio>

using namespace dalmet::cli;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Dalmet"));
    QCoreApplication::setOrganizationName(QStringLiteral("Norvane Scales"));

    dalmet::StandardOutput stdOut;
    QTextStream out(&stdOut);
    QTextStream err(stderr);
    CliContext ctx;
    ctx.out = &out;
    ctx.outDevice = &stdOut;
    ctx.err = &err;
    ctx.outIsTerminal = dalmet::console::isTerminal(dalmet::console::Stream::Output);

    const ParsedArguments parsed = parseArguments(QCoreApplication::arguments().mid(1));
    if (parsed.help) {
        out << usageText();
        return kExitOk;
    }
    if (parsed.version) {
        out << "dalmet-cli " << QStringLiteral(DALMET_VERSION) << '\n';
        return kExitOk;
    }
    if (!parsed.error.isEmpty()) {
        ctx.error(parsed.error);
        return kExitBadInput;
    }
    ctx.options = parsed.options;

    installInterruptHandlers();

    const int code = parsed.command->run(ctx);
    // A result that did not reach its file is no success (a full disk);
    // a reader that went away is not asked for more.
    out.flush();
    if (code == kExitOk && ctx.outputFailed())
        return ctx.outputFailureExit();
    return code;
}
