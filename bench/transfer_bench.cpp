// Settings transfer throughput: a full upload and a full download (all pages,
// two custom outputs) from the parameter editor against the simulated KX480,
// which runs in a thread of its own and lets every byte take as long as it
// would on a real line at the chosen rate. Each run is compared with its
// floor: the line time of every byte that went either way before the
// transfer ended (10 bits a byte) plus the ParameterTimer ticks (100 ms) the
// exchange must wait for: one for an upload ("u"), two for a download ("d",
// then the text after "ready").
//
//   transfer_bench [--runs N] [--bauds 9600,115200]
#include "BenchSupport.h"
#include "link/PortSettings.h"
#include "platform/Prompter.h"
#include "transfer/TransferExchange.h"
#include "ui/ComPorts.h"
#include "ui/Forms.h"
#include "ui/Main.h"
#include "ui/Params.h"

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>

using namespace dalmet;
using bench::kBitsPerByte;
using bench::kTickSeconds;
using bench::nowSeconds;

namespace {

bool waitFor(const std::function<bool()>& done, int ms)
{
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    check.start(1);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    if (!done())
        loop.exec();
    return done();
}

struct Measured {
    bool ok = false;
    double seconds = 0;
    double floor = 0;
};

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    bench::windowedEnvironment(home);
    QApplication app(argc, argv);

    int runs = 5;
    QList<int> bauds{9600, 115200};
    // Options it does not know are ignored.
    bench::readRunsAndBauds(app.arguments(), &runs, &bauds);

    ScriptedPrompter prompts;
    PrompterGuard guard(&prompts);
    bool allOk = true;
    std::printf("%-8s %-9s %5s %10s %10s %8s %8s\n", "baud", "transfer", "run", "total ms", "floor ms", "ratio",
                "bytes");
    for (int baud : bauds) {
        bench::PacedSimThread sim(baud);
        sim.start();
        sim.waitReady();
        if (!sim.started()) {
            std::fprintf(stderr, "transfer_bench: the simulator did not start\n");
            return 1;
        }
        MainFormOptions o;
        o.semaphoreName = QStringLiteral("/dalmet-transfer-bench-%1").arg(QCoreApplication::applicationPid());
        auto* main = new TMainForm(o);
        auto* ports = new TComForm(main->station, main);
        connectPortDialog(*main, *ports);
        ports->ComNo->setText(QStringLiteral("1"));
        ports->BaudRate->setCurrentIndex(baudItems().indexOf(QString::number(baud)));
        ports->Device->setEditText(sim.devicePath());
        ports->CustomOutputs = 2;
        TParameterForm* editor = makeEditor(*main);
        connectCustomOutputs(*editor, *ports);
        main->openLink();
        if (!main->state.Connected) {
            std::fprintf(stderr, "transfer_bench: the link did not open\n");
            return 1;
        }
        // The editor as F4 opens it, without its modal loop.
        main->PollTimer->setInterval(0);
        main->ParameterTimer->start();
        editor->ReloadRequest = true;
        editor->show();
        const QString stored = home.filePath(QStringLiteral("bench.dat"));

        std::vector<double> ratios[2];
        for (int run = 1; run <= runs; ++run) {
            for (int which = 0; which < 2; ++which) {
                const bool upload = which == 0;
                const QString end = upload ? QStringLiteral("Upload Complete!") : QStringLiteral("Download complete!");
                const auto [sent0, received0] = sim.bytes();
                const double t0 = nowSeconds();
                if (upload)
                    editor->FileUploadClick();
                else
                    editor->FileDownloadClick(); // "Existing KX480 settings will be lost?" answers Yes
                const bool done = waitFor([&] { return editor->transferStatusLines().contains(end); }, 60000);
                const double seconds = nowSeconds() - t0;
                const auto [sent1, received1] = sim.bytes();
                const qint64 bytes = (sent1 - sent0) + (received1 - received0);
                Measured m;
                m.ok = done;
                m.seconds = seconds;
                m.floor = double(bytes) * kBitsPerByte / baud + (upload ? 1 : 2) * kTickSeconds;
                allOk = allOk && done;
                ratios[which].push_back(m.seconds / m.floor);
                std::printf("%-8d %-9s %5d %10.1f %10.1f %8.3f %8lld%s\n", baud, upload ? "upload" : "download", run,
                            1000 * m.seconds, 1000 * m.floor, m.seconds / m.floor, static_cast<long long>(bytes),
                            done ? "" : "  (did not complete)");
                std::fflush(stdout);
                if (upload && done) {
                    prompts.files.push_back(stored);
                    editor->TransferButton->click(); // store it: the download sends it back
                } else {
                    editor->TransferButton->click();
                }
                // Let the indicator settle back to its display before the next transfer.
                waitFor([] { return false; }, 300);
            }
        }
        for (int which = 0; which < 2; ++which) {
            std::vector<double>& r = ratios[which];
            std::sort(r.begin(), r.end());
            std::printf("%-8d %-9s median ratio %.3f, worst %.3f (goal <= 1.10)\n", baud,
                        which == 0 ? "upload" : "download", r[r.size() / 2], r.back());
        }
        editor->hide();
        delete main;
        sim.quit();
        sim.wait();
    }
    return allOk ? 0 : 1;
}
