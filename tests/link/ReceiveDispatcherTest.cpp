// The receive handler: display path, drain, hand-overs and the timer.
#include "LinkFixture.h"
#include "link/DebugMonitor.h"

namespace linktest {
namespace {

using ReceiveDispatcher = LinkFixture;

TEST_F(ReceiveDispatcher, FrameIsTakenAndShownOnTheNextTick)
{
    connect();
    port.feed(withEot(frame("12.34", '_', "LB", "NT")));
    EXPECT_EQ(pollState(), PollState::FrameReady);
    EXPECT_TRUE(pollTimer.enabled());
    EXPECT_TRUE(state.RxAccumulator.isEmpty());
    tick();
    EXPECT_EQ(panel().Weight, "  12.34");
    EXPECT_EQ(panel().ConnectedText, "Connected!  -");
    EXPECT_TRUE(panel().lbUnitsArrow);
    EXPECT_TRUE(panel().NetArrow);
    EXPECT_TRUE(state.HoldDisplay);
    EXPECT_EQ(state.WeightDecimals, 2);
    EXPECT_EQ(pollState(), PollState::Request);
    EXPECT_EQ(transferEvent(), TransferEvent::Ended);
}

TEST_F(ReceiveDispatcher, OnlyTheLastFrameOfAReadCounts)
{
    connect();
    port.feed(withEot(frame("1.00")) + withEot(frame("2.00")));
    EXPECT_EQ(state.FrameText, frame("2.00"));
}

TEST_F(ReceiveDispatcher, LastSeventeenCharactersBeforeEotFormTheFrame)
{
    connect();
    port.feed(withEot("abc" + frame("3.00")));
    EXPECT_EQ(state.FrameText, frame("3.00"));
}

TEST_F(ReceiveDispatcher, ShortFrameIsDropped)
{
    connect();
    setPollState(PollState::Waiting);
    port.feed(withEot("  1.00 LB"));
    EXPECT_EQ(pollState(), PollState::Waiting);
    EXPECT_TRUE(state.RxAccumulator.isEmpty());
}

TEST_F(ReceiveDispatcher, FrameSplitAcrossReadsIsReassembled)
{
    connect();
    const QByteArray f1 = withEot(frame("1.00"));
    const QByteArray f2 = withEot(frame("2.00"));
    port.feed(f1.left(5));
    EXPECT_NE(pollState(), PollState::FrameReady);
    port.feed(f1.mid(5) + f2.left(9)); // the end of one frame and the start of the next
    EXPECT_EQ(state.FrameText, frame("1.00"));
    port.feed(f2.mid(9));
    EXPECT_EQ(state.FrameText, frame("2.00"));
}

// Each complete frame leaves the dispatcher with the time it came, also the
// ones the display skips because a newer frame came before its tick.
struct Received {
    QByteArray frame;
    qint64 ms;
    bool operator==(const Received&) const = default;
};
void PrintTo(const Received& r, std::ostream* os) { *os << r.frame.toStdString() << " @" << r.ms; }

class ReceivedFrames : public LinkFixture {
protected:
    void SetUp() override
    {
        link->setClock([this] { return now; });
        QObject::connect(link.get(), &IndicatorLink::frameReceived,
                         [this](const DisplayReading& r) {
                             got.push_back({r.frame, r.time.toMSecsSinceEpoch()});
                             readings.push_back(r);
                         });
        connect();
    }
    qint64 now = 1'000'000;
    std::vector<Received> got;
    std::vector<DisplayReading> readings;
};

TEST_F(ReceivedFrames, EachFrameIsDecodedOnceAndTheDisplayTakesThatReading)
{
    port.feed(withEot(frame("12.34", '_', "LB", "NT")));
    ASSERT_EQ(readings.size(), 1u);
    const DisplayReading& r = readings[0];
    EXPECT_EQ(r.weight, "12.34");
    ASSERT_TRUE(r.value.has_value());
    EXPECT_DOUBLE_EQ(*r.value, 12.34);
    EXPECT_EQ(r.unit, "lb");
    EXPECT_TRUE(r.net);
    EXPECT_EQ(r.status, "hold");
    // The tick comes later; what it shows is the reading published at the
    // frame's arrival, not a second decoding at the tick.
    now += 70;
    tick();
    EXPECT_EQ(panel().Weight, "  12.34");
    EXPECT_TRUE(panel().lbUnitsArrow);
    EXPECT_TRUE(panel().NetArrow);
    EXPECT_EQ(link->shownReading().time.toMSecsSinceEpoch(), 1'000'000);
    EXPECT_EQ(link->shownReading().frame, frame("12.34", '_', "LB", "NT"));
}

TEST_F(ReceivedFrames, TwentyFramesInOneSecondAllComeOutWithTheirOwnTimes)
{
    // 20 frames a second against a tick every 100 ms: two frames per tick.
    std::vector<Received> expected;
    for (int i = 0; i < 20; ++i) {
        const QByteArray f = frame(QByteArray::number(10 + i).append(".00").constData(), ' ', "KG");
        port.feed(withEot(f));
        expected.push_back({f, now});
        if (i % 2 == 1)
            tick();
        now += 50;
    }
    ASSERT_EQ(got.size(), 20u);
    EXPECT_EQ(got, expected);
    EXPECT_EQ(got[1].ms - got[0].ms, 50);
    EXPECT_EQ(got[19].ms - got[0].ms, 950);
    // The display still shows the newest at its tick.
    EXPECT_EQ(panel().Weight, "  29.00");
}

TEST_F(ReceivedFrames, EveryFrameOfARead)
{
    const QByteArray one = withEot(frame("1.00"));
    const QByteArray two = withEot(frame("2.00"));
    // Two frames in one read: both, and the display takes the second.
    port.feed(one + two);
    EXPECT_EQ(got, (std::vector<Received>{{frame("1.00"), now}, {frame("2.00"), now}}));
    EXPECT_EQ(state.FrameText, frame("2.00"));
    got.clear();

    // Split across reads: the frame comes when its EOT does, once.
    port.feed(one.left(6));
    EXPECT_TRUE(got.empty());
    now += 30;
    port.feed(one.mid(6) + two.left(4));
    now += 30;
    port.feed(two.mid(4));
    EXPECT_EQ(got, (std::vector<Received>{{frame("1.00"), 1'000'030}, {frame("2.00"), 1'000'060}}));
    tick();
    got.clear();

    // Too few characters since the EOT before is a piece, not a frame; the
    // characters before a frame's 17 are not part of it.
    port.feed(one + QByteArray("12.00") + char(0x04) + "abc" + two);
    EXPECT_EQ(got, (std::vector<Received>{{frame("1.00"), now}, {frame("2.00"), now}}));
}

// The next frame starts arriving before the PollTimer tick decodes the one
// already taken; its first part must survive the decoding.
struct SplitCase {
    const char* name;
    int firstPart;    // bytes of the second frame that arrive before the tick
    bool sameRead;    // ...in the read that completed the first frame
};
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }
class SplitAroundTickCases : public LinkFixture, public ::testing::WithParamInterface<SplitCase> {};

TEST_P(SplitAroundTickCases, SecondFrameIsNotLost)
{
    const SplitCase& c = GetParam();
    connect();
    const QByteArray second = withEot(frame("2.00", ' ', "KG", "NT"));
    if (c.sameRead) {
        port.feed(withEot(frame("1.00")) + second.left(c.firstPart));
    } else {
        port.feed(withEot(frame("1.00")));
        port.feed(second.left(c.firstPart));
    }
    ASSERT_EQ(pollState(), PollState::FrameReady);
    tick();
    ASSERT_EQ(panel().Weight, "   1.00");
    port.feed(second.mid(c.firstPart));
    ASSERT_EQ(pollState(), PollState::FrameReady);
    EXPECT_EQ(state.FrameText, QByteArray("   2.00 KG NT    "));
    tick();
    EXPECT_EQ(panel().Weight, "   2.00");
    EXPECT_TRUE(panel().kgUnitsArrow);
    EXPECT_TRUE(panel().NetArrow);
}

INSTANTIATE_TEST_SUITE_P(Reads, SplitAroundTickCases,
                         ::testing::Values(SplitCase{"OneByteInTheSameRead", 1, true},
                                           SplitCase{"HalfInTheSameRead", 9, true},
                                           SplitCase{"HalfInItsOwnRead", 9, false},
                                           SplitCase{"AllButTheEotInItsOwnRead", 17, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Line noise after a frame is not kept beyond a frame's length, so it cannot
// fill the 1023-byte buffer and push out the start of the next frame.
TEST_F(ReceiveDispatcher, NoiseAfterAFrameDoesNotCrowdOutTheNext)
{
    connect();
    const QByteArray second = withEot(frame("2.00"));
    port.feed(withEot(frame("1.00")) + QByteArray(490, 'x'));
    tick();
    port.feed(QByteArray(511, 'x'));
    port.feed(QByteArray(5, 'x') + second.left(9));
    port.feed(second.mid(9));
    ASSERT_EQ(pollState(), PollState::FrameReady);
    EXPECT_EQ(state.FrameText, frame("2.00"));
}

// 600 waiting bytes: two blocks of 64 are dropped, the other 472 are read.
struct DrainCase {
    int frameStart; // where the 17 frame characters start among the 600 bytes
    bool frameFound;
};
class DrainCases : public LinkFixture, public ::testing::WithParamInterface<DrainCase> {};

TEST_P(DrainCases, DropsWholeBlocksBeyondTheThreshold)
{
    connect();
    setPollState(PollState::Waiting);
    state.RxAccumulator = "partial";
    QByteArray bytes(GetParam().frameStart, 'x');
    bytes += withEot(frame("9.99"));
    bytes += QByteArray(600 - bytes.size(), 'y');
    port.feed(bytes);
    EXPECT_EQ(port.inBuffUsed(), 0);
    EXPECT_EQ(pollState() == PollState::FrameReady, GetParam().frameFound);
    EXPECT_FALSE(state.RxAccumulator.contains("partial"));
}

INSTANTIATE_TEST_SUITE_P(Backlog, DrainCases,
                         ::testing::Values(DrainCase{120, false}, // cut by the second dropped block
                                           DrainCase{128, true}));

TEST_F(ReceiveDispatcher, EditorOpenReadsNothing)
{
    connect();
    env.editor = true;
    setPollState(PollState::Waiting);
    port.feed(withEot(frame("1.00")));
    EXPECT_EQ(port.inBuffUsed(), 18);
    EXPECT_EQ(pollState(), PollState::Waiting);
}

TEST_F(ReceiveDispatcher, TareEntryDropsIncomingBytes)
{
    connect();
    showFrame(frame("1.00"));
    tick(); // waiting for the next frame
    link->TareNumberClick(2001);
    state.RxAccumulator = "old";
    port.feed(withEot(frame("2.00")));
    EXPECT_EQ(port.inBuffUsed(), 0);
    EXPECT_TRUE(state.RxAccumulator.isEmpty());
    EXPECT_EQ(pollState(), PollState::Waiting);
}

TEST_F(ReceiveDispatcher, UploadBytesGoToTheUploadReceiver)
{
    connect();
    setTransferState(TransferState::Uploading);
    port.feed("\x02TEXT");
    ASSERT_EQ(hooks.uploads.size(), 1u);
    EXPECT_EQ(hooks.uploads[0], 5);
}

TEST_F(ReceiveDispatcher, DebugMonitorCollectsAReplyLine)
{
    struct QuietView : DebugMonitorView {
        bool debugFlag() const override { return true; }
        void setDebugFlag(bool) override {}
        QString debugCaption() const override { return {}; }
        void setDebugCaption(const QString&) override {}
        void setDebugLine(const QString&) override {}
    } debugView;
    DebugMonitor monitor(*link, debugTimer, waiter, debugView);
    connect();
    debugTimer.start();
    port.feed("PROFI");
    EXPECT_EQ(monitor.replyState(), DebugReplyState::Idle);
    port.feed("BUS\r");
    EXPECT_EQ(state.RxAccumulator, "PROFIBUS\r");
    EXPECT_EQ(monitor.replyState(), DebugReplyState::LineArrived);
    link->armLinkTimer(20);
    port.fireTimers();
    EXPECT_EQ(monitor.replyState(), DebugReplyState::NoReply);
    debugTimer.stop();
}

TEST_F(ReceiveDispatcher, TimerNotificationMeansTimedOut)
{
    connect();
    tick(); // request: arms the timer notification
    setTransferState(TransferState::DownloadRequested);
    pollTimer.stop();
    ASSERT_TRUE(port.fireTimer(state.LinkTimerTrigger));
    EXPECT_EQ(pollState(), PollState::TimedOut);
    EXPECT_EQ(transferState(), TransferState::Idle);
    EXPECT_TRUE(pollTimer.enabled());

    env.editor = true;
    link->armLinkTimer(1);
    port.fireTimers();
    EXPECT_EQ(hooks.lines, QStringList{"closing:Timeout Occurred!"});
}

TEST_F(ReceiveDispatcher, IncomingBytesDisarmTheLinkTimer)
{
    connect();
    tick();
    ASSERT_TRUE(port.isTimerArmed(state.LinkTimerTrigger));
    port.feed("1");
    EXPECT_FALSE(port.isTimerArmed(state.LinkTimerTrigger));
}

TEST_F(ReceiveDispatcher, BusyOrShuttingDownIgnoresNotifications)
{
    connect();
    setPollState(PollState::Waiting);
    state.TriggerBusy = true;
    port.feed(withEot(frame("1.00")));
    EXPECT_EQ(pollState(), PollState::Waiting);
    EXPECT_EQ(port.inBuffUsed(), 18) << "ignored bytes stay for the next notification";
    state.TriggerBusy = false;
    env.shutting = true;
    port.feed("x");
    EXPECT_EQ(port.inBuffUsed(), 19);
}

// What ACK, NAK and "ready" do, by transfer state.
struct MatchCase {
    const char* name;
    QByteArray bytes;
    int transferState;
    int event;        // TransferEvent afterwards
    int stateAfter;   // TransferState afterwards
    bool released;    // TransferSemaphore released
    QStringList lines;
    int pollState;
};
class DataMatchCases : public LinkFixture, public ::testing::WithParamInterface<MatchCase> {};

TEST_P(DataMatchCases, HandsOverToTheTransfer)
{
    const MatchCase& c = GetParam();
    connect();
    setPollState(PollState::Waiting);
    setTransferState(TransferState(c.transferState));
    setTransferEvent(TransferEvent::None);
    ASSERT_TRUE(semaphore.tryAcquire());
    port.feed(c.bytes);
    EXPECT_EQ(int(transferEvent()), c.event);
    EXPECT_EQ(int(transferState()), c.stateAfter);
    EXPECT_EQ(semaphore.isFree(), c.released);
    EXPECT_EQ(hooks.lines, c.lines);
    EXPECT_EQ(int(pollState()), c.pollState);
}

const QString kAck = QStringLiteral("KX480 Acknowledgment Received!");
INSTANTIATE_TEST_SUITE_P(
    Handles, DataMatchCases,
    ::testing::Values(
        MatchCase{"AckAfterPcmode", "\x06", 1, 2, 1, true, {kAck}, 2},
        MatchCase{"AckAfterDownload", "\x06", 4, 4, 4, true, {kAck, "closing:Download complete!"}, 2},
        MatchCase{"AckOtherwise", "\x06", 0, 0, 0, false, {}, 2},
        MatchCase{"Nak", "\x15", 4, 1, 0, true, {"closing:KX480 Abandoned Operation!"}, 2},
        MatchCase{"ReadyDuringDownload", "READY", 4, 1, 4, true,
                  {"KX480 Aborted Action!", "closing:Download Failed!"}, 2},
        MatchCase{"ReadyOtherwise", "rEaDy", 3, 3, 3, false, {"KX480 Ready Response Received!"}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReceiveDispatcher, DebugMonitorIgnoresMatches)
{
    connect();
    debugTimer.start();
    setTransferState(TransferState::PcModeSent);
    port.feed("\x06");
    EXPECT_EQ(transferEvent(), TransferEvent::None);
    debugTimer.stop();
}

} // namespace
} // namespace linktest
