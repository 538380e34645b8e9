#pragma once
// A load cell that creeps and is noisy, for watching a weight trend: the
// weight creeps upwards slowly, wanders in a bounded random walk, and every
// reading carries white noise of a few grams.
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

namespace kx480 {

class PtyDriver;

class NoisyWeight {
public:
    static constexpr double kCreepKgPerMinute = 0.002;  // 0.24 kg over two hours
    static constexpr double kWanderStepKg = 0.0004;     // per 50 ms
    static constexpr double kWanderLimitKg = 0.03;
    static constexpr double kNoiseKg = 0.004;           // standard deviation

    explicit NoisyWeight(quint32 seed = 21)
        : random_(seed)
    {
    }
    // Time passes (ms); returns the offset to add to the weight now.
    double advance(int ms);

private:
    double gaussian();

    QRandomGenerator random_;
    double creepKg_ = 0;
    double wanderKg_ = 0;
};

// "noisy on|off": the console and command-line word. Returns a null string
// when the words are not this command.
QString applyNoisyCommand(PtyDriver& driver, const QStringList& words);
QString noisyHelp();

} // namespace kx480
