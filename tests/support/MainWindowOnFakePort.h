#pragma once
// The main window linked to a scripted serial port: frames are fed in by
// hand and each PollTimer tick is run by the test, so what the window shows
// follows the frames with no line and no clock in between.
#include "platform/FakeSerialPort.h"
#include "platform/Prompter.h"
#include "platform/Waiter.h"
#include "support/MainWindowSetup.h"
#include "ui/Main.h"
#include "ui/Params.h"

#include <QByteArray>
#include <gtest/gtest.h>
#include <memory>

namespace testsupport {

class MainWindowOnFakePort : public ::testing::Test {
protected:
    explicit MainWindowOnFakePort(const char* semaphorePrefix)
        : semaphorePrefix_(QString::fromLatin1(semaphorePrefix))
    {
    }

    void SetUp() override
    {
        port = new dalmet::FakeSerialPort;
        MainFormOptions o;
        o.comPort = port;
        o.waiter = &waiter;
        o.semaphoreName = uniqueSemaphoreName(semaphorePrefix_);
        form = makeMainWindow(o);
        form->showPortDialog = [this] { ++dialogs; };
        form->openLink();
        ASSERT_TRUE(form->state.Connected);
    }
    // A frame arrives and the next PollTimer tick shows it.
    void receive(const QByteArray& f)
    {
        port->feed(f);
        form->PollTimerTimer();
    }

    dalmet::InstantWaiter waiter;
    dalmet::ScriptedPrompter prompts;
    dalmet::PrompterGuard guard{&prompts};
    dalmet::FakeSerialPort* port = nullptr;
    std::unique_ptr<TMainForm> form;
    int dialogs = 0; // port dialogs the window asked for

private:
    QString semaphorePrefix_;
};

} // namespace testsupport
