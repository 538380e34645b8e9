// A display frame read as a reading for scripts, and how weight and monitor
// print it.
#include "cli/ReadingOutput.h"
#include "link/DisplayReading.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

using namespace dalmet;

// Fixed display frames are parsed by readingFromFrame with the one time kTime, and the
// DisplayReading is checked field by field, then as text and as JSON. Because the time is a
// constant with its own offset of one hour, the expected strings can be written out whole and
// depend on neither the clock nor the zone of the machine.
const QDateTime kTime(QDate(2026, 12, 15), QTime(19, 43, 4, 123), Qt::OffsetFromUTC, 3600);

struct FrameCase {
    const char* frame;
    const char* weight;
    std::optional<double> value;
    const char* unit;
    bool net;
    const char* status;
    const char* text;
};

TEST(StationReading, FramesAsReadings)
{
    // In each frame seven characters hold the weight, the next one the status, then come two for
    // the unit, a blank and two for the mode. So "   1250Mg  gr" is 1250, M for motion, "g " and
    // gross. An unknown unit or a blank weight prints as "-".
    const FrameCase cases[] = {
        {"  12.34_LB NT    ", "12.34", 12.34, "lb", true, "hold", "12.34 lb net hold"},
        {"  12.50 KG GR    ", "12.50", 12.5, "kg", false, "stable", "12.50 kg gross stable"},
        {"   1250Mg  gr    ", "1250", 1250, "g", false, "motion", "1250 g gross motion"},
        {"   1250 GM nt    ", "1250", 1250, "g", true, "stable", "1250 g net stable"},
        {"   MENU OZ GR    ", "MENU", std::nullopt, "oz", false, "stable", "MENU oz gross stable"},
        {" -12.0 ?kg NT    ", "-12.0", -12.0, "kg", true, "unknown", "-12.0 kg net unknown"},
        {"  -OL-  XX GR    ", "-OL-", std::nullopt, "", false, "stable", "-OL- - gross stable"},
        {"        LB GR    ", "", std::nullopt, "lb", false, "stable", "- lb gross stable"},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.frame);
        const DisplayReading r = readingFromFrame(QByteArray(c.frame), kTime);
        // The weight stays text, so "12.50" keeps its last zero while value is 12.5.
        EXPECT_EQ(r.weight, QLatin1String(c.weight));
        EXPECT_EQ(r.value, c.value);
        EXPECT_EQ(r.unit, QLatin1String(c.unit));
        EXPECT_EQ(r.net, c.net);
        EXPECT_EQ(r.status, QLatin1String(c.status));
        EXPECT_EQ(cli::readingText(r, false), QLatin1String(c.text));
        EXPECT_EQ(cli::readingText(r, true), QStringLiteral("2026-12-15T19:43:04.123+01:00 ") + QLatin1String(c.text));
    }
}

TEST(StationReading, JsonCarriesEveryField)
{
    const DisplayReading r = readingFromFrame("  12.34_LB NT    ", kTime);
    const QJsonObject o = QJsonDocument::fromJson(cli::readingJson(r)).object();
    // Seven keys, all checked below; one more in the output fails here.
    EXPECT_EQ(o.size(), 7);
    EXPECT_EQ(o.value("time").toString(), "2026-12-15T19:43:04.123+01:00");
    EXPECT_EQ(o.value("weight").toString(), "12.34");
    EXPECT_EQ(o.value("value").toDouble(), 12.34);
    EXPECT_EQ(o.value("unit").toString(), "lb");
    EXPECT_EQ(o.value("mode").toString(), "net");
    EXPECT_EQ(o.value("status").toString(), "hold");
    EXPECT_EQ(o.value("frame").toString(), "  12.34_LB NT    ");

    const QJsonObject none = QJsonDocument::fromJson(cli::readingJson(readingFromFrame("   MENU XX GR    ", kTime))).object();
    // A missing key would be undefined, for which isNull() is false, so the key has to be there
    // with null.
    EXPECT_TRUE(none.value("value").isNull());
    EXPECT_TRUE(none.value("unit").isNull());
    EXPECT_EQ(none.value("weight").toString(), "MENU");
}

TEST(StationReading, TimeCarriesItsOffset)
{
    EXPECT_EQ(readingTimeText(kTime), "2026-12-15T19:43:04.123+01:00");
    // UTC prints as "Z", not "+00:00", and 6 ms as "006".
    EXPECT_EQ(readingTimeText(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 6), Qt::UTC)), "2026-01-02T03:04:05.006Z");
    EXPECT_EQ(readingTimeText(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 6), Qt::OffsetFromUTC, -5 * 3600)),
              "2026-01-02T03:04:05.006-05:00");
}

TEST(StationReading, JsonIsOneLine)
{
    const QByteArray json = cli::readingJson(readingFromFrame("  12.50 KG GR    ", kTime));
    EXPECT_FALSE(json.contains('\n'));
}

} // namespace
