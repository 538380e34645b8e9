// The trend session on its own clock: the shown stretch follows the span,
// pause and zoom hold it, a blanked display breaks the line, and a recording
// that fails says so.
#include "support/FileSizeLimit.h"
#include "trend/TrendSession.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace dalmet;
using namespace dalmet::trend;

constexpr qint64 kStart = 1'800'000'000'000; // ms since the epoch

struct SessionFixture : ::testing::Test {
    SessionFixture() { session.setClock([this] { return clock; }); }
    void frame(const char* text)
    {
        session.addReading(readingFromFrame(QByteArray(text), QDateTime::fromMSecsSinceEpoch(clock, Qt::UTC)));
    }
    qint64 clock = kStart;
    TrendSession session;
};

TEST_F(SessionFixture, TheShownStretchFollowsTheSpanUntilPaused)
{
    EXPECT_EQ(session.spanMinutes(), 5);
    EXPECT_EQ(session.shownRange().fromMs, kStart - 5 * 60 * 1000);
    EXPECT_EQ(session.shownRange().toMs, kStart);
    session.setSpanMinutes(120);
    EXPECT_EQ(session.shownRange().fromMs, kStart - 120 * 60 * 1000);
    session.setSpanMinutes(7); // not offered: ignored
    EXPECT_EQ(session.spanMinutes(), 120);
    session.setSpanMinutes(1);

    session.pause();
    clock += 10'000;
    EXPECT_EQ(session.shownRange().toMs, kStart);
    session.resume();
    EXPECT_EQ(session.shownRange().toMs, kStart + 10'000);
    EXPECT_EQ(session.shownRange().fromMs, kStart + 10'000 - 60'000);
}

TEST_F(SessionFixture, ZoomHoldsAStretchUntilReset)
{
    session.zoomTo(kStart - 2000, kStart - 4000); // dragged right to left
    ASSERT_TRUE(session.zoomed());
    EXPECT_TRUE(session.paused());
    EXPECT_EQ(session.shownRange().fromMs, kStart - 4000);
    EXPECT_EQ(session.shownRange().toMs, kStart - 2000);
    session.zoomTo(kStart, kStart + 10); // a click, not a stretch
    EXPECT_EQ(session.shownRange().toMs, kStart - 2000);
    session.resetZoom();
    EXPECT_FALSE(session.zoomed());
    EXPECT_EQ(session.shownRange().toMs, kStart); // still paused where zoomed
}

TEST_F(SessionFixture, FiguresCoverTheShownStretchOnly)
{
    session.setSpanMinutes(1);
    frame("  10.00 KG GR    ");
    clock += 61'000;
    session.displayBlanked(QStringLiteral("Display blank"));
    frame("  20.00 KG GR    ");
    clock += 50;
    frame("  22.00MKG GR    ");
    const Figures f = session.shownFigures();
    EXPECT_EQ(f.frames, 2);
    EXPECT_EQ(f.motion, 1);
    EXPECT_DOUBLE_EQ(f.mean, 21.0);
    EXPECT_EQ(session.decimals(), 2);
    EXPECT_EQ(session.series().runs().size(), 2u);
}

// The figures of a stretch are written with its own readings' decimals, not
// with those of the newest reading.
TEST_F(SessionFixture, ZoomedIntoAnEarlierUnitTheFiguresKeepItsDecimals)
{
    frame("  12.50 KG GR    ");
    clock += 50;
    frame("  12.55 KG GR    ");
    clock += 50;
    frame("  12550 G  GR    "); // UNITS: now in g, no decimals
    clock += 50;
    frame("  12560 G  GR    ");
    session.zoomTo(kStart - 100, kStart + 60); // the kg part only
    EXPECT_TRUE(figuresText(session.shownFigures()).contains(QStringLiteral("Peak-to-peak: 0.05 kg\n")))
        << figuresText(session.shownFigures()).toStdString();
    session.resetZoom();
    session.resume();
    EXPECT_TRUE(figuresText(session.shownFigures()).contains(QStringLiteral("Peak-to-peak: 10 g\n")))
        << figuresText(session.shownFigures()).toStdString();
}

TEST_F(SessionFixture, BlankingBreaksTheLineAndTheNextFrameClearsIt)
{
    frame("  10.00 KG GR    ");
    session.displayBlanked(QStringLiteral("Display blank: firmware update"));
    EXPECT_TRUE(session.displayBlank());
    EXPECT_EQ(session.blankReason(), QStringLiteral("Display blank: firmware update"));
    clock += 50; // well inside the gap time: only the blanking breaks it
    frame("  10.00 KG GR    ");
    EXPECT_FALSE(session.displayBlank());
    EXPECT_EQ(session.series().runs().size(), 2u);
}

TEST_F(SessionFixture, ARecordingThatFailsStopsAndSaysSo)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("w.csv"));
    QSignalSpy failed(&session, &TrendSession::recordingFailed);
    {
        FileSizeLimit limit(60); // the header and a part of the first row
        ASSERT_TRUE(session.startRecording(path));
        EXPECT_EQ(session.recordingStartedMs(), kStart);
        frame("  10.00 KG GR    ");
    }
    ASSERT_EQ(failed.count(), 1);
    EXPECT_TRUE(failed.at(0).at(0).toString().startsWith(QStringLiteral("Recording stopped")));
    EXPECT_FALSE(session.recorder().recording());
    frame("  10.00 KG GR    ");
    EXPECT_EQ(failed.count(), 1); // said once
    EXPECT_EQ(session.series().sampleCount(), 2u); // the trend goes on
}

} // namespace
