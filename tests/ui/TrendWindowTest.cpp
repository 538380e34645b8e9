// The trend window on the real main window under the offscreen platform:
// F5 and its label open it, frames from the link reach the plot, the buttons
// pause, record and stop, and a mouse drag across the plot zooms.
#include "link/IndicatorLink.h"
#include "platform/FakeSerialPort.h"
#include "platform/Prompter.h"
#include "support/FileSizeLimit.h"
#include "support/MainWindowOnFakePort.h"
#include "link/DisplayReading.h"
#include "trend/TrendSession.h"
#include "ui/ComPorts.h"
#include "ui/Forms.h"
#include "ui/Main.h"
#include "ui/trend/TrendChartView.h"
#include "ui/trend/TrendWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

using namespace dalmet;

using testsupport::displayFrame;

class TrendWindowTest : public testsupport::MainWindowOnFakePort {
protected:
    TrendWindowTest() : MainWindowOnFakePort("dalmet-trend-test-") {}
    TrendWindow* openTrend()
    {
        form->F5TrendButtonClick();
        TrendWindow* w = form->TrendForm;
        w->resize(900, 600);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        w->refresh();
        return w;
    }
};

TEST_F(TrendWindowTest, F5AndItsLabelOpenTheWindowBesideTheOtherKeys)
{
    // The bar keeps its labels, in their order and places, and the new one comes last.
    const QList<QLabel*> keys{form->F1HelpButton, form->F2PortSettingsButton, form->F3UpdateButton,
                              form->F4ParametersButton, form->F5TrendButton};
    const QStringList texts{"F1-Help", "F2-Port Settings", "F3-Check For Update", "F4-Options", "F5-Trend"};
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    for (int i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(keys[i]->text(), texts[i]);
        EXPECT_EQ(keys[i]->parentWidget(), form->Panel1);
        if (i > 0) {
            // The texts stand apart, in this order.
            const int end = keys[i - 1]->x() + keys[i - 1]->fontMetrics().horizontalAdvance(texts[i - 1]);
            EXPECT_GT(keys[i]->x(), end) << texts[i].toStdString();
        }
        EXPECT_LE(keys[i]->x() + keys[i]->width(), form->Panel1->width()) << texts[i].toStdString();
    }

    EXPECT_EQ(form->TrendForm, nullptr);
    QTest::keyRelease(form.get(), Qt::Key_F5);
    ASSERT_NE(form->TrendForm, nullptr);
    EXPECT_TRUE(form->TrendForm->isVisible());
    EXPECT_EQ(form->TrendForm->windowTitle(), QStringLiteral("Weight Trend"));
    EXPECT_FALSE(form->TrendForm->isModal());

    form->TrendForm->hide();
    QTest::mouseClick(form->F5TrendButton, Qt::LeftButton);
    EXPECT_TRUE(form->TrendForm->isVisible());
}

TEST_F(TrendWindowTest, FramesReachThePlotAndTheFigures)
{
    TrendWindow* w = openTrend();
    receive(displayFrame("12.50", ' ', "KG", "GR"));
    receive(displayFrame("12.60", 'M', "KG", "GR"));
    receive(displayFrame("12.70", ' ', "KG", "GR"));
    EXPECT_EQ(form->Trend->series().sampleCount(), 3u);
    w->refresh();
    EXPECT_EQ(w->Chart->drawnLines(), 1);
    // The three came within one pixel column: its lowest and highest remain.
    EXPECT_EQ(w->Chart->drawnPoints(), 2);
    EXPECT_EQ(w->Chart->valueAxisTitle(), QStringLiteral("Weight (kg)"));
    // The time of day under the plot: room is left below it for the labels.
    const QRectF area = w->Chart->plotArea();
    EXPECT_LT(area.bottom(), w->Chart->plotHeight() - 15) << "no time axis labels";
    EXPECT_TRUE(w->FiguresLabel->text().contains(QStringLiteral("Mean: 12.60 kg")))
        << w->FiguresLabel->text().toStdString();
    EXPECT_TRUE(w->FiguresLabel->text().contains(QStringLiteral("Frames in motion: 1")));

    // A unit change: a second line, and the axis follows the new unit.
    receive(displayFrame("27.78", ' ', "LB", "GR"));
    w->refresh();
    EXPECT_EQ(w->Chart->valueAxisTitle(), QStringLiteral("Weight (lb)"));
    EXPECT_EQ(form->Trend->series().runs().size(), 2u);

    QTest::mouseClick(w->CopyFiguresButton, Qt::LeftButton);
    EXPECT_TRUE(QApplication::clipboard()->text().contains(QStringLiteral("Mean: 27.78 lb")))
        << QApplication::clipboard()->text().toStdString();
    EXPECT_EQ(w->RefreshTimer->interval(), TrendWindow::kRefreshMs);
    EXPECT_TRUE(w->RefreshTimer->isActive());
}

TEST_F(TrendWindowTest, EveryFrameReachesTheTrendAndTheRecordingWithItsOwnTime)
{
    TrendWindow* w = openTrend();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("every.csv"));
    prompts.files.push_back(path);
    QTest::mouseClick(w->RecordButton, Qt::LeftButton);
    ASSERT_TRUE(form->Trend->recorder().recording());

    // 20 frames in one second, 50 ms apart; the poll ticks every 100 ms.
    qint64 now = QDateTime(QDate(2026, 12, 15), QTime(18, 43, 4), Qt::UTC).toMSecsSinceEpoch();
    form->link->setClock([&now] { return now; });
    for (int i = 0; i < 20; ++i) {
        port->feed(displayFrame(i % 2 ? "12.51" : "12.50", ' ', "KG", "GR"));
        if (i % 2 == 1)
            form->PollTimerTimer();
        now += 50;
    }
    EXPECT_EQ(form->Trend->series().sampleCount(), 20u);
    const trend::Samples& samples = form->Trend->series().runs().back().samples;
    ASSERT_EQ(samples.size(), 20u);
    EXPECT_EQ(samples[1].ms - samples[0].ms, 50);
    EXPECT_EQ(samples[19].ms - samples[0].ms, 950);

    QTest::mouseClick(w->StopButton, Qt::LeftButton);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    ASSERT_EQ(lines.size(), 22); // the header, 20 rows and the empty piece after the last line end
    const char* const times[] = {"2026-12-15T18:43:04.000Z", "2026-12-15T18:43:04.050Z", "2026-12-15T18:43:04.100Z",
                                 "2026-12-15T18:43:04.150Z", "2026-12-15T18:43:04.200Z", "2026-12-15T18:43:04.250Z",
                                 "2026-12-15T18:43:04.300Z", "2026-12-15T18:43:04.350Z", "2026-12-15T18:43:04.400Z",
                                 "2026-12-15T18:43:04.450Z", "2026-12-15T18:43:04.500Z", "2026-12-15T18:43:04.550Z",
                                 "2026-12-15T18:43:04.600Z", "2026-12-15T18:43:04.650Z", "2026-12-15T18:43:04.700Z",
                                 "2026-12-15T18:43:04.750Z", "2026-12-15T18:43:04.800Z", "2026-12-15T18:43:04.850Z",
                                 "2026-12-15T18:43:04.900Z", "2026-12-15T18:43:04.950Z"};
    for (int i = 0; i < 20; ++i)
        EXPECT_TRUE(lines[i + 1].startsWith(QByteArray(times[i]) + (i % 2 ? ",12.51," : ",12.50,")))
            << lines[i + 1].toStdString();
}

// An over-range flickering on and off at every other frame: a few pieces of
// line, bounded by the plot's pixel columns, not one each.
TEST_F(TrendWindowTest, AFlickeringOverRangeDrawsNoMorePiecesThanColumns)
{
    TrendWindow* w = openTrend();
    const qint64 end = QDateTime::currentMSecsSinceEpoch();
    form->Trend->setClock([end] { return end; });
    for (int i = 0; i < 1000; ++i)
        form->Trend->addReading(readingFromFrame(i % 2 ? "   -OL- KG GR    " : "  12.50 KG GR    ",
                                                 QDateTime::fromMSecsSinceEpoch(end - 100'000 + i * 100)));
    w->refresh();
    const int columns = int(w->Chart->plotArea().width());
    // Five minutes over some 800 columns: 375 ms each, wider than every break.
    EXPECT_EQ(w->Chart->drawnLines(), 1);
    w->SpanBox->setCurrentIndex(w->SpanBox->findData(1));
    // One minute: 75 ms columns; each break leaves 200 ms.
    EXPECT_EQ(w->Chart->drawnLines(), 300);
    EXPECT_LE(w->Chart->drawnLines(), columns);
}

TEST_F(TrendWindowTest, TheAxisKeepsTheDecimalsOfTheReadingsItShows)
{
    TrendWindow* w = openTrend();
    qint64 now = QDateTime::currentMSecsSinceEpoch() - 1000; // all shown on the live plot
    form->link->setClock([&now] { return now; });
    receive(displayFrame("12.50", ' ', "KG", "GR"));
    now += 50;
    receive(displayFrame("12.55", ' ', "KG", "GR"));
    const qint64 kgEnd = now;
    now += 50;
    receive(displayFrame("12550", ' ', "G ", "GR"));
    w->refresh();
    EXPECT_EQ(w->Chart->valueAxisLabelFormat(), QStringLiteral("%.0f"));
    // The plot says what it leaves out, the figures count what they take.
    EXPECT_EQ(w->Chart->otherUnitNote(), QStringLiteral("Readings in kg are not drawn: the axis is in g"));
    EXPECT_TRUE(w->FiguresLabel->text().contains(QStringLiteral("Frames: 3\nReadings (g): 1\n")))
        << w->FiguresLabel->text().toStdString();
    // Zoomed into the kg part, after the switch to g.
    form->Trend->zoomTo(kgEnd - 60'000, kgEnd);
    w->refresh();
    EXPECT_EQ(w->Chart->valueAxisTitle(), QStringLiteral("Weight (kg)"));
    EXPECT_EQ(w->Chart->valueAxisLabelFormat(), QStringLiteral("%.2f"));
    EXPECT_EQ(w->Chart->otherUnitNote(), QString());
    // Ticks on round values: every 0.02 kg from 12.48.
    EXPECT_NEAR(w->Chart->valueAxisTickInterval(), 0.02, 1e-9);
    EXPECT_NEAR(w->Chart->valueAxisMin(), 12.48, 1e-9);
    EXPECT_TRUE(w->FiguresLabel->text().contains(QStringLiteral("Peak-to-peak: 0.05 kg")))
        << w->FiguresLabel->text().toStdString();
}

// Creep of 0.01 kg a second over the five minutes shown.
class TrendCursorTest : public TrendWindowTest {
protected:
    TrendWindow* openWithCreep()
    {
        TrendWindow* w = openTrend();
        const qint64 end = QDateTime::currentMSecsSinceEpoch();
        form->Trend->setClock([end] { return end; });
        for (int i = 0; i < 300; ++i)
            form->Trend->addReading(readingFromFrame(
                QByteArray::number(12.0 + i * 0.01, 'f', 2).rightJustified(7, ' ') + " KG GR    ",
                QDateTime::fromMSecsSinceEpoch(end - 300'000 + i * 1000)));
        w->refresh();
        return w;
    }
    QPoint at(TrendWindow* w, double fraction) const
    {
        const QRectF area = w->Chart->plotArea();
        return QPoint(int(area.left() + area.width() * fraction), int(area.center().y()));
    }
};

TEST_F(TrendCursorTest, TwoClicksGiveTheTimeTheWeightChangeAndTheDrift)
{
    TrendWindow* w = openWithCreep();
    QWidget* vp = w->Chart->plotWidget();
    EXPECT_TRUE(w->CursorLabel->text().startsWith(QStringLiteral("Click the plot")));
    EXPECT_FALSE(w->ClearCursorsButton->isEnabled());

    QTest::mouseClick(vp, Qt::LeftButton, {}, at(w, 0.25));
    EXPECT_TRUE(w->CursorLabel->text().startsWith(QStringLiteral("Cursor 1: "))) << w->CursorLabel->text().toStdString();
    EXPECT_TRUE(w->CursorLabel->text().endsWith(QStringLiteral(" kg   (click again for a second cursor)")));
    EXPECT_FALSE(form->Trend->zoomed()); // a click is not a zoom
    QTest::mouseClick(vp, Qt::LeftButton, {}, at(w, 0.75));
    const QString text = w->CursorLabel->text();
    EXPECT_TRUE(text.contains(QStringLiteral("Cursor 2: "))) << text.toStdString();
    // Half the five minutes apart, give or take the pixels; creep of 0.6 kg a minute.
    EXPECT_TRUE(text.contains(QStringLiteral("\n\u0394t 0:02:"))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("drift +0.6000 kg/min"))) << text.toStdString();
    EXPECT_TRUE(w->ClearCursorsButton->isEnabled());

    QTest::mouseClick(vp, Qt::RightButton, {}, at(w, 0.5));
    EXPECT_FALSE(form->Trend->cursors().first());
    QTest::mouseClick(vp, Qt::LeftButton, {}, at(w, 0.5));
    ASSERT_TRUE(form->Trend->cursors().first());
    QTest::mouseClick(w->ClearCursorsButton, Qt::LeftButton);
    EXPECT_FALSE(form->Trend->cursors().first());
    EXPECT_TRUE(w->CursorLabel->text().startsWith(QStringLiteral("Click the plot")));
}

TEST_F(TrendCursorTest, TheReadingUnderTheMouseIsShownBesideIt)
{
    TrendWindow* w = openWithCreep();
    QWidget* vp = w->Chart->plotWidget();
    QTest::mouseMove(vp, at(w, 0.5));
    const QString text = w->Chart->hoverText();
    // "HH:mm:ss.zzz  12.xx kg", two and a half minutes into the creep.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d{3}  13\\.[45]\\d kg$")).match(text).hasMatch())
        << text.toStdString();
    // Outside the plot's area: nothing.
    QTest::mouseMove(vp, QPoint(1, 1));
    EXPECT_EQ(w->Chart->hoverText(), QString());
}

TEST_F(TrendWindowTest, SaveAsCsvWritesEveryReadingHeld)
{
    TrendWindow* w = openTrend();
    EXPECT_FALSE(w->SaveCsvButton->isEnabled()); // nothing held yet
    qint64 now = QDateTime(QDate(2026, 12, 15), QTime(18, 43, 4), Qt::UTC).toMSecsSinceEpoch();
    form->link->setClock([&now] { return now; });
    receive(displayFrame("12.50", ' ', "KG", "GR"));
    now += 50;
    receive(displayFrame("-OL-", 'M', "KG", "GR"));
    w->refresh();
    ASSERT_TRUE(w->SaveCsvButton->isEnabled());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("held.csv"));
    prompts.files.push_back(path);
    QTest::mouseClick(w->SaveCsvButton, Qt::LeftButton);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("time,weight,value,unit,mode,status,frame\n"
                                      "2026-12-15T18:43:04.000Z,12.50,12.5,kg,gross,stable,\"  12.50 KG GR    \"\n"
                                      "2026-12-15T18:43:04.050Z,-OL-,,kg,gross,motion,\"   -OL-MKG GR    \"\n"));
    EXPECT_EQ(w->SaveLabel->text(), QStringLiteral("Saved the history held (2 rows) to %1").arg(path));
    EXPECT_FALSE(form->Trend->recorder().recording()); // a save is not a recording

    // A folder in place of the file: said, in the window and in a message.
    prompts.files.push_back(dir.path());
    QTest::mouseClick(w->SaveCsvButton, Qt::LeftButton);
    EXPECT_TRUE(w->SaveLabel->text().startsWith(QStringLiteral("Cannot save the weight history to ")))
        << w->SaveLabel->text().toStdString();
    ASSERT_FALSE(prompts.asked.empty());
    EXPECT_EQ(prompts.asked.back().text, w->SaveLabel->text());
}

// On the 120-minute span a pixel column is seconds wide: the timer's ticks
// redraw the plot only when that much time has passed (at most every 2 s).
TEST_F(TrendWindowTest, TheTimerRedrawsTheLongSpanOncePerColumn)
{
    TrendWindow* w = openTrend();
    qint64 now = QDateTime::currentMSecsSinceEpoch();
    form->Trend->setClock([&now] { return now; });
    w->SpanBox->setCurrentIndex(w->SpanBox->findData(120));
    const int rendered = w->Chart->renders();
    now += TrendWindow::kRefreshMs;
    w->refreshTick();
    EXPECT_EQ(w->Chart->renders(), rendered);
    now += TrendWindow::kLongestRedrawMs;
    w->refreshTick();
    EXPECT_EQ(w->Chart->renders(), rendered + 1);
    // One minute: 75 ms columns, every tick redraws.
    w->SpanBox->setCurrentIndex(w->SpanBox->findData(1));
    now += TrendWindow::kRefreshMs;
    w->refreshTick();
    EXPECT_EQ(w->Chart->renders(), rendered + 3);
}

TEST_F(TrendWindowTest, ABlankedDisplayBreaksTheLineAndIsShown)
{
    TrendWindow* w = openTrend();
    receive(displayFrame("12.50", ' ', "KG", "GR"));
    form->link->blankDisplay(); // as a firmware update does
    EXPECT_TRUE(form->Trend->displayBlank());
    w->refresh();
    EXPECT_TRUE(w->LinkLabel->text().startsWith(QStringLiteral("Display blank"))) << w->LinkLabel->text().toStdString();
    receive(displayFrame("12.50", ' ', "KG", "GR"));
    EXPECT_EQ(form->Trend->series().runs().size(), 2u);
    EXPECT_FALSE(form->Trend->displayBlank());
}

TEST_F(TrendWindowTest, PauseAndResumeButtons)
{
    TrendWindow* w = openTrend();
    EXPECT_EQ(w->PauseButton->text(), QStringLiteral("Pause"));
    QTest::mouseClick(w->PauseButton, Qt::LeftButton);
    EXPECT_TRUE(form->Trend->paused());
    EXPECT_EQ(w->PauseButton->text(), QStringLiteral("Resume"));
    QTest::mouseClick(w->PauseButton, Qt::LeftButton);
    EXPECT_FALSE(form->Trend->paused());
    EXPECT_EQ(w->PauseButton->text(), QStringLiteral("Pause"));

    // The span box picks the span.
    w->SpanBox->setCurrentIndex(w->SpanBox->findText(QStringLiteral("120 min")));
    EXPECT_EQ(form->Trend->spanMinutes(), 120);
}

TEST_F(TrendWindowTest, AMouseDragZoomsIntoTheStretchUnderIt)
{
    TrendWindow* w = openTrend();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    form->Trend->setClock([now] { return now; });
    w->refresh();
    const QRectF area = w->Chart->plotArea();
    ASSERT_GT(area.width(), 100);
    const int y = int(area.center().y());
    const QPoint from(int(area.left() + area.width() * 0.25), y);
    const QPoint to(int(area.left() + area.width() * 0.75), y);
    QWidget* vp = w->Chart->plotWidget();
    QTest::mousePress(vp, Qt::LeftButton, {}, from);
    QTest::mouseMove(vp, QPoint((from.x() + to.x()) / 2, y));
    QTest::mouseMove(vp, to);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, to);

    ASSERT_TRUE(form->Trend->zoomed());
    // The 5-minute span ends now: a quarter in is 3:45 back, three quarters 1:15 back.
    const qint64 pixel = qint64(5 * 60 * 1000 / area.width()) + 1;
    EXPECT_NEAR(double(form->Trend->shownRange().fromMs), double(now - 225'000), double(2 * pixel));
    EXPECT_NEAR(double(form->Trend->shownRange().toMs), double(now - 75'000), double(2 * pixel));
    EXPECT_EQ(w->PauseButton->text(), QStringLiteral("Resume"));
    EXPECT_TRUE(w->ResetZoomButton->isEnabled());
    EXPECT_EQ(w->Chart->timeAxisFromMs(), form->Trend->shownRange().fromMs);

    QTest::mouseClick(w->ResetZoomButton, Qt::LeftButton);
    EXPECT_FALSE(form->Trend->zoomed());
}

TEST_F(TrendWindowTest, RecordShowsTheFileAndRowsAndStopClosesIt)
{
    TrendWindow* w = openTrend();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("drift.csv"));
    prompts.files.push_back(path);
    QTest::mouseClick(w->RecordButton, Qt::LeftButton);
    ASSERT_TRUE(form->Trend->recorder().recording());
    EXPECT_FALSE(w->RecordButton->isEnabled());
    receive(displayFrame("12.50", ' ', "KG", "GR"));
    w->refresh();
    EXPECT_TRUE(w->RecordLabel->text().contains(QStringLiteral("\n1 row, "))) << w->RecordLabel->text().toStdString();
    receive(displayFrame("12.51", ' ', "KG", "GR"));
    w->refresh();
    EXPECT_TRUE(w->RecordLabel->text().contains(path)) << w->RecordLabel->text().toStdString();
    EXPECT_TRUE(w->RecordLabel->text().contains(QStringLiteral("2 rows")));
    QTest::mouseClick(w->StopButton, Qt::LeftButton);
    EXPECT_FALSE(form->Trend->recorder().recording());
    receive(displayFrame("12.52", ' ', "KG", "GR")); // not recorded
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().count('\n'), 3); // header and two rows
}

TEST_F(TrendWindowTest, AWriteErrorStopsTheRecordingAndSaysSo)
{
    TrendWindow* w = openTrend();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("drift.csv"));
    prompts.files.push_back(path);
    std::size_t asked = 0;
    {
        FileSizeLimit limit(150); // the header (41 bytes) and one row (72), not two
        QTest::mouseClick(w->RecordButton, Qt::LeftButton);
        ASSERT_TRUE(form->Trend->recorder().recording());
        asked = prompts.asked.size();
        receive(displayFrame("12.50", ' ', "KG", "GR"));
        receive(displayFrame("12.51", ' ', "KG", "GR"));
    }
    EXPECT_FALSE(form->Trend->recorder().recording());
    // Not inside the frame handler: a box there would hold the link's frames back.
    EXPECT_EQ(prompts.asked.size(), asked);
    QCoreApplication::processEvents();
    ASSERT_EQ(prompts.asked.size(), asked + 1);
    EXPECT_TRUE(prompts.asked.back().text.startsWith(QStringLiteral("Recording stopped")));
    EXPECT_TRUE(w->RecordLabel->text().startsWith(QStringLiteral("Recording stopped")));
    EXPECT_TRUE(w->RecordButton->isEnabled());
}

TEST_F(TrendWindowTest, AFileThatCannotBeOpenedIsReported)
{
    TrendWindow* w = openTrend();
    QTemporaryDir dir;
    prompts.files.push_back(dir.path()); // a folder in place of the file
    QTest::mouseClick(w->RecordButton, Qt::LeftButton);
    EXPECT_FALSE(form->Trend->recorder().recording());
    ASSERT_FALSE(prompts.asked.empty());
    EXPECT_TRUE(prompts.asked.back().text.startsWith(QStringLiteral("Cannot record to")));
}

} // namespace
