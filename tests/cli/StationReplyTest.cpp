// A station's transfer against a scripted indicator on a pseudo-terminal:
// the wait for the answer counts from when the download has left the line at
// the line's rate, display frames are not an answer, a download sends this
// run's own text whatever another run does to Download.Txt, and a line
// failure says why.
#include "cli/CliContext.h"
#include "cli/StationCommand.h"
#include "link/TransferLines.h"
#include "platform/ProgramFolder.h"
#include "sim/Pty.h"
#include "station/IndicatorStation.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <unistd.h>

using namespace dalmet;

namespace {

constexpr char ACK = 0x06;
constexpr char EOT = 0x04;

// The indicator's side of the line: answers "pcmode" with ACK and "d" with
// "ready"; what follows the download's text is the test's.
class ScriptedIndicator {
public:
    bool open()
    {
        if (!pty.open())
            return false;
        notifier = std::make_unique<QSocketNotifier>(pty.masterFd(), QSocketNotifier::Read);
        QObject::connect(notifier.get(), &QSocketNotifier::activated, [this] { readSome(); });
        return true;
    }
    void send(const QByteArray& bytes) { (void)!::write(pty.masterFd(), bytes.constData(), size_t(bytes.size())); }

    kx480::Pty pty;
    std::unique_ptr<QSocketNotifier> notifier;
    QByteArray received;
    std::function<void()> onDownloadRequest; // default: "ready"
    std::function<void()> onDownloadText;    // default: nothing

private:
    void readSome()
    {
        char buf[512];
        const ssize_t n = ::read(pty.masterFd(), buf, sizeof buf);
        if (n <= 0)
            return;
        received.append(buf, n);
        for (;;) {
            if (phase_ == 0) { // waiting for "pcmode"
                const qsizetype at = received.indexOf("pcmode", pos_);
                if (at < 0)
                    return;
                pos_ = at + 6;
                phase_ = 1;
                send(QByteArray(1, ACK));
            } else if (phase_ == 1) { // in PC mode: "d", not the one inside a repeated "pcmode"
                const qsizetype at = received.indexOf('d', pos_);
                if (at < 0)
                    return;
                pos_ = at + 1;
                if (received.mid(at - 4, 6) == "pcmode")
                    continue;
                phase_ = 2;
                onDownloadRequest ? onDownloadRequest() : send("ready");
            } else if (phase_ == 2) { // the download's text, up to its EOT
                const qsizetype at = received.indexOf(EOT, pos_);
                if (at < 0)
                    return;
                pos_ = at + 1;
                phase_ = 3;
                if (onDownloadText)
                    onDownloadText();
            } else {
                return;
            }
        }
    }
    int phase_ = 0;
    qsizetype pos_ = 0;
};

class StationReply : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        oldHome = qgetenv("DALMET_HOME");
        qputenv("DALMET_HOME", QFile::encodeName(home.path()));
        ASSERT_TRUE(indicator.open()) << qPrintable(indicator.pty.errorString());
    }
    void TearDown() override { qputenv("DALMET_HOME", oldHome); }

    // A line to the indicator at a rate of the port dialog's list (0: 2400),
    // even parity.
    LineSetup line(int baudIndex) const
    {
        LineSetup l;
        l.portNumber = 1;
        l.settings.comNo = QStringLiteral("1");
        l.settings.device = indicator.pty.slavePath();
        l.settings.baud = baudIndex;
        l.settings.parity = 0;
        return l;
    }
    // A parameter file whose custom output makes the text long: its stream
    // format up to the 511 characters the indicator takes, the rest in its
    // poll string.
    QString parameterFile(int formatItems)
    {
        const QString path = QDir(home.path()).filePath(QStringLiteral("set.dat"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        const int inFormat = qMin(formatItems, 127);
        f.write("[Configuration]\r\nSleep Mode=1\r\n[Custom Output]\r\nStream Format="
                + QByteArray(inFormat, 'x').replace("x", "[AB]") + "\r\nPoll String="
                + QByteArray(formatItems - inFormat, 'x').replace("x", "[AB]") + "\r\n");
        return path;
    }

    QTemporaryDir home;
    QByteArray oldHome;
    ScriptedIndicator indicator;
};

TEST_F(StationReply, AnswerAfterASlowDownloadHasLeftTheLineIsWaitedFor)
{
    // About 1,100 bytes at 2400 baud with even parity: some 5 s on the line.
    IndicatorStation station(line(0));
    ASSERT_EQ(station.open(), QString());
    station.replyTimeoutMs = 1000;
    indicator.onDownloadText = [&] { QTimer::singleShot(2500, [&] { indicator.send(QByteArray(1, ACK)); }); };
    QElapsedTimer clock;
    clock.start();
    station.cancelled = [&] { return clock.elapsed() > 30000; };

    const TransferResult r = station.download(parameterFile(250), {});

    EXPECT_EQ(r.end, TransferEnd::Done) << qPrintable(r.closingLine + " " + r.detail);
    EXPECT_EQ(r.closingLine, transferline::kDownloadComplete);
    QTest::qWait(200);
    EXPECT_FALSE(indicator.received.endsWith(char(0x15))) << "no NAK after a download that ended well";
}

TEST_F(StationReply, DisplayFramesAfterTheTextAreNoAnswer)
{
    IndicatorStation station(line(6)); // 115200: the text leaves at once
    ASSERT_EQ(station.open(), QString());
    station.replyTimeoutMs = 1000;
    QTimer frames;
    QObject::connect(&frames, &QTimer::timeout, [&] { indicator.send(QByteArray("  12.34 LB GR    ") + EOT); });
    indicator.onDownloadText = [&] { frames.start(100); };
    QElapsedTimer clock;
    clock.start();
    station.cancelled = [&] { return clock.elapsed() > 30000; };

    const TransferResult r = station.download(parameterFile(4), {});

    EXPECT_EQ(r.end, TransferEnd::LineFailed);
    EXPECT_EQ(r.closingLine, transferline::kTimeout);
    EXPECT_LT(clock.elapsed(), 15000) << "the frames did not keep it waiting";
    EXPECT_TRUE(QTest::qWaitFor([&] { return indicator.received.endsWith(char(0x15)); }, 5000))
        << "the silent indicator is taken out of PC mode";
}

TEST_F(StationReply, AnotherRunsDownloadTxtIsNeverSent)
{
    // A second dalmet-cli (another indicator, the same program folder)
    // replaces Download.Txt, then removes it, before this run's text leaves.
    IndicatorStation station(line(6));
    ASSERT_EQ(station.open(), QString());
    station.replyTimeoutMs = 2000;
    QByteArray own;
    indicator.onDownloadRequest = [&] {
        const QString shared = programFile(QStringLiteral("Download.Txt"));
        QFile f(shared);
        if (f.open(QIODevice::ReadOnly))
            own = f.readAll();
        f.close();
        QFile other(shared);
        if (other.open(QIODevice::WriteOnly))
            other.write("[CFG],another indicator's,\r\n");
        other.close();
        QFile::remove(shared);
        indicator.send("ready");
    };
    indicator.onDownloadText = [&] { indicator.send(QByteArray(1, ACK)); };

    const TransferResult r = station.download(parameterFile(4), {});

    EXPECT_EQ(r.end, TransferEnd::Done) << qPrintable(r.closingLine + " " + r.detail);
    ASSERT_TRUE(own.startsWith("[CFG],"));
    EXPECT_TRUE(indicator.received.contains("\x02" + own + "\x04")) << "this run's own text, whole";
    EXPECT_FALSE(indicator.received.contains("another indicator's"));
}

TEST_F(StationReply, ALineFailureWithAReasonSaysIt)
{
    IndicatorStation station(line(6));
    const TransferResult r{TransferEnd::LineFailed, transferline::kDownloadFailed,
                           QStringLiteral("Unable to send the settings on the port.")};
    QString out, err;
    QTextStream outStream(&out), errStream(&err);
    cli::CliContext ctx;
    ctx.out = &outStream;
    ctx.err = &errStream;
    EXPECT_EQ(cli::reportTransferFailure(ctx, station, r, QStringLiteral("download of set.dat")), cli::kExitLine);
    errStream.flush();
    EXPECT_TRUE(err.contains(station.device()
                             + QStringLiteral(": download of set.dat: Download Failed! (Unable to send the settings on "
                                              "the port.")))
        << qPrintable(err);
}

} // namespace
