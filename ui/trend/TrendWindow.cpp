/*
 * Shows one TrendSession as a window and turns button clicks and mouse gestures on the plot into
 * calls on that session. Pause, zoom, span, cursors and recording are the session's state; a
 * handler that changes them calls refresh(), which reads everything back, so the widgets hold no
 * second copy to keep in step. A timer that runs between show and hide adds the passing of time: a
 * tick either redraws everything or updates just the recording line. Only the last recording error
 * is kept here, because it has to stay readable after its message box is closed.
 */
#include "ui/trend/TrendWindow.h"

#include "platform/ProgramFolder.h"
#include "platform/Prompter.h"
#include "trend/TrendSession.h"
#include "ui/trend/TrendChartView.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

using namespace dalmet;
using namespace dalmet::trend;

namespace {
// Hours, minutes and seconds, with parts of a second dropped and hours not wrapped into days:
// 3725000 ms is 3725 s, which gives 1:02:05.
QString durationText(qint64 ms)
{
    // A clock set back during a recording makes the difference negative; it then reads 0:00:00
    // rather than showing minus signs inside the fields.
    const qint64 s = std::max<qint64>(0, ms / 1000);
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600)
        .arg((s / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}
} // namespace

// The session is kept as a plain pointer and read before the constructor returns, so it must not
// be null and must outlive the window. The order inside matters: widgets first, then their
// starting values, then the connections, and the first refresh() last.
TrendWindow::TrendWindow(TrendSession* session, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , session_(session)
{
    setObjectName(QStringLiteral("TrendWindow"));
    setWindowTitle(QStringLiteral("Weight Trend"));
    resize(900, 600);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Span:"), this));
    SpanBox = new QComboBox(this);
    SpanBox->setObjectName(QStringLiteral("SpanBox"));
    for (int m : kSpanMinutes)
        SpanBox->addItem(QStringLiteral("%1 min").arg(m), m);
    // Chosen before the box's signal is connected, so showing the session's span does not set it
    // again. A span that is not in kSpanMinutes gives index -1 and leaves the box without a
    // selection.
    SpanBox->setCurrentIndex(SpanBox->findData(session_->spanMinutes()));
    top->addWidget(SpanBox);
    PauseButton = new QPushButton(QStringLiteral("Pause"), this);
    PauseButton->setObjectName(QStringLiteral("PauseButton"));
    top->addWidget(PauseButton);
    ResetZoomButton = new QPushButton(QStringLiteral("Reset Zoom"), this);
    ResetZoomButton->setObjectName(QStringLiteral("ResetZoomButton"));
    ResetZoomButton->setToolTip(QStringLiteral("Drag across the plot to zoom into a stretch"));
    top->addWidget(ResetZoomButton);
    top->addStretch();
    LinkLabel = new QLabel(this);
    LinkLabel->setObjectName(QStringLiteral("LinkLabel"));
    top->addWidget(LinkLabel);

    Chart = new TrendChartView(this);

    auto* figuresBox = new QGroupBox(QStringLiteral("Figures over the shown span"), this);
    auto* figuresRow = new QHBoxLayout(figuresBox);
    FiguresLabel = new QLabel(figuresBox);
    FiguresLabel->setObjectName(QStringLiteral("FiguresLabel"));
    FiguresLabel->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    FiguresLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    figuresRow->addWidget(FiguresLabel, 1);
    CopyFiguresButton = new QPushButton(QStringLiteral("Copy Figures"), figuresBox);
    CopyFiguresButton->setObjectName(QStringLiteral("CopyFiguresButton"));
    figuresRow->addWidget(CopyFiguresButton, 0, Qt::AlignTop);

    auto* recordBox = new QGroupBox(QStringLiteral("Recording"), this);
    auto* recordCol = new QVBoxLayout(recordBox);
    auto* recordButtons = new QHBoxLayout;
    RecordButton = new QPushButton(QStringLiteral("Record..."), recordBox);
    RecordButton->setObjectName(QStringLiteral("RecordButton"));
    StopButton = new QPushButton(QStringLiteral("Stop"), recordBox);
    StopButton->setObjectName(QStringLiteral("StopButton"));
    recordButtons->addWidget(RecordButton);
    recordButtons->addWidget(StopButton);
    recordButtons->addStretch();
    SaveCsvButton = new QPushButton(QStringLiteral("Save as CSV..."), recordBox);
    SaveCsvButton->setObjectName(QStringLiteral("SaveCsvButton"));
    SaveCsvButton->setToolTip(QStringLiteral("Save every reading held (up to the last two hours) to a CSV file"));
    recordButtons->addWidget(SaveCsvButton);
    recordCol->addLayout(recordButtons);
    RecordLabel = new QLabel(recordBox);
    RecordLabel->setObjectName(QStringLiteral("RecordLabel"));
    RecordLabel->setWordWrap(true);
    RecordLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    recordCol->addWidget(RecordLabel);
    SaveLabel = new QLabel(recordBox);
    SaveLabel->setObjectName(QStringLiteral("SaveLabel"));
    SaveLabel->setWordWrap(true);
    SaveLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    recordCol->addWidget(SaveLabel);
    recordCol->addStretch();

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(figuresBox, 1);
    bottom->addWidget(recordBox, 1);

    auto* col = new QVBoxLayout(this);
    col->addLayout(top);
    col->addWidget(Chart, 1);
    // The colours are written out by hand and must be changed together with those in
    // TrendPlotChart.cpp. Hold and net are the same values there: #285adc is 40, 90, 220 and
    // #14963c is 20, 150, 60. Motion and range are solid tints here, standing for shades the plot
    // paints half transparent.
    auto* legend = new QLabel(
        QStringLiteral("<span style='background:#ffd280'>&nbsp;motion&nbsp;</span> "
                       "<span style='background:#f0a0a0'>&nbsp;no number (over/under range)&nbsp;</span> "
                       "<span style='color:#285adc'>&#9644; hold</span> "
                       "<span style='color:#14963c'>&#9644; net</span>"),
        this);
    legend->setObjectName(QStringLiteral("LegendLabel"));
    col->addWidget(legend);
    auto* cursorRow = new QHBoxLayout;
    CursorLabel = new QLabel(this);
    CursorLabel->setObjectName(QStringLiteral("CursorLabel"));
    CursorLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    cursorRow->addWidget(CursorLabel, 1);
    ClearCursorsButton = new QPushButton(QStringLiteral("Clear Cursors"), this);
    ClearCursorsButton->setObjectName(QStringLiteral("ClearCursorsButton"));
    ClearCursorsButton->setToolTip(QStringLiteral("A right click on the plot clears them too"));
    cursorRow->addWidget(ClearCursorsButton, 0, Qt::AlignTop);
    col->addLayout(cursorRow);
    col->addLayout(bottom);

    // Only set up here; showEvent() starts it, so a window that is created but not shown does no
    // periodic work.
    RefreshTimer = new QTimer(this);
    RefreshTimer->setObjectName(QStringLiteral("RefreshTimer"));
    RefreshTimer->setInterval(kRefreshMs);
    connect(RefreshTimer, &QTimer::timeout, this, &TrendWindow::refreshTick);

    // The minutes come from the item's data, not its text, so the wording of the entries can
    // change freely.
    connect(SpanBox, &QComboBox::currentIndexChanged, this, [this](int i) {
        session_->setSpanMinutes(SpanBox->itemData(i).toInt());
        refresh();
    });
    connect(PauseButton, &QPushButton::clicked, this, &TrendWindow::PauseButtonClick);
    connect(ResetZoomButton, &QPushButton::clicked, this, [this] {
        session_->resetZoom();
        refresh();
    });
    connect(Chart, &TrendChartView::zoomRequested, this, [this](qint64 from, qint64 to) {
        session_->zoomTo(from, to);
        refresh();
    });
    connect(Chart, &TrendChartView::cursorRequested, this, [this](qint64 ms, qint64 within) {
        session_->placeCursor(ms, within);
        refresh();
    });
    // One handler for both ways of clearing, the plot's own signal and the button, so they cannot
    // drift apart.
    const auto clearCursors = [this] {
        session_->clearCursors();
        refresh();
    };
    connect(Chart, &TrendChartView::cursorsCleared, this, clearCursors);
    connect(ClearCursorsButton, &QPushButton::clicked, this, clearCursors);
    connect(SaveCsvButton, &QPushButton::clicked, this, &TrendWindow::SaveCsvButtonClick);
    connect(CopyFiguresButton, &QPushButton::clicked, this, &TrendWindow::CopyFiguresClick);
    connect(RecordButton, &QPushButton::clicked, this, &TrendWindow::RecordButtonClick);
    connect(StopButton, &QPushButton::clicked, this, &TrendWindow::StopButtonClick);
    // Queued: the failure comes from inside the link's frame handler, and a
    // message box there would hold every later frame back while it is open.
    connect(session_, &TrendSession::recordingFailed, this, &TrendWindow::recordingFailed, Qt::QueuedConnection);
    // Sets the texts and the enabled buttons before the window is first shown. It touches nearly
    // every widget above, so it has to stay after their creation.
    refresh();
}

// Drawn at once because the picture may date from before the window was hidden; waiting for the
// timer would leave it up for another kRefreshMs.
void TrendWindow::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    refresh();
    RefreshTimer->start();
}

void TrendWindow::hideEvent(QHideEvent* e)
{
    // Nobody looks: no redraws. The session keeps collecting and recording.
    RefreshTimer->stop();
    QWidget::hideEvent(e);
}

// Redraws when the time one pixel column stands for has passed, held between kRefreshMs and
// kLongestRedrawMs. On a plot 800 pixels wide, 5 minutes gives 375 ms a column, raised to 500; 10
// minutes gives 750 ms, so about every second tick; 120 minutes gives 9000 ms, cut to 2000.
void TrendWindow::refreshTick()
{
    const TimeRange r = session_->shownRange();
    // The plot area can be narrower than a pixel before the layout has run; the lower limit of 1
    // avoids a division by zero.
    const qint64 columnMs = (r.toMs - r.fromMs) / std::max(1, int(Chart->plotArea().width()));
    const qint64 since = session_->now() - renderedAtMs_;
    // A negative age means the clock went back. Redrawing then sets renderedAtMs_ anew; without
    // that the plot would stand still until the clock caught up.
    if (since < 0 || since >= std::min<qint64>(std::max<qint64>(kRefreshMs, columnMs), kLongestRedrawMs)) {
        refresh();
        return;
    }
    showRecordState();
}

void TrendWindow::refresh()
{
    // Stamped on every path that redraws, so a click also puts off the next timed redraw.
    renderedAtMs_ = session_->now();
    Chart->render(*session_);
    FiguresLabel->setText(figuresTextWithReadings(session_->shownFigures()));
    PauseButton->setText(session_->paused() ? QStringLiteral("Resume") : QStringLiteral("Pause"));
    ResetZoomButton->setEnabled(session_->zoomed());
    CursorLabel->setText(session_->cursors().text());
    ClearCursorsButton->setEnabled(session_->cursors().first().has_value());
    SaveCsvButton->setEnabled(!session_->series().empty());
    // The first reason that applies wins: a blank display is reported even while paused or before
    // any reading has come.
    if (session_->displayBlank())
        LinkLabel->setText(session_->blankReason());
    else if (session_->series().empty())
        LinkLabel->setText(QStringLiteral("Waiting for the first frame..."));
    else
        LinkLabel->setText(session_->paused() ? QStringLiteral("Paused: readings keep coming in")
                                              : QStringLiteral("Live"));
    showRecordState();
}

// Cheap enough for every tick, so the row count and the running time move on between redraws of
// the plot. A running recording comes first, then the last error, then the summary of a finished
// recording.
void TrendWindow::showRecordState()
{
    const CsvRecorder& rec = session_->recorder();
    RecordButton->setEnabled(!rec.recording());
    StopButton->setEnabled(rec.recording());
    QString text;
    if (rec.recording()) {
        // The texts go into one arg() call, which fills all places in a single pass; with chained
        // calls a path containing "%2" would be taken for a place to fill. The time counts from
        // the start, blank stretches included.
        text = QStringLiteral("Recording to %1\n%2, %3 recorded")
                   .arg(QDir::toNativeSeparators(rec.path()), rowsText(rec.rows()),
                        durationText(session_->now() - session_->recordingStartedMs()));
        if (session_->displayBlank())
            text += QStringLiteral("\nPaused while the display is blank");
    } else if (!recordError_.isEmpty()) {
        text = recordError_;
    } else if (!rec.path().isEmpty()) {
        text = QStringLiteral("Recorded %1 to %2").arg(rowsText(rec.rows()), QDir::toNativeSeparators(rec.path()));
    } else {
        text = QStringLiteral("Not recording");
    }
    RecordLabel->setText(text);
}

void TrendWindow::PauseButtonClick()
{
    if (session_->paused())
        session_->resume();
    else
        session_->pause();
    refresh();
}

void TrendWindow::RecordButtonClick()
{
    // The button is disabled while recording, but this method is public and can be called without
    // it.
    if (session_->recorder().recording())
        return;
    const QString name = QStringLiteral("weight-%1.csv")
                             .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
    // Offers the folder of the latest recording, or the program's folder when there has been none.
    const QString folder = session_->recorder().path().isEmpty()
        ? programFolder()
        : QFileInfo(session_->recorder().path()).absolutePath();
    const QString path =
        prompter().saveFile(QStringLiteral("Record Weight"), QStringLiteral("CSV File|*.csv"), folder, name,
                            QStringLiteral("csv"));
    if (path.isEmpty())
        return;
    // Cleared only once a path is chosen, so cancelling the dialog leaves the earlier error on
    // show.
    recordError_.clear();
    if (!session_->startRecording(path)) {
        recordError_ = session_->recorder().error();
        prompter().message(recordError_, QStringLiteral("Weight Trend"), PromptIcon::Error);
    }
    refresh();
}

// Independent of any recording. The outcome goes to SaveLabel, which refresh() does not touch, so
// it stays until the next save succeeds or fails.
void TrendWindow::SaveCsvButtonClick()
{
    if (session_->series().empty())
        return;
    const QString name = QStringLiteral("weight-history-%1.csv")
                             .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
    const QString folder = session_->recorder().path().isEmpty()
        ? programFolder()
        : QFileInfo(session_->recorder().path()).absolutePath();
    const QString path = prompter().saveFile(QStringLiteral("Save Weight History"), QStringLiteral("CSV File|*.csv"),
                                             folder, name, QStringLiteral("csv"));
    if (path.isEmpty())
        return;
    const HistorySaved saved = session_->saveHistory(path);
    if (!saved.ok) {
        SaveLabel->setText(saved.error);
        prompter().message(saved.error, QStringLiteral("Weight Trend"), PromptIcon::Error);
        return;
    }
    SaveLabel->setText(QStringLiteral("Saved the history held (%1) to %2")
                           .arg(rowsText(saved.rows), QDir::toNativeSeparators(path)));
}

void TrendWindow::StopButtonClick()
{
    session_->stopRecording();
    refresh();
}

// Takes the range and figures from the session at the click, not from the label, so the text can
// be slightly newer than what is displayed. The heading is in UTC to whole seconds, unlike the
// suggested file names, which use local time.
void TrendWindow::CopyFiguresClick()
{
    const TimeRange r = session_->shownRange();
    const QString head = QStringLiteral("Weight from %1 to %2 (UTC)\n")
                             .arg(QDateTime::fromMSecsSinceEpoch(r.fromMs, Qt::UTC).toString(Qt::ISODate),
                                  QDateTime::fromMSecsSinceEpoch(r.toMs, Qt::UTC).toString(Qt::ISODate));
    QApplication::clipboard()->setText(head + figuresTextWithReadings(session_->shownFigures())
                                       + QLatin1Char('\n'));
}

void TrendWindow::recordingFailed(const QString& message)
{
    // Stored and shown before the message box opens, so the label and buttons already tell of the
    // failure while the box waits for an answer.
    recordError_ = message;
    refresh();
    prompter().message(message, QStringLiteral("Weight Trend"), PromptIcon::Error);
}
