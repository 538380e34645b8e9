// dalmet-cli against the simulated KX480: a full upload, a full download and
// a whole firmware update, each run as its own process and timed from start
// to exit, so the program's start, opening the line and writing its files
// are all counted. Each run is compared with the same floor as the windowed
// program's benchmarks use:
// - upload and download (as transfer_bench): the line time of every byte
//   that went either way while the command ran (10 bits a byte) plus the
//   100 ms ticks the exchange must wait for (one for an upload, two for a
//   download);
// - update (as bsl_update): 0.2 s to the entry block, 2 s after its ACK, per
//   line the LineDelay plus one reply round trip measured by a plain client
//   right before the run on the same simulator, the end block's round trip
//   and the reload wait.
// The simulator runs in a thread of this process with its line paced at the
// chosen rate, so its byte counts are exact.
//
//   cli_bench [--runs N] [--bauds 9600,115200] [--lines N] [--delays 10]
//             [--jobs transfer,update] [--compare]
//
// --compare also runs transfer_bench and bsl_update (from this program's
// folder) with the same rates, runs, lines and delays, and prints both
// programs' median ratios side by side.
#include "platform/SerialPort.h"
#include "BenchSupport.h"
#include "link/PortSettings.h"
#include "sim/SampleUpdateFile.h"
#include "update/BslBlocks.h"
#include "update/UpdateDriver.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <map>

using namespace dalmet;
using bench::bothWays;
using bench::kBitsPerByte;
using bench::kTickSeconds;
using bench::median;
using bench::nowSeconds;
using bench::writePortIni;

namespace {

// A started simulator, stopped when it goes out of scope.
struct Sim {
    explicit Sim(int baud)
        : thread(baud)
    {
        thread.start();
        thread.waitReady();
    }
    ~Sim()
    {
        thread.quit();
        thread.wait();
    }
    bench::PacedSimThread thread;
};

struct CliRun {
    bool ok = false;
    double seconds = 0;
    QString out;
    QString err;
};

CliRun runCli(const QString& home, const QStringList& args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DALMET_HOME"), home);
    p.setProcessEnvironment(env);
    p.setStandardInputFile(QProcess::nullDevice());
    const QString program = QStringLiteral(DALMET_BINARY_DIR "/dalmet-cli");
    CliRun r;
    const double t0 = nowSeconds();
    p.start(program, args);
    const bool finished = p.waitForFinished(600000);
    r.seconds = nowSeconds() - t0;
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    r.ok = finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!r.ok)
        std::fprintf(stderr, "cli_bench: dalmet-cli %s: exit %d\n%s", qPrintable(args.join(QLatin1Char(' '))),
                     p.exitCode(), qPrintable(r.err));
    return r;
}


// The reply round trips of the protocol alone, on a fresh simulator.
bool measureUpdateFloor(const QList<QByteArray>& lines, int baud, double* linesSeconds, double* endSeconds)
{
    Sim sim(baud);
    if (!sim.thread.started())
        return false;
    return bench::protocolRoundTrips(sim.thread.devicePath(), lines, linesSeconds, endSeconds);
}

QList<QByteArray> hexLines(const QByteArray& contents)
{
    QList<QByteArray> lines;
    for (QByteArray l : contents.split('\n')) {
        l = l.trimmed();
        if (!l.isEmpty())
            lines << l;
    }
    return lines;
}

// Runs a sibling benchmark and returns its output.
QString runSibling(const QString& name, const QStringList& args)
{
    const QString program = QDir(QCoreApplication::applicationDirPath()).filePath(name);
    if (!QFileInfo::exists(program)) {
        std::fprintf(stderr, "cli_bench: %s is not built; no comparison\n", qPrintable(program));
        return {};
    }
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program, args);
    p.waitForFinished(-1);
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int runs = 5;
    int lines = 500;
    QList<int> bauds{9600, 115200};
    QList<int> delays{10};
    QStringList jobs{QStringLiteral("transfer"), QStringLiteral("update")};
    bool compare = false;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        const QString v = i + 1 < args.size() ? args[i + 1] : QString();
        if (a == QLatin1String("--compare")) {
            compare = true;
            continue;
        }
        ++i;
        if (a == QLatin1String("--runs"))
            runs = qMax(1, v.toInt());
        else if (a == QLatin1String("--lines"))
            lines = qMax(2, v.toInt());
        else if (a == QLatin1String("--jobs"))
            jobs = v.split(QLatin1Char(','));
        else if (a == QLatin1String("--bauds") || a == QLatin1String("--delays")) {
            QList<int>& list = a == QLatin1String("--bauds") ? bauds : delays;
            list.clear();
            for (const QString& n : v.split(QLatin1Char(',')))
                list << n.toInt();
        } else {
            std::fprintf(stderr, "usage: cli_bench [--runs N] [--bauds 9600,115200] [--lines N] [--delays 10] "
                                 "[--jobs transfer,update] [--compare]\n");
            return 2;
        }
    }

    QTemporaryDir home;
    bool allOk = true;

    // What starting the program costs by itself, for reading the figures.
    {
        std::vector<double> starts;
        for (int i = 0; i < 5; ++i)
            starts.push_back(runCli(home.path(), {QStringLiteral("--version")}).seconds);
        std::printf("dalmet-cli start and exit (--version), median of 5: %.1f ms\n\n", 1000 * median(starts));
    }

    // Median ratios, for the comparison: key "baud job".
    std::map<QString, double> cliRatios;

    if (jobs.contains(QStringLiteral("transfer"))) {
        std::printf("%-8s %-9s %5s %10s %10s %8s %8s %8s\n", "baud", "transfer", "run", "total ms", "floor ms", "ratio",
                    "over ms", "bytes");
        for (int baud : bauds) {
            Sim sim(baud);
            if (!sim.thread.started()) {
                std::fprintf(stderr, "cli_bench: the simulator did not start\n");
                return 1;
            }
            writePortIni(home.path(), sim.thread.devicePath(), baud);
            const QString stored = QDir(home.path()).filePath(QStringLiteral("bench.dat"));
            std::vector<double> ratios[2];
            for (int run = 1; run <= runs; ++run) {
                for (int which = 0; which < 2; ++which) {
                    const bool upload = which == 0;
                    const qint64 before = bothWays(sim.thread.bytes());
                    // The plain download: the safe one (three exchanges) has its own benchmark.
                    const CliRun r = runCli(home.path(), upload ? QStringList{QStringLiteral("upload"), stored}
                                                                : QStringList{QStringLiteral("download"),
                                                                              QStringLiteral("--no-backup"),
                                                                              QStringLiteral("--no-verify"), stored});
                    const qint64 bytes = bothWays(sim.thread.bytes()) - before;
                    const double floor = double(bytes) * kBitsPerByte / baud + (upload ? 1 : 2) * kTickSeconds;
                    allOk = allOk && r.ok;
                    ratios[which].push_back(r.seconds / floor);
                    std::printf("%-8d %-9s %5d %10.1f %10.1f %8.3f %8.1f %8lld%s\n", baud,
                                upload ? "upload" : "download", run, 1000 * r.seconds, 1000 * floor, r.seconds / floor,
                                1000 * (r.seconds - floor), static_cast<long long>(bytes), r.ok ? "" : "  (failed)");
                    std::fflush(stdout);
                    // Let the indicator settle back to its display, as transfer_bench does.
                    QThread::msleep(300);
                }
            }
            for (int which = 0; which < 2; ++which) {
                std::vector<double> r = ratios[which];
                std::sort(r.begin(), r.end());
                const char* job = which == 0 ? "upload" : "download";
                std::printf("%-8d %-9s median ratio %.3f, worst %.3f\n", baud, job, median(r), r.back());
                cliRatios[QStringLiteral("%1 %2").arg(baud).arg(QLatin1String(job))] = median(r);
            }
        }
        std::printf("\n");
    }

    if (jobs.contains(QStringLiteral("update"))) {
        const QByteArray contents = kx480::sampleUpdateFile(lines - 1); // the end record is a line too
        const QList<QByteArray> fileLines = hexLines(contents);
        const QString hex = QDir(home.path()).filePath(QStringLiteral("bench.hex"));
        {
            QFile f(hex);
            f.open(QIODevice::WriteOnly);
            f.write(contents);
        }
        std::printf("update of %lld lines\n", static_cast<long long>(fileLines.size()));
        std::printf("%-8s %-10s %10s %10s %8s %14s\n", "baud", "LineDelay", "total s", "floor s", "ratio",
                    "over/line ms");
        for (int baud : bauds) {
            for (int delay : delays) {
                {
                    QFile ini(QDir(home.path()).filePath(QStringLiteral("bsl.Ini")));
                    ini.open(QIODevice::WriteOnly | QIODevice::Truncate);
                    ini.write(QStringLiteral("[BSL]\r\nLineDelay=%1\r\n").arg(delay).toLocal8Bit());
                }
                std::vector<double> ratios;
                for (int run = 1; run <= qMin(runs, 3); ++run) {
                    double linesSeconds = 0;
                    double endSeconds = 0;
                    if (!measureUpdateFloor(fileLines, baud, &linesSeconds, &endSeconds)) {
                        std::fprintf(stderr, "cli_bench: could not measure the reply round trips\n");
                        return 1;
                    }
                    const double floor = 0.2 + 2.0 + fileLines.size() * (delay / 1000.0) + linesSeconds + endSeconds
                        + kReloadWaitTicks * kTickMs / 1000.0;
                    Sim sim(baud);
                    writePortIni(home.path(), sim.thread.devicePath(), baud);
                    const CliRun r = runCli(home.path(), {QStringLiteral("update"), hex});
                    const bool ok = r.ok && r.out.contains(QStringLiteral("Transfer Complete!!"));
                    allOk = allOk && ok;
                    ratios.push_back(r.seconds / floor);
                    std::printf("%-8d %-10d %10.2f %10.2f %8.3f %14.3f%s\n", baud, delay, r.seconds, floor,
                                r.seconds / floor, 1000.0 * (r.seconds - floor) / fileLines.size(),
                                ok ? "" : "  (failed)");
                    std::fflush(stdout);
                }
                std::printf("%-8d update %d median ratio %.3f\n", baud, delay, median(ratios));
                cliRatios[QStringLiteral("%1 update %2").arg(baud).arg(delay)] = median(ratios);
            }
        }
        std::printf("\n");
    }

    if (compare) {
        std::map<QString, double> windowed;
        const auto join = [](const QList<int>& l) {
            QStringList s;
            for (int n : l)
                s << QString::number(n);
            return s.join(QLatin1Char(','));
        };
        if (jobs.contains(QStringLiteral("transfer"))) {
            std::printf("== transfer_bench (the windowed program)\n");
            const QString out = runSibling(QStringLiteral("transfer_bench"),
                                           {QStringLiteral("--runs"), QString::number(runs), QStringLiteral("--bauds"),
                                            join(bauds)});
            std::printf("%s\n", qPrintable(out));
            static const QRegularExpression summary(QStringLiteral("^(\\d+)\\s+(upload|download)\\s+median ratio ([0-9.]+)"),
                                                    QRegularExpression::MultilineOption);
            for (auto it = summary.globalMatch(out); it.hasNext();) {
                const auto m = it.next();
                windowed[m.captured(1) + QLatin1Char(' ') + m.captured(2)] = m.captured(3).toDouble();
            }
        }
        if (jobs.contains(QStringLiteral("update"))) {
            for (int baud : bauds) {
                std::printf("== bsl_update --baud %d (the windowed program)\n", baud);
                std::vector<std::vector<double>> perDelay(size_t(delays.size()));
                for (int run = 1; run <= qMin(runs, 3); ++run) {
                    const QString out = runSibling(QStringLiteral("bsl_update"),
                                                   {QStringLiteral("--lines"), QString::number(lines),
                                                    QStringLiteral("--baud"), QString::number(baud),
                                                    QStringLiteral("--delays"), join(delays)});
                    std::printf("%s", qPrintable(out));
                    static const QRegularExpression row(
                        QStringLiteral("^(\\d+)\\s+[0-9.]+\\s+[0-9.]+\\s+([0-9.]+)\\s"),
                        QRegularExpression::MultilineOption);
                    for (auto it = row.globalMatch(out); it.hasNext();) {
                        const auto m = it.next();
                        const int i = delays.indexOf(m.captured(1).toInt());
                        if (i >= 0)
                            perDelay[size_t(i)].push_back(m.captured(2).toDouble());
                    }
                }
                for (int i = 0; i < delays.size(); ++i)
                    windowed[QStringLiteral("%1 update %2").arg(baud).arg(delays[i])] = median(perDelay[size_t(i)]);
            }
            std::printf("\n");
        }
        std::printf("%-22s %12s %12s %12s\n", "job", "dalmet-cli", "windowed", "difference");
        for (const auto& [key, cli] : cliRatios) {
            const auto w = windowed.find(key);
            if (w == windowed.end() || w->second <= 0) {
                std::printf("%-22s %12.3f %12s\n", qPrintable(key), cli, "-");
                continue;
            }
            const double diff = 100.0 * (cli - w->second) / w->second;
            // The goal is no cost above the windowed program's: a command that
            // ends sooner than it, relative to the same floor, meets it.
            std::printf("%-22s %12.3f %12.3f %+11.1f%%%s\n", qPrintable(key), cli, w->second, diff,
                        diff <= 2.0 ? (diff < -2.0 ? "  (faster)" : "") : "  (more than 2% slower)");
        }
    }
    return allOk ? 0 : 1;
}
