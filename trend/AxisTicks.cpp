#include "trend/AxisTicks.h"

#include <algorithm>
#include <cmath>

namespace dalmet::trend {

AxisTicks roundTicks(double lo, double hi, int decimals, int ticks)
{
    AxisTicks t;
    decimals = std::clamp(decimals, 0, 9);
    const double step = std::pow(10.0, -decimals);
    if (hi < lo)
        std::swap(lo, hi);
    // A flat line still gets a few display steps of room around it.
    const double pad = std::max((hi - lo) * 0.1, 2 * step);
    lo -= pad;
    hi += pad;
    const double raw = (hi - lo) / std::max(1, ticks);
    double interval = step;
    // The smallest of 1, 2, 5 x 10^k that is at least the raw interval.
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0}) {
        if (m * magnitude >= raw * (1 - 1e-9)) {
            interval = std::max(step, m * magnitude);
            break;
        }
    }
    t.interval = interval;
    t.from = std::floor(lo / interval + 1e-9) * interval;
    t.to = std::ceil(hi / interval - 1e-9) * interval;
    // An interval of 0.5 shown in whole units needs a digit after the point.
    t.decimals = decimals;
    while (t.decimals < 9 && std::abs(interval * std::pow(10.0, t.decimals) - std::round(interval * std::pow(10.0, t.decimals))) > 1e-6)
        ++t.decimals;
    return t;
}

} // namespace dalmet::trend
