// What the start-up benchmark reads of a process: its processor time counts
// work and not waiting.
#include "platform/Console.h"

#include <QThread>
#include <ctime>
#include <gtest/gtest.h>

namespace {

using dalmet::console::processorTimeMs;

TEST(ProcessFigures, ProcessorTimeCountsWorkNotWaiting)
{
    // Work until the C library's own processor clock has moved 50 ms.
    const double before = processorTimeMs();
    const std::clock_t start = std::clock();
    volatile unsigned sink = 0;
    while (double(std::clock() - start) * 1000.0 / CLOCKS_PER_SEC < 50)
        sink = sink + 1;
    const double worked = processorTimeMs() - before;
    EXPECT_GE(worked, 45.0);
    EXPECT_LE(worked, 80.0);

    const double beforeSleep = processorTimeMs();
    QThread::msleep(100);
    EXPECT_LT(processorTimeMs() - beforeSleep, 20.0) << "a sleep is no work";
}

} // namespace
