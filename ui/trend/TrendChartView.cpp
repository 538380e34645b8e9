/*
 * Turns the readings of a trend session into one finished picture (reduced lines, a rounded value
 * axis, shaded stretches, cursor marks) and hands it to a plot surface created by a loadable
 * module. Mouse actions on that surface come back through hooks, which the view passes on as
 * signals; it neither changes the session nor redraws by itself. The hover hook reads the session
 * given to the last render, so it finds nothing until the first one. When the module gives no
 * create function, a label with its error takes the plot's place and plot_ stays null.
 */
#include "ui/trend/TrendChartView.h"

#include "trend/AxisTicks.h"
#include "trend/ColumnReduction.h"
#include "trend/Cursors.h"
#include "trend/Statistics.h"
#include "trend/TrendSession.h"
#include "ui/trend/TrendPlotLoader.h"

#include <QLabel>
#include <QStringList>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

using namespace dalmet::trend;

namespace {
// The prefix tells the two cursors apart ("1: ", "2: "); the hover mark goes without one.
TrendPlotMark markOf(const CursorReading& r, const QString& prefix = QString())
{
    return {r.ms, r.value, prefix + cursorText(r)};
}
} // namespace

TrendChartView::TrendChartView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TrendChart"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const dalmet::TrendPlotModule module = dalmet::loadTrendPlotModule();
    if (!module.create) {
        missing_ = new QLabel(module.error, this);
        missing_->setObjectName(QStringLiteral("TrendPlotMissing"));
        missing_->setAlignment(Qt::AlignCenter);
        missing_->setWordWrap(true);
        missing_->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(missing_);
        // Leaving here keeps plot_ null, which is why render and the accessors below test it
        // before use.
        return;
    }
    TrendPlotHooks hooks;
    hooks.zoomRequested = [this](qint64 from, qint64 to) { Q_EMIT zoomRequested(from, to); };
    hooks.cursorRequested = [this](qint64 ms, qint64 within) { Q_EMIT cursorRequested(ms, within); };
    hooks.cursorsCleared = [this] { Q_EMIT cursorsCleared(); };
    hooks.readingUnder = [this](qint64 ms, qint64 within) -> std::optional<TrendPlotMark> {
        if (!session_)
            return std::nullopt;
        const std::optional<CursorReading> r = session_->readingUnder(ms, within);
        return r ? std::optional<TrendPlotMark>(markOf(*r)) : std::nullopt;
    };
    plot_ = module.create(this, hooks);
    layout->addWidget(plot_->widget());
}

void TrendChartView::render(const TrendSession& session)
{
    // Only the address is kept, and the hover hook follows it between renders, so the session has
    // to outlive its use here.
    session_ = &session;
    ++renders_;
    if (!plot_)
        return;
    const TimeRange range = session.shownRange();
    const Series& series = session.series();
    const Figures shown = figuresOver(series, range.fromMs, range.toMs);
    const QString& unit = shown.unit;
    // At least one column, because the width can be 0 or a fraction below 1 and columns divides
    // the time range further down.
    const int columns = std::max(1, int(plot_->plotArea().width()));

    // One axis, one unit: runs in another unit are not drawn against it, and
    // the plot says so.
    std::vector<const Run*> runs;
    QStringList others;
    for (const Run& run : series.runs()) {
        if (run.unit == unit) {
            // Matching runs go in whatever their time; reduceRuns gets the range. A run in another
            // unit is named only if it overlaps the range, ends included: with 1000 to 2000 shown,
            // one from 500 to 1000 counts, one starting at 2001 does not.
            runs.push_back(&run);
        } else if (!run.samples.empty() && run.samples.front().ms <= range.toMs && run.samples.back().ms >= range.fromMs
                   && !others.contains(run.unit.isEmpty() ? QStringLiteral("no unit") : run.unit)) {
            others << (run.unit.isEmpty() ? QStringLiteral("no unit") : run.unit);
        }
    }
    TrendPlotPicture picture;
    picture.otherUnitNote = others.isEmpty() || unit.isEmpty()
        ? QString()
        : QStringLiteral("Readings in %1 are not drawn: the axis is in %2")
              .arg(others.join(QStringLiteral(", ")), unit);
    picture.line = reduceRuns(runs, range.fromMs, range.toMs, columns);
    drawnPoints_ = 0;
    double lo = 0, hi = 0;
    bool any = false;
    for (const auto& piece : picture.line)
        for (const PlotPoint& p : piece) {
            // The first point sets both limits. Starting from 0 instead would stretch readings of
            // 12.5 to 12.7 into an axis from 0 to 12.7.
            lo = any ? std::min(lo, p.value) : p.value;
            hi = any ? std::max(hi, p.value) : p.value;
            any = true;
            // Counts points left after the reduction, not readings in the session.
            ++drawnPoints_;
        }
    drawnLines_ = int(picture.line.size());
    otherUnitNote_ = picture.otherUnitNote;

    picture.fromMs = range.fromMs;
    picture.toMs = range.toMs;
    // A flat line still gets a few display steps of room around it.
    // The decimals of the readings drawn, not of the newest: after a kg -> g
    // switch the kg part keeps its own.
    if (!any) {
        // With nothing drawn, 0 to 1 gives the tick rounding a span to work on.
        lo = 0;
        hi = 1;
    }
    // Ticks on round values, no finer than the display's own step.
    const AxisTicks ticks = roundTicks(lo, hi, shown.decimals);
    // The axis takes its ends from the ticks, not from lo and hi.
    picture.valueFrom = ticks.from;
    picture.valueTo = ticks.to;
    picture.tickInterval = ticks.interval;
    picture.labelFormat = QStringLiteral("%.") + QString::number(ticks.decimals) + QStringLiteral("f");
    picture.valueTitle = unit.isEmpty() ? QStringLiteral("Weight") : QStringLiteral("Weight (%1)").arg(unit);

    // Shading narrower apart than a pixel column is one stretch: a flickering
    // over-range paints a few bands, not one each.
    const qint64 columnMs = (range.toMs - range.fromMs) / columns;
    picture.motion = stretchesWith(series, kMotion, range.fromMs, range.toMs, columnMs);
    picture.outOfRange = stretchesWith(series, kOutOfRange, range.fromMs, range.toMs, columnMs);
    picture.hold = stretchesWith(series, kHold, range.fromMs, range.toMs, columnMs);
    picture.net = stretchesWith(series, kNet, range.fromMs, range.toMs, columnMs);
    const CursorPair& cursors = session.cursors();
    // An unset cursor leaves its mark in the picture at the default.
    if (cursors.first())
        picture.firstCursor = markOf(*cursors.first(), QStringLiteral("1: "));
    if (cursors.second())
        picture.secondCursor = markOf(*cursors.second(), QStringLiteral("2: "));
    plot_->draw(picture);
}

// The counts and the unit note are stored by render; the axis and hover values are asked of the
// plot at each call.
int TrendChartView::drawnPoints() const { return drawnPoints_; }
int TrendChartView::drawnLines() const { return drawnLines_; }
int TrendChartView::renders() const { return renders_; }
QString TrendChartView::valueAxisTitle() const { return plot_ ? plot_->valueAxisTitle() : QString(); }
QString TrendChartView::valueAxisLabelFormat() const { return plot_ ? plot_->valueAxisLabelFormat() : QString(); }
double TrendChartView::valueAxisTickInterval() const { return plot_ ? plot_->valueAxisTickInterval() : 0; }
double TrendChartView::valueAxisMin() const { return plot_ ? plot_->valueAxisMin() : 0; }
QString TrendChartView::otherUnitNote() const { return otherUnitNote_; }
qint64 TrendChartView::timeAxisFromMs() const { return plot_ ? plot_->timeAxisFromMs() : 0; }
QRectF TrendChartView::plotArea() const { return plot_ ? plot_->plotArea() : QRectF(); }
double TrendChartView::plotHeight() const { return plot_ ? plot_->plotHeight() : 0; }
// This is the surface's mouse widget, asked for separately from the widget() placed in the layout.
QWidget* TrendChartView::plotWidget() const { return plot_ ? plot_->mouseWidget() : nullptr; }
QString TrendChartView::hoverText() const { return plot_ ? plot_->hoverText() : QString(); }
QString TrendChartView::missingPlotText() const { return missing_ ? missing_->text() : QString(); }
