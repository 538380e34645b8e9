// A real update from the main window over a pseudo-terminal to the simulated
// bootstrap loader: every byte must arrive as the file has it.
#include "platform/FakeSerialPort.h"
#include "platform/Prompter.h"
#include "platform/QtSerialPort.h"
#include "sim/BootLoaderPort.h"
#include "sim/SampleUpdateFile.h"
#include "ui/Main.h"
#include "update/BslBlocks.h"
#include "update/UpdateDriver.h"
#include "update/UpdateFile.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

using namespace dalmet;

namespace {

// A test sets the loader's faults, calls start(), queues the file name and clicks Update.
// runUntilEnded() then spins the event loop and returns the closing text, after which the loader
// tells what arrived.
class UpdateOverPty : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
    }

    // Starts the loader and a main window whose update port is its pty.
    void start()
    {
        ASSERT_TRUE(loader.start()) << qPrintable(loader.errorString());
        // Stands in for the window's other port. Only the update port is a real one, so all the
        // update traffic passes through the pseudo-terminal.
        auto* com = new FakeSerialPort;
        com->setPortNumber(1);
        com->setBaud(115200);
        com->setParity(PortParity::None);
        ASSERT_TRUE(com->open());
        auto* scale = new QtSerialPort;
        const QString device = loader.devicePath();
        // Returns the loader's device for any port number, so the number chosen in the window
        // doesn't matter.
        scale->setDeviceResolver([device](int) { return device; });
        MainFormOptions options;
        options.comPort = com;
        options.scalePort = scale;
        options.waiter = &waiter;
        // The process id keeps two test runs on one machine from sharing a semaphore.
        options.semaphoreName = QStringLiteral("/dalmet-e2e-update-%1").arg(QCoreApplication::applicationPid());
        form = std::make_unique<TMainForm>(options);
        form->state.LineDelay = 1;
    }

    // Runs the window until the update has ended one way or the other.
    QString runUntilEnded(int deadlineMs = 60000)
    {
        // Close shows only once the update has failed or completed.
        const auto ended = [this] { return form->CloseUpdate->isVisibleTo(form.get()); };
        QEventLoop loop;
        QTimer check;
        QObject::connect(&check, &QTimer::timeout, &loop, [&] {
            if (ended())
                loop.quit();
        });
        check.start(10);
        // Quits the same loop as the check does, so ended() has to be asked again afterwards to
        // tell the two apart.
        QTimer::singleShot(deadlineMs, &loop, &QEventLoop::quit);
        // An update that has ended already needs no loop at all.
        if (!ended())
            loop.exec();
        if (!ended())
            return QStringLiteral("(no end within the deadline: %1)").arg(form->ScanLabel->text());
        return form->ScanLabel->text();
    }

    QString writeFile(const QByteArray& contents)
    {
        // The fixed name means a second call overwrites the first file. f is closed on return, so
        // the contents are on disk before the update opens them.
        const QString path = home.filePath(QStringLiteral("kx480.hex"));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(contents);
        return path;
    }

    QTemporaryDir home;
    ScriptedPrompter prompts;
    // Declared after prompts, whose address it takes, so it is destroyed before it.
    PrompterGuard guard{&prompts};
    InstantWaiter waiter;
    kx480::BootLoaderPort loader;
    // Declared last and so destroyed first, because the window holds a pointer to waiter.
    std::unique_ptr<TMainForm> form;
};

TEST_F(UpdateOverPty, EveryLineArrivesByteForByte)
{
    const QByteArray contents = kx480::sampleUpdateFile(300);
    const UpdateFile file = parseUpdateFile(contents);
    loader.reloadMs = 500;
    start();
    prompts.files.push_back(writeFile(contents));
    form->F3UpdateButtonClick();

    EXPECT_EQ(runUntilEnded(), kTransferCompleteText);
    // The expected stream is one entry block, one block for each line and one end block. Comparing
    // it whole also rules out anything sent twice.
    QByteArray expected = bslBlock(bslEntryBody());
    for (const QByteArray& l : file.lines)
        expected += bslBlock(bslLineBody(l));
    expected += bslBlock(bslEndBody());
    EXPECT_EQ(loader.received(), expected);
    EXPECT_EQ(loader.lines(), file.lines);
    // The reload comes after the window has reported completion, so it is awaited separately.
    EXPECT_TRUE(loader.waitFor([](const kx480::BootLoader& b) { return b.reloads() == 1; }, 20000));
}

TEST_F(UpdateOverPty, FaultsOnTheLineAreRiddenOut)
{
    const QByteArray contents = kx480::sampleUpdateFile(60);
    const UpdateFile file = parseUpdateFile(contents);
    // The faults sit at different positions and stop after one or two times, so repeating must be
    // enough to get through. The odd acknowledgement applies throughout.
    loader.faults.nakTimes[5] = 2;
    loader.faults.garbageBefore[9] = "\xF0\x0D";
    loader.faults.silentTimes[20] = 1;
    loader.faults.ack = "\r\x06";
    start();
    prompts.files.push_back(writeFile(contents));
    form->F3UpdateButtonClick();

    EXPECT_EQ(runUntilEnded(), kTransferCompleteText);
    // Only the accepted lines are compared, since repeated blocks make the raw stream differ from
    // that of a clean run.
    EXPECT_EQ(loader.lines(), file.lines);
}

TEST_F(UpdateOverPty, ALineThatDropsEndsInRetryAndClose)
{
    loader.faults.dropAtBlock = 10;
    start();
    prompts.files.push_back(writeFile(kx480::sampleUpdateFile(40)));
    form->F3UpdateButtonClick();

    EXPECT_EQ(runUntilEnded(), kTransferFailedText);
    // isVisibleTo() tells whether the button would show if the window did, so the test need not
    // show the window.
    EXPECT_TRUE(form->RetryUpdate->isVisibleTo(form.get()));
    // Closing after a failure must hide the progress panel and leave the weighing panel usable
    // again.
    form->CloseUpdateClick();
    EXPECT_FALSE(form->Progress_Panel->isVisibleTo(form.get()));
    EXPECT_TRUE(form->WeighPanel->isEnabled());
}

} // namespace
