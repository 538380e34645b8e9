// The headless update in-process, against the simulated bootstrap loader on a
// pseudo-terminal: how it ends when the device goes away, when it is
// cancelled, and what it does with the marker files of the program folder.
#include "cli/CliContext.h"
#include "cli/Commands.h"
#include "platform/Waiter.h"
#include "sim/BootLoaderPort.h"
#include "sim/SampleUpdateFile.h"
#include "station/UpdateSession.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>

using namespace dalmet;
using ::testing::HasSubstr;

namespace {

// Each test gets its own temporary program folder, made known through DALMET_HOME, and its own
// simulated loader. A test starts the loader, drops the marker files it needs into the folder,
// then runs a session on the loader's device path.
class UpdateSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body, so no test runs without a folder to
        // write in.
        ASSERT_TRUE(home.isValid());
        oldHome = qgetenv("DALMET_HOME");
        qputenv("DALMET_HOME", QFile::encodeName(home.path()));
    }
    // The environment belongs to the whole process, so the earlier value goes back before the next
    // test reads it.
    void TearDown() override { qputenv("DALMET_HOME", oldHome); }

    // With no contents given the file is empty, which is enough for a marker that counts by being
    // there. The file closes when f leaves scope, so its bytes are on disk before a session looks.
    void putProgramFile(const QString& name, const QByteArray& contents = {})
    {
        QFile f(QDir(home.path()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contents);
    }

    // Returns a value, so gtest's ASSERT macros, which need a void function, cannot be used in
    // here. The file is closed by the time the caller has the path.
    QString writeHex(int dataLines)
    {
        const QString path = QDir(home.path()).filePath(QStringLiteral("kx480.hex"));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(kx480::sampleUpdateFile(dataLines));
        return path;
    }

    // The port number and comNo both say port 1 and must agree; the device is the loader's
    // pseudo-terminal.
    LineSetup lineTo(const QString& device) const
    {
        LineSetup l;
        l.portNumber = 1;
        l.settings.comNo = QStringLiteral("1");
        l.settings.device = device;
        l.settings.baud = 6; // 115200
        return l;
    }

    QTemporaryDir home;
    QByteArray oldHome;
    // Not started in SetUp, so that a test can set its faults first.
    kx480::BootLoaderPort loader;
};

TEST_F(UpdateSessionTest, ADeviceLostMidwayIsALineErrorAndFreesThePort)
{
    // Must be set before start(). Counting from 1, the fourth block is the one lost, so the last
    // progress value is 3.
    loader.faults.dropAtBlock = 4;
    ASSERT_TRUE(loader.start()) << qPrintable(loader.errorString());
    putProgramFile(QStringLiteral("bsl.Ini"), "[BSL]\r\nLineDelay=1\r\n");
    UpdateSession session(lineTo(loader.devicePath()));
    QList<int> values;
    session.hooks.progress = [&](int value, int, const QString&) { values << value; };

    const UpdateResult r = session.run(writeHex(9));

    EXPECT_EQ(r.outcome, UpdateOutcome::LineError);
    // The reason opens with the device path and a colon: for "/dev/pts/5", ten characters, the
    // first twelve must be "/dev/pts/5: ".
    EXPECT_EQ(r.reason.left(loader.devicePath().size() + 2), loader.devicePath() + QStringLiteral(": "));
    EXPECT_THAT(r.reason.toStdString(), HasSubstr("the device was lost during the update"));
    EXPECT_EQ(values.last(), 3) << "three lines went through before the line dropped";
    EXPECT_FALSE(session.portOpen());
}

TEST_F(UpdateSessionTest, ACancelBeforeTheFirstBlockSendsNothing)
{
    ASSERT_TRUE(loader.start()) << qPrintable(loader.errorString());
    UpdateSession session(lineTo(loader.devicePath()));
    // True from the very first question, so the session meets the cancel before anything is due on
    // the line.
    session.hooks.cancelled = [] { return true; };

    const UpdateResult r = session.run(writeHex(3));

    EXPECT_EQ(r.outcome, UpdateOutcome::Cancelled);
    EXPECT_EQ(r.reason, loader.devicePath() + QStringLiteral(": Update cancelled: nothing was sent to the KX480"));
    EXPECT_FALSE(session.portOpen());
    // run() has already returned; the event loop turns for another 400 ms, twice the entry wait,
    // so a block left on a timer would still reach the loader and be seen.
    QEventLoop settle;
    QTimer::singleShot(400, &settle, &QEventLoop::quit);
    settle.exec();
    EXPECT_EQ(loader.received(), QByteArray()) << "the entry block waits 200 ms: it never left";
}

TEST_F(UpdateSessionTest, ACancelWhileTheIndicatorReloadsStillCompletes)
{
    ASSERT_TRUE(loader.start()) << qPrintable(loader.errorString());
    putProgramFile(QStringLiteral("bsl.Ini"), "[BSL]\r\nLineDelay=1\r\n");
    UpdateSession session(lineTo(loader.devicePath()));
    // Links the two hooks: the status hook sets it, the cancelled hook reads it, so the cancel
    // cannot come before the reload begins.
    bool reloading = false;
    session.hooks.status = [&](const QString& text) {
        EXPECT_EQ(text, QStringLiteral("Please wait while the KX480 reloads..."));
        reloading = true;
    };
    // Ctrl+C once the loader has taken the end block: the firmware is in.
    session.hooks.cancelled = [&] { return reloading; };
    QElapsedTimer clock;
    clock.start();

    const UpdateResult r = session.run(writeHex(2));

    // A cancel this late only shortens the wait; the outcome must not turn into Cancelled.
    EXPECT_EQ(r.outcome, UpdateOutcome::Complete) << qPrintable(r.reason);
    EXPECT_TRUE(reloading);
    // The entry pause is 2 s and the reload wait 5.5 s: a whole wait would
    // take the run past 7.5 s; cut short it ends near 2.2 s.
    EXPECT_LT(clock.elapsed(), 6500);
    EXPECT_FALSE(session.portOpen());
}

TEST_F(UpdateSessionTest, KeepGoingIsNotFollowedAndSaysSo)
{
    ASSERT_TRUE(loader.start()) << qPrintable(loader.errorString());
    putProgramFile(QStringLiteral("bsl.Ini"), "[BSL]\r\nLineDelay=1\r\n");
    putProgramFile(QStringLiteral("keep.going"));
    UpdateSession session(lineTo(loader.devicePath()));
    InstantWaiter waiter;
    // Handed over before run(), so the pauses add up in waiter.total instead of taking real time.
    session.setWaiter(&waiter);
    QStringList warnings;
    session.hooks.warning = [&](const QString& w) { warnings << w; };

    EXPECT_EQ(session.run(writeHex(2)).outcome, UpdateOutcome::Complete);
    EXPECT_EQ(waiter.total, 100) << "the reload wait of the windowed program";
    EXPECT_EQ(warnings, QStringList{QStringLiteral("keep.going is not followed here: the update runs once")});
    // The window would start again 2.5 s after "Transfer Complete!!".
    QEventLoop later;
    QTimer::singleShot(3000, &later, &QEventLoop::quit);
    later.exec();
    // Starts at a value no count can have, so the check below also fails if inspect() never calls
    // back.
    int entries = -1;
    loader.inspect([&](const kx480::BootLoader& b) { entries = b.entryBlocks(); });
    EXPECT_EQ(entries, 1);
}

TEST_F(UpdateSessionTest, LoggingWithoutViewLogShowsNothingAndALogThatCannotBeWrittenIsOnlyAWarning)
{
    ASSERT_TRUE(loader.start()) << qPrintable(loader.errorString());
    putProgramFile(QStringLiteral("bsl.Ini"), "[BSL]\r\nLineDelay=1\r\n");
    putProgramFile(QStringLiteral("loghex.dta"));
    // A file cannot be opened for writing under a name that a folder holds, whatever rights the
    // test runs with.
    ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("bsl.log"))); // a folder where the log goes
    UpdateSession session(lineTo(loader.devicePath()));
    InstantWaiter waiter;
    session.setWaiter(&waiter);
    QStringList warnings;
    int traffic = 0;
    session.hooks.warning = [&](const QString& w) { warnings << w; };
    session.hooks.traffic = [&](const QString&) { ++traffic; };

    EXPECT_EQ(session.run(writeHex(2)).outcome, UpdateOutcome::Complete);
    EXPECT_EQ(traffic, 0) << "no view.log: the traffic is not shown";
    // Fatal on a mismatch, because warnings[0] is read next.
    ASSERT_EQ(warnings.size(), 1) << qPrintable(warnings.join(QLatin1Char('|')));
    EXPECT_THAT(warnings[0].toStdString(),
                HasSubstr((QDir(home.path()).filePath(QStringLiteral("bsl.log")) + QStringLiteral(": ")).toStdString()));
    EXPECT_THAT(warnings[0].toStdString(), HasSubstr("the update goes on without its traffic log"));
}

TEST_F(UpdateSessionTest, CtrlCOnATerminalEndsTheBarLine)
{
    ASSERT_TRUE(loader.start()) << qPrintable(loader.errorString());
    // installInterruptHandlers() changes the handling for the whole process, so the current
    // actions are kept and put back after the run.
    struct sigaction oldInt {}, oldTerm {};
    ::sigaction(SIGINT, nullptr, &oldInt);
    ::sigaction(SIGTERM, nullptr, &oldTerm);
    cli::installInterruptHandlers();
    cli::resetInterrupted();

    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    cli::CliContext ctx;
    ctx.out = &outStream;
    ctx.err = &errStream;
    // The output is a string, so the terminal, and with it the progress bar, has to be claimed.
    ctx.outIsTerminal = true;
    ctx.options.command = QStringLiteral("update");
    // With 300 lines, 5% is reached after 15 of them, which leaves most of the update still to go
    // when the signal comes.
    ctx.options.args = {writeHex(300)};
    ctx.options.line.device = loader.devicePath();
    // Ctrl+C once the bar has moved past 5%.
    QTimer watch;
    // Runs from the event loop inside runUpdate(). The flush is needed because QTextStream holds
    // text back before it reaches the string; stopping the timer first keeps the signal to one.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        outStream.flush();
        if (out.contains(QLatin1String("] 5%"))) {
            watch.stop();
            ::raise(SIGINT);
        }
    });
    watch.start(5);

    const int code = cli::runUpdate(ctx);
    outStream.flush();
    ::sigaction(SIGINT, &oldInt, nullptr);
    ::sigaction(SIGTERM, &oldTerm, nullptr);
    // Read before the reset, and asserted only after the handlers are back, so a failing test
    // leaves nothing behind for the next one.
    const bool wasInterrupted = cli::interrupted();
    cli::resetInterrupted();

    ASSERT_TRUE(wasInterrupted) << qPrintable(out);
    EXPECT_EQ(code, cli::kExitRefused);
    EXPECT_TRUE(out.startsWith(QLatin1String("\r[                    ] 0%  kx480.hex"))) << qPrintable(out);
    // The bar has twenty cells, so 5% fills exactly one.
    EXPECT_TRUE(out.contains(QLatin1String("\r[#                   ] 5%  kx480.hex"))) << qPrintable(out);
    EXPECT_TRUE(out.endsWith(QLatin1Char('\n'))) << "the terminal is left on a fresh line";
    // The bar redraws itself with a carriage return, so the only newline is the one that ends its
    // line.
    EXPECT_EQ(out.count(QLatin1Char('\n')), 1) << qPrintable(out);
    // Unlike a cancel before the first block, this one leaves the device in its loader, and the
    // message must say so.
    EXPECT_EQ(err, QStringLiteral("dalmet-cli: %1: Update cancelled: the indicator stays in its bootstrap loader; run "
                                  "the update again\n")
                       .arg(loader.devicePath()));
}

} // namespace
