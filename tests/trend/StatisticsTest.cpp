// The figures over a stretch of readings; every expected value below was
// worked out by hand.
#include "trend/Statistics.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <vector>

namespace {

using namespace dalmet::trend;

// Hand-made readings go into a FigureCounter, either directly or through figuresOver on a Series,
// and the resulting Figures are checked as plain fields, as text and as JSON. NaN marks a frame
// without a number; sample() turns it into the kOutOfRange flag, so one list of doubles can
// describe both kinds of frame. Such frames raise the frame count but take no part in the weights.
const double kNo = std::numeric_limits<double>::quiet_NaN(); // a frame that shows no number

// motion runs parallel to values: it is either empty or just as long, since the loop reads
// motion[i] whenever the list is not empty.
struct FigureCase {
    const char* name;
    std::vector<double> values; // kNo: over range
    std::vector<bool> motion;   // empty: none in motion
    qint64 frames, inMotion, counted;
    double min, max, mean, stddev, peakToPeak;
};

Sample sample(qint64 ms, double v, bool moving = false)
{
    Sample s;
    s.ms = ms;
    // NaN never compares equal, not even to itself, so == kNo would miss it. The value keeps its
    // default and the flag alone says that there is no number.
    if (std::isnan(v))
        s.flags |= kOutOfRange;
    else
        s.value = v;
    // Motion is set apart from the range check, so one frame can carry both flags.
    if (moving)
        s.flags |= kMotion;
    return s;
}

TEST(TrendFigures, OverReadings)
{
    // The deviation divides by one less than the number of values, so a single reading needs a
    // rule of its own: {5.5} gives 0, not a division by zero.
    const FigureCase cases[] = {
        // deviations -3 -1 1 3: squares 20, / 3 = 6.6667, root 2.5819889
        {"four", {10, 12, 14, 16}, {}, 4, 0, 4, 10, 16, 13, 2.5819889, 6},
        {"one reading", {5.5}, {}, 1, 0, 1, 5.5, 5.5, 5.5, 0, 0},
        // the over-range frame counts as a frame only: mean 2, squares 2, / 1, root 1.4142136
        {"over range between", {1.0, kNo, 3.0}, {}, 3, 0, 2, 1, 3, 2, 1.4142136, 2},
        {"motion counted", {2.0, 2.0, 2.0}, {true, false, true}, 3, 2, 3, 2, 2, 2, 0, 0},
        // negative weights: mean -0.5, deviations -1.5 -0.5 0.5 1.5, squares 5, / 3, root 1.2909944
        {"negative", {-2, -1, 0, 1}, {}, 4, 0, 4, -2, 1, -0.5, 1.2909944, 3},
        // far from zero: a sum of squares would lose these digits; sd 0.1
        {"large offset", {1000000.1, 1000000.2, 1000000.3}, {}, 3, 0, 3, 1000000.1, 1000000.3, 1000000.2, 0.1, 0.2},
    };
    for (const FigureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh counter for each case, as the counter adds up everything it is given.
        FigureCounter counter;
        for (std::size_t i = 0; i < c.values.size(); ++i)
            counter.add(QStringLiteral("kg"), sample(qint64(i) * 50, c.values[i], !c.motion.empty() && c.motion[i]));
        const Figures f = counter.figures();
        EXPECT_EQ(f.frames, c.frames);
        EXPECT_EQ(f.motion, c.inMotion);
        EXPECT_EQ(f.values, c.counted);
        EXPECT_EQ(f.unit, QStringLiteral("kg"));
        EXPECT_NEAR(f.min, c.min, 1e-9);
        EXPECT_NEAR(f.max, c.max, 1e-9);
        EXPECT_NEAR(f.mean, c.mean, 1e-9);
        // The expected deviations are written to seven decimals, hence a wider tolerance here than
        // for the other figures.
        EXPECT_NEAR(f.stddev, c.stddev, 1e-6);
        EXPECT_NEAR(f.peakToPeak(), c.peakToPeak, 1e-9);
    }
}

// A stretch of the series: the figures take the newest unit's readings
// inside the stretch and count every frame in it.
TEST(TrendFigures, OverAStretchInTheNewestUnit)
{
    // The change of unit at 1100 splits the series into two runs, so the stretch below has to
    // reach across runs.
    Series s;
    s.append(QStringLiteral("lb"), sample(1000, 1.0));
    s.append(QStringLiteral("lb"), sample(1050, 2.0, true));
    s.append(QStringLiteral("kg"), sample(1100, 5.0));
    s.append(QStringLiteral("kg"), sample(1150, 7.0));
    s.append(QStringLiteral("kg"), sample(1200, 100.0)); // after the stretch

    // Both ends belong to the stretch: the readings at 1000 and 1150 count, which makes 4 frames.
    const Figures f = figuresOver(s, 1000, 1150);
    EXPECT_EQ(f.unit, QStringLiteral("kg"));
    EXPECT_EQ(f.frames, 4);
    // The moving frame is the lb one at 1050: motion is counted in either unit, while the mean (5
    // + 7) / 2 = 6 comes from kg alone.
    EXPECT_EQ(f.motion, 1);
    EXPECT_EQ(f.values, 2);
    EXPECT_DOUBLE_EQ(f.mean, 6.0);
    EXPECT_DOUBLE_EQ(f.min, 5.0);
    EXPECT_DOUBLE_EQ(f.max, 7.0);

    // Only the lb part: its own unit.
    const Figures early = figuresOver(s, 0, 1060);
    // The newest unit is the newest inside the stretch, not in the series, so the mean is (1 + 2)
    // / 2.
    EXPECT_EQ(early.unit, QStringLiteral("lb"));
    EXPECT_DOUBLE_EQ(early.mean, 1.5);
    EXPECT_EQ(early.frames, 2);
}

TEST(TrendFigures, AsTextAndJson)
{
    FigureCounter counter;
    for (double v : {10.0, 12.0, 14.0, 16.0})
        counter.add(QStringLiteral("kg"), sample(0, v));
    // Raises the frames to 5 and the motion to 1, yet the mean stays 52 / 4 = 13.
    counter.add(QStringLiteral("kg"), sample(0, kNo, true));
    const Figures f = counter.figures();
    // The 2 sets the decimals of the weights; the deviation gets one more, so 2.5819889 reads
    // 2.582.
    EXPECT_EQ(figuresText(f, 2), QStringLiteral("Minimum: 10.00 kg\n"
                                                "Maximum: 16.00 kg\n"
                                                "Mean: 13.00 kg\n"
                                                "Standard deviation: 2.582 kg\n"
                                                "Peak-to-peak: 6.00 kg\n"
                                                "Frames: 5\n"
                                                "Frames in motion: 1"));

    const QJsonObject o = QJsonDocument::fromJson(figuresJson(f)).object();
    EXPECT_EQ(o.value(QStringLiteral("unit")).toString(), QStringLiteral("kg"));
    EXPECT_EQ(o.value(QStringLiteral("frames")).toInt(), 5);
    EXPECT_EQ(o.value(QStringLiteral("motion")).toInt(), 1);
    EXPECT_DOUBLE_EQ(o.value(QStringLiteral("min")).toDouble(), 10);
    EXPECT_DOUBLE_EQ(o.value(QStringLiteral("max")).toDouble(), 16);
    EXPECT_DOUBLE_EQ(o.value(QStringLiteral("mean")).toDouble(), 13);
    // JSON carries the deviation unrounded, unlike the text with its 2.582.
    EXPECT_NEAR(o.value(QStringLiteral("stddev")).toDouble(), 2.5819889, 1e-6);
    EXPECT_DOUBLE_EQ(o.value(QStringLiteral("peak_to_peak")).toDouble(), 6);
}

TEST(TrendFigures, NothingShownAsANumber)
{
    FigureCounter counter;
    counter.add(QStringLiteral("lb"), sample(0, kNo));
    const Figures f = counter.figures();
    EXPECT_EQ(figuresText(f, 2), QStringLiteral("No weight shown as a number\nFrames: 1\nFrames in motion: 0"));
    const QJsonObject o = QJsonDocument::fromJson(figuresJson(f)).object();
    // A missing key would read as undefined, not null, so this also requires the key to be there.
    EXPECT_TRUE(o.value(QStringLiteral("min")).isNull());
    EXPECT_TRUE(o.value(QStringLiteral("stddev")).isNull());
    // The reading was added as lb, but without a number it does not set the unit.
    EXPECT_TRUE(o.value(QStringLiteral("unit")).isNull());
    EXPECT_EQ(o.value(QStringLiteral("frames")).toInt(), 1);
}

} // namespace
