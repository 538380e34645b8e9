// dalmet-cli fleet over simulated indicators against the same command run on
// each indicator alone, one after another. Each simulator runs in a thread of
// this process with its line paced at the rate (10 bits a byte), so an
// upload or a download takes its real line time; every dalmet-cli is a
// process, timed from its start to its exit.
//
//   fleet_bench [--runs N] [--indicators 8] [--jobs 4] [--baud 9600] [--command upload|download]
//
// The figure is the fleet's time over the serial total (the sum of the single
// runs); the goal is at most 0.35 with 8 indicators and 4 jobs.
#include "BenchSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

using bench::median;
using bench::nowSeconds;

namespace {

// One dalmet-cli process: the wall time around it and whether it succeeded. The seconds are filled
// in even when ok is false.
struct Timed {
    bool ok = false;
    double seconds = 0;
};

// Runs dalmet-cli to its end and returns its wall time. The clock starts before the process is
// created, so the cost of launching it counts in single and fleet runs alike. On failure the
// program's output goes to stderr, and the caller decides whether to go on.
Timed runCli(const QString& home, const QStringList& args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DALMET_HOME"), home);
    p.setProcessEnvironment(env);
    // With the null device as its input, a program that reads an answer gets end of file at once
    // instead of holding up the run.
    p.setStandardInputFile(QProcess::nullDevice());
    Timed t;
    const double t0 = nowSeconds();
    p.start(QStringLiteral(DALMET_BINARY_DIR "/dalmet-cli"), args);
    // The limit is ten minutes. A process still running then counts as failed and is killed when p
    // is destroyed.
    const bool finished = p.waitForFinished(600000);
    t.seconds = nowSeconds() - t0;
    // The exit code means something only after a normal exit, so a crash is ruled out before it is
    // read.
    t.ok = finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!t.ok)
        std::fprintf(stderr, "fleet_bench: dalmet-cli %s: exit %d\n%s%s", qPrintable(args.join(QLatin1Char(' '))),
                     p.exitCode(), p.readAllStandardOutput().constData(), p.readAllStandardError().constData());
    return t;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int runs = 3;
    int indicators = 8;
    int jobs = 4;
    int baud = 9600;
    QString command = QStringLiteral("upload");
    const QStringList args = app.arguments();
    // Options come in pairs, hence the step of two. A missing last value reads as an empty string:
    // a closing "--runs" converts to 0 and is raised to 1, while a closing "--command" matches no
    // branch and ends in the usage text.
    for (int i = 1; i < args.size(); i += 2) {
        const QString& a = args[i];
        const QString v = args.value(i + 1);
        if (a == QLatin1String("--runs"))
            runs = qMax(1, v.toInt());
        else if (a == QLatin1String("--indicators"))
            indicators = qMax(1, v.toInt());
        else if (a == QLatin1String("--jobs"))
            jobs = qMax(1, v.toInt());
        else if (a == QLatin1String("--baud"))
            baud = v.toInt();
        else if (a == QLatin1String("--command") && (v == QLatin1String("upload") || v == QLatin1String("download")))
            command = v;
        else {
            std::fprintf(stderr, "usage: fleet_bench [--runs N] [--indicators 8] [--jobs 4] [--baud 9600] "
                                 "[--command upload|download]\n");
            return 2;
        }
    }

    std::vector<std::unique_ptr<bench::PacedSimThread>> sims;
    for (int i = 0; i < indicators; ++i) {
        // Held by pointer, so a growing vector moves only the pointers and the running thread
        // objects stay where they are.
        sims.push_back(std::make_unique<bench::PacedSimThread>(baud));
        sims.back()->start();
        sims.back()->waitReady();
        if (!sims.back()->started()) {
            std::fprintf(stderr, "fleet_bench: simulator %d did not start\n", i + 1);
            return 1;
        }
    }
    QTemporaryDir home;
    const QDir dir(home.path());
    bench::writePortIni(home.path(), sims[0]->devicePath(), baud);
    dir.mkdir(QStringLiteral("sets"));
    QByteArray list;
    // One line for each indicator, such as "ind-1 <device path> --baud 9600" for i = 0.
    for (int i = 0; i < indicators; ++i)
        list += QStringLiteral("ind-%1 %2 --baud %3\n").arg(i + 1).arg(sims[i]->devicePath()).arg(baud).toUtf8();
    QFile listFile(dir.filePath(QStringLiteral("plant.txt")));
    listFile.open(QIODevice::WriteOnly);
    listFile.write(list);
    // Closing flushes the list to disk before another process has to read it.
    listFile.close();
    const QString sent = dir.filePath(QStringLiteral("sent.dat"));
    // A download needs a file to send, so one is first fetched from the first simulator, outside
    // the timed runs.
    if (command == QLatin1String("download")
        && !runCli(home.path(), {"--device", sims[0]->devicePath(), "--baud", QString::number(baud), "upload", sent}).ok)
        return 1;

    // Uploads write a separate file for each indicator; downloads all send the same one.
    const auto singleArgs = [&](int i) {
        QStringList a{"--device", sims[i]->devicePath(), "--baud", QString::number(baud), command};
        a << (command == QLatin1String("upload") ? dir.filePath(QStringLiteral("sets/single-%1.dat").arg(i + 1)) : sent);
        return a;
    };
    QStringList fleetArgs{"fleet", "--jobs", QString::number(jobs), dir.filePath(QStringLiteral("plant.txt")), command};
    fleetArgs << (command == QLatin1String("upload") ? dir.filePath(QStringLiteral("sets")) : sent);

    std::printf("%d indicators at %d baud, %s, %d jobs\n", indicators, baud, qPrintable(command), jobs);
    std::printf("%5s %12s %14s %10s %8s\n", "run", "serial ms", "single median", "fleet ms", "ratio");
    std::vector<double> ratios, serials, fleets;
    bool allOk = true;
    for (int run = 1; run <= runs; ++run) {
        double serial = 0;
        std::vector<double> singles;
        for (int i = 0; i < indicators; ++i) {
            const Timed t = runCli(home.path(), singleArgs(i));
            // A failed run is remembered for the exit code, but its time still enters the figures.
            allOk = allOk && t.ok;
            serial += t.seconds;
            singles.push_back(t.seconds);
        }
        const Timed f = runCli(home.path(), fleetArgs);
        allOk = allOk && f.ok;
        // With 8 equal indicators and 4 served at once, two rounds replace eight runs, so the
        // ratio can be no better than about 2/8 = 0.25.
        const double ratio = f.seconds / serial;
        ratios.push_back(ratio);
        serials.push_back(serial);
        fleets.push_back(f.seconds);
        std::printf("%5d %12.0f %14.0f %10.0f %8.3f\n", run, 1000 * serial, 1000 * median(singles), 1000 * f.seconds,
                    ratio);
    }
    // This is the median of the runs' own ratios, so it can differ slightly from the printed fleet
    // median over the printed serial median.
    const double m = median(ratios);
    std::printf("median: serial %.0f ms, fleet %.0f ms, ratio %.3f (goal <= 0.35)%s\n", 1000 * median(serials),
                1000 * median(fleets), m, m <= 0.35 ? "" : "  MISSED");
    // Each thread must have ended before its object is destroyed with the vector, so quit is
    // followed by wait.
    for (auto& s : sims) {
        s->quit();
        s->wait();
    }
    // Only failed runs change the exit code; a missed goal is just printed.
    return allOk ? 0 : 1;
}
