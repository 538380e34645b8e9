// dalmet-cli's safe download (read, backup, download, read back, compare)
// against the simulated KX480 on a paced line, timed from the program's
// start to its exit, against its floor: the line time of every byte that
// went either way while it ran (bits a byte from the line's settings, at the
// rate) plus the indicator's own delays before its answers (none: it answers
// each request at once). Where the rest goes is taken from the line's
// timeline: the program's start until its first byte, the simulator's
// latency in answering (from the last byte of a request on the line to the
// first byte of its answer: the test rig's, not the indicator's, so not in
// the floor), the program's turnarounds (from an answer until its next
// byte), and its close and exit after the last byte. A ratio below 1 means
// the floor is wrong: the bench says so and exits non-zero. Goal: within
// 1.10x of the floor at 9600 and 115200.
//
// With --ser2net MODE the same runs follow with ser2net between the
// simulator's pseudo-terminal and the program (`--device rfc2217://...` or
// `tcp://...`), against the same floor, taken on the simulator's line.
//
//   safe_download_bench [--runs N] [--bauds 9600,115200] [--ser2net rfc2217|raw]
//   BENCH_GAPS=1 also lists each of the program's turns over 1 ms.
#include "BenchSupport.h"
#include "sim/Ser2netServer.h"
#include "link/PortSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace dalmet;
using bench::kBitsPerByte;
using bench::median;
using bench::nowSeconds;
using bench::writePortIni;

namespace {

constexpr double kGoal = 1.10;

struct Run {
    double t0 = 0; // seconds, monotonic
    double t1 = 0;
    bool ok = false;
};

// Runs dalmet-cli; t0 and t1 are its start and its exit.
Run runCli(const QString& home, const QStringList& args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DALMET_HOME"), home);
    p.setProcessEnvironment(env);
    p.setStandardInputFile(QProcess::nullDevice());
    Run r;
    r.t0 = nowSeconds();
    p.start(QStringLiteral(DALMET_BINARY_DIR "/dalmet-cli"), args);
    const bool finished = p.waitForFinished(600000);
    r.t1 = nowSeconds();
    r.ok = finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!r.ok)
        std::fprintf(stderr, "safe_download_bench: dalmet-cli %s: exit %d\n%s", qPrintable(args.join(' ')),
                     p.exitCode(), p.readAllStandardError().constData());
    return r;
}

// A run's time, split along the line's timeline (seconds).
struct Split {
    qint64 bytes = 0;
    double line = 0;       // line time of every byte, both ways
    double simulator = 0;  // the simulator's latency in answering
    double startUp = 0;    // program start until its first byte
    double pcTurns = 0;    // from an answer (or its own last byte) until the program's next byte
    int turns = 0;
    double exit = 0;       // the last byte until the program's exit
    double floor() const { return line + bench::kPcModeReplySeconds; }
};

Split split(const std::vector<bench::PacedSimThread::LineEvent>& events, const Run& run, int baud)
{
    Split s;
    const double byteSeconds = double(kBitsPerByte) / baud;
    double prevEnd = run.t0;
    int prev = -1; // -1 start, 0 from the PC, 1 to the PC
    for (const auto& e : events) {
        const double end = double(e.ns) / 1e9;
        if (end < run.t0 || end > run.t1)
            continue;
        const double start = end - double(e.count) * byteSeconds;
        const double gap = std::max(0.0, start - prevEnd);
        if (prev < 0 && e.toPc)
            continue; // a display frame before the program's first byte overlaps its start: not counted
        s.bytes += e.count;
        if (prev < 0) {
            s.startUp += gap;
        } else if (e.toPc) {
            // The simulator answering (its thread waking, its timer's rounding).
            // Between the pieces of one answer there is nothing to add: the
            // simulator writes each byte once its line time has passed, so a
            // piece that seems to start late only shows when the write landed.
            if (prev == 0)
                s.simulator += gap;
        } else {
            s.pcTurns += gap;
            s.turns += gap > 0 && prev == 1;
            if (qEnvironmentVariableIsSet("BENCH_GAPS") && gap > 0.001)
                std::fprintf(stderr, "  program's turn %.1f ms, then %lld byte(s) from it at %.1f ms\n",
                             1000 * gap, static_cast<long long>(e.count), 1000 * (start - run.t0));
        }
        prevEnd = std::max(prevEnd, end);
        prev = e.toPc ? 1 : 0;
    }
    s.line = double(s.bytes) * byteSeconds;
    s.exit = std::max(0.0, run.t1 - prevEnd);
    return s;
}

// Runs at one rate, printing each and the medians; `server` (when given) is
// started on the simulator's pseudo-terminal and the program reaches the
// simulator through it. False when a run failed or nothing could start.
bool measureAt(int baud, int runs, const kx480::Ser2netServer::Mode* server)
{
    const QString label = server ? QStringLiteral("%1 %2").arg(baud).arg(QLatin1String(kx480::Ser2netServer::modeName(*server)))
                                 : QString::number(baud);
    const QByteArray name = label.toLocal8Bit();
    QTemporaryDir home;
    // The display silent (one frame in 1000 s): every byte on the line is the program's exchange.
    bench::PacedSimThread sim(baud, 0.001);
    sim.start();
    sim.waitReady();
    if (!sim.started()) {
        std::fprintf(stderr, "safe_download_bench: the simulator did not start\n");
        return false;
    }
    writePortIni(home.path(), sim.devicePath(), baud);
    kx480::Ser2netServer peer;
    QStringList device;
    if (server) {
        QString why;
        if (!peer.start(*server, sim.devicePath(), QStringLiteral("%1e81").arg(baud), &why)) {
            std::fprintf(stderr, "safe_download_bench: %s\n", qPrintable(why));
            sim.quit();
            sim.wait();
            return false;
        }
        device = QStringList{QStringLiteral("--device"), peer.url()};
    }
    const QString file = QDir(home.path()).filePath(QStringLiteral("bench.dat"));
    bool allOk = runCli(home.path(), device + QStringList{QStringLiteral("upload"), file}).ok;
    std::vector<double> ratios, totals, floors, starts, turns, exits, simulators;
    for (int run = 1; allOk && run <= runs; ++run) {
        sim.takeTimeline();
        const Run r = runCli(home.path(), device + QStringList{QStringLiteral("download"), file});
        const Split sp = split(sim.takeTimeline(), r, baud);
        const double total = r.t1 - r.t0;
        allOk = allOk && r.ok;
        ratios.push_back(total / sp.floor());
        totals.push_back(total);
        floors.push_back(sp.floor());
        starts.push_back(sp.startUp);
        turns.push_back(sp.pcTurns);
        exits.push_back(sp.exit);
        simulators.push_back(sp.simulator);
        std::printf("%-15s %4d %9.1f %9.1f %7.3f %6lld | %9.1f %9.1f %9.1f %6.1f/%-2d %9.1f%s\n", name.constData(),
                    run, 1000 * total, 1000 * sp.floor(), total / sp.floor(), static_cast<long long>(sp.bytes),
                    1000 * sp.line, 1000 * sp.simulator, 1000 * sp.startUp, 1000 * sp.pcTurns, sp.turns,
                    1000 * sp.exit, r.ok ? "" : "  (failed)");
        if (r.ok && total < sp.floor()) {
            std::printf("  ratio below 1: the floor is wrong (it counts time the exchange does not need)\n");
            allOk = false;
        }
    }
    if (!ratios.empty()) {
        const double m = median(ratios);
        std::printf("%-15s median: total %.1f ms, floor %.1f ms, ratio %.3f (goal %.2f: %s); start %.1f ms, "
                    "turns %.1f ms, exit %.1f ms, simulator %.1f ms\n\n",
                    name.constData(), 1000 * median(totals), 1000 * median(floors), m, kGoal,
                    m <= kGoal ? "met" : "NOT met", 1000 * median(starts), 1000 * median(turns), 1000 * median(exits),
                    1000 * median(simulators));
    }
    peer.stop();
    sim.quit();
    sim.wait();
    return allOk;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int runs = 5;
    QList<int> bauds{9600, 115200};
    QStringList args = app.arguments();
    bool overServer = false;
    kx480::Ser2netServer::Mode mode = kx480::Ser2netServer::Mode::Rfc2217;
    const qsizetype at = args.indexOf(QStringLiteral("--ser2net"));
    if (at > 0) {
        overServer = at + 1 < args.size() && kx480::Ser2netServer::parseMode(args[at + 1], &mode);
        args.remove(at, std::min<qsizetype>(2, args.size() - at));
    }
    if (!bench::readRunsAndBauds(args, &runs, &bauds) || (at > 0 && !overServer)) {
        std::fprintf(stderr, "usage: safe_download_bench [--runs N] [--bauds 9600,115200] [--ser2net rfc2217|raw]\n");
        return 2;
    }

    bool allOk = true;
    std::printf("%-15s %4s %9s %9s %7s %6s | %9s %9s %9s %9s %9s\n", "baud", "run", "total ms", "floor ms",
                "ratio", "bytes", "line ms", "sim. ms", "start ms", "turns ms", "exit ms");
    for (const int baud : bauds)
        allOk = measureAt(baud, runs, nullptr) && allOk;
    if (overServer)
        for (const int baud : bauds)
            allOk = measureAt(baud, runs, &mode) && allOk;
    return allOk ? 0 : 1;
}
