// A command whose write fails after the port took it (the real port writes
// in the background and reports the error later), and the editor opening
// over a half-typed tare.
#include "LinkFixture.h"
#include "link/TareKeypad.h"

namespace linktest {
namespace {

class LateWriteError : public LinkFixture {
protected:
    void SetUp() override
    {
        connect();
        showFrame(frame("  12.34"));
        port.takeWritten();
    }
};

TEST_F(LateWriteError, CommandByteFailingLateShowsErrorAndGoesAgainAfterTheNextFrame)
{
    link->CommandClick(kZeroTag);
    showFrame(frame("  12.34"));
    ASSERT_EQ(port.takeWritten(), "Z");
    ASSERT_TRUE(panel().CommandSentVisible);

    port.failLateWrite();
    EXPECT_EQ(view.shown.Weight, "ERROR");
    EXPECT_FALSE(view.shown.CommandSentVisible) << "not reported as sent";
    EXPECT_EQ(state.PendingCommand, 'Z');

    showFrame(frame("  12.34"));
    EXPECT_EQ(port.takeWritten(), "Z");
    EXPECT_EQ(view.shown.Weight, "  12.34");
    EXPECT_TRUE(view.shown.CommandSentVisible);
}

TEST_F(LateWriteError, TareTextFailingLateGoesAgain)
{
    link->TareNumberClick(kKeypadDigit0 + 2);
    link->TareNumberClick(kKeypadDigit0 + 5);
    link->ButtonEnterClick();
    showFrame(frame("  12.34"));
    ASSERT_EQ(port.takeWritten(), "T25\r");
    port.failLateWrite();
    EXPECT_EQ(view.shown.Weight, "ERROR");
    EXPECT_EQ(state.PendingCommandText, "T25\r");
}

TEST_F(LateWriteError, NewerCommandKeepsItsPlace)
{
    link->CommandClick(kZeroTag);
    showFrame(frame("  12.34"));
    ASSERT_EQ(port.takeWritten(), "Z");
    link->CommandClick(kUnitsTag);
    port.failLateWrite();
    EXPECT_EQ(state.PendingCommand, 'U') << "a newer key replaces a byte not yet sent";
}

TEST_F(LateWriteError, ErrorAfterTheCommandHasLeftIsNotTheCommands)
{
    link->CommandClick(kZeroTag);
    showFrame(frame("  12.34"));
    ASSERT_EQ(port.takeWritten(), "Z");
    tick(); // the port's buffer is empty by the next tick: the command is out
    port.failLateWrite();
    EXPECT_EQ(state.PendingCommand, 0);
    EXPECT_TRUE(view.shown.CommandSentVisible);
    EXPECT_EQ(view.shown.Weight, "  12.34");

    // Nor is an error while nothing was sent.
    showFrame(frame("  12.34"));
    port.failLateWrite();
    EXPECT_EQ(view.shown.Weight, "  12.34");
    EXPECT_EQ(state.PendingCommand, 0);
}

TEST_F(LateWriteError, EditorOpeningCancelsATareBeingTyped)
{
    link->TareNumberClick(kKeypadDigit0 + 7);
    ASSERT_TRUE(panel().TareWt.typing());
    link->cancelTareEntry();
    EXPECT_FALSE(panel().TareWt.visible());
    EXPECT_FALSE(view.shown.TareWt.visible());
    // The line's bytes reach the rest of the program again.
    port.feed(withEot(frame("  99.00")));
    EXPECT_EQ(pollState(), PollState::FrameReady);

    // A submitted tare stays queued and is sent after the next frame.
    tick();
    link->TareNumberClick(kKeypadDigit0 + 4);
    link->ButtonEnterClick();
    link->cancelTareEntry();
    EXPECT_EQ(state.PendingCommandText, "T4\r");
    showFrame(frame("  99.00"));
    EXPECT_EQ(port.takeWritten(), "T4\r");
}

} // namespace
} // namespace linktest
