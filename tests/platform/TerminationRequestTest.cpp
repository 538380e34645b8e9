// SIGTERM and SIGINT reach the program as a signal on its own thread, and
// the default action is back once the request object is gone.
#include "platform/TerminationRequest.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSignalSpy>

#include <csignal>
#include <gtest/gtest.h>

using dalmet::TerminationRequest;

namespace {

bool waitFor(QSignalSpy& spy, int count)
{
    QDeadlineTimer deadline(10000);
    while (spy.size() < count && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return spy.size() >= count;
}

TEST(TerminationRequest, TermAndIntArriveAsRequests)
{
    TerminationRequest request;
    ASSERT_TRUE(request.active());
    QSignalSpy spy(&request, &TerminationRequest::requested);
    ASSERT_EQ(::raise(SIGTERM), 0);
    EXPECT_TRUE(waitFor(spy, 1));
    ASSERT_EQ(::raise(SIGINT), 0);
    EXPECT_TRUE(waitFor(spy, 2));

    // Only one object takes the signals at a time.
    TerminationRequest second;
    EXPECT_FALSE(second.active());
}

TEST(TerminationRequest, GoneItLeavesTheDefaultAction)
{
    { TerminationRequest request; }
    struct sigaction now {};
    ASSERT_EQ(::sigaction(SIGTERM, nullptr, &now), 0);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
    TerminationRequest again;
    EXPECT_TRUE(again.active()) << "a new one can take them again";
}

} // namespace
