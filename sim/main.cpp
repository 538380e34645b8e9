// kx480sim: the simulated KX480 on a pseudo-terminal. Prints the device path
// on the first line of its output; Dalmet opens that path as its serial port.
// Settings come from the command line and from commands typed on its input.
#include "sim/Console.h"
#include "sim/DeviceName.h"
#include "sim/PtyDriver.h"
#include "sim/TcpListener.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <cstdio>
#include <memory>
#include <unistd.h>

// Settings are applied before the device starts, and the address is printed once everything that
// can fail at startup has succeeded. A refused setting or port number ends with code 2; a
// terminal, link or listener that cannot be set up ends with 1.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kx480sim"));

    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Simulated KX480 weighing indicator on a pseudo-terminal.\n")
                                + kx480::commandHelp());
    p.addHelpOption();
    const QCommandLineOption rate(QStringLiteral("rate"), QStringLiteral("Frames per second in CONTINUOUS mode (10)."),
                                  QStringLiteral("n"), QStringLiteral("10"));
    const QCommandLineOption demand(QStringLiteral("demand"), QStringLiteral("DEMAND mode: one frame per CR."));
    const QCommandLineOption weight(QStringLiteral("weight"), QStringLiteral("Weight on the scale in kg (12.5)."),
                                    QStringLiteral("kg"), QStringLiteral("12.5"));
    const QCommandLineOption unit(QStringLiteral("unit"), QStringLiteral("lb, kg, g or oz (lb)."), QStringLiteral("unit"),
                                  QStringLiteral("lb"));
    const QCommandLineOption drift(QStringLiteral("drift"), QStringLiteral("Let the weight drift slowly."));
    const QCommandLineOption noisy(QStringLiteral("noisy"),
                                   QStringLiteral("A creeping, noisy load cell: the weight creeps, wanders and jitters."));
    const QCommandLineOption hold(QStringLiteral("hold"), QStringLiteral("Hold the display."));
    const QCommandLineOption motion(QStringLiteral("motion"), QStringLiteral("The scale is in motion."));
    const QCommandLineOption baud(QStringLiteral("baud"), QStringLiteral("Line rate to report (19200)."),
                                  QStringLiteral("n"), QStringLiteral("19200"));
    const QCommandLineOption silent(QStringLiteral("silent"), QStringLiteral("Fault: send nothing."));
    const QCommandLineOption garbage(QStringLiteral("garbage"), QStringLiteral("Fault: random bytes between frames."));
    const QCommandLineOption split(QStringLiteral("split"), QStringLiteral("Fault: frames in three writes."));
    const QCommandLineOption shortFrames(QStringLiteral("short-frames"), QStringLiteral("Fault: 10-character frames."));
    const QCommandLineOption quiet(QStringLiteral("quiet"), QStringLiteral("Do not log received bytes."));
    const QCommandLineOption pace(QStringLiteral("pace"),
                                  QStringLiteral("Bytes take as long as at the --baud rate (a slow line)."));
    const QCommandLineOption records(QStringLiteral("records"), QStringLiteral("Records an upload carries: 8 or 10 (10)."),
                                     QStringLiteral("n"), QStringLiteral("10"));
    const QCommandLineOption outputs(QStringLiteral("outputs"), QStringLiteral("Custom outputs held: 1 or 2 (2)."),
                                     QStringLiteral("n"), QStringLiteral("2"));
    const QCommandLineOption pcNak(QStringLiteral("pc-nak"), QStringLiteral("Fault: refuse PC mode with NAK."));
    const QCommandLineOption uploadSilent(QStringLiteral("upload-silent"), QStringLiteral("Fault: silence after \"u\"."));
    const QCommandLineOption readyAfter(QStringLiteral("ready-after"),
                                        QStringLiteral("Fault: answer a download's text with \"ready\" (abort)."));
    const QCommandLineOption noStx(QStringLiteral("no-stx"), QStringLiteral("Fault: send the upload without its STX."));
    const QCommandLineOption splitRecords(QStringLiteral("split-records"),
                                          QStringLiteral("Fault: upload records in pieces, apart."));
    const QCommandLineOption alterValue(QStringLiteral("alter-value"),
                                        QStringLiteral("Fault: keep one field of each download changed, "
                                                       "e.g. \"CFG,19,4\" (record, field from 1, value)."),
                                        QStringLiteral("record,field,value"));
    // Options must be registered before process() runs, or the parser would reject them as
    // unknown. This one is added alone; the two lists further down take the others.
    p.addOption(alterValue);
    const QCommandLineOption slowChunks(QStringLiteral("slow-chunks"),
                                        QStringLiteral("Fault: the upload trickles out in small pieces."));
    const QCommandLineOption dropEnd(QStringLiteral("drop-end"),
                                     QStringLiteral("Fault: an upload's EOT and a download's ACK are lost."));
    const QCommandLineOption link(QStringLiteral("link"),
                                  QStringLiteral("Keep a symbolic link PATH to the device while it is there."),
                                  QStringLiteral("path"));
    const QCommandLineOption vanishEvery(QStringLiteral("vanish-every"),
                                         QStringLiteral("Fault: the device vanishes every n seconds (with --link)."),
                                         QStringLiteral("n"), QStringLiteral("0"));
    const QCommandLineOption gone(QStringLiteral("gone"),
                                  QStringLiteral("Seconds a vanished or dropped device stays away (3)."),
                                  QStringLiteral("n"), QStringLiteral("3"));
    const QCommandLineOption listen(QStringLiteral("listen"),
                                    QStringLiteral("Also serve the indicator as a raw TCP device on 127.0.0.1:PORT "
                                                   "(0: a free port); the first line of output is then its "
                                                   "address, tcp://127.0.0.1:PORT."),
                                    QStringLiteral("port"));
    p.addOptions({slowChunks, dropEnd, link, vanishEvery, gone, listen});
    p.addOptions({rate, demand, weight, unit, drift, noisy, hold, motion, baud, silent, garbage, split, shortFrames, quiet,
                  pace, records, outputs, pcNak, uploadSilent, readyAfter, noStx, splitRecords});
    // Ends the process itself on --help or an unknown option. Values are still unchecked text
    // after this: numbers and names are judged further down.
    p.process(app);

    // Declared before the link name and the listener, which are built on it: locals are destroyed
    // in reverse order, so both go before the driver does.
    kx480::PtyDriver driver;
    // Options become the same command lines that can be typed later, so one parser judges both.
    // Without options the list begins "rate 10", "weight 12.5", "unit lb".
    QStringList setup{QStringLiteral("rate ") + p.value(rate), QStringLiteral("weight ") + p.value(weight),
                      QStringLiteral("unit ") + p.value(unit)};
    if (p.isSet(demand))
        setup << QStringLiteral("mode demand");
    // Pairs each plain switch with its command word, which can differ from the option's name:
    // --short-frames becomes "short on". A switch that is not given adds no line, so the driver
    // keeps its own default. The first entry spells out std::pair so that the bare braces after it
    // can be deduced.
    for (const auto& [opt, word] : {std::pair{&drift, "drift"}, {&noisy, "noisy"}, {&hold, "hold"}, {&motion, "motion"},
                                    {&silent, "silent"}, {&garbage, "garbage"}, {&split, "split"},
                                    {&shortFrames, "short"}, {&pace, "pace"}, {&pcNak, "pc-nak"},
                                    {&uploadSilent, "upload-silent"}, {&readyAfter, "ready-after"},
                                    {&noStx, "no-stx"}, {&splitRecords, "split-records"},
                                    {&slowChunks, "slow-chunks"}, {&dropEnd, "drop-end"}})
        if (p.isSet(*opt))
            setup << QString::fromLatin1(word) + QStringLiteral(" on");
    setup << QStringLiteral("records ") + p.value(records) << QStringLiteral("outputs ") + p.value(outputs);
    // The first two fields are separated by blanks and the rest is passed on whole: "CFG,19,4"
    // becomes "alter-value CFG 19 4". Commas inside the value survive, so "CFG,19,a,b" becomes
    // "alter-value CFG 19 a,b".
    if (p.isSet(alterValue))
        setup << QStringLiteral("alter-value ") + p.value(alterValue).section(QLatin1Char(','), 0, 1).replace(QLatin1Char(','), QLatin1Char(' '))
                     + QLatin1Char(' ') + p.value(alterValue).section(QLatin1Char(','), 2);
    // A reply that starts with "?" is a refusal. The first one ends the program before any device
    // exists, and mid(2) drops the "? " so that the message reads as an error of kx480sim.
    for (const QString& line : setup) {
        const QString reply = kx480::applyCommand(driver, line);
        if (reply.startsWith(QLatin1Char('?'))) {
            std::fprintf(stderr, "kx480sim: %s: %s\n", qPrintable(line), qPrintable(reply.mid(2)));
            return 2;
        }
    }
    // The rate has no command line of its own in the list above, so it is handed to the driver
    // directly, still before the start.
    driver.setBaud(p.value(baud).toInt());

    if (!driver.start()) {
        std::fprintf(stderr, "kx480sim: cannot open a pseudo-terminal: %s\n", qPrintable(driver.errorString()));
        return 1;
    }
    // With a stable name, that name is the device the PC is given.
    std::unique_ptr<kx480::DeviceName> name;
    // The pointer stays null without --link. The printed path and the typed "vanish" command both
    // test it, and --vanish-every and --gone are read in this branch alone.
    if (p.isSet(link)) {
        name = std::make_unique<kx480::DeviceName>(driver, p.value(link));
        if (!name->place()) {
            std::fprintf(stderr, "kx480sim: %s: %s\n", qPrintable(name->path()), qPrintable(name->errorString()));
            return 1;
        }
        // Set after place(), whose failure is reported through errorString() just above.
        name->log = [](const QString& line) { std::fprintf(stderr, "kx480sim: %s\n", qPrintable(line)); };
        // The options are in seconds and the call takes milliseconds: --vanish-every 20 with the
        // default --gone gives 20000 and 3000. The default of --vanish-every passes 0.
        name->setVanishing(p.value(vanishEvery).toInt() * 1000, p.value(gone).toInt() * 1000);
    }
    std::unique_ptr<kx480::TcpListener> listener;
    if (p.isSet(listen)) {
        bool ok = false;
        const uint port = p.value(listen).toUInt(&ok);
        // Checked before the cast to quint16, which would quietly turn 70000 into 4464. Text such
        // as "abc" or "-1" already fails in toUInt().
        if (!ok || port > 65535) {
            std::fprintf(stderr, "kx480sim: --listen: \"%s\" is not a port number (0 to 65535)\n",
                         qPrintable(p.value(listen)));
            return 2;
        }
        listener = std::make_unique<kx480::TcpListener>(driver);
        if (!listener->listen(quint16(port))) {
            std::fprintf(stderr, "kx480sim: cannot listen on 127.0.0.1:%u: %s\n", port,
                         qPrintable(listener->errorString()));
            return 1;
        }
    }
    // One address is printed, the TCP one first in line, then the link, then the raw device path.
    // The port is asked of the listener and not of the option, because with --listen 0 the system
    // picks it.
    if (listener)
        std::printf("tcp://127.0.0.1:%u\n", unsigned(listener->port()));
    else
        std::printf("%s\n", qPrintable(name ? name->path() : driver.devicePath()));
    // Output to a pipe is buffered, and exec() below does not return while the simulator runs.
    // Without the flush, a program waiting for the first line would not get it.
    std::fflush(stdout);

    // What PC mode does is always told: it is what a demo is watched for.
    driver.pcMode().log = [](const QString& line) { std::fprintf(stderr, "kx480sim: %s\n", qPrintable(line)); };
    if (!p.isSet(quiet))
        QObject::connect(&driver, &kx480::PtyDriver::received, [](const QByteArray& b) {
            QByteArray shown;
            // Printable ASCII is shown as it is and other bytes in hex, so "A" and a CR show as
            // A<d>. The uchar cast keeps a byte above 0x7f from turning into a negative number
            // where char is signed.
            for (char c : b)
                shown += (c >= 0x20 && c < 0x7f) ? QByteArray(1, c) : "<" + QByteArray::number(uchar(c), 16) + ">";
            std::fprintf(stderr, "kx480sim: received %s\n", shown.constData());
        });

    // Commands typed on standard input while it runs.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    // Holds what has been read but not yet ended by a newline, so a command may arrive in several
    // reads.
    QByteArray typed;
    // The handler takes main's locals by reference. They outlive it because it runs from the event
    // loop, inside exec().
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buf[256];
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        // Zero means end of input and a negative count a failed read. An ended input stays
        // readable, so a notifier left enabled would fire again and again.
        if (n <= 0) {
            input.setEnabled(false); // input closed: keep running without it
            return;
        }
        typed.append(buf, int(n));
        qsizetype nl;
        // One read can bring several commands. From "hold on\nrate 5\nwei" two are run here, and
        // "wei" waits for the rest of its line.
        while ((nl = typed.indexOf('\n')) >= 0) {
            const QString line = QString::fromLocal8Bit(typed.left(nl)).trimmed();
            // Taken out before the command is looked at, so the continue below cannot meet the
            // same line again.
            typed.remove(0, nl + 1);
            if (line == QLatin1String("quit")) {
                QCoreApplication::quit();
                return;
            }
            // Handled here because it acts on the link name, which applyCommand() is not given.
            if (line == QLatin1String("vanish")) {
                if (name)
                    name->vanishNow();
                std::fprintf(stderr, "%s\n", name ? "ok" : "? vanish needs --link");
                continue;
            }
            // Unlike at startup, a refusal is just printed and the simulator runs on. Replies go
            // to stderr, which leaves the address as the first line of standard output.
            const QString reply = kx480::applyCommand(driver, line);
            if (!reply.isEmpty())
                std::fprintf(stderr, "%s\n", qPrintable(reply));
        }
    });

    return app.exec();
}
