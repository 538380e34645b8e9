/*
 * Checks the single-instance lock and the named semaphore by creating two objects with the same
 * name inside one process, where the second stands for another program run. Names carry the
 * process id, so test runs side by side do not meet.
 */
#include "platform/InstanceLock.h"
#include "platform/NamedSemaphore.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace dalmet;

namespace {
// The same base gives the same name again within a process, so tests that must not share a lock or
// semaphore need different bases.
QString uniqueName(const char* base)
{
    return QStringLiteral("%1-%2").arg(QLatin1String(base)).arg(QCoreApplication::applicationPid());
}
} // namespace

TEST(InstanceLock, SecondHolderIsRefusedUntilTheFirstLetsGo)
{
    const QString name = uniqueName("dalmet-lock-test");
    InstanceLock first(name);
    InstanceLock second(name);
    EXPECT_EQ(first.acquire(), InstanceLock::Result::Acquired);
    EXPECT_EQ(second.acquire(), InstanceLock::Result::AlreadyRunning);
    first.release();
    EXPECT_EQ(second.acquire(), InstanceLock::Result::Acquired);
}

TEST(InstanceLock, UnusableFolderIsAnErrorWithItsNumber)
{
    // The slashes turn the name into a path through a folder that does not exist.
    InstanceLock lock(QStringLiteral("no/such/folder/lock"));
    EXPECT_EQ(lock.acquire(), InstanceLock::Result::Error);
    EXPECT_NE(lock.errorNumber(), 0);
}

TEST(NamedSemaphore, IsABinarySemaphore)
{
    NamedSemaphore sem(uniqueName("dalmet-sem-test"));
    ASSERT_TRUE(sem.create());
    EXPECT_TRUE(sem.isFree());
    EXPECT_TRUE(sem.tryAcquire());
    EXPECT_FALSE(sem.tryAcquire());
    EXPECT_FALSE(sem.acquire(20));
    sem.release();
    sem.release(); // a release of a free semaphore has no effect
    EXPECT_TRUE(sem.tryAcquire());
    EXPECT_FALSE(sem.tryAcquire());
    sem.release();
}

TEST(NamedSemaphore, ALeftoverTakenSemaphoreIsReplacedAtCreation)
{
    const QString name = uniqueName("dalmet-sem-stale");
    NamedSemaphore crashed(name);
    ASSERT_TRUE(crashed.create());
    ASSERT_TRUE(crashed.tryAcquire()); // as if a run died while holding it
    // The first object still exists and holds the semaphore, so only replacement at creation lets
    // the second one take it.
    NamedSemaphore next(name);
    ASSERT_TRUE(next.create());
    EXPECT_TRUE(next.tryAcquire());
}

TEST(NamedSemaphore, WithoutCreationNothingCanBeTaken)
{
    NamedSemaphore sem(uniqueName("dalmet-sem-none"));
    EXPECT_FALSE(sem.isValid());
    EXPECT_FALSE(sem.tryAcquire());
    sem.release(); // harmless
}
