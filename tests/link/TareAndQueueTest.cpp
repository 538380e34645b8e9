// The tare keypad's rules and the command queue, through the key handlers.
#include "LinkFixture.h"
#include "link/TareKeypad.h"
#include "platform/ProgramFolder.h"

#include <QFile>
#include <functional>

namespace linktest {
namespace {

constexpr int kPoint = kKeypadPoint;
// Digit tags follow each other without gaps, so digit(7) is kKeypadDigit0 + 7.
constexpr int digit(int d) { return kKeypadDigit0 + d; }

// weightDecimals is the number of decimals the displayed weight has, and it limits those of the
// entry. With 2, the keys 1 2 . 5 0 7 give "12.50" and one beep for the 7.
struct TareCase {
    const char* name;
    int weightDecimals;
    std::vector<int> keys;
    QString text;
    int beeps;
};

class TareKeypadCases : public ::testing::TestWithParam<TareCase> {};

// pressTareKey returns false for a key it refuses and leaves the text as it was, so the number of
// false results is the number of beeps a user would hear.
TEST_P(TareKeypadCases, TypesAndRefuses)
{
    const TareCase& c = GetParam();
    TareEntry tare;
    int beeps = 0;
    for (int k : c.keys)
        if (!pressTareKey(tare, k, c.weightDecimals, false))
            ++beeps;
    EXPECT_EQ(tare.text, c.text);
    EXPECT_EQ(beeps, c.beeps);
}

// The limits interact: seven digits fit without a point, but a point is refused once five
// characters are there, even when decimals are allowed. A point typed first gets a leading zero,
// and a tag that is neither digit nor point is refused like any other wrong key.
INSTANTIATE_TEST_SUITE_P(
    Keys, TareKeypadCases,
    ::testing::Values(
        TareCase{"TwoDecimalsStopsAtTwo", 2, {digit(1), digit(2), kPoint, digit(5), digit(0), digit(7)}, "12.50", 1},
        TareCase{"NoDecimalsRefusesPoint", 0, {digit(3), kPoint}, "3", 1},
        TareCase{"SevenDigitsThenBeep", 0, {digit(1), digit(2), digit(3), digit(4), digit(5), digit(6), digit(7), digit(8)},
                 "1234567", 1},
        TareCase{"PointFirstGivesZeroPoint", 1, {kPoint}, "0.", 0},
        TareCase{"SecondPointRefused", 3, {digit(1), kPoint, kPoint}, "1.", 1},
        TareCase{"PointAfterFiveCharsRefused", 2, {digit(1), digit(2), digit(3), digit(4), digit(5), kPoint}, "12345",
                 1},
        TareCase{"UnknownTagRefused", 2, {1999, 2011}, "", 2}),
    [](const auto& info) { return std::string(info.param.name); });

// The last argument tells that the display is blank; no entry may start then. A submitted entry is
// refused further keys as well, so its text stays what Enter queued.
TEST(TareKeypad, BlankDisplayOrSubmittedEntryOnlyBeeps)
{
    TareEntry tare;
    EXPECT_FALSE(pressTareKey(tare, digit(1), 2, true));
    EXPECT_FALSE(tare.visible());
    tare = {QStringLiteral("12"), TareState::Submitted};
    EXPECT_FALSE(pressTareKey(tare, digit(3), 2, false));
    EXPECT_EQ(tare.text, "12");
}

// Removing the last character ends the entry and hides it, rather than leaving an empty one open.
TEST(TareKeypad, BackspaceRemovesThenCancels)
{
    TareEntry tare{QStringLiteral("12"), TareState::Typing};
    backspaceTare(tare);
    EXPECT_EQ(tare.text, "1");
    backspaceTare(tare);
    EXPECT_FALSE(tare.visible());
    // A new entry starts empty after a cancelled one.
    ASSERT_TRUE(pressTareKey(tare, digit(4), 0, false));
    EXPECT_EQ(tare.text, "4");
}

using CommandQueueTest = LinkFixture;

// There is one slot for a command key, so the units key replaces the zero key and only "U" is
// sent. Nothing leaves at the key press itself; the write happens when a frame is decoded.
TEST_F(CommandQueueTest, LastCommandKeyWinsAndLeavesAfterTheNextFrame)
{
    connect();
    link->CommandClick(kZeroTag);
    link->CommandClick(kUnitsTag);
    EXPECT_EQ(port.written(), "") << "commands wait for a frame";
    showFrame(frame("1.00"));
    EXPECT_EQ(port.takeWritten(), "U");
    EXPECT_TRUE(panel().CommandSentVisible);
}

// Tare text and command key wait in separate fields, so the net key does not overwrite "T25\\r".
// Each frame lets one of them go, the tare first, and "G" follows with the second frame. The tare
// does not raise the "command sent" label.
TEST_F(CommandQueueTest, EnterQueuesTareAndALaterCommandGoesOneFrameLater)
{
    connect();
    showFrame(frame("1.00"));
    link->TareNumberClick(digit(2));
    link->TareNumberClick(digit(5));
    link->ButtonEnterClick();
    EXPECT_EQ(state.PendingCommandText, "T25\r");
    EXPECT_TRUE(panel().TareWt.visible());
    EXPECT_FALSE(panel().TareWt.enabled());

    link->CommandClick(kNetTag);
    EXPECT_FALSE(panel().TareWt.visible()) << "a command key hides the submitted entry";
    tick(); // request
    showFrame(frame("1.00"));
    EXPECT_EQ(port.takeWritten(), "T25\r");
    EXPECT_FALSE(panel().CommandSentVisible);
    showFrame(frame("1.00"));
    EXPECT_EQ(port.takeWritten(), "G");
}

TEST_F(CommandQueueTest, SubmittedTareDisappearsWithTheNextFrame)
{
    connect();
    showFrame(frame("1.00"));
    link->TareNumberClick(digit(7));
    link->ButtonEnterClick();
    showFrame(frame("1.00"));
    EXPECT_FALSE(panel().TareWt.visible());
    EXPECT_EQ(port.takeWritten(), "T7\r");
}

// The frame that sends the command is not counted. The ten frames after it keep the label, and the
// eleventh hides it.
TEST_F(CommandQueueTest, CommandSentGoesOnTheEleventhFrame)
{
    connect();
    link->CommandClick(kAutoTareTag);
    showFrame(frame("1.00"));
    ASSERT_EQ(port.takeWritten(), "A");
    for (int i = 1; i <= 10; ++i) {
        showFrame(frame("1.00"));
        ASSERT_TRUE(panel().CommandSentVisible) << "frame " << i;
    }
    showFrame(frame("1.00"));
    EXPECT_FALSE(panel().CommandSentVisible);
}

// The count runs on across commands: five frames before the second command and five after it make
// ten with the label still shown, and the next frame is the eleventh.
TEST_F(CommandQueueTest, SecondCommandDoesNotRestartTheCommandSentCount)
{
    connect();
    link->CommandClick(kZeroTag);
    showFrame(frame("1.00"));
    ASSERT_EQ(port.takeWritten(), "Z");
    for (int i = 1; i <= 5; ++i)
        showFrame(frame("1.00"));
    link->CommandClick(kUnitsTag);
    showFrame(frame("1.00"));
    ASSERT_EQ(port.takeWritten(), "U");
    // Five frames were counted before the second command; its own frame is not.
    for (int i = 1; i <= 5; ++i) {
        showFrame(frame("1.00"));
        ASSERT_TRUE(panel().CommandSentVisible) << "frame " << i << " after the second command";
    }
    showFrame(frame("1.00"));
    EXPECT_FALSE(panel().CommandSentVisible);
}

// A command the port will not take stays queued, is not reported as sent, and
// the display says "ERROR" until a frame lets it go.
struct FailedWriteCase {
    const char* name;
    std::function<void(IndicatorLink&)> give;
    QByteArray sent;
    bool commandSentShown;
};
void PrintTo(const FailedWriteCase& c, std::ostream* os) { *os << c.name; }

class FailedWriteCases : public LinkFixture, public ::testing::WithParamInterface<FailedWriteCase> {};

// The command must survive two refused writes and then leave exactly once. The weight comes back
// with the same frame that lets the command go, so "ERROR" never needs clearing by hand. Polling
// must continue meanwhile, since without further frames the command would have no chance to leave.
TEST_P(FailedWriteCases, StaysQueuedAndShowsError)
{
    const FailedWriteCase& c = GetParam();
    connect();
    showFrame(frame("1.00"));
    c.give(*link);
    port.failWrites = true;
    // The request tick puts the poll state at Waiting before the frame arrives, so the Request
    // state checked below is reached by decoding that frame.
    tick(); // request
    showFrame(frame("2.00"));
    EXPECT_EQ(panel().Weight, "ERROR");
    EXPECT_FALSE(panel().CommandSentVisible) << "nothing was sent";
    EXPECT_EQ(pollState(), PollState::Request) << "polling goes on";
    EXPECT_EQ(port.written(), "");

    showFrame(frame("3.00"));
    EXPECT_EQ(panel().Weight, "ERROR") << "still not written";

    port.failWrites = false;
    showFrame(frame("4.00"));
    EXPECT_EQ(port.takeWritten(), c.sent);
    EXPECT_EQ(panel().Weight, "   4.00");
    EXPECT_EQ(panel().CommandSentVisible, c.commandSentShown);
    showFrame(frame("5.00"));
    EXPECT_EQ(port.takeWritten(), "") << "sent once";
}

INSTANTIATE_TEST_SUITE_P(
    Queue, FailedWriteCases,
    ::testing::Values(FailedWriteCase{"CommandKey", [](IndicatorLink& l) { l.CommandClick(kNetTag); }, "G", true},
                      FailedWriteCase{"TareText",
                                      [](IndicatorLink& l) {
                                          l.TareNumberClick(digit(2));
                                          l.TareNumberClick(digit(5));
                                          l.ButtonEnterClick();
                                      },
                                      "T25\r", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Frames whose write fails count like frames that send nothing: ten keep the label of the earlier
// "Z", the eleventh hides it. The refused 'U' is still queued at the end.
TEST_F(CommandQueueTest, FailedWriteLetsAShownCommandSentRunOut)
{
    connect();
    link->CommandClick(kZeroTag);
    showFrame(frame("1.00"));
    ASSERT_EQ(port.takeWritten(), "Z");
    link->CommandClick(kUnitsTag);
    port.failWrites = true;
    // The label belongs to the command that did leave; frames that send nothing count it down.
    for (int i = 1; i <= 10; ++i) {
        showFrame(frame("1.00"));
        ASSERT_TRUE(panel().CommandSentVisible) << "frame " << i;
    }
    showFrame(frame("1.00"));
    EXPECT_FALSE(panel().CommandSentVisible);
    EXPECT_EQ(state.PendingCommand, 'U');
}

// These two keys bypass the queue and write without waiting for a frame. In the expected literal
// the hex escape ends before M, because M is not a hex digit, so it holds two bytes.
TEST_F(CommandQueueTest, EnterWithoutEntrySendsBelAtOnceAndMenuSendsM)
{
    connect();
    link->ButtonEnterClick();
    link->ButtonMenuClick();
    EXPECT_EQ(port.takeWritten(), QByteArray("\x07M"));
}

// An empty marker file is enough, since only its existence matters. It is looked up at each key
// press: once it is removed, the same key queues "P" without a new connection. The refused press
// must leave nothing queued, which the first frame checks.
TEST_F(CommandQueueTest, PrintIsRefusedWhenNoPrintMarkerExists)
{
    connect();
    QFile marker(programFile(QStringLiteral("NoPrint.cmd")));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    link->CommandClick(kPrintTag);
    // Removed before the checks, so that a failing one cannot leave the marker behind to refuse
    // Print in later tests.
    marker.remove();
    EXPECT_EQ(view.beeps, 1);
    showFrame(frame("1.00"));
    EXPECT_EQ(port.takeWritten(), "");

    link->CommandClick(kPrintTag);
    showFrame(frame("1.00"));
    EXPECT_EQ(port.takeWritten(), "P");
}

TEST_F(CommandQueueTest, KeypadOnlyBeepsWhileDisplayIsBlank)
{
    connect();
    setPollState(PollState::TimedOut);
    // Five time-outs already counted make the single tick below the sixth, without running through
    // the silence.
    state.TimeoutCount = 5;
    tick(); // a sixth time-out blanks the display
    ASSERT_EQ(panel().Weight, "------");
    link->TareNumberClick(digit(1));
    EXPECT_EQ(view.beeps, 1);
    EXPECT_FALSE(panel().TareWt.visible());
}

// Port number "0" stands for no port, so the key cannot reach an indicator and brings up the
// settings dialog once. The link is still not connected afterwards, yet the command stays in its
// slot for a later connection.
TEST_F(CommandQueueTest, CommandWithoutLinkOpensPortSettingsAndStaysQueued)
{
    env.settings.comNo = QStringLiteral("0");
    link->CommandClick(kUnitsTag);
    EXPECT_EQ(env.dialogs, 1);
    EXPECT_FALSE(state.Connected);
    EXPECT_EQ(state.PendingCommand, 'U');
    EXPECT_EQ(pollTimer.interval(), 100) << "polling resumes after the dialog";
}

} // namespace
} // namespace linktest
