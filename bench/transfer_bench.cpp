// Settings transfer throughput: a full upload and a full download (all pages,
// two custom outputs) from the parameter editor against the simulated KX480,
// which runs in a thread of its own and lets every byte take as long as it
// would on a real line at the chosen rate. Each run is compared with its
// floor, what the line and the indicator need: the line time of every byte
// that crossed the line either way before the transfer ended (bits a byte
// from the line's settings, at the rate), counted on the simulator's line,
// plus the indicator's own delays before its answers (none: it answers each
// request at once). The program's waits for its ParameterTimer ticks are its
// own and are not in the floor. A ratio below 1 means the floor is wrong:
// the bench says so and exits non-zero.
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
using bench::LineFloor;
using bench::lineFloor;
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
    bool floorsOk = true;
    std::printf("%-8s %-9s %4s %9s %9s %7s | %7s %7s %9s %9s\n", "baud", "transfer", "run", "total ms", "floor ms",
                "ratio", "to ind.", "from ind", "line ms", "replies");
    for (int baud : bauds) {
        // The display silent (one frame in 1000 s): every byte on the line is the transfer's.
        bench::PacedSimThread sim(baud, 0.001);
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
        // The line format the floor counts (the dialog's own default is even parity).
        const bench::LineFormat line = bench::kLineFormat;
        ports->Parity->setCurrentIndex(parityItems().indexOf(line.parity ? QStringLiteral("Even") : QStringLiteral("None")));
        ports->DataBits->setCurrentIndex(dataBitsItems().indexOf(QString::number(line.dataBits)));
        ports->StopBits->setCurrentIndex(stopBitsItems().indexOf(QString::number(line.stopBits)));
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
                sim.takeTimeline();
                const double t0 = nowSeconds();
                if (upload)
                    editor->FileUploadClick();
                else
                    editor->FileDownloadClick(); // "Existing KX480 settings will be lost?" answers Yes
                const bool done = waitFor([&] { return editor->transferStatusLines().contains(end); }, 60000);
                const double t1 = nowSeconds();
                const LineFloor f = lineFloor(sim.takeTimeline(), t0, t1, baud, bench::kPcModeReplySeconds);
                const double ratio = (t1 - t0) / f.seconds();
                allOk = allOk && done;
                ratios[which].push_back(ratio);
                std::printf("%-8d %-9s %4d %9.1f %9.1f %7.3f | %7lld %7lld %9.1f %9.1f%s\n", baud,
                            upload ? "upload" : "download", run, 1000 * (t1 - t0), 1000 * f.seconds(), ratio,
                            static_cast<long long>(f.toIndicator), static_cast<long long>(f.fromIndicator),
                            1000 * f.lineSeconds, 1000 * f.replySeconds, done ? "" : "  (did not complete)");
                if (done && ratio < 1.0) {
                    std::printf("  ratio below 1: the floor is wrong (it counts time the exchange does not need)\n");
                    floorsOk = false;
                }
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
    if (!floorsOk)
        std::fprintf(stderr, "transfer_bench: a run beat its floor: the floor is wrong\n");
    return allOk && floorsOk ? 0 : 1;
}
