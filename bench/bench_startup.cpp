// Start-up benchmark: time from starting build/dalmet to its main window on
// the screen and painted, and the process's peak memory, beside the same
// figures of a bare Qt program (a plain QMainWindow, bench/bare/) started
// alternately in the same run, so both see the same machine.
//   bench_startup [runs] [--dalmet PATH]
// --dalmet times another build of dalmet (an older one, say) against the
// same bare window. Runs under whatever display it is given (offscreen
// without one).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Program {
    const char* name;
    QString path;
    std::vector<double> ms;
    std::vector<double> cpuMs; // processor time until shown
    long peakKiB = 0;
};

// One start: milliseconds until it reported "shown", or -1; its processor
// time until then in *cpu.
double startOnce(Program& program, const QProcessEnvironment& env, double* cpuOut)
{
    double& cpu = *cpuOut;
    QProcess p;
    p.setProcessEnvironment(env);
    QElapsedTimer t;
    t.start();
    p.start(program.path, {});
    double shownAt = -1;
    while (p.waitForReadyRead(10000) || p.canReadLine()) {
        const QByteArray line = p.readLine();
        if (line.startsWith("shown")) {
            shownAt = double(t.nsecsElapsed()) / 1e6;
            // "shown peak_rss_kb=N cpu_ms=T"
            for (const QByteArray& field : line.trimmed().split(' ')) {
                if (field.startsWith("peak_rss_kb="))
                    program.peakKiB = std::max(program.peakKiB, field.mid(12).toLong());
                else if (field.startsWith("cpu_ms="))
                    cpu = field.mid(7).toDouble();
            }
            break;
        }
    }
    p.waitForFinished(10000);
    return shownAt;
}

double percentile(std::vector<double> ms, double q)
{
    std::sort(ms.begin(), ms.end());
    return ms[std::min(ms.size() - 1, size_t(q * double(ms.size())))];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int runs = 20;
    QString dalmetPath = QStringLiteral(DALMET_BINARY_DIR "/dalmet");
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--dalmet") && i + 1 < args.size())
            dalmetPath = args[++i];
        else if (args[i].toInt() > 0)
            runs = args[i].toInt();
        else {
            std::fprintf(stderr, "usage: bench_startup [runs] [--dalmet PATH]\n");
            return 2;
        }
    }
    QTemporaryDir home, runtime;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains("DISPLAY") && !env.contains("QT_QPA_PLATFORM"))
        env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("DALMET_HOME", home.path());
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    env.insert("DALMET_PROMPTS", "stderr");
    env.insert("DALMET_BENCH_STARTUP", "1");
    Program dalmet{"Dalmet", dalmetPath, {}, {}};
    Program bare{"bare QMainWindow", QStringLiteral(DALMET_BINARY_DIR "/bench/bare/bench_bare_window"), {}, {}};
    // Run 0 of each warms the file cache and is not counted; then turn about,
    // the one to go first changing each round.
    for (int i = 0; i <= runs; ++i) {
        Program* order[2] = {&dalmet, &bare};
        if (i % 2)
            std::swap(order[0], order[1]);
        for (Program* program : order) {
            double cpu = -1;
            const double ms = startOnce(*program, env, &cpu);
            if (ms < 0) {
                std::fprintf(stderr, "%s, run %d: the window was never reported shown\n", program->name, i);
                return 1;
            }
            if (i > 0) {
                program->ms.push_back(ms);
                program->cpuMs.push_back(cpu);
            }
        }
    }
    std::printf("platform: %s, %d runs each, alternating; %s\n",
                qPrintable(env.value("QT_QPA_PLATFORM", env.contains("DISPLAY") ? "xcb" : "offscreen")), runs,
                qPrintable(dalmetPath));
    for (const Program* program : {&dalmet, &bare})
        std::printf("%-17s start to window shown: p50 %6.1f ms, p90 %6.1f ms; processor time p50 %5.1f ms; "
                    "peak memory %.1f MB RSS\n",
                    program->name, percentile(program->ms, 0.5), percentile(program->ms, 0.9),
                    percentile(program->cpuMs, 0.5), double(program->peakKiB) / 1024.0);
    const double ratio50 = percentile(dalmet.ms, 0.5) / percentile(bare.ms, 0.5);
    const double ratio90 = percentile(dalmet.ms, 0.9) / percentile(bare.ms, 0.9);
    std::printf("Dalmet / bare window: p50 %.2fx, p90 %.2fx; processor time p50 %.2fx\n", ratio50, ratio90,
                percentile(dalmet.cpuMs, 0.5) / percentile(bare.cpuMs, 0.5));
    std::printf("goal: Dalmet <= 1.25x the bare window and peak memory < 36 MB: %s\n",
                ratio50 <= 1.25 && dalmet.peakKiB < 36 * 1024 ? "met" : "NOT met");
    return 0;
}
