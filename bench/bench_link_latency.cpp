// Display latency of the live weight: the simulated KX480 streams 20 frames a
// second at 115200 baud over a pseudo-terminal (in its own thread), Dalmet's
// main window shows them. Reports the time from a frame's EOT leaving the
// simulator to its text in `Weight` (p50, p99, max), the CPU time of Dalmet's
// thread, and the memory before and after the run.
//
// With --ser2net MODE each run over the pseudo-terminal is followed by one of
// the same length with ser2net between the simulator's pseudo-terminal and
// Dalmet (the main window's "Network device", raw TCP or RFC 2217), and both
// p99 figures are printed side by side with their difference (goal: within
// 5 ms). --rounds N makes N such pairs of runs, each of --seconds, pooled: the phase
// between the poll tick and the frames is fixed within a run and sways its
// p99 by tens of milliseconds, so one run of each says little.
//
//   bench_link_latency [--seconds N] [--rate FRAMES_PER_S] [--rounds N] [--ser2net raw|rfc2217]
//                                          (default 30 s, 20/s, 1 round, no ser2net)
#include "BenchSupport.h"
#include "sim/Ser2netServer.h"
#include "sim/PtyDriver.h"
#include "ui/ComPorts.h"
#include "ui/Forms.h"
#include "ui/Main.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <memory>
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

struct Figures {
    int sent = 0;
    std::vector<double> latenciesMs;
    double cpuPercent = 0;
    long rssStart = 0, rssMid = 0, rssEnd = 0;
};

// One measured run against a fresh simulator; `server` (when given) is
// started on the simulator's pseudo-terminal and the window is pointed at it.
// False when the simulator, the server or the link did not come up.
bool measure(int seconds, double rate, const kx480::Ser2netServer::Mode* server, Figures* out)
{
    {
        // The simulator numbers its frames from 1 again: no time of the
        // run before may stand for one of this run's.
        std::lock_guard<std::mutex> lock(sentMutex);
        std::fill(sentAt.begin(), sentAt.end(), 0);
    }
    SimThread sim;
    sim.rate = rate;
    sim.start();
    while (!sim.ready)
        QThread::msleep(5);
    if (sim.path.isEmpty())
        return false;
    kx480::Ser2netServer peer;
    if (server) {
        QString why;
        // Raw mode keeps ser2net's own line settings: those of the window's.
        if (!peer.start(*server, sim.path, QStringLiteral("115200e81"), &why)) {
            std::fprintf(stderr, "bench_link_latency: %s\n", qPrintable(why));
            sim.quit();
            sim.wait();
            return false;
        }
    }

    MainFormOptions options;
    options.semaphoreName = QStringLiteral("dalmet-bench-latency-%1").arg(server ? "net" : "pty");
    auto form = std::make_unique<TMainForm>(options);
    auto* ports = new TComForm(form->station, form.get());
    connectPortDialog(*form, *ports);
    ports->ComNo->setText(QStringLiteral("1"));
    ports->BaudRate->setCurrentIndex(6); // 115200
    if (server) {
        ports->NetworkChoice->setChecked(true);
        ports->Host->setText(QStringLiteral("127.0.0.1"));
        ports->TcpPort->setText(QString::number(peer.port()));
        ports->Protocol->setCurrentIndex(*server == kx480::Ser2netServer::Mode::Raw ? 1 : 0);
    } else {
        ports->Device->setEditText(sim.path);
    }
    form->showPortDialog = [] {};

    std::vector<double>& latenciesMs = out->latenciesMs;
    bool measuring = false;
    QObject::connect(form.get(), &TMainForm::weightChanged, [&](const QString& text) {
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

    // The poll tick starts at a random point of its period, so that rounds
    // of a run meet the simulator's frames at every phase (the first tick
    // opens the link).
    QTimer::singleShot(int(QRandomGenerator::global()->bounded(100)), form.get(), [&] { form->PollTimer->start(); });
    qint64 cpuStart = 0;
    qint64 wallStart = 0;
    int sentStart = 0;
    // Two seconds to connect and settle, then the measured run.
    QTimer::singleShot(2000, form.get(), [&] {
        if (!form->state.Connected) {
            std::fprintf(stderr, "bench_link_latency: the link did not open: %s\n",
                         qPrintable(form->ComPort->errorString()));
            QCoreApplication::exit(1);
            return;
        }
        measuring = true;
        out->rssStart = rssKb();
        cpuStart = threadCpuNs();
        wallStart = kx480::monotonicNs();
        sentStart = framesSent;
    });
    QTimer::singleShot(2000 + seconds * 500, form.get(), [&] { out->rssMid = rssKb(); });
    QTimer::singleShot(2000 + seconds * 1000, form.get(), [&] { QCoreApplication::exit(0); });
    const int rc = QCoreApplication::exec();

    out->cpuPercent = 100.0 * double(threadCpuNs() - cpuStart) / double(kx480::monotonicNs() - wallStart);
    out->rssEnd = rssKb();
    out->sent = framesSent - sentStart;
    measuring = false;
    form.reset();
    peer.stop();
    sim.quit();
    sim.wait();
    return rc == 0;
}

// CPU and memory are the last round's; the frames and latencies all rounds'.
void pool(const Figures& round, Figures* all)
{
    all->sent += round.sent;
    all->latenciesMs.insert(all->latenciesMs.end(), round.latenciesMs.begin(), round.latenciesMs.end());
    all->cpuPercent = round.cpuPercent;
    all->rssStart = round.rssStart;
    all->rssMid = round.rssMid;
    all->rssEnd = round.rssEnd;
}

void print(const char* line, int seconds, double rate, const Figures& f)
{
    std::printf("bench_link_latency: %d s at %.0f frames/s, 115200 baud, %s\n", seconds, rate, line);
    std::printf("  frames sent %d, shown %zu\n", f.sent, f.latenciesMs.size());
    std::printf("  EOT to Weight: p50 %.1f ms, p99 %.1f ms, max %.1f ms (goal p99 <= 110 ms)\n",
                percentile(f.latenciesMs, 50), percentile(f.latenciesMs, 99), percentile(f.latenciesMs, 100));
    std::printf("  Dalmet thread CPU: %.2f %% of one core (goal < 2 %%)\n", f.cpuPercent);
    std::printf("  memory (RSS): %ld kB after start, %ld kB halfway, %ld kB at the end (growth %+ld kB)\n",
                f.rssStart, f.rssMid, f.rssEnd, f.rssEnd - f.rssStart);
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    bench::windowedEnvironment(home);
    QApplication app(argc, argv);

    int seconds = 30;
    double rate = 20;
    int rounds = 1;
    bool overServer = false;
    kx480::Ser2netServer::Mode mode = kx480::Ser2netServer::Mode::Rfc2217;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const bool hasValue = i + 1 < args.size();
        if (args[i] == QLatin1String("--seconds") && hasValue)
            seconds = std::max(2, args[++i].toInt());
        else if (args[i] == QLatin1String("--rate") && hasValue)
            rate = std::max(1.0, args[++i].toDouble());
        else if (args[i] == QLatin1String("--rounds") && hasValue)
            rounds = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--ser2net") && hasValue && kx480::Ser2netServer::parseMode(args[i + 1], &mode)) {
            overServer = true;
            ++i;
        } else {
            std::fprintf(stderr, "usage: bench_link_latency [--seconds N] [--rate FRAMES_PER_S] [--rounds N] [--ser2net raw|rfc2217]\n");
            return 2;
        }
    }

    // Rounds alternate between the two lines, each with its own phase
    // between the poll tick and the frames; their figures are pooled.
    Figures local, net;
    for (int round = 0; round < rounds; ++round) {
        Figures f;
        if (!measure(seconds, rate, nullptr, &f))
            return 1;
        pool(f, &local);
        if (!overServer)
            continue;
        Figures g;
        if (!measure(seconds, rate, &mode, &g))
            return 1;
        pool(g, &net);
    }
    print("pseudo-terminal", seconds * rounds, rate, local);
    if (!overServer)
        return 0;
    const QByteArray line = QStringLiteral("ser2net (%1) over a pseudo-terminal")
                                .arg(QLatin1String(kx480::Ser2netServer::modeName(mode)))
                                .toLocal8Bit();
    print(line.constData(), seconds * rounds, rate, net);
    const double p99Local = percentile(local.latenciesMs, 99);
    const double p99Net = percentile(net.latenciesMs, 99);
    const double diff = p99Net - p99Local;
    std::printf("p99 EOT to Weight: pseudo-terminal %.1f ms, ser2net (%s) %.1f ms, difference %+.1f ms "
                "(goal within 5 ms: %s)\n",
                p99Local, kx480::Ser2netServer::modeName(mode), p99Net, diff, std::abs(diff) <= 5.0 ? "met" : "NOT met");
    return 0;
}
