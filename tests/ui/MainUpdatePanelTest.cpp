// The update panel in the main window: what it shows in each state and how
// its buttons and the F3 label lead on.
#include "platform/FakeSerialPort.h"
#include "platform/Prompter.h"
#include "platform/gui/Beep.h"
#include "ui/Forms.h"
#include "ui/KeyArea.h"
#include "ui/Main.h"
#include "ui/Params.h"
#include "update/UpdateDriver.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

using namespace dalmet;

namespace {

// Holds a main window with two scripted ports: com is the link to the indicator, scale is the line
// the update goes out on. A test first writes its files into the temporary home, then calls
// create() or createConnected(), then startTransfer() or F3, and drives the transfer one block at
// a time with tickAndAnswer().
class MainUpdatePanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        oldHome_ = qgetenv("DALMET_HOME");
        // The window takes its files from this directory, so the variable must be set before
        // create() and the user's own settings stay out of the test.
        qputenv("DALMET_HOME", home.path().toLocal8Bit());
    }
    void TearDown() override
    {
        // The window goes first, so anything it does while closing still sees the temporary home.
        form.reset();
        qputenv("DALMET_HOME", oldHome_);
    }
    // Creates the file or empties an existing one. Without contents the result is an empty file,
    // which is enough where only its presence counts. The file is closed when f goes out of scope.
    void touch(const QString& name, const QByteArray& contents = QByteArray())
    {
        QFile f(home.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(contents);
    }
    // Must come after the files a test wants read at start: bsl.Ini, for example, already shows in
    // state.LineDelay when create() returns. The fixture keeps plain pointers to the ports to feed
    // and read them and does not delete them itself.
    void create()
    {
        com = new FakeSerialPort;
        com->setPortNumber(2);
        com->open();
        scale = new FakeSerialPort;
        MainFormOptions options;
        options.comPort = com;
        options.scalePort = scale;
        // Waits go to the fixture's waiter, whose onWait hook lets a test look at the window in
        // the middle of one.
        options.waiter = &waiter;
        // The process id keeps test programs that run at the same time from sharing a semaphore.
        options.semaphoreName = QStringLiteral("/dalmet-ui-update-%1").arg(QCoreApplication::applicationPid());
        form = std::make_unique<TMainForm>(options);
    }
    // A click on a function-key label (they act on release).
    void clickLabel(QWidget* label)
    {
        const QPointF at(2, 2);
        // Only the release is sent, and directly to the label, so the handler has run when
        // sendEvent() returns. The buttons argument is NoButton because the left button is no
        // longer held at a release.
        QMouseEvent release(QEvent::MouseButtonRelease, at, label->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(label, &release);
    }
    void clickF3() { clickLabel(form->F3UpdateButton); }
    // A display frame (17 characters and EOT) and the PollTimer tick that shows it.
    void receiveFrame(const QByteArray& display)
    {
        // The display part is padded to 7 characters and the tail adds 10, which makes the 17
        // before the EOT. A longer display text would not be cut, so callers keep to seven.
        com->feed(display.leftJustified(7, ' ') + " LB GR    \x04");
        form->PollTimerTimer();
    }
    // A window whose link is open on port 2 and shows a weight with decimals.
    void createConnected()
    {
        // The port number must match the one create() gives the fake port, 2.
        touch(QStringLiteral("Port.Ini"), "[Scale Port]\r\nPort=2\r\n");
        create();
        // Stands in for the real port dialog, which would wait for a user; the tests read the
        // count.
        form->showPortDialog = [this] { ++portDialogs; };
        form->openLink();
        // A failed ASSERT in a helper ends only the helper; the test that called it goes on.
        ASSERT_TRUE(form->state.Connected);
        receiveFrame("  12.34");
        ASSERT_EQ(form->Weight->text(), QStringLiteral("  12.34"));
        // Drops what opening the link wrote, so later checks of com see only bytes sent after this
        // point.
        com->takeWritten();
    }
    // F3, the file picked, and the transfer under way (the entry block acknowledged).
    void startTransfer(const QString& name = QStringLiteral("fw.hex"))
    {
        // Two records, so progress moves in halves: 0%, then 50% after the first is acknowledged.
        touch(name, ":00000001AA\r\n:00000001FF\r\n");
        // Queued before F3, because the scripted prompter answers the file dialog at once from
        // this list.
        prompts.files.push_back(home.filePath(name));
        clickF3();
        ASSERT_TRUE(shown(form->Progress_Panel));
        tickAndAnswer("\x06");
        ASSERT_FALSE(shown(form->CloseUpdate));
    }
    // The next StateTimer tick, then the loader's answer.
    void tickAndAnswer(const QByteArray& answer)
    {
        // The handler is called directly instead of waiting for real time. The check comes first
        // since a call on a stopped timer would test a step the program itself would not take.
        ASSERT_TRUE(form->StateTimer->enabled());
        form->StateTimerTimer();
        // The answer follows the tick because the tick sends the block that is being answered.
        scale->feed(answer);
    }
    bool shown(QWidget* w) const { return w->isVisibleTo(form.get()); }

    QTemporaryDir home;
    ScriptedPrompter prompts;
    // Declared after prompts, so it is destroyed first and the prompter outlives its own
    // registration.
    PrompterGuard guard{&prompts};
    InstantWaiter waiter;
    FakeSerialPort* com = nullptr;
    FakeSerialPort* scale = nullptr;
    // Declared after the home, the prompter and the waiter, so these still exist when the window
    // is destroyed.
    std::unique_ptr<TMainForm> form;
    int portDialogs = 0;

private:
    QByteArray oldHome_;
};

TEST_F(MainUpdatePanel, HiddenAtStartWithItsGeometry)
{
    touch(QStringLiteral("bsl.Ini"), "[BSL]\r\nLineDelay=3\r\n");
    create();
    EXPECT_EQ(form->state.LineDelay, 3);
    EXPECT_FALSE(form->state.UpdateLogging);
    EXPECT_EQ(form->Progress_Panel->geometry(), QRect(72, 117, 657, 68));
    EXPECT_EQ(form->HoldYourHorses->geometry(), QRect(150, 96, 500, 92));
    EXPECT_EQ(form->HoldYourHorses->text(), QStringLiteral("Please wait while the KX480 reloads..."));
    EXPECT_EQ(form->RetryUpdate->text(), QStringLiteral("Retry"));
    EXPECT_EQ(form->CloseUpdate->text(), QStringLiteral("Close"));
    const QList<QWidget*> hidden{form->Progress_Panel, form->HoldYourHorses, form->LogList, form->RetryUpdate,
                                 form->CloseUpdate};
    // The window itself is not shown here, so isVisible() would be false for these widgets in any
    // case and prove nothing; shown() reads their real state.
    for (QWidget* w : hidden)
        EXPECT_FALSE(shown(w)) << qPrintable(w->objectName());
    // The update port has its speed and parity as soon as the window exists, before a transfer is
    // asked for.
    EXPECT_EQ(scale->baud(), 115200);
    EXPECT_EQ(scale->parity(), PortParity::Odd);
}

TEST_F(MainUpdatePanel, FailureOffersRetryAndClose)
{
    touch(QStringLiteral("bsl.Ini"), "[BSL]\r\n");
    touch(QStringLiteral("loghex.dta"));
    touch(QStringLiteral("view.log"));
    touch(QStringLiteral("fw.hex"), ":00000001AA\r\n:00000001FF\r\n");
    create();
    prompts.files.push_back(home.filePath(QStringLiteral("fw.hex")));
    clickF3();

    ASSERT_TRUE(shown(form->Progress_Panel));
    EXPECT_FALSE(form->WeighPanel->isEnabled());
    EXPECT_EQ(form->Weight->text(), QStringLiteral("------"));
    EXPECT_EQ(form->ScanLabel->text(), QStringLiteral("Transferring fw.hex, 0% complete."));
    // Red on yellow marks a running transfer; the failure below changes it to white on navy.
    EXPECT_TRUE(form->ScanLabel->styleSheet().contains(QStringLiteral("background:#ffff00;color:#ff0000")));
    EXPECT_FALSE(shown(form->RetryUpdate));
    EXPECT_FALSE(shown(form->CloseUpdate));

    tickAndAnswer("\x06"); // entry
    tickAndAnswer("\x06"); // line 1
    EXPECT_EQ(form->ScanLabel->text(), QStringLiteral("Transferring fw.hex, 50% complete."));
    // One of the two records is acknowledged, which is the 50% of the label. The entry block does
    // not count as progress.
    EXPECT_EQ(form->ProgressBar->value(), 1);
    EXPECT_EQ(form->ProgressBar->maximum(), 2);
    EXPECT_TRUE(shown(form->LogList)) << "view.log shows the traffic";
    // Two blocks with their two answers make four rows, and the current row is the last one, 3, so
    // the list follows the traffic.
    EXPECT_EQ(form->LogList->count(), 4);
    EXPECT_EQ(form->LogList->currentRow(), 3);

    // Five NAKs in a row to the second record end the transfer.
    for (int i = 0; i < 5; ++i)
        tickAndAnswer("\x15");
    EXPECT_EQ(form->ScanLabel->text(), QStringLiteral("Transfer Failed!"));
    EXPECT_TRUE(form->ScanLabel->styleSheet().contains(QStringLiteral("background:#000080;color:#ffffff")));
    EXPECT_TRUE(shown(form->RetryUpdate));
    EXPECT_TRUE(shown(form->CloseUpdate));

    form->RetryUpdate->click();
    EXPECT_FALSE(shown(form->RetryUpdate));
    // Retry empties the list, so the rows of the failed attempt do not mix with the new one.
    EXPECT_EQ(form->LogList->count(), 0);
    form->StateTimerTimer();
    // Retry starts over with the entry block and not with the record that failed. right(6) skips
    // what the first attempt wrote. The literal is split because a hex escape takes in each hex
    // digit that follows: "\x02B" would be the single byte 0x2B.
    EXPECT_EQ(scale->takeWritten().right(6), QByteArray("\x02" "BSL" "\x03" "\xDC"));
    scale->feed("\x15");
    // A single NAK to the entry block ends the attempt, unlike the five given to a record above.
    ASSERT_TRUE(shown(form->CloseUpdate));

    // Stopped by hand, so that finding it enabled afterwards proves that Close starts it again.
    form->PollTimer->stop();
    form->CloseUpdate->click();
    EXPECT_FALSE(shown(form->Progress_Panel));
    EXPECT_FALSE(shown(form->LogList));
    EXPECT_TRUE(form->WeighPanel->isEnabled());
    EXPECT_TRUE(form->PollTimer->enabled());
}

TEST_F(MainUpdatePanel, CompletionShowsTheReloadNoticeDuringTheWait)
{
    touch(QStringLiteral("fw.hex"), ":00000001FF\r\n");
    create();
    bool noticeDuringWait = false;
    // Runs inside the program's wait, the only moment when the notice can be seen: it is gone by
    // the time the last tickAndAnswer() returns. Both the length of 100 ticks and the visibility
    // must hold.
    waiter.onWait = [&](int ticks) {
        noticeDuringWait = ticks == 100 && form->HoldYourHorses->isVisibleTo(form.get());
    };
    prompts.files.push_back(home.filePath(QStringLiteral("fw.hex")));
    form->F3UpdateButtonClick();
    // A file with one record takes three acknowledgements: entry block, record, end block.
    tickAndAnswer("\x06");
    tickAndAnswer("\x06");
    tickAndAnswer("\x06"); // end block
    EXPECT_TRUE(noticeDuringWait);
    EXPECT_FALSE(shown(form->HoldYourHorses));
    EXPECT_EQ(form->ScanLabel->text(), QStringLiteral("Transfer Complete!!"));
    EXPECT_TRUE(shown(form->CloseUpdate));
    EXPECT_FALSE(shown(form->RetryUpdate));
}

TEST_F(MainUpdatePanel, ClosingTheWindowHidesTheUpdate)
{
    touch(QStringLiteral("fw.hex"), ":00000001FF\r\n");
    create();
    prompts.files.push_back(home.filePath(QStringLiteral("fw.hex")));
    form->F3UpdateButtonClick();
    tickAndAnswer("\x06");
    // A close request during an update is refused: it takes the panel away and the window stays
    // open.
    EXPECT_FALSE(form->FormCloseQuery());
    EXPECT_FALSE(shown(form->Progress_Panel));
    // The line's next ACK does not bring the panel back, nor does the update go on.
    form->StateTimerTimer();
    // 0xDC is the last byte of the entry block, the same one the Retry check compares.
    EXPECT_TRUE(scale->takeWritten().endsWith("\xDC"));
    scale->feed("\x06");
    EXPECT_FALSE(shown(form->Progress_Panel));
    // With the timer off no further block is sent, even though the last answer was an ACK.
    EXPECT_FALSE(form->StateTimer->enabled());
}

TEST_F(MainUpdatePanel, KeysDuringAnUpdateDoNothingAndSendNothing)
{
    createConnected();
    startTransfer();
    EXPECT_EQ(form->Weight->text(), QStringLiteral("------"));
    const int beeps = errorBeepCount();

    // Every key on the face, clicked, and every front-panel key of the PC keyboard.
    const QList<KeyArea*> keys = form->findChildren<KeyArea*>();
    // Makes sure that the loop below really visits keys; an empty list would pass without testing
    // anything.
    ASSERT_EQ(keys.size(), 20);
    for (KeyArea* k : keys) {
        EXPECT_FALSE(k->isEnabled()) << qPrintable(k->objectName());
        QTest::mouseClick(k, Qt::LeftButton);
    }
    // Four of these type into a tare: 1, 2, the point and 5. With the keypad 7 below that makes
    // the five beeps expected; Backspace, Left, Return and Escape make none.
    for (Qt::Key key : {Qt::Key_1, Qt::Key_2, Qt::Key_Period, Qt::Key_5, Qt::Key_Backspace, Qt::Key_Left,
                        Qt::Key_Return, Qt::Key_Escape})
        QTest::keyClick(form.get(), key);
    QTest::keyClick(form.get(), Qt::Key_7, Qt::KeypadModifier);

    // Typed digits meet the blank display's rule: a beep each, no entry.
    EXPECT_EQ(errorBeepCount(), beeps + 5);
    EXPECT_FALSE(shown(form->TareWt));
    EXPECT_EQ(form->Weight->text(), QStringLiteral("------"));
    EXPECT_FALSE(form->shuttingDown()) << "On/Off is locked too";
    EXPECT_FALSE(form->ShutOffTimer->enabled());
    EXPECT_TRUE(shown(form->Progress_Panel)) << "Enter and Escape do nothing during a transfer";
    // The link gives up its port for the length of the update and gets it back with Close.
    EXPECT_FALSE(com->isOpen());

    // The update goes on and ends; after Close the link's frames show and
    // nothing that was pressed during the update goes out.
    tickAndAnswer("\x06");
    tickAndAnswer("\x06");
    tickAndAnswer("\x06");
    ASSERT_EQ(form->ScanLabel->text(), QStringLiteral("Transfer Complete!!"));
    EXPECT_TRUE(scale->written().size() > 0);
    form->CloseUpdate->click();
    ASSERT_TRUE(com->isOpen());
    EXPECT_TRUE(form->WeighPanel->isEnabled());
    // A queued command goes out after a decoded frame, so several frames give anything left over
    // from the key presses the chance to show itself in the check below.
    for (int i = 0; i < 3; ++i)
        receiveFrame("  12.35");
    EXPECT_EQ(com->written(), QByteArray());
    EXPECT_EQ(form->Weight->text(), QStringLiteral("  12.35"));
    EXPECT_FALSE(shown(form->TareWt));
    EXPECT_FALSE(shown(form->CommandSent));
}

TEST_F(MainUpdatePanel, ATareBeingTypedIsDroppedWhenTheUpdateTakesTheLine)
{
    createConnected();
    QTest::keyClick(form.get(), Qt::Key_4);
    // The tare entry has taken the place of the weight; this is the state the update must clear
    // away.
    ASSERT_TRUE(shown(form->TareWt));
    startTransfer();
    EXPECT_FALSE(shown(form->TareWt));
    EXPECT_TRUE(shown(form->Weight));
    EXPECT_EQ(form->Weight->text(), QStringLiteral("------"));
    // The quickest way to a panel that can be closed: five NAKs to one record fail the transfer.
    for (int i = 0; i < 5; ++i)
        tickAndAnswer("\x15");
    ASSERT_TRUE(shown(form->CloseUpdate));
    form->CloseUpdate->click();
    // Until the first frame the display keeps its dashes, and the keypad refuses.
    const int beeps = errorBeepCount();
    QTest::keyClick(form.get(), Qt::Key_4);
    EXPECT_EQ(errorBeepCount(), beeps + 1);
    EXPECT_FALSE(shown(form->TareWt));
    receiveFrame("   8.00");
    EXPECT_EQ(form->Weight->text(), QStringLiteral("   8.00")) << "frames are not held back";
    // Neither the 4 typed before the update nor the refused one may reach the indicator as a tare.
    EXPECT_EQ(com->written(), QByteArray());
}

TEST_F(MainUpdatePanel, F2AndF4DoNothingWhileTheUpdatePanelIsShown)
{
    createConnected();
    TParameterForm* editor = makeEditor(*form);
    int editorShown = 0;
    // Closes the editor should it open, so a failure cannot hang the test.
    const auto pressAll = [&](const char* when) {
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, editor, [&] {
            if (editor->isVisible()) {
                ++editorShown;
                editor->reject();
            }
        });
        // With an interval of 0 the timer fires as soon as an event loop runs, including the
        // editor's own modal loop, which would otherwise block the key click for good.
        closer.start(0);
        QTest::keyClick(form.get(), Qt::Key_F2);
        clickLabel(form->F2PortSettingsButton);
        QTest::keyClick(form.get(), Qt::Key_F4);
        clickLabel(form->F4ParametersButton);
        // Lets events that were only posted take effect before the checks.
        QCoreApplication::processEvents();
        EXPECT_EQ(portDialogs, 0) << when;
        EXPECT_EQ(editorShown, 0) << when;
        EXPECT_FALSE(com->isOpen()) << when << ": the link stays released";
        EXPECT_TRUE(scale->isOpen()) << when;
        EXPECT_FALSE(form->ParameterTimer->enabled()) << when;
        EXPECT_TRUE(shown(form->Progress_Panel)) << when;
    };
    startTransfer();
    pressAll("transferring");
    EXPECT_EQ(form->ScanLabel->text(), QStringLiteral("Transferring fw.hex, 0% complete."));
    // The transfer is unharmed: the next line goes out and its ACK counts.
    tickAndAnswer("\x06");
    EXPECT_EQ(form->ScanLabel->text(), QStringLiteral("Transferring fw.hex, 50% complete."));
    for (int i = 0; i < 5; ++i)
        tickAndAnswer("\x15");
    ASSERT_EQ(form->ScanLabel->text(), QStringLiteral("Transfer Failed!"));
    // A failed transfer still holds the line: until Close the link stays released and the keys
    // stay without effect.
    pressAll("failed");
    EXPECT_TRUE(shown(form->RetryUpdate));
    EXPECT_TRUE(shown(form->CloseUpdate));

    // Once the panel is closed F2 works again.
    form->CloseUpdate->click();
    QTest::keyClick(form.get(), Qt::Key_F2);
    // The count covers the whole test, so 1 also confirms that the earlier presses opened nothing.
    EXPECT_EQ(portDialogs, 1);
}

TEST_F(MainUpdatePanel, F3AfterAFinishedUpdateStartsANewSelection)
{
    createConnected();
    startTransfer();
    for (int i = 0; i < 5; ++i)
        tickAndAnswer("\x15");
    ASSERT_EQ(form->ScanLabel->text(), QStringLiteral("Transfer Failed!"));
    // During the transfer F3 asked nothing more.
    ASSERT_EQ(prompts.asked.size(), 1u);

    // A second file with another name, so the label shows that the new choice is used and not the
    // failed file.
    touch(QStringLiteral("next.hex"), ":00000001FF\r\n");
    prompts.files.push_back(home.filePath(QStringLiteral("next.hex")));
    QTest::keyClick(form.get(), Qt::Key_F3);
    ASSERT_EQ(prompts.asked.size(), 2u);
    EXPECT_EQ(prompts.asked.back().defaultExt, QStringLiteral("HEX"));
    // The panel goes straight from the failure to the new file at 0%, with no Close in between.
    EXPECT_EQ(form->ScanLabel->text(), QStringLiteral("Transferring next.hex, 0% complete."));
    EXPECT_FALSE(shown(form->RetryUpdate));
    EXPECT_FALSE(shown(form->CloseUpdate));
    EXPECT_FALSE(form->WeighPanel->isEnabled());
    tickAndAnswer("\x06");
    tickAndAnswer("\x06");
    tickAndAnswer("\x06");
    EXPECT_EQ(form->ScanLabel->text(), QStringLiteral("Transfer Complete!!"));

    // After "Transfer Complete!!" too; a cancelled dialog goes back to the link.
    clickF3();
    // No file was queued for this third question, so the prompter answers it as cancelled.
    ASSERT_EQ(prompts.asked.size(), 3u);
    EXPECT_FALSE(shown(form->Progress_Panel));
    EXPECT_TRUE(form->WeighPanel->isEnabled());
    // The link is open again although Close was not pressed: cancelling takes the same way back.
    EXPECT_TRUE(com->isOpen());
}

TEST_F(MainUpdatePanel, ALostUpdatePortFailsTheUpdateAtOnce)
{
    // The adapter pulled mid-update: no reply or time-out can come on a
    // closed port, so the window must not wait for one.
    createConnected();
    startTransfer();
    scale->failDevice();
    // No tick and no answer come between the loss and this check, so the failure must be reported
    // from the port's own event.
    EXPECT_EQ(form->ScanLabel->text(), QStringLiteral("Transfer Failed!"));
    EXPECT_TRUE(shown(form->RetryUpdate));
    EXPECT_TRUE(shown(form->CloseUpdate));
}

} // namespace
