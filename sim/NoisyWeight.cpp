/*
 * Builds a weight offset from steady creep, a bounded random walk and fresh noise, and lets a
 * console word switch it on or off.
 */
#include "sim/NoisyWeight.h"

#include "sim/PtyDriver.h"

#include <algorithm>
#include <cmath>

namespace kx480 {

double NoisyWeight::gaussian()
{
    // Box-Muller; 1 - u keeps the logarithm away from zero.
    const double u = 1.0 - random_.generateDouble();
    const double v = random_.generateDouble();
    return std::sqrt(-2.0 * std::log(u)) * std::cos(2 * M_PI * v);
}

double NoisyWeight::advance(int ms)
{
    // No time has passed, so no random number is drawn and the reading carries no white noise.
    if (ms <= 0)
        return creepKg_ + wanderKg_;
    creepKg_ += kCreepKgPerMinute * double(ms) / 60000.0;
    // A random walk spreads with the square root of its steps: 200 ms is four steps and doubles
    // the spread, and anything under 50 ms counts as one.
    const double steps = std::max(1.0, double(ms) / 50.0);
    wanderKg_ = std::clamp(wanderKg_ + gaussian() * kWanderStepKg * std::sqrt(steps), -kWanderLimitKg,
                           kWanderLimitKg);
    return creepKg_ + wanderKg_ + gaussian() * kNoiseKg;
}

QString noisyHelp() { return QStringLiteral("          noisy on|off (a creeping, noisy load cell)"); }

QString applyNoisyCommand(PtyDriver& d, const QStringList& w)
{
    if (w.value(0) != QLatin1String("noisy"))
        return {};
    const QString arg = w.value(1);
    if (arg == QLatin1String("on") || arg == QLatin1String("1") || arg == QLatin1String("yes"))
        d.indicator().setNoisy(true);
    else if (arg == QLatin1String("off") || arg == QLatin1String("0") || arg == QLatin1String("no"))
        d.indicator().setNoisy(false);
    else
        return QStringLiteral("? noisy is on or off");
    return QStringLiteral("ok");
}

} // namespace kx480
