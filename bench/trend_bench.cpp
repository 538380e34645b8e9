// The weight trend's costs, with the trend window open on its 120-minute span.
//
// Live: the trend first holds two hours of readings (144 000, ending now),
// as after a long session; then the simulated KX480 streams a creeping, noisy
// weight at 20 frames a second over a pseudo-terminal (in its own thread) to
// the main window, every frame into the trend; the trend window is open on
// the 120-minute span and redraws itself. Reports the CPU of Dalmet's (the
// main) thread, redraws included, and its memory at the start and the end.
//
// Two hours: the same weight, 144 000 frames for two simulated hours, fed to
// the trend session on a simulated clock while the window redraws once a
// five simulated seconds. Reports the memory growth, then the time of a
// redraw (plot, figures and paint) with the full two hours on screen, as wall
// time and as the main thread's CPU time (the fairer figure on a busy machine).
//
// Flickering: redraws of 1,000 readings alternating between a number and
// "-OL-" on each span, and of two hours with one reading in ten over range.
//
//   trend_bench [--seconds N]     (live run, default 60 s)
#include "BenchSupport.h"
#include "link/IndicatorLink.h"
#include "sim/Indicator.h"
#include "sim/PtyDriver.h"
#include "link/DisplayReading.h"
#include "trend/TrendSession.h"
#include "ui/ComPorts.h"
#include "ui/Forms.h"
#include "ui/Main.h"
#include "ui/trend/TrendChartView.h"
#include "ui/trend/TrendPlotLoader.h"
#include "ui/trend/TrendWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <vector>

using bench::percentile;
using bench::rssKb;
using bench::threadCpuNs;

namespace {

class SimThread : public QThread {
public:
    QString path;
    std::atomic<bool> ready{false};
    std::atomic<int> frames{0};

protected:
    void run() override
    {
        kx480::PtyDriver sim;
        sim.setBaud(115200);
        sim.setFrameRate(20);
        sim.indicator().setUnit(kx480::Unit::Kg);
        sim.indicator().setWeightKg(12.5);
        sim.indicator().setNoisy(true);
        sim.afterEotWrite = [&](const QByteArray&, qint64) { ++frames; };
        if (!sim.start()) {
            std::fprintf(stderr, "trend_bench: no pseudo-terminal: %s\n", qPrintable(sim.errorString()));
            ready = true;
            return;
        }
        path = sim.devicePath();
        ready = true;
        exec();
    }
};

// Two hours of readings ending now, on the real clock, as the live run finds
// them after a long session.
void holdTwoHours(TMainForm& form)
{
    kx480::Indicator ind;
    ind.setUnit(kx480::Unit::Kg);
    ind.setWeightKg(12.5);
    ind.setNoisy(true);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const int frames = 2 * 60 * 60 * 20;
    for (int i = 0; i < frames; ++i) {
        ind.advance(50);
        form.Trend->addReading(
            dalmet::readingFromFrame(ind.displayFrame(), QDateTime::fromMSecsSinceEpoch(now - qint64(frames - i) * 50)));
    }
}

int liveRun(TMainForm& form, int seconds)
{
    holdTwoHours(form);
    SimThread sim;
    sim.start();
    while (!sim.ready)
        QThread::msleep(5);
    if (sim.path.isEmpty())
        return 1;
    form.findChild<TComForm*>()->Device->setEditText(sim.path);
    form.F5TrendButtonClick();
    form.TrendForm->SpanBox->setCurrentIndex(form.TrendForm->SpanBox->findData(120));
    form.PollTimer->start();

    long rssStart = 0;
    qint64 cpuStart = 0;
    QElapsedTimer wall;
    int framesStart = 0;
    // The held readings stay at two hours (the oldest go as new ones come):
    // the frames into the trend are counted where they leave the link.
    bool counting = false;
    int received = 0;
    QObject::connect(form.link, &dalmet::IndicatorLink::frameReceived, &form, [&] {
        if (counting)
            ++received;
    });
    int rc = 0;
    QTimer::singleShot(3000, [&] {
        if (!form.state.Connected) {
            std::fprintf(stderr, "trend_bench: the link did not open\n");
            rc = 1;
            QCoreApplication::exit(1);
            return;
        }
        rssStart = rssKb();
        cpuStart = threadCpuNs();
        wall.start();
        framesStart = sim.frames;
        counting = true;
    });
    QTimer::singleShot(3000 + seconds * 1000, [&] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    const double cpu = 100.0 * double(threadCpuNs() - cpuStart) / double(wall.nsecsElapsed());
    const int sent = sim.frames - framesStart;
    counting = false;
    sim.quit();
    sim.wait();
    form.PollTimer->stop();
    if (rc != 0)
        return rc;
    std::printf("live, %d s, with two hours held (%zu readings): frames sent %d, into the trend %d; "
                "Dalmet CPU %.2f %% of a core; RSS %ld kB -> %ld kB\n",
                seconds, form.Trend->series().sampleCount(), sent, received, cpu, rssStart, rssKb());
    return 0;
}

void twoHours(TMainForm& form)
{
    dalmet::trend::TrendSession& session = *form.Trend;
    session.stopRecording();
    qint64 clock = QDateTime::currentMSecsSinceEpoch();
    session.setClock([&clock] { return clock; });
    TrendWindow& w = *form.TrendForm;
    w.RefreshTimer->stop(); // redrawn by hand on the simulated clock
    w.SpanBox->setCurrentIndex(w.SpanBox->findData(120));

    kx480::Indicator ind;
    ind.setUnit(kx480::Unit::Kg);
    ind.setWeightKg(12.5);
    ind.setNoisy(true);
    const int frames = 2 * 60 * 60 * 20;
    // A first hour to let the series reach its steady size, then a second one measured.
    long rssHalf = 0;
    const long rssStart = rssKb();
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < frames; ++i) {
        clock += 50;
        ind.advance(50);
        // Now and then the scale moves for a second.
        ind.setMotion(i % 6000 < 20);
        session.addReading(dalmet::readingFromFrame(ind.displayFrame(), QDateTime::fromMSecsSinceEpoch(clock)));
        if (i % 100 == 0) {
            w.refresh();
            QCoreApplication::processEvents();
        }
        if (i == frames / 2)
            rssHalf = rssKb();
    }
    const long rssEnd = rssKb();
    std::printf("two simulated hours, %d frames (%.0f s): readings kept %zu; RSS %ld kB at the start, "
                "%ld kB after one hour, %ld kB after two: growth %.1f MB\n",
                frames, t.elapsed() / 1000.0, session.series().sampleCount(), rssStart, rssHalf, rssEnd,
                double(rssEnd - rssStart) / 1024.0);

    // Redraws with two hours on screen: render, figures, and a synchronous paint.
    std::vector<double> ms, cpuMs;
    for (int i = 0; i < 200; ++i) {
        clock += 50;
        ind.advance(50);
        session.addReading(dalmet::readingFromFrame(ind.displayFrame(), QDateTime::fromMSecsSinceEpoch(clock)));
        QElapsedTimer r;
        const qint64 cpu0 = threadCpuNs();
        r.start();
        w.refresh();
        w.repaint();
        ms.push_back(double(r.nsecsElapsed()) / 1e6);
        cpuMs.push_back(double(threadCpuNs() - cpu0) / 1e6);
    }
    std::printf("redraw with two hours on the 120-minute span (%d points drawn): wall p50 %.2f ms, p99 %.2f ms, "
                "max %.2f ms; CPU p50 %.2f ms, p99 %.2f ms\n",
                w.Chart->drawnPoints(), percentile(ms, 50), percentile(ms, 99), percentile(ms, 100),
                percentile(cpuMs, 50), percentile(cpuMs, 99));
}

// Redraws of readings that flicker between a number and none: 1,000
// alternating readings at 10 a second on each span, and two hours at 10 a
// second with one in ten over range. Goal: a redraw under 16 ms.
void flickering(TMainForm& form)
{
    dalmet::trend::TrendSession& session = *form.Trend;
    TrendWindow& w = *form.TrendForm;
    w.RefreshTimer->stop();
    const auto timeRedraws = [&](const char* what, int span) {
        w.SpanBox->setCurrentIndex(w.SpanBox->findData(span));
        std::vector<double> ms, cpuMs;
        for (int i = 0; i < 200; ++i) {
            QElapsedTimer r;
            const qint64 cpu0 = threadCpuNs();
            r.start();
            w.refresh();
            w.repaint();
            ms.push_back(double(r.nsecsElapsed()) / 1e6);
            cpuMs.push_back(double(threadCpuNs() - cpu0) / 1e6);
        }
        std::printf("%s, %d-minute span: %d pieces of line, %d points; redraw wall p50 %.2f ms, p99 %.2f ms, "
                    "max %.2f ms; CPU p50 %.2f ms, p99 %.2f ms\n",
                    what, span, w.Chart->drawnLines(), w.Chart->drawnPoints(), percentile(ms, 50),
                    percentile(ms, 99), percentile(ms, 100), percentile(cpuMs, 50), percentile(cpuMs, 99));
    };
    // Each fill a day after the last: the readings before it are let go.
    qint64 end = QDateTime::currentMSecsSinceEpoch();
    const auto fill = [&](int readings, int noNumberEvery) {
        end += 24LL * 3600 * 1000;
        session.setClock([end] { return end; });
        session.displayBlanked(QStringLiteral("bench"));
        for (int i = 0; i < readings; ++i) {
            const char* frame = i % noNumberEvery == 1 ? "   -OL- KG GR    " : (i % 4 ? "  12.51 KG GR    " : "  12.50 KG GR    ");
            session.addReading(dalmet::readingFromFrame(frame, QDateTime::fromMSecsSinceEpoch(end - (readings - i) * 100LL)));
        }
    };
    fill(1000, 2);
    for (int span : {1, 5, 120})
        timeRedraws("1,000 alternating readings", span);
    fill(72000, 10);
    timeRedraws("two hours, one reading in ten over range", 120);
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    bench::windowedEnvironment(home);
    QApplication app(argc, argv);
    // The plot module of this build, beside the programs.
    dalmet::setTrendPlotModuleFolders({QStringLiteral(DALMET_BINARY_DIR)});

    int seconds = 60;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i)
        if (args[i] == QLatin1String("--seconds"))
            seconds = std::max(5, args[i + 1].toInt());

    MainFormOptions options;
    options.semaphoreName = QStringLiteral("dalmet-bench-trend");
    TMainForm form(options);
    auto* ports = new TComForm(form.station, &form);
    connectPortDialog(form, *ports);
    ports->ComNo->setText(QStringLiteral("1"));
    ports->BaudRate->setCurrentIndex(6); // 115200
    form.showPortDialog = [] {};
    form.show();

    std::printf("trend_bench: trend window open on the 120-minute span, %s platform\n",
                qPrintable(QGuiApplication::platformName()));
    if (const int rc = liveRun(form, seconds); rc != 0)
        return rc;
    twoHours(form);
    flickering(form);
    return 0;
}
