// The update panel in the main window: what it shows in each state and how
// its buttons and the F3 label lead on.
#include "platform/FakeSerialPort.h"
#include "platform/Prompter.h"
#include "ui/Main.h"
#include "update/UpdateDriver.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace dalmet;

namespace {

class MainUpdatePanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        oldHome_ = qgetenv("DALMET_HOME");
        qputenv("DALMET_HOME", home.path().toLocal8Bit());
    }
    void TearDown() override
    {
        form.reset();
        qputenv("DALMET_HOME", oldHome_);
    }
    void touch(const QString& name, const QByteArray& contents = QByteArray())
    {
        QFile f(home.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(contents);
    }
    void create()
    {
        com = new FakeSerialPort;
        com->setPortNumber(2);
        com->open();
        scale = new FakeSerialPort;
        MainFormOptions options;
        options.comPort = com;
        options.scalePort = scale;
        options.waiter = &waiter;
        options.semaphoreName = QStringLiteral("/dalmet-ui-update-%1").arg(QCoreApplication::applicationPid());
        form = std::make_unique<TMainForm>(options);
    }
    void clickF3()
    {
        const QPointF at(2, 2);
        QMouseEvent release(QEvent::MouseButtonRelease, at, form->F3UpdateButton->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(form->F3UpdateButton, &release);
    }
    // The next StateTimer tick, then the loader's answer.
    void tickAndAnswer(const QByteArray& answer)
    {
        ASSERT_TRUE(form->StateTimer->enabled());
        form->StateTimerTimer();
        scale->feed(answer);
    }
    bool shown(QWidget* w) const { return w->isVisibleTo(form.get()); }

    QTemporaryDir home;
    ScriptedPrompter prompts;
    PrompterGuard guard{&prompts};
    InstantWaiter waiter;
    FakeSerialPort* com = nullptr;
    FakeSerialPort* scale = nullptr;
    std::unique_ptr<TMainForm> form;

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
    for (QWidget* w : hidden)
        EXPECT_FALSE(shown(w)) << qPrintable(w->objectName());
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
    EXPECT_TRUE(form->ScanLabel->styleSheet().contains(QStringLiteral("background:#ffff00;color:#ff0000")));
    EXPECT_FALSE(shown(form->RetryUpdate));
    EXPECT_FALSE(shown(form->CloseUpdate));

    tickAndAnswer("\x06"); // entry
    tickAndAnswer("\x06"); // line 1
    EXPECT_EQ(form->ScanLabel->text(), QStringLiteral("Transferring fw.hex, 50% complete."));
    EXPECT_EQ(form->ProgressBar->value(), 1);
    EXPECT_EQ(form->ProgressBar->maximum(), 2);
    EXPECT_TRUE(shown(form->LogList)) << "view.log shows the traffic";
    EXPECT_EQ(form->LogList->count(), 4);
    EXPECT_EQ(form->LogList->currentRow(), 3);

    for (int i = 0; i < 5; ++i)
        tickAndAnswer("\x15");
    EXPECT_EQ(form->ScanLabel->text(), QStringLiteral("Transfer Failed!"));
    EXPECT_TRUE(form->ScanLabel->styleSheet().contains(QStringLiteral("background:#000080;color:#ffffff")));
    EXPECT_TRUE(shown(form->RetryUpdate));
    EXPECT_TRUE(shown(form->CloseUpdate));

    form->RetryUpdate->click();
    EXPECT_FALSE(shown(form->RetryUpdate));
    EXPECT_EQ(form->LogList->count(), 0);
    form->StateTimerTimer();
    EXPECT_EQ(scale->takeWritten().right(6), QByteArray("\x02" "BSL" "\x03" "\xDC"));
    scale->feed("\x15");
    ASSERT_TRUE(shown(form->CloseUpdate));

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
    waiter.onWait = [&](int ticks) {
        noticeDuringWait = ticks == 100 && form->HoldYourHorses->isVisibleTo(form.get());
    };
    prompts.files.push_back(home.filePath(QStringLiteral("fw.hex")));
    form->F3UpdateButtonClick();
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
    EXPECT_FALSE(form->FormCloseQuery());
    EXPECT_FALSE(shown(form->Progress_Panel));
    // The line's next ACK does not bring the panel back, nor does the update go on.
    form->StateTimerTimer();
    EXPECT_TRUE(scale->takeWritten().endsWith("\xDC"));
    scale->feed("\x06");
    EXPECT_FALSE(shown(form->Progress_Panel));
    EXPECT_FALSE(form->StateTimer->enabled());
}

} // namespace
