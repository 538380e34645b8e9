// weight, monitor, key and tare: the front panel from a terminal.
#include "cli/CliCommand.h"
#include "cli/Commands.h"
#include "cli/MonitorOutput.h"
#include "cli/ReadingOutput.h"
#include "cli/StationCommand.h"
#include "link/TransferLines.h"
#include "platform/ProgramFolder.h"

#include <QElapsedTimer>
#include <QRegularExpression>

namespace dalmet::cli {

namespace {

// withTime affects the text form only; the JSON form does not take it into account.
void printReading(const CliContext& ctx, const DisplayReading& r, bool withTime)
{
    if (ctx.options.json)
        ctx.print(QString::fromUtf8(readingJson(r)));
    else
        ctx.print(readingText(r, withTime));
}

// For use after a wait that brought nothing, which may mean Ctrl+C or a silent indicator. The
// interruption is tested first, or a cancelled command would be reported as a line fault. notSent
// is added to the message about silence only.
int cancelledOrSilent(const CliContext& ctx, const IndicatorStation& station, const QString& notSent = QString())
{
    if (interrupted()) {
        ctx.error(transferline::kCancelled);
        return kExitRefused;
    }
    ctx.error(silenceMessage(station) + notSent);
    return kExitLine;
}

// runKey compares the name with the typed word in upper case, so the names in this table must be
// upper case. The tag decides how runKey sends the key.
struct KeyName {
    const char* name;
    int tag; // a CommandTag, or 0 for the keys that go out at once
};
const KeyName kKeys[] = {{"ZERO", kZeroTag}, {"TARE", kAutoTareTag}, {"NET", kNetTag}, {"UNITS", kUnitsTag},
                         {"PRINT", kPrintTag}, {"MENU", 0},           {"ENTER", 0}};

} // namespace

// reading is printed only after waitForFrame has succeeded; when it fails, cancelledOrSilent finds
// out why and gives the exit code.
int runWeight(CliContext& ctx)
{
    CommandStation station(ctx);
    if (!station)
        return kExitLine;
    station->startPolling();
    DisplayReading reading;
    if (!station->waitForFrame(kFrameWaitMs, &reading))
        return cancelledOrSilent(ctx, *station);
    printReading(ctx, reading, false);
    return kExitOk;
}

// The rows are written by the frameReceived handler while waitForFrame runs. The loop prints no
// rows itself; after each wait it decides whether to go on, and with which code to end.
int runMonitor(CliContext& ctx)
{
    CommandStation station(ctx);
    if (!station)
        return kExitLine;
    const std::optional<qint64> count = ctx.options.count;
    // -1: no time limit.
    const qint64 windowMs = ctx.options.seconds ? qint64(*ctx.options.seconds * 1000) : -1;
    // Shared by the handler, which counts up, and the loop, which compares it with --count.
    qint64 printed = 0;
    MonitorOutput output(ctx);
    output.begin();
    // The figures close every ending, Ctrl+C and silence included.
    const auto finish = [&](int code) {
        output.finish();
        return code;
    };
    // Every frame as it arrived, also those the display skipped for a newer one.
    QObject::connect(station.get(), &IndicatorStation::frameReceived, station.get(),
                     [&](const DisplayReading& r) {
                         // One wait may bring several frames. With --count 3 and five frames
                         // arriving in it, the handler prints three and drops two, since the loop
                         // gets to test the count only after the wait.
                         if (count && printed >= *count)
                             return;
                         output.reading(r);
                         ++printed;
                     });
    station->startPolling();
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        qint64 wait = kFrameWaitMs;
        // The wait is cut to what is left of the window. --seconds 2.5 makes a window of 2500 ms,
        // so after 2400 ms at most 100 ms are waited. With nothing left the wait is skipped
        // altogether.
        if (windowMs >= 0)
            wait = qMin(wait, windowMs - clock.elapsed());
        const bool got = wait > 0 && station->waitForFrame(int(wait));
        if (count && printed >= *count)
            return finish(kExitOk);
        // Ctrl+C ends a monitor: that is how it is stopped.
        if (interrupted())
            return finish(kExitOk);
        // So does a reader that has seen enough (monitor | head -3); a full
        // disk is said and fails.
        if (ctx.outputFailed())
            return finish(ctx.outputFailureExit());
        // Has to come before the test of got: a wait cut short by the window also ends without a
        // frame, and that is no silence if rows were printed earlier. The seconds can be read here
        // because windowMs is not negative only when they were given.
        if (windowMs >= 0 && clock.elapsed() >= windowMs) {
            if (printed > 0)
                return finish(kExitOk);
            ctx.error(QStringLiteral("no display frame from %1 in %2 s")
                          .arg(station->device())
                          .arg(*ctx.options.seconds));
            return finish(kExitLine);
        }
        if (!got) {
            ctx.error(silenceMessage(*station));
            return finish(kExitLine);
        }
    }
}

// The name is checked before the station is opened, so a mistyped key does not touch the line.
int runKey(CliContext& ctx)
{
    // Upper case lets "zero" work as well as "ZERO".
    const QString name = ctx.options.args.value(0).toUpper();
    const KeyName* key = nullptr;
    for (const KeyName& k : kKeys)
        if (name == QLatin1String(k.name))
            key = &k;
    if (!key) {
        ctx.error(QStringLiteral("key %1: use ZERO, TARE, NET, UNITS, PRINT, MENU or ENTER")
                      .arg(ctx.options.args.value(0)));
        return kExitBadInput;
    }
    CommandStation station(ctx);
    if (!station)
        return kExitLine;
    station->startPolling();
    const QString notSent = QStringLiteral("; %1 was not sent").arg(name);
    if (key->tag == 0) {
        // Menu and Enter go out at once, as the keys send them; a frame
        // first shows that an indicator is there to take them.
        if (!station->waitForFrame(kFrameWaitMs))
            return cancelledOrSilent(ctx, *station, notSent);
        if (name == QLatin1String("MENU"))
            station->pressMenu();
        else
            station->pressEnter();
    } else {
        // A command key is first handed over and then waited for, so "Command Sent!" is printed
        // only after waitForCommandSent has confirmed it. If the wait fails, the message says that
        // the key was not sent.
        if (!station->pressCommandKey(key->tag)) {
            ctx.error(QStringLiteral("PRINT: printing from the PC is switched off here (%1 exists)")
                          .arg(programFile(QStringLiteral("NoPrint.cmd"))));
            return kExitRefused;
        }
        if (!station->waitForCommandSent(kFrameWaitMs))
            return cancelledOrSilent(ctx, *station, notSent);
    }
    station->close();
    ctx.print(QStringLiteral("Command Sent!"));
    return kExitOk;
}

int runTare(CliContext& ctx)
{
    const QString tare = ctx.options.args.value(0);
    // What the keypad can type: digits and one point.
    static const QRegularExpression keypad(QStringLiteral("^(\\d+\\.?\\d*|\\.\\d*)$"));
    // "12", "12.", "12.5" and ".5" pass. "-5", "1,5" and "1.2.3" are refused here, before the line
    // is opened.
    if (!keypad.match(tare).hasMatch()) {
        ctx.error(QStringLiteral("tare %1: give the tare as the keypad types it: digits with at most one point")
                      .arg(tare));
        return kExitBadInput;
    }
    CommandStation station(ctx);
    if (!station)
        return kExitLine;
    station->startPolling();
    // The keypad's limits come from the weight on the display.
    DisplayReading shown;
    const QString notSent = QStringLiteral("; the tare was not sent");
    // The frame has to arrive before enterTare is called, since the limits depend on what the
    // display shows. Its weight is also quoted if the tare is refused.
    if (!station->waitForFrame(kFrameWaitMs, &shown))
        return cancelledOrSilent(ctx, *station, notSent);
    // The second of two checks: the pattern above judges the form of the number, while this one
    // judges whether it fits the present display. A tare may pass the first and still fail here.
    if (!station->enterTare(tare)) {
        ctx.error(QStringLiteral("tare %1: the keypad refuses it: at most 7 characters, a point only within the "
                                 "first 5 and only when the display shows decimals, and no more digits after it "
                                 "than the display has (it shows \"%2\")")
                      .arg(tare, shown.weight));
        return kExitBadInput;
    }
    if (!station->waitForCommandSent(kFrameWaitMs))
        return cancelledOrSilent(ctx, *station, notSent);
    station->close();
    ctx.print(QStringLiteral("Command Sent!"));
    return kExitOk;
}

namespace {
// --csv and --json are both formats of monitor's rows.
QString oneMonitorFormat(const CliOptions& o)
{
    // An empty answer means no complaint, as with fleet's check. monitorCommand passes this
    // function on, so the clash can be found without opening the line.
    return o.csv && o.json ? QStringLiteral("--csv and --json are two formats; give one") : QString();
}
} // namespace

const CliCommand& weightCommand()
{
    // The description is built once, at the first call, and callers share it by reference.
    static const CliCommand c{QStringLiteral("weight"), QStringLiteral("weight"),
                              QStringLiteral("one reading of the indicator's display"), QStringLiteral("weight"),
                              0, 0, {}, false, nullptr, runWeight};
    return c;
}

const CliCommand& monitorCommand()
{
    static const CliCommand c{QStringLiteral("monitor"), QStringLiteral("monitor"),
                              QStringLiteral("a line per display frame (--count N, --seconds S)\n"
                                             "--csv: CSV rows under a header; --stats: the figures at the end"),
                              QStringLiteral("monitor [--count N] [--seconds S] [--csv] [--stats]"),
                              0, 0, {OptionGroup::MonitorLimits, OptionGroup::MonitorFormat}, false,
                              oneMonitorFormat, runMonitor};
    return c;
}

const CliCommand& keyCommand()
{
    // The key names appear in both texts here, in kKeys and in the message of runKey. A key added
    // to the table has to be added to the other places too.
    static const CliCommand c{QStringLiteral("key"), QStringLiteral("key NAME"),
                              QStringLiteral("press a front-panel key: ZERO, TARE, NET, UNITS, PRINT, MENU, ENTER"),
                              QStringLiteral("key ZERO|TARE|NET|UNITS|PRINT|MENU|ENTER"),
                              1, 1, {}, false, nullptr, runKey};
    return c;
}

const CliCommand& tareCommand()
{
    // No check function is given, because runTare tests its argument itself: the form first, then
    // the fit to the display, which needs an open line.
    static const CliCommand c{QStringLiteral("tare"), QStringLiteral("tare WEIGHT"),
                              QStringLiteral("send a typed tare"), QStringLiteral("tare WEIGHT"),
                              1, 1, {}, false, nullptr, runTare};
    return c;
}

} // namespace dalmet::cli
