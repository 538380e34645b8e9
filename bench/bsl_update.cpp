// Firmware update throughput: a whole update from the main window over a
// pseudo-terminal to the simulated bootstrap loader, which holds its answers
// back as a real line at the chosen baud rate would. Prints the total time
// against the protocol's own floor (start delay, entry pause, per line the
// line delay plus one measured reply round trip, the end block and the
// reload wait) and the CPU the program's thread used meanwhile.
//
//   bsl_update [--lines N] [--delays 1,10] [--baud 115200]
#include "BenchSupport.h"
#include "platform/FakeSerialPort.h"
#include "platform/Prompter.h"
#include "platform/QtSerialPort.h"
#include "sim/SampleUpdateFile.h"
#include "sim/BootLoaderPort.h"
#include "ui/Main.h"
#include "update/BslBlocks.h"
#include "update/UpdateDriver.h"
#include "update/UpdateFile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <ctime>

using namespace dalmet;
using bench::nowSeconds;

namespace {

double threadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

double processCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}


// The reply round trips of the protocol alone: entry, every line, end block.
struct Floor {
    double lines = 0; // sum over the lines
    double end = 0;
};

bool measureFloor(const UpdateFile& file, int baud, Floor* floor)
{
    kx480::BootLoaderPort loader;
    loader.baud = baud;
    if (!loader.start())
        return false;
    return bench::protocolRoundTrips(loader.devicePath(), file.lines, &floor->lines, &floor->end);
}

struct Run {
    bool completed = false;
    double seconds = 0;
    double threadCpu = 0;
    double processCpu = 0;
};

Run runUpdate(const QString& path, int lineDelay, int baud)
{
    Run run;
    kx480::BootLoaderPort loader;
    loader.baud = baud;
    if (!loader.start())
        return run;
    auto* com = new FakeSerialPort;
    com->setPortNumber(1);
    com->setBaud(baud);
    com->setParity(PortParity::None);
    com->open();
    auto* scale = new QtSerialPort;
    const QString device = loader.devicePath();
    scale->setDeviceResolver([device](int) { return device; });
    MainFormOptions options;
    options.comPort = com;
    options.scalePort = scale;
    options.semaphoreName = QStringLiteral("/dalmet-bench-%1").arg(QCoreApplication::applicationPid());
    TMainForm form(options);
    form.state.LineDelay = lineDelay;
    form.show();

    ScriptedPrompter prompts;
    PrompterGuard guard(&prompts);
    prompts.files.push_back(path);

    const auto ended = [&] { return form.CloseUpdate->isVisibleTo(&form); };
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (ended())
            loop.quit();
    });
    const double t0 = nowSeconds();
    const double cpu0 = threadCpuSeconds();
    const double proc0 = processCpuSeconds();
    form.F3UpdateButtonClick();
    check.start(5);
    QTimer::singleShot(600000, &loop, &QEventLoop::quit);
    if (!ended())
        loop.exec();
    // The check timer lags by up to its interval; the label is set when the wait ends.
    run.seconds = nowSeconds() - t0;
    run.threadCpu = threadCpuSeconds() - cpu0;
    run.processCpu = processCpuSeconds() - proc0;
    run.completed = form.ScanLabel->text() == kTransferCompleteText;
    form.CloseUpdateClick();
    return run;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    bench::windowedEnvironment(home);
    qputenv("DALMET_PROMPTS", "stderr");
    QApplication app(argc, argv);

    int lines = 2000;
    int baud = 115200;
    QList<int> delays{1, 10};
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--lines"))
            lines = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--baud"))
            baud = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--delays")) {
            delays.clear();
            for (const QString& d : args[i + 1].split(QLatin1Char(',')))
                delays << d.toInt();
        }
    }

    // The end-of-file record is one of the lines.
    const QByteArray contents = kx480::sampleUpdateFile(lines - 1);
    const QString path = home.filePath(QStringLiteral("bench.hex"));
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(contents);
    }
    const UpdateFile file = parseUpdateFile(contents);

    std::printf("update of %d lines at %d baud\n", lines, baud);
    std::printf("%-10s %10s %10s %8s %14s %12s %13s\n", "LineDelay", "total s", "floor s", "ratio",
                "over/line ms", "thread CPU %", "process CPU %");
    bool allOk = true;
    for (int delay : delays) {
        // The floor is measured right before each run, so both see the same machine load.
        Floor floor;
        if (!measureFloor(file, baud, &floor)) {
            std::fprintf(stderr, "bsl_update: could not measure the reply round trips\n");
            return 1;
        }
        const double floorSeconds = 0.2 + 2.0 + lines * (delay / 1000.0) + floor.lines + floor.end
            + kReloadWaitTicks * kTickMs / 1000.0;
        const Run run = runUpdate(path, delay, baud);
        allOk = allOk && run.completed;
        std::printf("%-10d %10.2f %10.2f %8.3f %14.3f %12.1f %13.1f%s\n", delay, run.seconds, floorSeconds,
                    run.seconds / floorSeconds, 1000.0 * (run.seconds - floorSeconds) / lines,
                    100.0 * run.threadCpu / run.seconds, 100.0 * run.processCpu / run.seconds,
                    run.completed ? "" : "  (did not complete)");
        std::printf("           (mean reply round trip of the protocol alone: %.2f ms)\n",
                    1000.0 * floor.lines / lines);
        std::fflush(stdout);
    }
    return allOk ? 0 : 1;
}
