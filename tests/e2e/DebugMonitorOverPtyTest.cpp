// The fieldbus debug monitor against the simulated KX480 over a real
// pseudo-terminal: ENQ crosses the tty, the simulator's status line comes
// back and shows on the FieldBus page; a silent indicator gives
// "<<No Response>>".
#include "platform/Prompter.h"
#include "sim/Console.h"
#include "sim/PtyDriver.h"
#include "support/MainWindowSetup.h"
#include "ui/ComPorts.h"
#include "ui/Forms.h"
#include "ui/Main.h"
#include "ui/Params.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

using namespace dalmet;

constexpr int kDeadlineMs = 10000; // generous: the machine may be busy

class DebugMonitorOverPty : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim.setFrameRate(20);
        ASSERT_TRUE(sim.start()) << sim.errorString().toStdString();
        MainFormOptions o;
        o.semaphoreName = testsupport::uniqueSemaphoreName(QStringLiteral("dalmet-e2e-debug-"));
        form = testsupport::makeMainWindow(o);
        testsupport::putCom1OnPty(*form, sim.devicePath());
        editor = makeEditor(*form);
        form->openLink();
        ASSERT_TRUE(form->state.Connected) << form->ComPort->errorString().toStdString();
        // As with the editor open: the front panel's poll is paused.
        form->PollTimer->setInterval(0);
    }
    void TearDown() override { form.reset(); }
    QString line() const { return editor->DebugList->text(); }
    QString caption() const { return editor->DebugAnyBus->text(); }

    ScriptedPrompter prompts;
    PrompterGuard guard{&prompts};
    kx480::PtyDriver sim;
    std::unique_ptr<TMainForm> form;
    TParameterForm* editor = nullptr;
};

TEST_F(DebugMonitorOverPty, StatusLineOfTheIndicatorShowsAndFollowsItsChanges)
{
    ASSERT_EQ(kx480::applyCommand(sim, QStringLiteral("fieldbus NODE 7 ONLINE  IN 01 02")), "ok");
    editor->DebugAnyBusClick();
    EXPECT_TRUE(QTest::qWaitFor([&] { return line() == "NODE 7 ONLINE  IN 01 02"; }, kDeadlineMs))
        << line().toStdString();
    // Replies that arrive in pieces are joined.
    ASSERT_EQ(kx480::applyCommand(sim, QStringLiteral("split on")), "ok");
    ASSERT_EQ(kx480::applyCommand(sim, QStringLiteral("fieldbus NODE 7 OFFLINE  IN 00 00")), "ok");
    EXPECT_TRUE(QTest::qWaitFor([&] { return line() == "NODE 7 OFFLINE  IN 00 00"; }, kDeadlineMs))
        << line().toStdString();
    EXPECT_GE(sim.indicator().counters().enquiries, 3) << "one poll per line shown, the first one dropped";
    EXPECT_EQ(caption(), "STOP DEBUG");
}

TEST_F(DebugMonitorOverPty, SilentIndicatorStopsTheMonitorWithNoResponse)
{
    editor->DebugAnyBusClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return line().startsWith("NODE 001 ONLINE"); }, kDeadlineMs))
        << line().toStdString();
    ASSERT_EQ(kx480::applyCommand(sim, QStringLiteral("fieldbus silent")), "ok");
    EXPECT_TRUE(QTest::qWaitFor([&] { return line() == "<<No Response>>"; }, kDeadlineMs)) << line().toStdString();
    EXPECT_EQ(caption(), "START DEBUG");
    EXPECT_FALSE(form->DebugTimer->enabled());
    const int polls = sim.indicator().counters().enquiries;
    QTest::qWait(500);
    EXPECT_EQ(sim.indicator().counters().enquiries, polls) << "no polls after it stopped";
}

} // namespace
