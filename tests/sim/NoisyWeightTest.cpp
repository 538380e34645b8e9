// The creeping, noisy load cell: it creeps by the stated rate, jitters by a
// few grams, stays within its wander, and is switched by word.
#include "sim/Console.h"
#include "sim/Indicator.h"
#include "sim/NoisyWeight.h"
#include "sim/PtyDriver.h"

#include <gtest/gtest.h>
#include <cmath>
#include <set>

namespace {

using namespace kx480;

TEST(NoisyWeight, CreepsWandersAndJitters)
{
    NoisyWeight w;
    // Two hours in 50 ms steps; the mean of the first and of the last minute.
    double first = 0, last = 0, sumSq = 0, prev = 0;
    const int perMinute = 60 * 20;
    const int steps = 120 * perMinute;
    int jumps = 0;
    for (int i = 0; i < steps; ++i) {
        const double v = w.advance(50);
        if (i < perMinute)
            first += v / perMinute;
        if (i >= steps - perMinute)
            last += v / perMinute;
        if (i > 0) {
            sumSq += (v - prev) * (v - prev);
            if (std::abs(v - prev) > 0.001)
                ++jumps;
        }
        prev = v;
    }
    // 0.002 kg a minute for 119 minutes between the two means: 0.238 kg,
    // give or take the wander of at most 0.03 kg at either end.
    EXPECT_NEAR(last - first, 0.238, 0.065);
    // White noise of 4 g: neighbouring readings differ by about 4 g * sqrt 2.
    const double rms = std::sqrt(sumSq / (steps - 1));
    EXPECT_GT(rms, 0.004);
    EXPECT_LT(rms, 0.008);
    EXPECT_GT(jumps, steps / 2);
}

TEST(NoisyWeight, ShowsOnTheDisplayAndGoesOffAgain)
{
    Indicator ind;
    ind.setUnit(Unit::Kg);
    ind.setWeightKg(12.5);
    ind.setNoisy(true);
    std::set<QByteArray> shown;
    for (int i = 0; i < 200; ++i) {
        ind.advance(50);
        shown.insert(ind.displayText());
    }
    EXPECT_GT(shown.size(), 3u); // noise of grams moves the 10 g digit
    ind.setNoisy(false);
    ind.advance(50);
    EXPECT_EQ(ind.displayText(), QByteArray("  12.50"));
}

TEST(NoisyWeight, ConsoleWord)
{
    PtyDriver d;
    EXPECT_EQ(applyCommand(d, QStringLiteral("noisy on")), QStringLiteral("ok"));
    EXPECT_TRUE(d.indicator().noisy());
    EXPECT_EQ(applyCommand(d, QStringLiteral("noisy off")), QStringLiteral("ok"));
    EXPECT_FALSE(d.indicator().noisy());
    EXPECT_TRUE(applyCommand(d, QStringLiteral("noisy maybe")).startsWith(QLatin1Char('?')));
    EXPECT_TRUE(commandHelp().contains(QStringLiteral("noisy on|off")));
}

} // namespace
