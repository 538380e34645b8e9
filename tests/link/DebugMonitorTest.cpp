// The fieldbus debug monitor over the scripted port: ENQ out, reply lines
// collected by the receive handler, shown trimmed, "<<No Response>>" on
// silence, and the stops from outside.
#include "link/DebugMonitor.h"
#include "LinkFixture.h"

namespace {

using namespace linktest;

// The running flag and the caption live in the view, not in the monitor, so a test can change them
// behind the monitor's back, as the editor does. The starting texts differ from what a running
// monitor shows, so a missing update is noticed.
struct RecordingDebugView : DebugMonitorView {
    bool debugFlag() const override { return flag; }
    void setDebugFlag(bool running) override { flag = running; }
    QString debugCaption() const override { return caption; }
    void setDebugCaption(const QString& c) override { caption = c; }
    void setDebugLine(const QString& l) override
    {
        line = l;
        lines << l;
    }
    bool flag = false;
    QString caption = QStringLiteral("START DEBUG");
    QString line = QStringLiteral("(untouched)");
    QStringList lines;
};

class DebugMonitorTest : public LinkFixture {
protected:
    DebugMonitorTest()
        : monitor(*link, debugTimer, waiter, view)
    {
    }
    void SetUp() override { connect(); }
    void start()
    {
        // The same click also stops a running monitor, so call start() only while it is stopped. A
        // failed ASSERT here leaves start() alone; the test that called it goes on.
        monitor.DebugAnyBusClick();
        ASSERT_TRUE(debugTimer.enabled());
    }
    // Calls the timer's handler directly. No real time passes, so tests count waits in passes, not
    // in milliseconds.
    void pass() { monitor.DebugTimerTimer(); }
    // One poll: the pass that sends ENQ, then the reply, then the pass that takes it.
    void poll(const QByteArray& reply)
    {
        // Must send, so the monitor has to be in SendPoll when poll() is called. With a reply
        // still awaited, this pass would count as a wait and nothing would be written.
        pass();
        ASSERT_EQ(port.takeWritten(), QByteArray(1, kEnq));
        port.feed(reply);
        // The reply must hold a carriage return. Without one the state stays Waiting and this
        // check fails before the second pass.
        ASSERT_EQ(monitor.replyState(), DebugReplyState::LineArrived);
        pass();
    }
    bool linkTimerArmed() const { return port.isTimerArmed(state.LinkTimerTrigger); }

    // Declared before the monitor, which is given a reference to it: members are built in this
    // order and destroyed in reverse, so the view outlives the monitor.
    RecordingDebugView view;
    DebugMonitor monitor;
};

TEST_F(DebugMonitorTest, StartShowsStopAndPollsWithEnqAfterFlushingTheLine)
{
    view.line = QStringLiteral("old line");
    // With the editor open, display frames wait unread in the port.
    env.editor = true;
    port.feed(withEot(frame("12.34")));
    // Guards the flush check below, which would pass without any flush if no bytes were waiting.
    ASSERT_GT(port.inBuffUsed(), 0);
    start();
    EXPECT_EQ(view.caption, "STOP DEBUG");
    EXPECT_EQ(view.line, "");
    EXPECT_TRUE(view.flag);
    EXPECT_EQ(debugTimer.interval(), 100);

    pass();
    EXPECT_EQ(port.takeWritten(), "\x05");
    EXPECT_EQ(port.inBuffUsed(), 0) << "the line is flushed before the first poll";
    EXPECT_TRUE(linkTimerArmed());
    EXPECT_EQ(monitor.replyState(), DebugReplyState::Waiting);
    EXPECT_TRUE(debugTimer.enabled());
    EXPECT_EQ(debugTimer.interval(), 100);
}

TEST_F(DebugMonitorTest, FirstReplyIsDroppedAndLaterOnesShowTrimmed)
{
    start();
    poll("FIRST REPLY\r\n");
    // Empty because starting cleared the line; the dropped reply leaves no trace in the view or in
    // the accumulator, so it cannot run into the next one.
    EXPECT_EQ(view.line, "");
    EXPECT_EQ(monitor.replyState(), DebugReplyState::SendPoll);
    EXPECT_TRUE(state.RxAccumulator.isEmpty());

    poll("  NODE 001 ONLINE  \r\n");
    EXPECT_EQ(view.line, "NODE 001 ONLINE");
    // Blanks and control characters are trimmed together: STX and the tab go in front, ETX and the
    // carriage return behind.
    poll("\x02\tNODE 001 OFFLINE\x03\r");
    EXPECT_EQ(view.line, "NODE 001 OFFLINE");
    EXPECT_EQ(view.caption, "STOP DEBUG");
    EXPECT_TRUE(debugTimer.enabled());
}

TEST_F(DebugMonitorTest, ReplySplitAcrossReadsIsShownWholeOnceItsCarriageReturnArrives)
{
    start();
    poll("FIRST\r\n");
    pass();
    port.takeWritten();
    port.feed("NODE 0");
    EXPECT_EQ(monitor.replyState(), DebugReplyState::Waiting);
    // A pass between two pieces must neither show "NODE 0" nor discard it; it just uses up one
    // pass of the wait.
    pass();
    port.feed("01 ON");
    pass();
    EXPECT_EQ(view.line, "");
    port.feed("LINE\r\n");
    pass();
    EXPECT_EQ(view.line, "NODE 001 ONLINE");
}

TEST_F(DebugMonitorTest, ControlCharactersInsideAReplyShowByName)
{
    start();
    poll("FIRST\r\n");
    // The length is given because the NUL would otherwise end the text: 7 bytes up to the first
    // line feed, 11 for SECOND LINE and 2 for its ending make 20. The literal is split before B
    // and C because both are hex digits and would be read as part of the escape. Both lines arrive
    // in one read, so they form one reply: its inner CR LF is named, the last one trimmed.
    poll(QByteArray("A\x1b" "B\x00" "C\r\nSECOND LINE\r\n", 20));
    EXPECT_EQ(view.line, QStringLiteral("A<ESC>B<NUL>C<CR><LF>SECOND LINE"));
}

TEST_F(DebugMonitorTest, LinkTimeoutShowsNoResponseAndStopsTheMonitor)
{
    start();
    pass();
    // Fires the trigger by hand, so the time-out comes on the first wait, long before the pass
    // count runs out.
    ASSERT_TRUE(port.fireTimer(state.LinkTimerTrigger));
    EXPECT_EQ(monitor.replyState(), DebugReplyState::NoReply);
    EXPECT_EQ(pollState(), PollState::Restart) << "the time-out is the monitor's, not the front panel's";
    pass();
    EXPECT_EQ(view.line, "<<No Response>>");
    EXPECT_EQ(view.caption, "START DEBUG");
    EXPECT_FALSE(view.flag);
    EXPECT_FALSE(debugTimer.enabled()) << "a stopped monitor lets the transfer have the link's replies";
    // Throws away the ENQ of the first pass, so the check below sees only what a late timer pass
    // would write after the stop.
    port.takeWritten();
    pass();
    EXPECT_TRUE(port.written().isEmpty());
}

TEST_F(DebugMonitorTest, BytesWithoutCarriageReturnRunOutAfterTwentyPasses)
{
    start();
    pass();
    port.feed("NO END OF LINE");
    // Nineteen waiting passes leave the monitor running and the one after the loop is the
    // twentieth. The bytes received do not restart the count.
    for (int i = 1; i < 20; ++i) {
        pass();
        ASSERT_EQ(view.caption, "STOP DEBUG") << "stopped after " << i << " passes";
    }
    pass();
    EXPECT_EQ(view.line, "<<No Response>>");
    EXPECT_EQ(view.caption, "START DEBUG");
    EXPECT_FALSE(debugTimer.enabled());
}

TEST_F(DebugMonitorTest, ClosedLinkSendsNothingAndRunsOut)
{
    port.close();
    start();
    // One pass that would have sent ENQ, then the twenty passes of the wait.
    for (int i = 0; i < 21; ++i)
        pass();
    EXPECT_TRUE(port.written().isEmpty());
    EXPECT_EQ(view.line, "<<No Response>>");
}

TEST_F(DebugMonitorTest, WaitLeftOverFromThePausedPollDoesNotShortenTheFirstWait)
{
    // The count is in the state shared with the link. If the monitor went on from 15, the fifth
    // waiting pass would reach 20 and stop it.
    state.WaitTicks = 15;
    start();
    pass();
    // Nineteen waiting passes after the sending one, one short of the limit, so the monitor must
    // still be running.
    for (int i = 1; i < 20; ++i)
        pass();
    EXPECT_EQ(view.caption, "STOP DEBUG");
}

TEST_F(DebugMonitorTest, StopWhileWaitingKeepsTheLineAndGivesUpThePoll)
{
    start();
    poll("FIRST\r\n");
    poll("NODE 001 ONLINE\r\n");
    pass(); // the next ENQ is out, its reply awaited
    monitor.DebugAnyBusClick();
    EXPECT_EQ(view.caption, "START DEBUG");
    EXPECT_FALSE(view.flag);
    EXPECT_FALSE(debugTimer.enabled());
    // A stop by the user leaves the last reply on show, unlike a time-out, which replaces it with
    // the no-response text.
    EXPECT_EQ(view.line, "NODE 001 ONLINE");
    // The abandoned poll's time-out must not reach the front panel or a transfer.
    EXPECT_FALSE(linkTimerArmed());
    setTransferState(TransferState::PcModeSent);
    port.fireTimers();
    EXPECT_EQ(transferState(), TransferState::PcModeSent);
}

TEST_F(DebugMonitorTest, LinkRepliesOfATransferAreIgnoredWhileItRuns)
{
    start();
    pass();
    setTransferState(TransferState::PcModeSent);
    // An ACK, which in this transfer state would count as Acknowledged if the monitor were not
    // running.
    port.feed(QByteArray(1, 0x06));
    EXPECT_EQ(transferEvent(), TransferEvent::None);
    EXPECT_TRUE(hooks.lines.isEmpty());
}

TEST_F(DebugMonitorTest, TransferStopsARunningMonitorAndPausesHalfASecond)
{
    start();
    pass();
    bool stoppedBeforeTheWait = false;
    waiter.total = 0; // opening the link waited too
    // Runs inside the wait, so it sees whether the timer and the caption were already off when the
    // pause began. Stopping after the pause would let another poll go out during it.
    waiter.onWait = [&](int) { stoppedBeforeTheWait = !debugTimer.enabled() && view.caption == "START DEBUG"; };
    EXPECT_TRUE(monitor.stopForTransfer());
    EXPECT_TRUE(stoppedBeforeTheWait);
    // Ten ticks of 50 ms make the half second.
    EXPECT_EQ(waiter.total, 10);
    EXPECT_FALSE(view.flag);
    EXPECT_FALSE(linkTimerArmed());

    EXPECT_FALSE(monitor.stopForTransfer());
    EXPECT_EQ(waiter.total, 10) << "no pause when nothing ran";
}

TEST_F(DebugMonitorTest, FlagResetFromTheEditorStopsTheTimerAtTheNextPass)
{
    start();
    pass();
    // The editor's show or close resets its debug state.
    view.flag = false;
    view.caption = QStringLiteral("START DEBUG");
    pass();
    EXPECT_FALSE(debugTimer.enabled());
    EXPECT_EQ(monitor.replyState(), DebugReplyState::Idle);
    // A transfer started before that pass still gets the link back.
    start();
    // The flag is off but the timer still runs, because no pass has noticed yet. stopForTransfer()
    // therefore reports that nothing ran, and skips the pause, but still has to switch the timer
    // off.
    view.flag = false;
    view.caption = QStringLiteral("START DEBUG");
    EXPECT_FALSE(monitor.stopForTransfer());
    EXPECT_FALSE(debugTimer.enabled());
}

TEST_F(DebugMonitorTest, OverlongReplyIsCutAndDoesNotGrowTheBuffer)
{
    start();
    poll("FIRST\r\n");
    pass();
    // With the END piece 1304 bytes arrive, well over the 1023 that may be kept, and no carriage
    // return comes until the last of them.
    port.feed(QByteArray(700, 'x'));
    port.feed(QByteArray(600, 'y'));
    EXPECT_LE(state.RxAccumulator.size(), 1023);
    port.feed("END\r");
    pass();
    EXPECT_LE(view.line.size(), 1023);
    // The newest bytes survive the cut. Refusing bytes once the buffer was full would lose END and
    // its carriage return, and the reply would never be complete.
    EXPECT_TRUE(view.line.endsWith(QStringLiteral("yyyEND"))) << view.line.right(20).toStdString();
}

// The name becomes part of the test's name, so it may hold only letters, digits and underscores,
// and must be unique in the list.
struct ReplyCase {
    const char* name;
    QByteArray reply;
    const char* shown;
};
class DebugReplyTextTest : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(DebugReplyTextTest, TrimsTheEndsAndNamesControlCharacters)
{
    EXPECT_EQ(debugReplyText(GetParam().reply), QString::fromUtf8(GetParam().shown));
}

// Only the ends are trimmed: the two blanks inside "A  B" stay, and a reply of nothing but control
// characters becomes empty instead of a row of names. In the last case the single byte B0 becomes
// the degree sign, which is C2 B0 in the expected UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Replies, DebugReplyTextTest,
    ::testing::Values(ReplyCase{"Plain", "NODE 1 OK\r", "NODE 1 OK"},
                      ReplyCase{"BlanksAndCrLf", "   A  B   \r\n", "A  B"},
                      ReplyCase{"ControlsAtTheEnds", "\x02\x06 X \x04\x7f\r", "X"},
                      ReplyCase{"OnlyControls", "\r\n\x05", ""},
                      ReplyCase{"Inside", "A\tB\x7f" "C", "A<HT>B<DEL>C"},
                      ReplyCase{"TwoLines", "ONE\r\nTWO\r\n", "ONE<CR><LF>TWO"},
                      ReplyCase{"SingleByteText", "25\xb0" "C\r", "25\xc2\xb0" "C"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
