// The weight axis's ticks: round values from zero, never finer than the
// display's step, and a range widened to whole ticks.
#include "trend/AxisTicks.h"

#include <gtest/gtest.h>

namespace {

using dalmet::trend::AxisTicks;
using dalmet::trend::roundTicks;

TEST(TrendAxisTicks, OnRoundValuesNoFinerThanTheDisplay)
{
    const struct {
        const char* name;
        double lo, hi;
        int decimals;
        AxisTicks want;
    } cases[] = {
        {"creep of 0.05 kg", 12.50, 12.55, 2, {12.48, 12.58, 0.02, 2}},
        {"a flat line", 12.50, 12.50, 2, {12.48, 12.52, 0.01, 2}},
        {"grams in whole steps", 1248, 1250, 0, {1246, 1252, 2, 0}},
        {"a load put on", 0, 340, 0, {-100, 400, 100, 0}},
        {"three decimals, flat", 12.345, 12.345, 3, {12.343, 12.347, 0.001, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const AxisTicks t = roundTicks(c.lo, c.hi, c.decimals);
        EXPECT_NEAR(t.from, c.want.from, 1e-9);
        EXPECT_NEAR(t.to, c.want.to, 1e-9);
        EXPECT_NEAR(t.interval, c.want.interval, 1e-12);
        EXPECT_EQ(t.decimals, c.want.decimals);
    }
}

} // namespace
