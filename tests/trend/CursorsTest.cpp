// Cursors on the trend: which reading a cursor lands on, how a reading and
// the stretch between two of them are written, and how clicks place them.
#include "trend/Cursors.h"
#include "trend/TrendSession.h"

#include <gtest/gtest.h>

namespace {

using namespace dalmet;
using namespace dalmet::trend;

// 14:03:07.412 local time, whatever the machine's zone.
const qint64 kT = QDateTime(QDate(2026, 12, 15), QTime(14, 3, 7, 412)).toMSecsSinceEpoch();

// A sample carries no decimals or unit; those go to Series::append beside it. Flags of 0 make a
// plain reading with a number.
Sample at(qint64 ms, double v, std::uint8_t flags = 0)
{
    Sample s;
    s.ms = ms;
    s.value = v;
    s.flags = flags;
    return s;
}

// The kg readings at 0 and 200 ms have an over-range between them and an lb reading after them, so
// distance, flag and unit each decide at least one case.
TEST(TrendCursors, LandOnTheNearestReadingWithANumberInTheUnitShown)
{
    Series s;
    s.append(QStringLiteral("kg"), at(kT, 12.50), 2);
    // Its value of 0 looks like a real weight; only the flag tells that there is no number to land
    // on.
    s.append(QStringLiteral("kg"), at(kT + 100, 0, kOutOfRange));
    s.append(QStringLiteral("kg"), at(kT + 200, 12.55), 2);
    s.append(QStringLiteral("lb"), at(kT + 300, 27.67), 2);
    const struct {
        const char* name;
        qint64 ms;
        qint64 within;
        const char* unit;
        std::optional<qint64> landsAt;
    } cases[] = {
        {"on a reading", kT, 10, "kg", kT},
        {"nearer the first", kT + 90, 150, "kg", kT},          // the over-range at 100 is passed by
        {"nearer the second", kT + 110, 150, "kg", kT + 200},
        {"out of reach", kT + 100, 50, "kg", std::nullopt},
        {"another unit is not picked", kT + 290, 50, "kg", std::nullopt},
        {"its own unit", kT + 290, 50, "lb", kT + 300},
    };
    // Worked through: a click at 90 is 10 ms from the over-range, 90 from the first reading and
    // 110 from the second, so it lands on the first. At 100 both kg readings are 100 ms away,
    // beyond the reach of 50. At 290 the lb reading is 10 ms away, but the nearest kg one is 90.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = readingNear(s, QLatin1String(c.unit), c.ms, c.within);
        // Fatal, because the comparison below dereferences landsAt and relies on both sides having
        // a value.
        ASSERT_EQ(r.has_value(), c.landsAt.has_value());
        if (r) {
            EXPECT_EQ(r->ms, *c.landsAt);
        }
    }
    const auto r = readingNear(s, QStringLiteral("kg"), kT + 190, 50);
    ASSERT_TRUE(r);
    EXPECT_DOUBLE_EQ(r->value, 12.55);
    EXPECT_EQ(r->decimals, 2);
    EXPECT_EQ(r->unit, QStringLiteral("kg"));
}

// Drift is the weight difference over the minutes between, shown with two decimals more than the
// readings: 0.05 kg in 2 minutes gives 0.0250.
TEST(TrendCursors, AReadingAndTheStretchBetweenTwo)
{
    const CursorReading a{kT, 12.50, QStringLiteral("kg"), 2};
    const CursorReading b{kT + 120'000, 12.55, QStringLiteral("kg"), 2};
    EXPECT_EQ(cursorText(a), QStringLiteral("14:03:07.412  12.50 kg"));
    EXPECT_EQ(cursorText(b), QStringLiteral("14:05:07.412  12.55 kg"));
    // Creep of 0.05 kg in two minutes.
    EXPECT_EQ(cursorDeltaText(a, b), QStringLiteral("\u0394t 0:02:00.000   \u0394weight +0.05 kg   drift +0.0250 kg/min"));
    // Swapping the cursors turns the sign of both time and weight, so their quotient, the drift,
    // keeps its sign.
    EXPECT_EQ(cursorDeltaText(b, a), QStringLiteral("\u0394t -0:02:00.000   \u0394weight -0.05 kg   drift +0.0250 kg/min"));
    // 3,723,456 ms is 1 h 2 min 3.456 s, or about 62.06 minutes; 2 g over that is 0.032, written
    // as 0.03.
    const CursorReading hourLater{kT + 3'723'456, 1250, QStringLiteral("g"), 0};
    const CursorReading grams{kT, 1248, QStringLiteral("g"), 0};
    EXPECT_EQ(cursorDeltaText(grams, hourLater),
              QStringLiteral("\u0394t 1:02:03.456   \u0394weight +2 g   drift +0.03 g/min"));
    // The same reading twice: no time, so no drift.
    EXPECT_EQ(cursorDeltaText(a, a), QStringLiteral("\u0394t 0:00:00.000   \u0394weight +0.00 kg"));
    // Both readings stand at kT as well, so the differing units must be reported ahead of the zero
    // time.
    EXPECT_EQ(cursorDeltaText(a, grams), QStringLiteral("The cursors stand on readings in two units (kg, g)"));
}

TEST(TrendCursors, ClicksPlaceTheFirstThenTheSecondThenStartAgain)
{
    // A fixed clock just after the last reading, at kT + 900, keeps the machine's own time out of
    // the result.
    qint64 clock = kT + 1000;
    TrendSession session;
    session.setClock([&clock] { return clock; });
    // Readings 100 ms apart: 12.50 from 0 to 400 ms, 12.60 from 500 to 900.
    for (int i = 0; i < 10; ++i)
        session.addReading(readingFromFrame(i < 5 ? "  12.50 KG GR    " : "  12.60 KG GR    ",
                                            QDateTime::fromMSecsSinceEpoch(kT + i * 100)));
    EXPECT_EQ(session.cursors().text(),
              QStringLiteral("Click the plot to place a cursor on a reading; a second click places another."));
    // A miss must leave the cursors untouched: the next click still places the first one.
    EXPECT_FALSE(session.placeCursor(kT - 60'000, 500)); // nothing there
    ASSERT_TRUE(session.placeCursor(kT + 10, 50));
    EXPECT_EQ(session.cursors().text(),
              QStringLiteral("Cursor 1: 14:03:07.412  12.50 kg   (click again for a second cursor)"));
    // 880 is 20 ms from the reading at 900, so the stretch is 0.9 s or 0.015 minutes, and 0.10 kg
    // over it makes 6.6667 kg/min.
    ASSERT_TRUE(session.placeCursor(kT + 880, 50));
    EXPECT_EQ(session.cursors().text(),
              QStringLiteral("Cursor 1: 14:03:07.412  12.50 kg   Cursor 2: 14:03:08.312  12.60 kg\n"
                             "\u0394t 0:00:00.900   \u0394weight +0.10 kg   drift +6.6667 kg/min"));
    // With both cursors placed, a third click moves the first and drops the second.
    ASSERT_TRUE(session.placeCursor(kT + 500, 50));
    EXPECT_EQ(session.cursors().first()->ms, kT + 500);
    EXPECT_FALSE(session.cursors().second());
    session.clearCursors();
    EXPECT_FALSE(session.cursors().first());
}

} // namespace
