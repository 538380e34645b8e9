// Opening the link, the first automatic opening, and a device that vanishes.
#include "LinkFixture.h"
#include "link/KeyboardMap.h"

namespace linktest {
namespace {

using OpenLink = LinkFixture;

TEST_F(OpenLink, OpensWithTheDialogSettingsAndAllFourTriggers)
{
    // Only the leading digits count, so this is port 3. The other settings are positions in the
    // dialog's lists, not values: baud 6 is 115200, parity 2 is odd and stopBits 1 means two stop
    // bits.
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
    // Zero stands for a trigger that is not installed, so all four handles must differ from it.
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
// LinkFixture is already a gtest Test, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second Test base.
class BaudCases : public LinkFixture, public ::testing::WithParamInterface<BaudCase> {};
TEST_P(BaudCases, MapsIndexToRate)
{
    env.settings.baud = GetParam().index;
    link->openLink();
    EXPECT_EQ(port.baud(), GetParam().baud);
}
// An index outside the list, here -1 and 9, falls back to 19200, the same rate as index 3.
INSTANTIATE_TEST_SUITE_P(Rates, BaudCases,
                         ::testing::Values(BaudCase{0, 2400}, BaudCase{3, 19200}, BaudCase{-1, 19200},
                                           BaudCase{9, 19200}, BaudCase{6, 115200}));

TEST_F(OpenLink, FailingPortIsTriedTwiceAndReportedOnce)
{
    // A negative count fails every opening; a positive one fails that many and then lets the port
    // open.
    port.failOpens = -1;
    link->openLink();
    EXPECT_EQ(port.openCalls(), 2);
    // The waiter counts ticks of 50 ms, so 11 of them are the 550 ms.
    EXPECT_GE(waiter.total, 1 + 10) << "about 550 ms between the attempts";
    ASSERT_EQ(prompts.asked.size(), 1u);
    // Only the first line is compared here; the reason on the second line has its own cases below.
    EXPECT_EQ(prompts.asked[0].text.section('\n', 0, 0), "Communications Port Failed");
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
    // Text without leading digits gives port 0, which means no port chosen. openLink() stays
    // silent about it; the message for port 0 comes from the first tick.
    env.settings.comNo = QStringLiteral("abc");
    link->openLink();
    EXPECT_EQ(port.openCalls(), 0);
    EXPECT_TRUE(prompts.asked.empty());
    EXPECT_FALSE(state.Connected);
    EXPECT_EQ(panel().Weight, "------");
}

TEST_F(OpenLink, MissingTriggerFailsButLeavesThePortOpen)
{
    // Room for two of the four triggers. The port itself opened, so there is no second attempt,
    // and the message says what failed instead of giving a system error.
    port.maxTriggers = 2;
    link->openLink();
    EXPECT_EQ(prompts.texts(),
              QStringList{"Communications Port Failed\n"
                          "/dev/fake1: the port opened, but its notifications could not be installed."});
    EXPECT_FALSE(state.Connected);
    EXPECT_TRUE(port.isOpen());
    EXPECT_EQ(port.openCalls(), 1);
}

// Why the port failed, on the second line of the unchanged message.
struct FailureCase {
    // The system's text is passed through as it is, and the reason alone decides whether advice
    // follows it.
    const char* name;
    OpenFailure reason;
    const char* systemText;
    const char* secondLine;
};
class FailureReasons : public LinkFixture, public ::testing::WithParamInterface<FailureCase> {};
TEST_P(FailureReasons, SecondLineSaysWhyAndWhatToDo)
{
    port.failOpens = -1;
    port.failReason = GetParam().reason;
    port.failText = QString::fromLatin1(GetParam().systemText);
    link->openLink();
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, QStringLiteral("Communications Port Failed\n") + GetParam().secondLine);
    EXPECT_EQ(prompts.asked[0].caption, "PORT ERROR");
    EXPECT_EQ(prompts.asked[0].icon, PromptIcon::Error);
}
// Advice is added for a missing permission and for a busy port. The other two reasons show the
// device and the system's text alone.
INSTANTIATE_TEST_SUITE_P(
    Open, FailureReasons,
    ::testing::Values(
        FailureCase{"Permission", OpenFailure::NoPermission, "Permission denied",
                    "/dev/fake1: Permission denied - add your user to the dialout group "
                    "(sudo usermod -aG dialout $USER), then log out and in again."},
        FailureCase{"Busy", OpenFailure::Busy, "Device or resource busy",
                    "/dev/fake1: Device or resource busy - another program holds the port; close it, then press F2."},
        FailureCase{"Missing", OpenFailure::NoDevice, "No such file or directory",
                    "/dev/fake1: No such file or directory"},
        FailureCase{"Other", OpenFailure::Other, "Inappropriate ioctl for device",
                    "/dev/fake1: Inappropriate ioctl for device"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OpenLink, FailedFlushIsSilentButNotConnected)
{
    // The port opens here and only the flush fails. That is enough to count as not connected, but
    // no message is shown.
    port.failFlush = true;
    link->openLink();
    EXPECT_FALSE(state.Connected);
    EXPECT_TRUE(prompts.asked.empty());
    EXPECT_EQ(panel().ConnectedText, "Not Connected.");
}

TEST_F(OpenLink, ReopeningReplacesTriggersAndReleasesTheUpdatePort)
{
    link->openLink();
    // Kept to prove below that reopening installs new handles instead of adding to the old ones.
    const quint16 oldAck = state.AckTrigger;
    scalePort.setPortNumber(2);
    ASSERT_TRUE(scalePort.open());
    // Puts the second port in the state of a running update: open, with its timer trigger
    // installed. Opening the link has to close that port and clear its number and its trigger.
    state.ScaleTimerTrigger = scalePort.addTimerTrigger();
    const quint16 oldTimer = state.LinkTimerTrigger;
    link->openLink();
    EXPECT_TRUE(state.Connected);
    EXPECT_FALSE(scalePort.isOpen());
    EXPECT_EQ(scalePort.portNumber(), 0);
    EXPECT_EQ(state.ScaleTimerTrigger, 0);
    // The old triggers are gone from the port: an ACK is matched once, by the
    // new trigger, and the old timer trigger can no longer be armed.
    std::vector<quint16> matched;
    QObject::connect(&port, &SerialPort::trigger, [&](TriggerKind kind, quint16 handle, int) {
        if (kind == TriggerKind::Data)
            matched.push_back(handle);
    });
    // The ACK becomes a transfer event only while a transfer waits for it, so the state is set
    // before the byte is fed.
    setTransferState(TransferState::PcModeSent);
    port.feed("\x06");
    // A leftover trigger would match the same byte too and put a second handle in the list.
    EXPECT_EQ(matched, std::vector<quint16>{state.AckTrigger});
    EXPECT_NE(state.AckTrigger, oldAck);
    EXPECT_EQ(transferEvent(), TransferEvent::Acknowledged);
    // The port refuses a handle it no longer knows.
    EXPECT_FALSE(port.setTimerTrigger(oldTimer, 1, true));
    EXPECT_NE(state.LinkTimerTrigger, oldTimer);
}

TEST_F(OpenLink, FirstTickOpensAndReportsPortZeroOnce)
{
    env.settings.comNo = QStringLiteral("0");
    // The settings are not loaded yet, so this tick must not open anything or use up the one
    // automatic opening.
    tick();
    EXPECT_FALSE(state.PortSettingsLoaded);
    EXPECT_EQ(env.dialogs, 0) << "never before the port settings are loaded";
    state.PortSettingsLoaded = true;
    tick();
    EXPECT_EQ(env.dialogs, 1) << "the port dialog opens by itself";
    // With no callback set, the dialog leaves the port at 0. The message therefore comes once,
    // after the dialog and not before it.
    EXPECT_EQ(prompts.texts(), QStringList{"No Communications Port Selected"});
    EXPECT_EQ(prompts.asked[0].caption, "PORT ERROR");
    tick();
    EXPECT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(env.dialogs, 1);
}

TEST_F(OpenLink, FirstTickWithAGoodPortJustConnects)
{
    // The fixture's settings already name port 1, so the opening succeeds and the dialog is not
    // needed.
    state.PortSettingsLoaded = true;
    tick();
    EXPECT_TRUE(state.Connected);
    EXPECT_EQ(env.dialogs, 0);
    EXPECT_TRUE(prompts.asked.empty());
    EXPECT_EQ(pollState(), PollState::Waiting) << "the same tick starts polling";
}

TEST_F(OpenLink, PortChosenInTheDialogAfterAFailedFirstOpening)
{
    state.PortSettingsLoaded = true;
    env.settings.comNo = QStringLiteral("0");
    // The first opening fails on port 0, the dialog then picks port 2 and the link opens again
    // with it. The message is held back until the dialog has had its chance.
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
    // Goes through the port dialog and then opens the link, even when the settings were left as
    // they were.
    link->WeightDblClick();
    EXPECT_TRUE(state.Connected);
    EXPECT_EQ(env.dialogs, 1);
    // Starts the polling again after the reopening; the frame fed next is decoded by the tick
    // after it.
    tick();
    port.feed(withEot(frame("4.50")));
    tick();
    EXPECT_EQ(panel().Weight, "   4.50");
}

// The unplugged device comes back: the link reopens by itself, quietly.
TEST_F(OpenLink, DeviceComingBackReopensTheLinkWithoutADialog)
{
    connect(0);
    showFrame(frame("4.00"));
    port.unplug();
    ASSERT_FALSE(state.Connected);
    ASSERT_TRUE(port.watchRunning()) << "the port looks for the device";
    const int opensBefore = port.openCalls();
    // True means that a lost device is being looked for, not that it was found: the device is
    // still away here. A port that never opened gives false.
    EXPECT_TRUE(port.lookForReturn());
    EXPECT_EQ(port.openCalls(), opensBefore) << "not tried while the device is away";
    EXPECT_FALSE(state.Connected);

    port.plugIn();
    EXPECT_TRUE(port.lookForReturn());
    EXPECT_TRUE(state.Connected);
    EXPECT_FALSE(port.watchRunning()) << "the watch ends when the port is open again";
    EXPECT_EQ(env.dialogs, 0);
    EXPECT_TRUE(prompts.asked.empty());
    // The triggers went with the old opening, so a quiet reopening has to install them again, or
    // ACKs would go unnoticed.
    EXPECT_NE(state.AckTrigger, 0);
    tick();
    port.feed(withEot(frame("5.25")));
    tick();
    EXPECT_EQ(panel().Weight, "   5.25");
    EXPECT_TRUE(panel().ConnectedText.startsWith("Connected!"));
}

TEST_F(OpenLink, DemandPollingStartsAgainAtOnceWhenTheDeviceIsBack)
{
    // In mode 1 the link asks for each frame with a carriage return, so a request can be
    // outstanding when the device goes.
    connect(1);
    tick(); // a carriage return goes out, the link waits for the frame
    ASSERT_EQ(pollState(), PollState::Waiting);
    port.unplug();
    port.takeWritten();
    port.plugIn();
    port.lookForReturn();
    ASSERT_TRUE(state.Connected);
    // The frame awaited before the unplugging will not come. If Waiting survived the reopening,
    // this tick would go on waiting for it instead of asking again.
    tick();
    EXPECT_EQ(port.takeWritten(), "\r") << "the first tick asks for a frame";
}

TEST_F(OpenLink, DeviceBackButStillFailingIsRetriedSilently)
{
    connect(0);
    port.unplug();
    port.plugIn();
    // Two failures use up both attempts of one reopening, so the first look fails completely and
    // the second one succeeds.
    port.failOpens = 2; // udev has not yet given the node to dialout
    port.failReason = OpenFailure::NoPermission;
    port.lookForReturn();
    EXPECT_FALSE(state.Connected);
    EXPECT_TRUE(prompts.asked.empty()) << "no message for a quiet reopening";
    EXPECT_EQ(panel().ConnectedText, "Not Connected.");
    // A failed reopening must leave the watch running, or the device would not be tried again
    // without the user.
    EXPECT_TRUE(port.watchRunning());
    port.lookForReturn();
    EXPECT_TRUE(state.Connected);
    EXPECT_TRUE(prompts.asked.empty());
}

TEST_F(OpenLink, PortThatNeverOpenedIsNotRetried)
{
    port.failOpens = -1;
    link->openLink();
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_FALSE(port.watchRunning());
    // From here the port would open if it were tried, so the unchanged count shows that no attempt
    // was made.
    port.failOpens = 0;
    const int opens = port.openCalls();
    EXPECT_FALSE(port.lookForReturn());
    EXPECT_EQ(port.openCalls(), opens);
    EXPECT_FALSE(state.Connected);
}

TEST_F(OpenLink, ChoosingAnotherPortThatFailsEndsTheWait)
{
    connect(0);
    port.unplug();
    env.settings.comNo = QStringLiteral("2");
    env.onDialog = [](PortSettings& s) { s.comNo = QStringLiteral("2"); };
    // Choosing another port gives up the lost one. If the watch went on, it would be for a port
    // the user has turned away from.
    link->WeightDblClick(); // port 2 is not there either
    EXPECT_EQ(prompts.asked.size(), 1u);
    EXPECT_FALSE(port.watchRunning()) << "port 2 never opened: it is not waited for";
}

TEST_F(OpenLink, F2ForTheSameLostDeviceKeepsWaitingForIt)
{
    connect(0);
    port.unplug();
    // The settings still name the lost port, so the failed opening is reported but the watch goes
    // on. The later return connects without a second message.
    link->WeightDblClick();
    EXPECT_EQ(prompts.asked.size(), 1u) << "F2 still reports the failure";
    EXPECT_TRUE(port.watchRunning());
    port.plugIn();
    port.lookForReturn();
    EXPECT_TRUE(state.Connected);
    EXPECT_EQ(prompts.asked.size(), 1u);
}

// Moments when the returning device must not take the line.
class ReturnHeldBackTest : public LinkFixture, public ::testing::WithParamInterface<const char*> {};
TEST_P(ReturnHeldBackTest, DeviceBackDoesNotReopen)
{
    const std::string what = GetParam();
    connect(0);
    port.unplug();
    // The device is already back, so nothing but the condition set below can hold the reopening
    // off.
    port.plugIn();
    if (what == "update")
        env.update = true;
    if (what == "shutdown")
        env.shutting = true;
    if (what == "dialog") {
        // The device comes back while the user is in the port dialog.
        env.onDialog = [this](PortSettings&) {
            // Looks for the device while the dialog is still open. A reopening at this point would
            // take the line with the old settings, just before the dialog's own opening.
            port.lookForReturn();
            EXPECT_FALSE(state.Connected);
            EXPECT_EQ(port.openCalls(), 1);
        };
        link->WeightDblClick();
        // One opening from connect() and one after the dialog; a third would be the returning
        // device's.
        EXPECT_EQ(port.openCalls(), 2) << "only the dialog's own opening";
        EXPECT_TRUE(state.Connected);
        return;
    }
    port.lookForReturn();
    EXPECT_FALSE(state.Connected);
    // The one opening is that of connect(), so the port was not even tried.
    EXPECT_EQ(port.openCalls(), 1);
}
INSTANTIATE_TEST_SUITE_P(While, ReturnHeldBackTest, ::testing::Values("update", "shutdown", "dialog"),
                         [](const auto& info) { return std::string(info.param); });

// The tag has a meaning only with the Keypad action; the other cases put 0 there and it is not
// compared.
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
// A digit's tag is 2000 plus the digit, and the decimal point is 2010. The comma counts as the
// point only on the numeric keypad, where some layouts have it in place of the period; on the main
// keys it does nothing. The left arrow deletes like Backspace.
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
