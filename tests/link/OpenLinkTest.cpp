// Opening the link, the first automatic opening, and a device that vanishes.
#include "LinkFixture.h"
#include "link/KeyboardMap.h"

namespace linktest {
namespace {

using OpenLink = LinkFixture;

TEST_F(OpenLink, OpensWithTheDialogSettingsAndAllFourTriggers)
{
    env.settings.comNo = QStringLiteral("3x");
    env.settings.baud = 6;
    env.settings.parity = 2;
    env.settings.stopBits = 1;
    env.settings.mode = 1;
    port.feed("stale"); // nothing is open yet: dropped
    link->openLink();
    EXPECT_TRUE(state.Connected);
    EXPECT_EQ(port.portNumber(), 3);
    EXPECT_EQ(port.baud(), 115200);
    EXPECT_EQ(port.parity(), PortParity::Odd);
    EXPECT_EQ(port.stopBits(), 2);
    EXPECT_EQ(state.LinkMode, 1);
    EXPECT_NE(state.LinkTimerTrigger, 0);
    EXPECT_NE(state.ReadyTrigger, 0);
    EXPECT_NE(state.AckTrigger, 0);
    EXPECT_NE(state.NakTrigger, 0);
    EXPECT_TRUE(prompts.asked.empty());
}

struct BaudCase {
    int index;
    int baud;
};
class BaudCases : public LinkFixture, public ::testing::WithParamInterface<BaudCase> {};
TEST_P(BaudCases, MapsIndexToRate)
{
    env.settings.baud = GetParam().index;
    link->openLink();
    EXPECT_EQ(port.baud(), GetParam().baud);
}
INSTANTIATE_TEST_SUITE_P(Rates, BaudCases,
                         ::testing::Values(BaudCase{0, 2400}, BaudCase{3, 19200}, BaudCase{-1, 19200},
                                           BaudCase{9, 19200}, BaudCase{6, 115200}));

TEST_F(OpenLink, FailingPortIsTriedTwiceAndReportedOnce)
{
    port.failOpens = -1;
    link->openLink();
    EXPECT_EQ(port.openCalls(), 2);
    EXPECT_GE(waiter.total, 1 + 10) << "about 550 ms between the attempts";
    EXPECT_EQ(prompts.texts(), QStringList{"Communications Port Failed"});
    EXPECT_EQ(prompts.asked[0].caption, "PORT ERROR");
    EXPECT_FALSE(state.Connected);
    EXPECT_EQ(panel().ConnectedText, "Not Connected.");
    EXPECT_EQ(panel().Weight, "------");
}

TEST_F(OpenLink, SecondAttemptCanSucceed)
{
    port.failOpens = 1;
    link->openLink();
    EXPECT_EQ(port.openCalls(), 2);
    EXPECT_TRUE(state.Connected);
    EXPECT_TRUE(prompts.asked.empty());
}

TEST_F(OpenLink, PortZeroIsNotTriedAndNotReported)
{
    env.settings.comNo = QStringLiteral("abc");
    link->openLink();
    EXPECT_EQ(port.openCalls(), 0);
    EXPECT_TRUE(prompts.asked.empty());
    EXPECT_FALSE(state.Connected);
    EXPECT_EQ(panel().Weight, "------");
}

TEST_F(OpenLink, MissingTriggerFailsButLeavesThePortOpen)
{
    port.maxTriggers = 2;
    link->openLink();
    EXPECT_EQ(prompts.texts(), QStringList{"Communications Port Failed"});
    EXPECT_FALSE(state.Connected);
    EXPECT_TRUE(port.isOpen());
    EXPECT_EQ(port.openCalls(), 1);
}

TEST_F(OpenLink, FailedFlushIsSilentButNotConnected)
{
    port.failFlush = true;
    link->openLink();
    EXPECT_FALSE(state.Connected);
    EXPECT_TRUE(prompts.asked.empty());
    EXPECT_EQ(panel().ConnectedText, "Not Connected.");
}

TEST_F(OpenLink, ReopeningReplacesTriggersAndReleasesTheUpdatePort)
{
    link->openLink();
    const quint16 oldAck = state.AckTrigger;
    scalePort.setPortNumber(2);
    ASSERT_TRUE(scalePort.open());
    state.ScaleTimerTrigger = scalePort.addTimerTrigger();
    link->openLink();
    EXPECT_TRUE(state.Connected);
    EXPECT_FALSE(scalePort.isOpen());
    EXPECT_EQ(scalePort.portNumber(), 0);
    EXPECT_EQ(state.ScaleTimerTrigger, 0);
    // The old ACK trigger is gone: an ACK matches only the new one.
    state.TransferState = 1;
    port.feed("\x06");
    EXPECT_EQ(state.TransferEvent, 2);
    EXPECT_NE(oldAck, 0);
}

TEST_F(OpenLink, FirstTickOpensAndReportsPortZeroOnce)
{
    env.settings.comNo = QStringLiteral("0");
    tick();
    EXPECT_FALSE(state.PortSettingsLoaded);
    EXPECT_EQ(env.dialogs, 0) << "never before the port settings are loaded";
    state.PortSettingsLoaded = true;
    tick();
    EXPECT_EQ(env.dialogs, 1) << "the port dialog opens by itself";
    EXPECT_EQ(prompts.texts(), QStringList{"No Communications Port Selected"});
    EXPECT_EQ(prompts.asked[0].caption, "PORT ERROR");
    tick();
    EXPECT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(env.dialogs, 1);
}

TEST_F(OpenLink, FirstTickWithAGoodPortJustConnects)
{
    state.PortSettingsLoaded = true;
    tick();
    EXPECT_TRUE(state.Connected);
    EXPECT_EQ(env.dialogs, 0);
    EXPECT_TRUE(prompts.asked.empty());
    EXPECT_EQ(state.PollState, 2) << "the same tick starts polling";
}

TEST_F(OpenLink, PortChosenInTheDialogAfterAFailedFirstOpening)
{
    state.PortSettingsLoaded = true;
    env.settings.comNo = QStringLiteral("0");
    env.onDialog = [](PortSettings& s) { s.comNo = QStringLiteral("2"); };
    tick();
    EXPECT_TRUE(state.Connected);
    EXPECT_TRUE(prompts.asked.empty());
}

TEST_F(OpenLink, VanishedDeviceIsSurvivedAndReopenedByF2)
{
    connect(0);
    showFrame(frame("4.00"));
    port.failDevice();
    EXPECT_FALSE(state.Connected);
    EXPECT_EQ(panel().ConnectedText, "Not Connected.");
    EXPECT_EQ(panel().Weight, "------");
    for (int i = 0; i < 5; ++i)
        tick();
    EXPECT_EQ(port.written(), "") << "no polling of a closed line";
    link->WeightDblClick();
    EXPECT_TRUE(state.Connected);
    EXPECT_EQ(env.dialogs, 1);
    tick();
    port.feed(withEot(frame("4.50")));
    tick();
    EXPECT_EQ(panel().Weight, "   4.50");
}

struct KeyCase {
    int key;
    bool keypad;
    KeyAction action;
    int tag;
};
class KeyboardCases : public ::testing::TestWithParam<KeyCase> {};
TEST_P(KeyboardCases, MapsKeys)
{
    const KeyMapping m = keyMappingFor(GetParam().key, GetParam().keypad);
    EXPECT_EQ(m.action, GetParam().action);
    if (m.action == KeyAction::Keypad) {
        EXPECT_EQ(m.tag, GetParam().tag);
    }
}
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyboardCases,
    ::testing::Values(KeyCase{Qt::Key_0, false, KeyAction::Keypad, 2000}, KeyCase{Qt::Key_7, true, KeyAction::Keypad, 2007},
                      KeyCase{Qt::Key_Period, false, KeyAction::Keypad, 2010},
                      KeyCase{Qt::Key_Comma, true, KeyAction::Keypad, 2010},
                      KeyCase{Qt::Key_Comma, false, KeyAction::None, 0},
                      KeyCase{Qt::Key_Backspace, false, KeyAction::Backspace, 0},
                      KeyCase{Qt::Key_Left, false, KeyAction::Backspace, 0},
                      KeyCase{Qt::Key_Return, false, KeyAction::Enter, 0},
                      KeyCase{Qt::Key_Enter, true, KeyAction::Enter, 0},
                      KeyCase{Qt::Key_Escape, false, KeyAction::Escape, 0}, KeyCase{Qt::Key_F3, false, KeyAction::F3, 0},
                      KeyCase{Qt::Key_A, false, KeyAction::None, 0}));

} // namespace
} // namespace linktest
