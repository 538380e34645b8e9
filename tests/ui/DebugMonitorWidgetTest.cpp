// The fieldbus debug monitor on the editor's FieldBus page, opened with F4
// over the scripted port: the button, the reply line, and Upload, Download
// and closing the editor stopping it.
#include "platform/FakeSerialPort.h"
#include "platform/Prompter.h"
#include "platform/Waiter.h"
#include "ui/ComPorts.h"
#include "ui/Forms.h"
#include "ui/Main.h"
#include "ui/Params.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUuid>
#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace dalmet;

class DebugMonitorWidget : public ::testing::Test {
protected:
    void SetUp() override
    {
        port = new FakeSerialPort;
        MainFormOptions o;
        o.comPort = port;
        o.waiter = &waiter;
        // A name made from a fresh UUID for each test keeps test processes that run at the same
        // time from meeting on one semaphore.
        o.semaphoreName = QStringLiteral("dalmet-debug-test-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        form = std::make_unique<TMainForm>(o);
        auto* ports = new TComForm(form->station, form.get());
        connectPortDialog(*form, *ports);
        ports->ComNo->setText(QStringLiteral("1"));
        editor = makeEditor(*form);
        form->openLink();
        ASSERT_TRUE(form->state.Connected);
        // What opening the link sent is thrown away, so that poll() can compare the bytes written
        // with a single ENQ.
        port->takeWritten();
    }
    // F4, with whileOpen run inside the editor's modal run; the editor is
    // closed afterwards if whileOpen left it open.
    void withEditorOpen(const std::function<void()>& whileOpen)
    {
        // F4OptionsButtonClick() does not return until the editor closes, so the work is queued
        // first and runs in the editor's own event loop. A failed ASSERT inside whileOpen returns
        // from whileOpen alone; the editor is closed after it all the same, and the modal run
        // ends.
        QTimer::singleShot(0, form.get(), [&] {
            whileOpen();
            if (editor->isVisible())
                editor->done(QDialog::Rejected);
        });
        form->F4OptionsButtonClick();
    }
    QString caption() const { return editor->DebugAnyBus->text(); }
    QString line() const { return editor->DebugList->text(); }
    // One poll answered with reply.
    void poll(const QByteArray& reply)
    {
        // The first tick sends the ENQ, 0x05, and the second takes up the reply fed in between. A
        // failed ASSERT leaves this helper only, not the test that called it.
        form->DebugTimerTimer();
        ASSERT_EQ(port->takeWritten(), "\x05");
        port->feed(reply);
        form->DebugTimerTimer();
    }

    // Members are destroyed in reverse order, so the form goes while the waiter and the prompter
    // it was set up with still exist. Keep the form declared after them.
    InstantWaiter waiter;
    ScriptedPrompter prompts;
    PrompterGuard guard{&prompts};
    FakeSerialPort* port = nullptr;
    std::unique_ptr<TMainForm> form;
    TParameterForm* editor = nullptr;
};

TEST_F(DebugMonitorWidget, StartDebugShowsTheIndicatorsRepliesOnTheFieldBusPage)
{
    withEditorOpen([&] {
        EXPECT_EQ(caption(), "START DEBUG");
        QTest::mouseClick(editor->DebugAnyBus, Qt::LeftButton);
        EXPECT_EQ(caption(), "STOP DEBUG");
        EXPECT_TRUE(form->DebugTimer->enabled());
        // This first reply leaves the line empty. The second one appears with its outer blanks and
        // line end cut off and the two blanks inside it kept.
        poll("NODE 001 STARTING\r\n");
        EXPECT_EQ(line(), "");
        poll("  NODE 001 ONLINE  WT 27.56\r\n");
        EXPECT_EQ(line(), "NODE 001 ONLINE  WT 27.56");

        QTest::mouseClick(editor->DebugAnyBus, Qt::LeftButton);
        EXPECT_EQ(caption(), "START DEBUG");
        EXPECT_FALSE(form->DebugTimer->enabled());
        EXPECT_EQ(line(), "NODE 001 ONLINE  WT 27.56");
    });
}

TEST_F(DebugMonitorWidget, TareHalfTypedBeforeF4DoesNotSilenceTheEditor)
{
    // A frame with two decimals, then a tare begun on the keypad.
    port->feed(QByteArray("  12.34 LB GR    ") + char(0x04));
    form->PollTimerTimer();
    QTest::keyClick(form.get(), Qt::Key_5);
    ASSERT_TRUE(form->TareWt->isVisibleTo(form.get()));
    // F4 is sent as a key here, not through withEditorOpen(), because the main form has to handle
    // it with a tare entry begun. The flag proves that the checks in the lambda took place.
    bool ran = false;
    QTimer::singleShot(0, form.get(), [&] {
        ran = true;
        EXPECT_FALSE(form->TareWt->isVisibleTo(form.get())) << "F4 cancels the entry, as F3 does";
        QTest::mouseClick(editor->DebugAnyBus, Qt::LeftButton);
        poll("NODE 001 STARTING\r\n");
        poll("NODE 001 ONLINE\r\n");
        EXPECT_EQ(line(), "NODE 001 ONLINE");
        QTest::mouseClick(editor->DebugAnyBus, Qt::LeftButton);
        editor->done(QDialog::Rejected);
    });
    QTest::keyClick(form.get(), Qt::Key_F4);
    EXPECT_TRUE(ran) << "F4 opened the editor";
}

TEST_F(DebugMonitorWidget, SilentIndicatorShowsNoResponse)
{
    withEditorOpen([&] {
        QTest::mouseClick(editor->DebugAnyBus, Qt::LeftButton);
        form->DebugTimerTimer();
        // The reply timeout is fired by hand; the tick after it reports the silence, and the
        // monitor stops by itself.
        port->fireTimer(form->state.LinkTimerTrigger);
        form->DebugTimerTimer();
        EXPECT_EQ(line(), "<<No Response>>");
        EXPECT_EQ(caption(), "START DEBUG");
        EXPECT_FALSE(editor->DebugMonitorRunning);
    });
}

TEST_F(DebugMonitorWidget, UploadAndDownloadStopTheMonitorBeforeTheyStart)
{
    for (QPushButton* button : {editor->FileUpload, editor->FileDownload}) {
        SCOPED_TRACE(button->objectName().toStdString());
        prompts.clear();
        waiter.total = 0;
        port->takeWritten(); // what the transfer before this one sent
        withEditorOpen([&] {
            QTest::mouseClick(editor->DebugAnyBus, Qt::LeftButton);
            poll("FIRST\r\n");
            form->DebugTimerTimer(); // an ENQ is out
            port->takeWritten();
            bool stoppedFirst = false;
            // The wait of 10 ticks is the pause checked here: by then the timer is off, nothing
            // has been asked and nothing has been written since the ENQ was taken away. If no such
            // wait comes, stoppedFirst stays false and the test fails.
            waiter.onWait = [&](int ticks) {
                if (ticks == 10)
                    stoppedFirst = !form->DebugTimer->enabled() && caption() == "START DEBUG"
                                   && !editor->DebugMonitorRunning && prompts.asked.empty()
                                   && port->written().isEmpty();
            };
            // Queued before the click, because the click may not return until the box or the
            // transfer it starts has been ended from inside its event loop.
            QTimer::singleShot(0, editor, [this] {
                // Whatever the button opens is closed again: a modal box, or a
                // transfer's wait, which its Cancel button ends.
                if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != editor)
                    modal->close();
                auto* cancel = editor->findChild<QPushButton*>(QStringLiteral("TransferButton"));
                if (cancel && cancel->isVisible())
                    cancel->click();
            });
            QTest::mouseClick(button, Qt::LeftButton);
            // The callback refers to stoppedFirst, a local of this block, so it must not outlive
            // the block.
            waiter.onWait = nullptr;
            // The ended transfer's panel is put away with its OK button.
            if (auto* ok = editor->findChild<QPushButton*>(QStringLiteral("TransferButton")); ok && ok->isVisible())
                ok->click();
            EXPECT_TRUE(stoppedFirst) << "the monitor stops, and the line gets its pause, before anything else";
            EXPECT_FALSE(form->DebugTimer->enabled());
        });
    }
}

TEST_F(DebugMonitorWidget, ClosingTheEditorStopsTheMonitor)
{
    withEditorOpen([&] {
        QTest::mouseClick(editor->DebugAnyBus, Qt::LeftButton);
        // One tick with no reply leaves a poll outstanding when the editor closes. Closing has to
        // disarm the reply timeout as well, not just stop the monitor's timer.
        form->DebugTimerTimer();
    });
    EXPECT_FALSE(form->DebugTimer->enabled());
    EXPECT_FALSE(editor->DebugMonitorRunning);
    EXPECT_FALSE(port->isTimerArmed(form->state.LinkTimerTrigger)) << "the monitor's poll is given up";
    EXPECT_EQ(form->link->pollState(), PollState::Restart);

    // The next F4 shows the monitor stopped.
    withEditorOpen([&] { EXPECT_EQ(caption(), "START DEBUG"); });
}

} // namespace
