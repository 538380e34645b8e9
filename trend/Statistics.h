#pragma once
// The figures over a stretch of readings: minimum, maximum, mean, standard
// deviation, peak-to-peak, frames counted and frames in motion. The number
// figures are taken over the readings that show a number in one unit; the
// counts take every frame.
#include "trend/TrendSeries.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace dalmet::trend {

struct Figures {
    QString unit;       // unit of the number figures ("" when no unit is lit)
    qint64 frames = 0;  // every frame in the stretch
    qint64 motion = 0;  // frames whose status is motion
    qint64 values = 0;  // frames that showed a number in `unit`
    // Digits after the point of those numbers (the most any had), for the
    // figures' text and the plot's axis.
    int decimals = 0;
    // The rest only when values > 0.
    double min = 0;
    double max = 0;
    double mean = 0;
    // Sample standard deviation (n - 1); 0 for a single reading.
    double stddev = 0;
    double peakToPeak() const { return max - min; }
};

// Gathers figures one reading at a time (the terminal tool's --stats) in a
// numerically stable way, so hours of readings near a large value keep
// their digits.
class FigureCounter {
public:
    // The number figures follow `unit`: readings in another unit are counted
    // as frames but not as values. An empty unit takes the first unit seen.
    void add(const QString& unit, const Sample& s, int decimals = 0);
    void setUnit(const QString& unit) { fig_.unit = unit; unitSet_ = true; }
    Figures figures() const;

private:
    Figures fig_;
    bool unitSet_ = false;
    double m2_ = 0;
};

// The unit of the newest reading with a number in [fromMs, toMs]: the unit
// the plot and the figures of that stretch are in.
QString unitShown(const Series& series, qint64 fromMs, qint64 toMs);

// The figures over [fromMs, toMs] of a series, in the unit of the newest
// reading in that stretch.
Figures figuresOver(const Series& series, qint64 fromMs, qint64 toMs);

// As text, one figure a line ("Minimum: 12.48 kg"), for the clipboard and
// the terminal. decimals: digits after the point of the figures; without
// it, those of the readings.
QString figuresText(const Figures& f, int decimals);
inline QString figuresText(const Figures& f) { return figuresText(f, f.decimals); }
// The same for the trend window, with the readings counted beside the
// frames: "Readings (kg): 3" are those the number figures are taken over.
QString figuresTextWithReadings(const Figures& f);

// As one JSON object: {"unit":"kg","frames":..,"motion":..,"min":..,...};
// the number figures are null when no reading showed a number.
QByteArray figuresJson(const Figures& f);

} // namespace dalmet::trend
