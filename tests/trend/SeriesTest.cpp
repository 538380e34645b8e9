// The trend's series: runs broken by a unit change, a silent link or a
// blanked display; readings older than the longest span let go; and the
// reduction to pixel columns.
#include "trend/ColumnReduction.h"
#include "trend/TrendSeries.h"

#include <gtest/gtest.h>

namespace {

using namespace dalmet;
using namespace dalmet::trend;

Sample at(qint64 ms, double v, std::uint8_t flags = 0)
{
    Sample s;
    s.ms = ms;
    s.value = v;
    s.flags = flags;
    return s;
}

std::vector<std::size_t> runSizes(const Series& s)
{
    std::vector<std::size_t> n;
    for (const trend::Run& r : s.runs())
        n.push_back(r.samples.size());
    return n;
}

TEST(TrendSeries, AUnitChangeStartsANewRun)
{
    Series s;
    s.append(QStringLiteral("lb"), at(0, 27.56));
    s.append(QStringLiteral("lb"), at(50, 27.57));
    s.append(QStringLiteral("kg"), at(100, 12.50));
    s.append(QStringLiteral("kg"), at(150, 12.51));
    s.append(QStringLiteral("lb"), at(200, 27.58));
    ASSERT_EQ(runSizes(s), (std::vector<std::size_t>{2, 2, 1}));
    EXPECT_EQ(s.runs()[0].unit, QStringLiteral("lb"));
    EXPECT_EQ(s.runs()[1].unit, QStringLiteral("kg"));
    EXPECT_EQ(s.unit(), QStringLiteral("lb"));
}

TEST(TrendSeries, GapsStartANewRun)
{
    Series s;
    s.append(QStringLiteral("kg"), at(0, 1));
    s.append(QStringLiteral("kg"), at(Series::kGapMs, 1));      // just within: same run
    s.append(QStringLiteral("kg"), at(2 * Series::kGapMs + 1, 1)); // silent too long
    s.breakRun();                                                // display blanked
    s.append(QStringLiteral("kg"), at(2 * Series::kGapMs + 50, 1));
    s.append(QStringLiteral("kg"), at(2 * Series::kGapMs + 20, 1)); // clock set back
    EXPECT_EQ(runSizes(s), (std::vector<std::size_t>{2, 1, 1, 1}));
}

TEST(TrendSeries, FramesBecomeSamples)
{
    const QDateTime t = QDateTime::fromMSecsSinceEpoch(1234567, Qt::UTC);
    Series s;
    s.append(readingFromFrame("  12.34_LB NT    ", t));
    s.append(readingFromFrame("  -OL- MKG GR    ", t.addMSecs(50)));
    ASSERT_EQ(runSizes(s), (std::vector<std::size_t>{1, 1}));
    const Sample& a = s.runs()[0].samples[0];
    EXPECT_EQ(a.ms, 1234567);
    EXPECT_DOUBLE_EQ(a.value, 12.34);
    EXPECT_EQ(a.flags, kHold | kNet);
    const Sample& b = s.runs()[1].samples[0];
    EXPECT_EQ(b.flags, kOutOfRange | kMotion);
    EXPECT_FALSE(b.hasValue());
}

TEST(TrendSeries, KeepsTheLongestSpanOnly)
{
    Series s;
    // Two and a half hours at one reading a second, in one run.
    const qint64 end = 150LL * 60 * 1000;
    for (qint64 t = 0; t <= end; t += 1000)
        s.append(QStringLiteral("kg"), at(t, 1));
    const trend::Run& run = s.runs().front();
    EXPECT_GE(run.samples.front().ms, end - Series::kKeepMs - 61 * 1000);
    EXPECT_LE(run.samples.front().ms, end - Series::kKeepMs);
    // A run wholly older than the span goes.
    s.breakRun();
    s.append(QStringLiteral("kg"), at(end + Series::kKeepMs + 1, 2));
    EXPECT_EQ(s.runs().size(), 1u);
    EXPECT_EQ(s.sampleCount(), 1u);
}

TEST(TrendReduction, KeepsEachColumnsLowestAndHighestInTimeOrder)
{
    trend::Run run{QStringLiteral("kg"), {}};
    // Column 0 is [0, 100), column 1 [100, 200), column 2 [200, 300].
    for (const Sample& s : {at(0, 5), at(20, 9), at(40, 1), at(60, 4), // column 0: high 9 at 20, low 1 at 40
                            at(120, 3),                                // column 1: one reading
                            at(200, 2), at(250, 2), at(299, 8)})       // column 2: low 2 at 200, high 8 at 299
        run.samples.push_back(s);
    const auto pieces = reduceRun(run, 0, 300, 3);
    ASSERT_EQ(pieces.size(), 1u);
    std::vector<std::pair<qint64, double>> got;
    for (const PlotPoint& p : pieces[0])
        got.emplace_back(p.ms, p.value);
    EXPECT_EQ(got, (std::vector<std::pair<qint64, double>>{{20, 9}, {40, 1}, {120, 3}, {200, 2}, {299, 8}}));
}

TEST(TrendReduction, NoNumberSplitsTheLineAndTheRangeClips)
{
    trend::Run run{QStringLiteral("kg"), {}};
    for (const Sample& s : {at(0, 1), at(10, 2), at(20, 0, kOutOfRange), at(30, 3), at(40, 4), at(50, 5)})
        run.samples.push_back(s);
    const auto pieces = reduceRun(run, 10, 40, 1000);
    ASSERT_EQ(pieces.size(), 2u);
    ASSERT_EQ(pieces[0].size(), 1u);
    EXPECT_EQ(pieces[0][0].ms, 10);
    ASSERT_EQ(pieces[1].size(), 2u);
    EXPECT_EQ(pieces[1][0].ms, 30);
    EXPECT_EQ(pieces[1][1].ms, 40);
}

TEST(TrendReduction, ABreakNarrowerThanAColumnJoinsItsLowestAndHighest)
{
    trend::Run run{QStringLiteral("kg"), {}};
    // Columns of 100 ms: the over-range at 10 falls inside column 0, the one
    // from 150 to 390 is wider than a column.
    for (const Sample& s : {at(0, 5), at(10, 0, kOutOfRange), at(20, 9), at(150, 0, kOutOfRange),
                            at(390, 3), at(400, 4)})
        run.samples.push_back(s);
    const auto pieces = reduceRun(run, 0, 500, 5);
    ASSERT_EQ(pieces.size(), 2u);
    std::vector<std::pair<qint64, double>> first, second;
    for (const PlotPoint& p : pieces[0])
        first.emplace_back(p.ms, p.value);
    for (const PlotPoint& p : pieces[1])
        second.emplace_back(p.ms, p.value);
    EXPECT_EQ(first, (std::vector<std::pair<qint64, double>>{{0, 5}, {20, 9}}));
    EXPECT_EQ(second, (std::vector<std::pair<qint64, double>>{{390, 3}, {400, 4}}));
}

// However many readings show no number, the pieces of line stay within the
// columns: each break that splits the line takes at least a column.
TEST(TrendReduction, BreaksNeverMakeMorePiecesThanColumns)
{
    const struct {
        const char* name;
        int readings;
        qint64 stepMs;
        int noNumberEvery; // every n-th reading shows no number
        int columns;
        std::size_t pieces;
    } cases[] = {
        // 1,000 alternating readings at 10 a second: a break leaves 200 ms.
        {"alternating, columns of 1 s", 1000, 100, 2, 100, 1},
        {"alternating, columns of 125 ms", 1000, 100, 2, 800, 500},
        {"alternating, columns of 50 ms", 1000, 100, 2, 2000, 500},
        {"alternating at 1 ms, columns of 125 ms", 1000, 1, 2, 8, 1},
        // Two hours at 10 a second, one in ten over range, 1,500 columns of 4.8 s.
        {"one in ten over two hours", 72000, 100, 10, 1500, 1},
        {"one in a thousand over two hours", 72000, 100, 1000, 1500, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        trend::Run run{QStringLiteral("kg"), {}};
        for (int i = 0; i < c.readings; ++i)
            run.samples.push_back(at(i * c.stepMs, 12.5 + (i % 3) * 0.01, i % c.noNumberEvery == 1 ? kOutOfRange : 0));
        const auto pieces = reduceRun(run, 0, c.readings * c.stepMs, c.columns);
        EXPECT_EQ(pieces.size(), c.pieces);
        EXPECT_LE(pieces.size(), std::size_t(c.columns));
        std::size_t points = 0;
        for (const auto& p : pieces)
            points += p.size();
        EXPECT_LE(points, 2u * std::size_t(c.columns));
    }
}

// Runs, too, join across a break narrower than a column, and no line goes
// backwards in time.
TEST(TrendReduction, RunsJoinAcrossAnUnseenGapOnly)
{
    trend::Run a{QStringLiteral("kg"), {}}, b{QStringLiteral("kg"), {}}, c{QStringLiteral("kg"), {}};
    a.samples = {at(0, 1), at(50, 2)};
    b.samples = {at(2600, 3), at(2650, 4)};  // 2.55 s later
    c.samples = {at(1000, 5), at(1050, 6)};  // the clock set back
    EXPECT_EQ(reduceRuns({&a, &b}, 0, 60'000, 10).size(), 1u);  // columns of 6 s
    EXPECT_EQ(reduceRuns({&a, &b}, 0, 60'000, 100).size(), 2u); // columns of 600 ms
    EXPECT_EQ(reduceRuns({&a, &b, &c}, 0, 60'000, 10).size(), 2u);
}

TEST(TrendReduction, TwoHoursAtTwentyFramesFitTheColumns)
{
    trend::Run run{QStringLiteral("kg"), {}};
    const qint64 end = 120LL * 60 * 1000;
    for (qint64 t = 0; t < end; t += 50)
        run.samples.push_back(at(t, double(t % 7)));
    const auto pieces = reduceRun(run, 0, end, 800);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_LE(pieces[0].size(), 1600u);
    EXPECT_GE(pieces[0].size(), 800u);
}

// The clock set back: the runs are no longer in time order. The shading
// still comes in time order with touching stretches joined, and nothing
// older than two hours behind the newest reading stays, whatever run holds it.
TEST(TrendSeries, AClockSetBackKeepsTheShadingInOrderAndTheTwoHours)
{
    Series s;
    s.append(QStringLiteral("kg"), at(1000, 1, kMotion));
    s.append(QStringLiteral("kg"), at(2000, 1, kMotion));
    s.append(QStringLiteral("kg"), at(2050, 1));
    s.append(QStringLiteral("kg"), at(500, 1, kMotion)); // set back
    s.append(QStringLiteral("kg"), at(1500, 1, kMotion));
    s.append(QStringLiteral("kg"), at(2600, 1));
    const auto st = stretchesWith(s, kMotion, 0, 10'000);
    ASSERT_EQ(st.size(), 1u);
    EXPECT_EQ(st[0].fromMs, 500);
    EXPECT_EQ(st[0].toMs, 2600);

    // Two hours at a reading a second, the clock set back an hour, then three
    // more hours: the readings held stay those of the last two hours.
    Series t;
    const qint64 hour = 3600 * 1000;
    for (qint64 ms = 0; ms <= 2 * hour; ms += 1000)
        t.append(QStringLiteral("kg"), at(ms, 1));
    for (qint64 ms = hour; ms <= 4 * hour; ms += 1000)
        t.append(QStringLiteral("kg"), at(ms, 2));
    EXPECT_LE(t.sampleCount(), std::size_t(2 * 3600 + 120));
    for (const trend::Run& run : t.runs())
        EXPECT_GE(run.samples.front().ms, 2 * hour - 61 * 1000);
}

TEST(TrendShading, StretchesCloserThanAColumnJoin)
{
    Series s;
    for (int i = 0; i < 1000; ++i)
        s.append(QStringLiteral("kg"), at(i * 100, 1, i % 2 ? kOutOfRange : 0));
    EXPECT_EQ(stretchesWith(s, kOutOfRange, 0, 100'000).size(), 500u);
    EXPECT_EQ(stretchesWith(s, kOutOfRange, 0, 100'000, 125).size(), 1u); // columns of 125 ms
}

TEST(TrendShading, StretchesReachTheNextReadingAndStopAtRunEnds)
{
    Series s;
    s.append(QStringLiteral("kg"), at(0, 1));
    s.append(QStringLiteral("kg"), at(50, 1, kMotion));
    s.append(QStringLiteral("kg"), at(100, 1, kMotion));
    s.append(QStringLiteral("kg"), at(150, 1));
    s.append(QStringLiteral("kg"), at(200, 1, kMotion)); // last of its run
    s.breakRun();
    s.append(QStringLiteral("kg"), at(5000, 1, kMotion));
    const auto st = stretchesWith(s, kMotion, 0, 10000);
    ASSERT_EQ(st.size(), 3u);
    EXPECT_EQ(st[0].fromMs, 50);
    EXPECT_EQ(st[0].toMs, 150);
    EXPECT_EQ(st[1].fromMs, 200);
    EXPECT_EQ(st[1].toMs, 200);
    EXPECT_EQ(st[2].fromMs, 5000);
}

} // namespace
