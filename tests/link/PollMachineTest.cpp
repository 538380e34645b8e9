// The PollTimer tick: requests, waiting, decoding and time-outs, in both modes.
#include "LinkFixture.h"

namespace linktest {
namespace {

using PollMachine = LinkFixture;

// A request tick writes one carriage return and moves to Waiting; further ticks write nothing
// until a frame has come. The tick that decodes the frame writes nothing either, so the next
// request leaves one tick after the decoding.
TEST_F(PollMachine, DemandSendsOneCarriageReturnPerRequest)
{
    connect(1);
    tick(); // restart: request
    EXPECT_EQ(port.takeWritten(), "\r");
    EXPECT_EQ(pollState(), PollState::Waiting);
    tick();
    tick();
    EXPECT_EQ(port.takeWritten(), "") << "no second request while waiting";
    port.feed(withEot(frame("5.0")));
    tick(); // decode
    EXPECT_EQ(panel().Weight, "    5.0");
    EXPECT_EQ(transferEvent(), TransferEvent::None) << "DEMAND leaves TransferEvent alone";
    EXPECT_EQ(port.takeWritten(), "");
    tick(); // next request
    EXPECT_EQ(port.takeWritten(), "\r");
}

// The tick comes before the feed, so the frame fed in one pass is decoded in the next. The weight
// checked at the end therefore comes from an earlier frame with the same text.
TEST_F(PollMachine, ContinuousSendsNothingWhileFramesArrive)
{
    connect(0);
    for (int i = 0; i < 30; ++i) {
        tick();
        port.feed(withEot(frame("1.0")));
    }
    EXPECT_EQ(port.written(), "");
    EXPECT_EQ(panel().Weight, "    1.0");
}

// Silence: time-outs from the timer notification, more than 5 in a row.
struct SilenceCase {
    const char* name;
    bool hold;
    bool tareOpen;
    bool blanks;
    bool pokes;
};
class SilenceCases : public LinkFixture, public ::testing::WithParamInterface<SilenceCase> {};

// Passes alternate between a request and a time-out, so twelve passes give six time-outs, one more
// than the display tolerates. A held weight stays on the display but '?' still goes out; an open
// tare entry prevents both.
TEST_P(SilenceCases, BlanksAndSendsQuestionMark)
{
    const SilenceCase& c = GetParam();
    connect(0);
    showFrame(frame("7.00", c.hold ? '_' : ' '));
    if (c.tareOpen)
        link->TareNumberClick(2001);
    // Drops what was written while setting up, so that a '?' found later can only come from the
    // silent passes.
    port.takeWritten();
    for (int i = 0; i < 12; ++i) {
        tick();            // request (arms the timer) or time-out
        port.fireTimers(); // silence: the timer runs out
    }
    EXPECT_EQ(panel().Weight == "------", c.blanks);
    EXPECT_EQ(port.written().contains('?'), c.pokes);
}

INSTANTIATE_TEST_SUITE_P(Silence, SilenceCases,
                         ::testing::Values(SilenceCase{"Plain", false, false, true, true},
                                           SilenceCase{"Held", true, false, false, true},
                                           SilenceCase{"TareEntry", false, true, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Setting TimedOut by hand skips the request ticks, so each tick counts one time-out. The sixth
// blanks the display, sends '?' and sets the count back to 0.
TEST_F(PollMachine, SixthTimeoutBlanksNotTheFifth)
{
    connect(0);
    showFrame(frame("7.00"));
    port.takeWritten();
    for (int i = 0; i < 5; ++i) {
        setPollState(PollState::TimedOut);
        tick();
    }
    EXPECT_EQ(panel().Weight, "   7.00");
    setPollState(PollState::TimedOut);
    tick();
    EXPECT_EQ(panel().Weight, "------");
    EXPECT_EQ(port.takeWritten(), "?");
    EXPECT_EQ(state.TimeoutCount, 0);
}

// The timer notification never fires here. The waiting ticks alone are counted, and the 20th
// blanks the display at once, without five earlier time-outs.
TEST_F(PollMachine, TwentyTicksWaitingCountAsSilence)
{
    connect(0);
    tick(); // request
    for (int i = 0; i < 19; ++i)
        tick();
    EXPECT_EQ(port.written(), "");
    tick(); // the 20th waiting tick
    EXPECT_EQ(port.takeWritten(), "?");
    EXPECT_EQ(panel().Weight, "------");
    EXPECT_EQ(pollState(), PollState::Request);
}

TEST_F(PollMachine, NotConnectedDoesNotPoll)
{
    state.AutoConnectPending = false;
    tick();
    EXPECT_EQ(pollState(), PollState::Restart);
    EXPECT_TRUE(pollTimer.enabled()) << "the tick re-enables its timer";
}

// Both flags stop the poll timer, but only the shutdown part checks that an armed notification is
// cancelled too. The tick in between is called by hand, because the timer was stopped by the
// update.
TEST_F(PollMachine, UpdateOrShutdownStopsTheTimer)
{
    connect(0);
    pollTimer.start();
    env.update = true;
    tick();
    EXPECT_FALSE(pollTimer.enabled());
    env.update = false;
    tick(); // arms the timer notification
    ASSERT_TRUE(port.isTimerArmed(state.LinkTimerTrigger));
    env.shutting = true;
    tick();
    EXPECT_FALSE(pollTimer.enabled());
    EXPECT_FALSE(port.isTimerArmed(state.LinkTimerTrigger));
}

// A step needs both its event and its request: Acknowledged alone begins nothing until
// TransferRequest is set. The clock is refreshed on each of the three calls, also on the first,
// which runs no step.
TEST_F(PollMachine, ParameterTimerRunsTheTransferStepsAndTheClock)
{
    setTransferEvent(TransferEvent::Acknowledged);
    link->ParameterTimerTimer();
    EXPECT_EQ(hooks.begun, 0) << "no transfer requested";
    state.TransferRequest = 'u';
    link->ParameterTimerTimer();
    EXPECT_EQ(hooks.begun, 1);
    setTransferEvent(TransferEvent::Ready);
    setTransferState(TransferState::DownloadRequested);
    link->ParameterTimerTimer();
    EXPECT_EQ(hooks.downloads, 1);
    EXPECT_EQ(env.clockShown, 3);
    EXPECT_TRUE(parameterTimer.enabled());
}

} // namespace
} // namespace linktest
