// dalmet-cli against the simulated KX480: a full upload, a full download and
// a whole firmware update, each run as its own process and timed from start
// to exit, so the program's start, opening the line and writing its files
// are all counted. Each run is compared with its floor, what the line and
// the indicator need and nothing of the program's own:
// - upload and download: the line time of every byte that crossed the line
//   either way while the command ran (bits a byte from the line's settings,
//   at the rate), counted on the simulator's line, plus the indicator's own
//   delays before its answers (none: it answers each request at once);
// - update: the same line time, plus the pauses the loader is given (0.2 s
//   before the entry block, 2 s after its ACK, LineDelay after each line's
//   ACK) and its reload (5.5 s after the end block's ACK).
// Each run prints the floor's parts, so the sum can be checked by hand. A
// ratio below 1 means the floor counts time the exchange does not need: the
// bench says so and exits non-zero.
// The simulator runs in a thread of this process with its line paced at the
// chosen rate and its display silent, so every byte on its line belongs to
// the command.
//
//   cli_bench [--runs N] [--bauds 9600,115200] [--lines N] [--delays 10]
//             [--jobs transfer,update] [--compare]
//
// --compare also runs transfer_bench and bsl_update (from this program's
// folder) with the same rates, runs, lines and delays, and prints both
// programs' medians side by side: the transfers' ratios (transfer_bench
// takes the same floor), the update's total times (bsl_update has a floor
// of its own).
#include "BenchSupport.h"
#include "link/PortSettings.h"
#include "sim/SampleUpdateFile.h"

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
using bench::LineFloor;
using bench::lineFloor;
using bench::median;
using bench::nowSeconds;
using bench::writePortIni;

namespace {

// The update's pauses as the loader is given them, and its reload (seconds).
constexpr double kBeforeEntrySeconds = 0.2;
constexpr double kAfterEntrySeconds = 2.0;
constexpr double kReloadSeconds = 5.5;
// The simulated display, silent for the length of any run (one frame in 1000 s).
constexpr double kSilentDisplay = 0.001;

// A started simulator, stopped when it goes out of scope.
struct Sim {
    explicit Sim(int baud)
        : thread(baud, kSilentDisplay)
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
    double t0 = 0; // its start and its exit, seconds, monotonic
    double t1 = 0;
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
    r.t0 = nowSeconds();
    p.start(program, args);
    const bool finished = p.waitForFinished(600000);
    r.t1 = nowSeconds();
    r.seconds = r.t1 - r.t0;
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    r.ok = finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!r.ok)
        std::fprintf(stderr, "cli_bench: dalmet-cli %s: exit %d\n%s", qPrintable(args.join(QLatin1Char(' '))),
                     p.exitCode(), qPrintable(r.err));
    return r;
}


// Says so when a run beat its floor; true then.
bool wrongFloor(const QString& what, double ratio)
{
    if (ratio >= 1.0)
        return false;
    std::printf("  %s: ratio %.3f is below 1: the floor is wrong (it counts time the exchange does not need)\n",
                qPrintable(what), ratio);
    std::fprintf(stderr, "cli_bench: %s: ratio %.3f below 1, wrong floor\n", qPrintable(what), ratio);
    return true;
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
    bool floorsOk = true;

    // What starting the program costs by itself, for reading the figures.
    {
        std::vector<double> starts;
        for (int i = 0; i < 5; ++i)
            starts.push_back(runCli(home.path(), {QStringLiteral("--version")}).seconds);
        std::printf("dalmet-cli start and exit (--version), median of 5: %.1f ms\n\n", 1000 * median(starts));
    }

    // For the comparison, key "baud job": the transfers' median ratios, the
    // update's median total seconds.
    std::map<QString, double> cliFigures;

    if (jobs.contains(QStringLiteral("transfer"))) {
        std::printf("%-8s %-9s %4s %9s %9s %7s %8s | %7s %7s %9s %9s\n", "baud", "transfer", "run", "total ms",
                    "floor ms", "ratio", "over ms", "to ind.", "from ind", "line ms", "replies");
        for (int baud : bauds) {
            Sim sim(baud);
            if (!sim.thread.started()) {
                std::fprintf(stderr, "cli_bench: the simulator did not start\n");
                return 1;
            }
            writePortIni(home.path(), sim.thread.devicePath(), baud);
            const QString stored = QDir(home.path()).filePath(QStringLiteral("bench.dat"));
            std::vector<double> ratios[2];
            std::vector<LineFloor> floors[2];
            for (int run = 1; run <= runs; ++run) {
                for (int which = 0; which < 2; ++which) {
                    const bool upload = which == 0;
                    const char* job = upload ? "upload" : "download";
                    sim.thread.takeTimeline();
                    // The plain download: the safe one (three exchanges) has its own benchmark.
                    const CliRun r = runCli(home.path(), upload ? QStringList{QStringLiteral("upload"), stored}
                                                                : QStringList{QStringLiteral("download"),
                                                                              QStringLiteral("--no-backup"),
                                                                              QStringLiteral("--no-verify"), stored});
                    const LineFloor f =
                        lineFloor(sim.thread.takeTimeline(), r.t0, r.t1, baud, bench::kPcModeReplySeconds);
                    const double ratio = r.seconds / f.seconds();
                    allOk = allOk && r.ok;
                    ratios[which].push_back(ratio);
                    floors[which].push_back(f);
                    std::printf("%-8d %-9s %4d %9.1f %9.1f %7.3f %8.1f | %7lld %7lld %9.1f %9.1f%s\n", baud, job, run,
                                1000 * r.seconds, 1000 * f.seconds(), ratio, 1000 * (r.seconds - f.seconds()),
                                static_cast<long long>(f.toIndicator), static_cast<long long>(f.fromIndicator),
                                1000 * f.lineSeconds, 1000 * f.replySeconds, r.ok ? "" : "  (failed)");
                    if (f.framesBefore > 0)
                        std::printf("  (%lld display bytes before the command's first byte, not counted)\n",
                                    static_cast<long long>(f.framesBefore));
                    if (r.ok && wrongFloor(QStringLiteral("%1 %2 run %3").arg(baud).arg(QLatin1String(job)).arg(run),
                                           ratio))
                        floorsOk = false;
                    std::fflush(stdout);
                    // Let the indicator settle back to its display, as transfer_bench does.
                    QThread::msleep(300);
                }
            }
            for (int which = 0; which < 2; ++which) {
                std::vector<double> r = ratios[which];
                std::sort(r.begin(), r.end());
                const char* job = which == 0 ? "upload" : "download";
                const LineFloor& f = floors[which].front();
                std::printf("%-8d %-9s median ratio %.3f (lowest %.3f, worst %.3f); floor of run 1: %lld + %lld "
                            "bytes x %d bits / %d baud = %.1f ms line + %.1f ms replies = %.1f ms\n",
                            baud, job, median(r), r.front(), r.back(), static_cast<long long>(f.toIndicator),
                            static_cast<long long>(f.fromIndicator), bench::kBitsPerByte, baud, 1000 * f.lineSeconds,
                            1000 * f.replySeconds, 1000 * f.seconds());
                cliFigures[QStringLiteral("%1 %2").arg(baud).arg(QLatin1String(job))] = median(r);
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
        const qsizetype n = fileLines.size();
        std::printf("update of %lld lines; floor = line + pauses (%.1f s before the entry block, %.1f s after its "
                    "ACK, LineDelay after each of the %lld lines) + reload %.1f s\n",
                    static_cast<long long>(n), kBeforeEntrySeconds, kAfterEntrySeconds, static_cast<long long>(n),
                    kReloadSeconds);
        std::printf("%-8s %-9s %9s %9s %7s %12s | %7s %7s %9s %9s %9s\n", "baud", "LineDelay", "total s",
                    "floor s", "ratio", "over/line ms", "to ind.", "from ind", "line s", "pauses s", "reload s");
        for (int baud : bauds) {
            for (int delay : delays) {
                {
                    QFile ini(QDir(home.path()).filePath(QStringLiteral("bsl.Ini")));
                    ini.open(QIODevice::WriteOnly | QIODevice::Truncate);
                    ini.write(QStringLiteral("[BSL]\r\nLineDelay=%1\r\n").arg(delay).toLocal8Bit());
                }
                const double pauses = kBeforeEntrySeconds + kAfterEntrySeconds + double(n) * delay / 1000.0;
                std::vector<double> ratios, totals;
                for (int run = 1; run <= qMin(runs, 3); ++run) {
                    Sim sim(baud);
                    writePortIni(home.path(), sim.thread.devicePath(), baud);
                    sim.thread.takeTimeline();
                    const CliRun r = runCli(home.path(), {QStringLiteral("update"), hex});
                    // The loader answers each block at once.
                    const LineFloor f = lineFloor(sim.thread.takeTimeline(), r.t0, r.t1, baud, 0);
                    const double floor = f.seconds() + pauses + kReloadSeconds;
                    const bool ok = r.ok && r.out.contains(QStringLiteral("Transfer Complete!!"));
                    allOk = allOk && ok;
                    ratios.push_back(r.seconds / floor);
                    totals.push_back(r.seconds);
                    std::printf("%-8d %-9d %9.2f %9.2f %7.3f %12.3f | %7lld %7lld %9.3f %9.3f %9.1f%s\n", baud, delay,
                                r.seconds, floor, r.seconds / floor, 1000.0 * (r.seconds - floor) / double(n),
                                static_cast<long long>(f.toIndicator), static_cast<long long>(f.fromIndicator),
                                f.lineSeconds, pauses, kReloadSeconds, ok ? "" : "  (failed)");
                    if (ok && wrongFloor(QStringLiteral("%1 update %2 run %3").arg(baud).arg(delay).arg(run),
                                         r.seconds / floor))
                        floorsOk = false;
                    std::fflush(stdout);
                }
                std::printf("%-8d update %d median ratio %.3f, median total %.2f s\n", baud, delay, median(ratios),
                            median(totals));
                cliFigures[QStringLiteral("%1 update %2").arg(baud).arg(delay)] = median(totals);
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
                        QStringLiteral("^(\\d+)\\s+([0-9.]+)\\s+[0-9.]+\\s+[0-9.]+\\s"),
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
        std::printf("transfers: median ratios to the same floor; update: median total seconds\n");
        std::printf("%-22s %12s %12s %12s\n", "job", "dalmet-cli", "windowed", "difference");
        for (const auto& [key, cli] : cliFigures) {
            const auto w = windowed.find(key);
            if (w == windowed.end() || w->second <= 0) {
                std::printf("%-22s %12.3f %12s\n", qPrintable(key), cli, "-");
                continue;
            }
            const double diff = 100.0 * (cli - w->second) / w->second;
            // The goal is no cost above the windowed program's: a command that
            // ends sooner than it meets it.
            std::printf("%-22s %12.3f %12.3f %+11.1f%%%s\n", qPrintable(key), cli, w->second, diff,
                        diff <= 2.0 ? (diff < -2.0 ? "  (faster)" : "") : "  (more than 2% slower)");
        }
    }
    if (!floorsOk)
        std::printf("A run beat its floor: the floor is wrong.\n");
    return allOk && floorsOk ? 0 : 1;
}
