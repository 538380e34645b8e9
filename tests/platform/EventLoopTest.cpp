// The one nested wait: it ends when its condition holds, at once when a
// handler says so, and at its time limit otherwise.
#include "platform/EventLoop.h"
#include "platform/Waiter.h"

#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

using namespace dalmet;

TEST(EventLoop, EndsWhenTheConditionHoldsNotAtTheLimit)
{
    bool fired = false;
    QTimer::singleShot(30, [&] { fired = true; });
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(runEventsUntil([&] { return fired; }, 5000));
    EXPECT_LT(clock.elapsed(), 2000);
}

TEST(EventLoop, EndsAtTheLimitWhenTheConditionNeverHolds)
{
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(runEventsUntil([] { return false; }, 200));
    EXPECT_GE(clock.elapsed(), 190); // a precise timer, never a coarse one's 5% early
    EXPECT_LT(clock.elapsed(), 3000);
}

TEST(EventLoop, AConditionThatAlreadyHoldsRunsNothing)
{
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    EXPECT_TRUE(runEventsUntil([] { return true; }, 1000));
    EXPECT_FALSE(ran) << "no event was served";
    serveEvents();
    EXPECT_TRUE(ran) << "serveEvents serves what waits";
}

TEST(EventLoop, CheckEndsTheRunWithoutWaitingForTheNextLook)
{
    EventLoopRun run;
    bool done = false;
    QTimer::singleShot(20, [&] {
        done = true;
        run.check();
    });
    QElapsedTimer clock;
    clock.start();
    // Looked at only every 10 s: only check() can end it early.
    EXPECT_TRUE(run.exec([&] { return done; }, 20000, 10000));
    EXPECT_LT(clock.elapsed(), 5000);
}

TEST(EventLoop, WaiterWaitsItsTicks)
{
    EventLoopWaiter waiter;
    QElapsedTimer clock;
    clock.start();
    waiter.waitTicks(4); // 4 x 55 ms
    EXPECT_GE(clock.elapsed(), 215);
    EXPECT_LT(clock.elapsed(), 3000);
}
