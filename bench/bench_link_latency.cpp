// Display latency of the live weight: the simulated KX480 streams 20 frames a
// second at 115200 baud over a pseudo-terminal (in its own thread), Dalmet's
// main window shows them. Reports the time from a frame's EOT leaving the
// simulator to its text in `Weight` (p50, p99, max), the CPU time of Dalmet's
// thread, and the memory before and after the run.
//
//   bench_link_latency [--seconds N] [--rate FRAMES_PER_S]     (default 30 s, 20/s)
#include "BenchSupport.h"
#include "sim/PtyDriver.h"
#include "ui/ComPorts.h"
#include "ui/Forms.h"
#include "ui/Main.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <vector>

using bench::percentile;
using bench::rssKb;
using bench::threadCpuNs;

namespace {

// Each frame shows its own number as the weight (n/100 kg), so the window's
// text tells which frame it is.
constexpr int kRing = 8192;
std::mutex sentMutex;
std::vector<qint64> sentAt(kRing, 0);
std::atomic<int> framesSent{0};

class SimThread : public QThread {
public:
    double rate = 20;
    QString path;
    std::atomic<bool> ready{false};

protected:
    void run() override
    {
        kx480::PtyDriver sim;
        sim.setBaud(115200);
        sim.setFrameRate(rate);
        sim.indicator().setUnit(kx480::Unit::Kg);
        int seq = 0;
        QRandomGenerator jitter(20);
        sim.beforeFrame = [&] {
            // A real indicator's clock is not locked to the PC's: each frame
            // leaves at a random point of its first half-period, so the
            // figures cover every phase against Dalmet's 100 ms poll tick.
            QThread::usleep(jitter.bounded(25000));
            seq = seq % 99999 + 1;
            sim.indicator().setWeightKg(seq / 100.0);
        };
        sim.afterEotWrite = [&](const QByteArray& bytes, qint64 ns) {
            const int n = int(std::lround(bytes.left(7).trimmed().toDouble() * 100));
            std::lock_guard<std::mutex> lock(sentMutex);
            sentAt[n % kRing] = ns;
            ++framesSent;
        };
        if (!sim.start()) {
            std::fprintf(stderr, "bench_link_latency: no pseudo-terminal: %s\n", qPrintable(sim.errorString()));
            ready = true;
            return;
        }
        path = sim.devicePath();
        ready = true;
        exec();
    }
};

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    bench::windowedEnvironment(home);
    QApplication app(argc, argv);

    int seconds = 30;
    double rate = 20;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--seconds"))
            seconds = std::max(2, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--rate"))
            rate = std::max(1.0, args[i + 1].toDouble());
    }

    SimThread sim;
    sim.rate = rate;
    sim.start();
    while (!sim.ready)
        QThread::msleep(5);
    if (sim.path.isEmpty())
        return 1;

    MainFormOptions options;
    options.semaphoreName = QStringLiteral("dalmet-bench-latency");
    TMainForm form(options);
    auto* ports = new TComForm(form.station, &form);
    connectPortDialog(form, *ports);
    ports->ComNo->setText(QStringLiteral("1"));
    ports->BaudRate->setCurrentIndex(6); // 115200
    ports->Device->setEditText(sim.path);
    form.showPortDialog = [] {};

    std::vector<double> latenciesMs;
    bool measuring = false;
    QObject::connect(&form, &TMainForm::weightChanged, [&](const QString& text) {
        const qint64 now = kx480::monotonicNs();
        if (!measuring)
            return;
        bool ok = false;
        const int n = int(std::lround(text.trimmed().toDouble(&ok) * 100));
        if (!ok || n <= 0)
            return;
        qint64 sent;
        {
            std::lock_guard<std::mutex> lock(sentMutex);
            sent = sentAt[n % kRing];
        }
        if (sent > 0 && now >= sent)
            latenciesMs.push_back(double(now - sent) / 1e6);
    });

    form.PollTimer->start(); // the first tick opens the link
    long rssStart = 0;
    qint64 cpuStart = 0;
    qint64 wallStart = 0;
    int sentStart = 0;
    long rssMid = 0;
    // Two seconds to connect and settle, then the measured run.
    QTimer::singleShot(2000, [&] {
        if (!form.state.Connected) {
            std::fprintf(stderr, "bench_link_latency: the link did not open\n");
            QCoreApplication::exit(1);
            return;
        }
        measuring = true;
        rssStart = rssKb();
        cpuStart = threadCpuNs();
        wallStart = kx480::monotonicNs();
        sentStart = framesSent;
    });
    QTimer::singleShot(2000 + seconds * 500, [&] { rssMid = rssKb(); });
    QTimer::singleShot(2000 + seconds * 1000, [&] { QCoreApplication::exit(0); });
    const int rc = app.exec();

    const double cpuPercent = 100.0 * double(threadCpuNs() - cpuStart) / double(kx480::monotonicNs() - wallStart);
    const long rssEnd = rssKb();
    sim.quit();
    sim.wait();
    if (rc != 0)
        return rc;

    std::printf("bench_link_latency: %d s at %.0f frames/s, 115200 baud, pseudo-terminal\n", seconds, rate);
    std::printf("  frames sent %d, shown %zu\n", framesSent - sentStart, latenciesMs.size());
    std::printf("  EOT to Weight: p50 %.1f ms, p99 %.1f ms, max %.1f ms (goal p99 <= 110 ms)\n",
                percentile(latenciesMs, 50), percentile(latenciesMs, 99), percentile(latenciesMs, 100));
    std::printf("  Dalmet thread CPU: %.2f %% of one core (goal < 2 %%)\n", cpuPercent);
    std::printf("  memory (RSS): %ld kB after start, %ld kB halfway, %ld kB at the end (growth %+ld kB)\n", rssStart,
                rssMid, rssEnd, rssEnd - rssStart);
    return 0;
}
