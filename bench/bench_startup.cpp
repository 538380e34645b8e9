// Start-up benchmark: time from starting build/dalmet to its main window
// shown, and the process's peak memory, over several runs.
//   bench_startup [runs]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    QTemporaryDir home, runtime;
    std::vector<double> ms;
    long peak = 0;
    for (int i = 0; i < runs; ++i) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!env.contains("DISPLAY"))
            env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("DALMET_HOME", home.path());
        env.insert("XDG_RUNTIME_DIR", runtime.path());
        env.insert("DALMET_PROMPTS", "stderr");
        env.insert("DALMET_BENCH_STARTUP", "1");
        p.setProcessEnvironment(env);
        QElapsedTimer t;
        t.start();
        p.start(QStringLiteral(DALMET_BINARY_DIR "/dalmet"), {});
        double shownAt = -1;
        while (p.waitForReadyRead(10000) || p.canReadLine()) {
            const QByteArray line = p.readLine();
            if (line.startsWith("shown")) {
                shownAt = double(t.nsecsElapsed()) / 1e6;
                peak = std::max(peak, line.mid(line.indexOf('=') + 1).trimmed().toLong());
                break;
            }
        }
        p.waitForFinished(10000);
        if (shownAt < 0) {
            std::fprintf(stderr, "run %d: the window was never reported shown\n", i);
            return 1;
        }
        if (i > 0) // the first run warms the file cache
            ms.push_back(shownAt);
    }
    if (ms.empty())
        ms.push_back(0);
    std::sort(ms.begin(), ms.end());
    const auto pct = [&](double q) { return ms[std::min(ms.size() - 1, size_t(q * double(ms.size())))]; };
    std::printf("start to window shown: p50 %.1f ms, p90 %.1f ms, max %.1f ms (%zu runs)\n", pct(0.5), pct(0.9),
                ms.back(), ms.size());
    std::printf("peak memory: %.1f MB RSS\n", double(peak) / 1024.0);
    std::printf("goal: under 300 ms and under 60 MB: %s\n", pct(0.9) < 300 && peak < 60 * 1024 ? "met" : "NOT met");
    return 0;
}
