// The update exchange's time-outs and guards: how long a reply is waited
// for, the reply handler's busy flag and its watchdog, and the mends that
// keep a broken line from hanging or shortening an update.
#include "UpdateRig.h"

#include "update/BslBlocks.h"

#include <gtest/gtest.h>

using namespace dalmet;
using updatetest::UpdateRig;

namespace {

const QList<QByteArray> kThree{":020000040000FA", ":10000000214601360121470136007EFE09D2190140", ":00000001FF"};

QString threeLineFile(UpdateRig& rig)
{
    return rig.writeFile(QStringLiteral("fw.hex"), kThree.join("\r\n") + "\r\n");
}

TEST(UpdateGuards, EveryBlockWaitsTwentyTicksForItsReply)
{
    // 20 ticks of 55 ms: 1100 ms, for the entry block, each line, the end
    // block and each resend alike.
    UpdateRig rig;
    rig.loader.faults.nakTimes[1] = 1;    // first line: one resend after a NAK
    rig.loader.faults.silentTimes[2] = 1; // second line: one resend after a time-out
    rig.startWith(threeLineFile(rig));
    ASSERT_TRUE(rig.run());
    ASSERT_EQ(rig.window->look.text, kTransferCompleteText);
    ASSERT_EQ(rig.sent.size(), 7u); // entry, line 0 twice, line 1 twice, line 2, end
    EXPECT_EQ(rig.scale.armedMs, std::vector<int>(7, 1100));
    EXPECT_EQ(rig.timeouts, 1);
}

TEST(UpdateGuards, ABusyHandlerIgnoresNotificationsUntilTheWatchdogFreesIt)
{
    // The completion waits about 5.5 s inside the end block's reply handler,
    // processing window messages; notifications that arrive meanwhile are
    // ignored until the watchdog, started by the handler, clears the flag.
    UpdateRig rig;
    rig.state.UpdateLogging = true;
    bool checked = false;
    rig.waiter.onWait = [&](int ticks) {
        ASSERT_EQ(ticks, 100);
        BslSender& sender = rig.driver->sender();
        EXPECT_TRUE(sender.BslBusy);
        EXPECT_TRUE(rig.watchdogTimer.enabled()) << "the notification starts the watchdog";
        EXPECT_EQ(rig.watchdogTimer.interval(), 1000);
        const QStringList logBefore = rig.window->log;

        rig.scale.feed("x");
        EXPECT_EQ(rig.scale.inBuffUsed(), 1) << "ignored: the byte stays unread";
        EXPECT_EQ(rig.window->log, logBefore);

        rig.driver->WatchdogTimerTimer();
        EXPECT_FALSE(rig.watchdogTimer.enabled());
        EXPECT_FALSE(sender.BslBusy);

        rig.scale.feed("y");
        EXPECT_EQ(rig.scale.inBuffUsed(), 0) << "handled again once the watchdog ran";
        // Collected after the end block's ACK, which is cleared only when
        // its handler returns.
        EXPECT_EQ(rig.window->log.back(), QStringLiteral("<< ??? - <06><78><79>"));
        EXPECT_TRUE(rig.watchdogTimer.enabled());
        checked = true;
    };
    rig.startWith(threeLineFile(rig));
    ASSERT_TRUE(rig.run());
    ASSERT_TRUE(checked);
    EXPECT_EQ(rig.window->look.text, kTransferCompleteText);
    EXPECT_FALSE(rig.driver->sender().BslBusy) << "released when the handler ends";
}

TEST(UpdateGuards, AReplyThatCannotBeTimedIsNeverAwaited)
{
    // Without the update port's timer notification a silent loader would
    // leave the update waiting for ever: nothing is sent, and the update
    // fails after the usual six tries.
    UpdateRig rig;
    rig.scale.maxTriggers = 0;
    rig.loader.faults.silentTimes[0] = 1;
    rig.startWith(threeLineFile(rig));
    ASSERT_EQ(rig.state.ScaleTimerTrigger, 0);
    ASSERT_TRUE(rig.run());
    EXPECT_TRUE(rig.sent.empty());
    EXPECT_EQ(rig.failuresShown(), 1);
    EXPECT_TRUE(rig.window->look.closeVisible);
}

TEST(UpdateGuards, ARetryAfterTheLineWasLostStartsWithFreshCounts)
{
    // The entry block meets three silences, then the adapter is pulled: the
    // update fails at once. The retry after it is plugged back must allow
    // four silences again before its entry block is answered, not one.
    UpdateRig rig;
    rig.autoReply = false;
    rig.startWith(threeLineFile(rig));
    rig.step(); // entry block
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(rig.scale.fireTimer(rig.state.ScaleTimerTrigger));
        rig.step(); // its resend
    }
    rig.scale.failDevice();
    ASSERT_EQ(rig.failuresShown(), 1);

    ASSERT_TRUE(rig.scale.open());
    rig.sent.clear();
    rig.driver->RetryUpdateClick();
    rig.step(); // entry block
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(rig.scale.fireTimer(rig.state.ScaleTimerTrigger)) << i;
        ASSERT_EQ(rig.failuresShown(), 1) << "failed at silence " << i + 1 << " of the retry";
        rig.step();
    }
    rig.scale.feed("\x06");
    EXPECT_EQ(rig.failuresShown(), 1);
    EXPECT_EQ(rig.stateTimer.interval(), 2000) << "the entry block was accepted";
    EXPECT_EQ(rig.sent.size(), 5u); // the entry block and four resends
}

} // namespace
