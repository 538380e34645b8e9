// dalmet-cli's safe download (read, backup, download, read back, compare)
// against the simulated KX480 on a paced line, timed from the program's
// start to its exit, against the line floor of its three exchanges: the line
// time of every byte that went either way while it ran (10 bits a byte) plus
// the 100 ms ticks the exchanges must wait for (one for each upload, two for
// the download). Goal: within 1.10x of that floor at 9600 and 115200.
//
//   safe_download_bench [--runs N] [--bauds 9600,115200]
#include "BenchSupport.h"
#include "link/PortSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

using namespace dalmet;
using bench::bothWays;
using bench::kBitsPerByte;
using bench::kTickSeconds;
using bench::median;
using bench::nowSeconds;
using bench::writePortIni;

namespace {

constexpr int kTicks = 1 + 2 + 1; // upload, download, upload
constexpr double kGoal = 1.10;

// Seconds from start to exit; negative when it did not end well.
double runCli(const QString& home, const QStringList& args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DALMET_HOME"), home);
    p.setProcessEnvironment(env);
    p.setStandardInputFile(QProcess::nullDevice());
    const double t0 = nowSeconds();
    p.start(QStringLiteral(DALMET_BINARY_DIR "/dalmet-cli"), args);
    const bool finished = p.waitForFinished(600000);
    const double seconds = nowSeconds() - t0;
    if (!finished || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "safe_download_bench: dalmet-cli %s: exit %d\n%s", qPrintable(args.join(' ')),
                     p.exitCode(), p.readAllStandardError().constData());
        return -1;
    }
    return seconds;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int runs = 5;
    QList<int> bauds{9600, 115200};
    if (!bench::readRunsAndBauds(app.arguments(), &runs, &bauds)) {
        std::fprintf(stderr, "usage: safe_download_bench [--runs N] [--bauds 9600,115200]\n");
        return 2;
    }

    bool allOk = true;
    bool allMet = true;
    std::printf("%-8s %5s %10s %10s %8s %8s\n", "baud", "run", "total ms", "floor ms", "ratio", "bytes");
    for (const int baud : bauds) {
        QTemporaryDir home;
        bench::PacedSimThread sim(baud);
        sim.start();
        sim.waitReady();
        if (!sim.started()) {
            std::fprintf(stderr, "safe_download_bench: the simulator did not start\n");
            return 1;
        }
        writePortIni(home.path(), sim.devicePath(), baud);
        const QString file = QDir(home.path()).filePath(QStringLiteral("bench.dat"));
        if (runCli(home.path(), {QStringLiteral("upload"), file}) < 0)
            return 1;
        std::vector<double> ratios;
        for (int run = 1; run <= runs; ++run) {
            const qint64 before = bothWays(sim.bytes());
            const double seconds = runCli(home.path(), {QStringLiteral("download"), file});
            const qint64 bytes = bothWays(sim.bytes()) - before;
            const double floor = double(bytes) * kBitsPerByte / baud + kTicks * kTickSeconds;
            allOk = allOk && seconds > 0;
            ratios.push_back(seconds / floor);
            std::printf("%-8d %5d %10.1f %10.1f %8.3f %8lld%s\n", baud, run, 1000 * seconds, 1000 * floor,
                        seconds / floor, static_cast<long long>(bytes), seconds > 0 ? "" : "  (failed)");
        }
        const double m = median(ratios);
        allMet = allMet && m <= kGoal;
        std::printf("%-8d median ratio %.3f (goal %.2f): %s\n\n", baud, m, kGoal, m <= kGoal ? "met" : "NOT met");
        sim.quit();
        sim.wait();
    }
    return allOk ? 0 : 1;
}
