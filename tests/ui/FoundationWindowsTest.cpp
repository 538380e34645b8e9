// Start-up, shutdown and the port settings dialog, driven under the offscreen
// platform with a fake port.
#include "link/PortSettings.h"
#include "platform/FakeSerialPort.h"
#include "platform/IniFile.h"
#include "ui/ComPorts.h"
#include "ui/Main.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace dalmet;

namespace {

// Reads the raw bytes without text translation, so comparing two reads also catches a changed line
// ending.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Builds a fresh main window on a fake port for each test, and nothing here shows or activates it.
// Members are destroyed in reverse order, so the window goes before the waiter it holds a pointer
// to.
struct MainFixture : ::testing::Test {
    void SetUp() override
    {
        // The settings file outlives a single test. Without this removal, the default values the
        // dialog tests expect could be replaced by what an earlier test saved.
        QFile::remove(portIniPath());
        port = new FakeSerialPort();
        port->setPortNumber(1);
        MainFormOptions o;
        o.comPort = port;
        o.waiter = &waiter;
        // The process id keeps test processes that run at the same time from sharing one
        // semaphore.
        o.semaphoreName = QStringLiteral("dalmet-ui-test-%1").arg(QCoreApplication::applicationPid());
        main = std::make_unique<TMainForm>(o);
        // Counts the request to end instead of ending the process, so a test can run the shutdown
        // through to its last step.
        main->terminateProgram = [this] { ++terminated; };
    }
    FakeSerialPort* port = nullptr;
    InstantWaiter waiter;
    std::unique_ptr<TMainForm> main;
    int terminated = 0;
};

} // namespace

TEST_F(MainFixture, StartsWithTheFrontPanelAndNoBanner)
{
    EXPECT_EQ(main->windowTitle(), "Dalmet Utility Version 2.0.0.1");
    EXPECT_EQ(main->size(), QSize(804, 521));
    EXPECT_FALSE(main->shuttingDown());
    EXPECT_EQ(main->ConnectedLabel->text(), "Not Connected...");
    EXPECT_EQ(main->F1HelpButton->text(), "F1-Help");
    EXPECT_EQ(main->F2PortSettingsButton->text(), "F2-Port Settings");
    EXPECT_EQ(main->F3UpdateButton->text(), "F3-Check For Update");
    EXPECT_EQ(main->F4ParametersButton->text(), "F4-Options");
    EXPECT_TRUE(main->TransferSemaphore.isFree());
    // No timer may run before the first activation, and the object name tells which one failed.
    for (Timer* t : {main->PollTimer, main->ParameterTimer, main->ShutOffTimer, main->StateTimer,
                     main->WatchdogTimer, main->RetryTimer, main->DebugTimer})
        EXPECT_FALSE(t->enabled()) << t->objectName().toStdString();
}

TEST_F(MainFixture, FirstActivationStartsPollingOnce)
{
    main->FormActivate();
    EXPECT_FALSE(main->FirstActivation);
    EXPECT_TRUE(main->PollTimer->enabled());
    // Stopped by hand, so a second activation that started polling again would show up below.
    main->PollTimer->stop();
    main->FormActivate(); // later activations do nothing
    EXPECT_FALSE(main->PollTimer->enabled());
}

// The first close request is refused: it puts up the banner and starts the shut-off timer, which
// later closes the port and ends the program. The port is opened first so that the last check has
// something to prove.
TEST_F(MainFixture, CloseShowsTheBannerThenEndsAboutFourSecondsLater)
{
    ASSERT_TRUE(port->open());
    // Both are shown first, so the checks below prove that closing hid them. isHidden() works here
    // although the main window itself is never shown.
    main->Progress_Panel->show();
    main->LogList->show();
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(main->FormCloseQuery());
    EXPECT_TRUE(main->shuttingDown());
    EXPECT_EQ(main->ShuttingDownPanel->text(), "SHUTTING DOWN... please wait.");
    EXPECT_TRUE(main->Progress_Panel->isHidden());
    EXPECT_TRUE(main->LogList->isHidden());
    EXPECT_TRUE(main->ShutOffTimer->enabled());
    EXPECT_EQ(main->ShutOffTimer->interval(), 4000);
    EXPECT_EQ(terminated, 0);
    // Runs the event loop so the real timer can fire, and the ten seconds are only the upper
    // limit. A timer 5% early fires at 3800 ms, which still passes the 3500 ms check below.
    QTRY_COMPARE_WITH_TIMEOUT(terminated, 1, 10000);
    EXPECT_GE(clock.elapsed(), 3500); // a coarse timer may fire up to 5% early
    EXPECT_FALSE(port->isOpen()) << "the link port is closed before the program ends";
}

TEST_F(MainFixture, SecondCloseEndsAtOnce)
{
    EXPECT_FALSE(main->FormCloseQuery());
    EXPECT_TRUE(main->FormCloseQuery());
}

TEST_F(MainFixture, OnOffKeyLeavesTheUpdatePanelShown)
{
    main->Progress_Panel->show();
    main->OnOffButtonClick();
    EXPECT_TRUE(main->shuttingDown());
    EXPECT_FALSE(main->Progress_Panel->isHidden());
    EXPECT_TRUE(main->ShutOffTimer->enabled());
    // Calls the timer's handler directly, which spares the test the four-second wait.
    main->ShutOffTimerTimer();
    EXPECT_EQ(terminated, 1);
    EXPECT_TRUE(main->shuttingDown()) << "the banner never goes away again";
}

// With a failing flush the shut-off handler still ends the program but leaves the port open, and
// FormClose then closes it.
TEST_F(MainFixture, ShutdownSkipsClosingWhenTheFlushFails)
{
    ASSERT_TRUE(port->open());
    port->failFlush = true;
    main->OnOffButtonClick();
    main->ShutOffTimerTimer();
    EXPECT_EQ(terminated, 1);
    EXPECT_TRUE(port->isOpen());
    main->FormClose(); // the window's own close still lets go of the port
    EXPECT_FALSE(port->isOpen());
}

// Building the dialog is enough to load the settings and set the flag. SetUp removed the file, so
// finding it at the end shows that it was written again without a save.
TEST_F(MainFixture, PortDialogLoadsPortIniAndSetsTheFlag)
{
    EXPECT_FALSE(main->state.PortSettingsLoaded);
    TComForm dialog(main->station, main.get());
    EXPECT_TRUE(main->state.PortSettingsLoaded);
    EXPECT_EQ(dialog.windowTitle(), "Communications Port Setup");
    EXPECT_EQ(dialog.ComNo->text(), "0");
    EXPECT_EQ(dialog.ComNo->maxLength(), 3);
    EXPECT_EQ(dialog.BaudRate->currentText(), "19200");
    EXPECT_EQ(dialog.Parity->currentText(), "Even");
    EXPECT_EQ(dialog.DataBits->currentText(), "8");
    EXPECT_EQ(dialog.StopBits->currentText(), "1");
    EXPECT_EQ(dialog.Mode->currentText(), "CONTINUOUS");
    EXPECT_EQ(dialog.AppVersion->currentText(), "KX470 Version 3.0");
    EXPECT_TRUE(dialog.AppVersion->isHidden());
    EXPECT_EQ(dialog.CloseButton->text(), "Close");
    EXPECT_TRUE(QFile::exists(portIniPath()));
}

TEST_F(MainFixture, BaudOutsideTheListLeavesNoSelection)
{
    QFile f(portIniPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Must be on disk before the dialog is built, because the constructor reads it. Baud holds a
    // position in the list, and 9 lies past its end, so the box shows index -1, no selection.
    f.write("[Scale Port]\r\nPort=2\r\nBaud=9\r\n[Advanced]\r\nVersion=2\r\n");
    f.close();
    TComForm dialog(main->station, main.get());
    EXPECT_EQ(dialog.BaudRate->currentIndex(), -1);
    EXPECT_EQ(dialog.AppVersion->currentIndex(), 0) << "the version list always starts at its first item";
    EXPECT_EQ(dialog.ComNo->text(), "2");
}

TEST_F(MainFixture, CloseBoxKeepsTheChangeWithoutSavingAndCloseSaves)
{
    TComForm dialog(main->station, main.get());
    // Read after the dialog is built, since the file may first be written by then. From here on,
    // any difference comes from closing the dialog.
    const QByteArray before = readAll(portIniPath());
    dialog.show();
    dialog.ComNo->setText("5");
    dialog.BaudRate->setCurrentIndex(6);
    dialog.reject(); // the window's close box
    EXPECT_EQ(readAll(portIniPath()), before);
    EXPECT_EQ(leadingNumber(dialog.settings().comNo), 5);
    EXPECT_EQ(dialog.settings().baud, 6);

    // The same dialog still holds port 5 and baud index 6, so the Close button saves them without
    // their being entered again.
    dialog.show();
    dialog.CloseButtonClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    IniFile ini(portIniPath());
    EXPECT_EQ(ini.readInteger("Scale Port", "Port", 0), 5);
    EXPECT_EQ(ini.readInteger("Scale Port", "Baud", 0), 6);
    EXPECT_EQ(ini.readInteger("Advanced", "Custom Outputs", 0), 1);
}

TEST_F(MainFixture, DialogShowsAndStoresTheDeviceBehindThePort)
{
    TComForm dialog(main->station, main.get());
    dialog.ComNo->setText("3");
    // setText() does not emit textEdited, so the test emits it to make the dialog look up the
    // device. The default device number is one below the port: 3 gives ttyS2 and 4 gives ttyS3.
    Q_EMIT dialog.ComNo->textEdited(dialog.ComNo->text()); // as when the user types it
    EXPECT_EQ(dialog.Device->currentText(), "/dev/ttyS2");
    // The typed device is kept for port 3 alone, and port 4 still answers with its default.
    dialog.Device->setEditText("/dev/pts/7");
    EXPECT_EQ(dialog.deviceForPort(3), "/dev/pts/7");
    EXPECT_EQ(dialog.deviceForPort(4), "/dev/ttyS3");
    dialog.CloseButtonClick();
    EXPECT_EQ(deviceForPort(portIniPath(), 3), "/dev/pts/7");
}
