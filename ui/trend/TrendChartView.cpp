#include "ui/trend/TrendChartView.h"

#include "trend/AxisTicks.h"
#include "trend/ColumnReduction.h"
#include "trend/Cursors.h"
#include "trend/TrendSession.h"

#include <QChartView>
#include <QVBoxLayout>
#include <functional>
#include <optional>
#include <vector>

#include <QCursor>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPolygonF>
#include <QRubberBand>
#include <QStringList>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

using namespace dalmet::trend;

namespace {
const QColor kLineColour(0x10, 0x3c, 0x8c);
const QColor kMotionShade(255, 165, 0, 70);
const QColor kRangeShade(220, 30, 30, 70);
const QColor kHoldMark(40, 90, 220);
const QColor kNetMark(20, 150, 60);
const QColor kCursorColour(200, 0, 160);
const QColor kHoverColour(90, 90, 90);
constexpr int kReachPx = 8; // how near the mouse a reading must be to be picked
} // namespace

class TrendPlot : public QChartView {
public:
    explicit TrendPlot(QWidget* parent);
    void render(const TrendSession& session);

    std::function<void(qint64, qint64)> zoomRequested;
    std::function<void(qint64, qint64)> cursorRequested;
    std::function<void()> cursorsCleared;
    std::optional<CursorReading> hover_;
    int drawnPoints_ = 0;
    int drawnLines_ = 0;
    int renders_ = 0;
    // The line of the last render, in milliseconds and weight.
    PlotPieces line_;
    // Readings of the shown stretch in another unit than the axis's.
    QString otherUnitNote_;
    QDateTimeAxis* axisX_;
    QValueAxis* axisY_;

protected:
    void drawForeground(QPainter* painter, const QRectF& rect) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    qint64 msAt(int x) const;
    double xOf(qint64 ms) const;
    qint64 reachMs() const;
    void drawLine(QPainter* painter, const QRectF& area) const;
    void drawCursors(QPainter* painter, const QRectF& area) const;
    void hoverAt(int x);

    const TrendSession* session_ = nullptr;

    // Shading and marks of the last render.
    std::vector<Stretch> motion_, range_, hold_, net_;
    QRubberBand* band_ = nullptr;
    QPoint dragFrom_;
    bool dragging_ = false;
};

TrendChartView::TrendChartView(QWidget* parent)
    : QWidget(parent)
    , plot_(new TrendPlot(this))
{
    setObjectName(QStringLiteral("TrendChart"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(plot_);
    plot_->zoomRequested = [this](qint64 from, qint64 to) { Q_EMIT zoomRequested(from, to); };
    plot_->cursorRequested = [this](qint64 ms, qint64 within) { Q_EMIT cursorRequested(ms, within); };
    plot_->cursorsCleared = [this] { Q_EMIT cursorsCleared(); };
}

void TrendChartView::render(const TrendSession& session) { plot_->render(session); }
int TrendChartView::drawnPoints() const { return plot_->drawnPoints_; }
int TrendChartView::drawnLines() const { return plot_->drawnLines_; }
int TrendChartView::renders() const { return plot_->renders_; }
QString TrendChartView::valueAxisTitle() const { return plot_->axisY_->titleText(); }
QString TrendChartView::valueAxisLabelFormat() const { return plot_->axisY_->labelFormat(); }
double TrendChartView::valueAxisTickInterval() const { return plot_->axisY_->tickInterval(); }
double TrendChartView::valueAxisMin() const { return plot_->axisY_->min(); }
QString TrendChartView::otherUnitNote() const { return plot_->otherUnitNote_; }
qint64 TrendChartView::timeAxisFromMs() const { return plot_->axisX_->min().toMSecsSinceEpoch(); }
QRectF TrendChartView::plotArea() const { return plot_->chart()->plotArea(); }
double TrendChartView::plotHeight() const { return plot_->chart()->size().height(); }
QWidget* TrendChartView::plotWidget() const { return plot_->viewport(); }
QString TrendChartView::hoverText() const { return plot_->hover_ ? cursorText(*plot_->hover_) : QString(); }

TrendPlot::TrendPlot(QWidget* parent)
    : QChartView(parent)
{
    auto* c = new QChart;
    // The chart first, its axes after: axes added to a chart before the view
    // takes it lose the time axis's labels and grid.
    setChart(c);
    c->legend()->hide();
    c->setAnimationOptions(QChart::NoAnimation);
    c->setMargins(QMargins(4, 4, 8, 4));
    axisX_ = new QDateTimeAxis;
    axisX_->setFormat(QStringLiteral("HH:mm:ss"));
    axisX_->setTickCount(7);
    axisY_ = new QValueAxis;
    axisY_->setLabelFormat(QStringLiteral("%.2f"));
    c->addAxis(axisX_, Qt::AlignBottom);
    c->addAxis(axisY_, Qt::AlignLeft);
    // Thin lines over hundreds of points: antialiasing costs more than it shows.
    setRenderHint(QPainter::Antialiasing, false);
    setRubberBand(QChartView::NoRubberBand);
    band_ = new QRubberBand(QRubberBand::Rectangle, this);
    // The reading under the mouse follows it without a button held.
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
}

void TrendPlot::render(const TrendSession& session)
{
    session_ = &session;
    ++renders_;
    const TimeRange range = session.shownRange();
    const Series& series = session.series();
    const Figures shown = figuresOver(series, range.fromMs, range.toMs);
    const QString& unit = shown.unit;
    const int columns = std::max(1, int(chart()->plotArea().width()));

    // One axis, one unit: runs in another unit are not drawn against it, and
    // the plot says so.
    std::vector<const Run*> runs;
    QStringList others;
    for (const Run& run : series.runs()) {
        if (run.unit == unit) {
            runs.push_back(&run);
        } else if (!run.samples.empty() && run.samples.front().ms <= range.toMs && run.samples.back().ms >= range.fromMs
                   && !others.contains(run.unit.isEmpty() ? QStringLiteral("no unit") : run.unit)) {
            others << (run.unit.isEmpty() ? QStringLiteral("no unit") : run.unit);
        }
    }
    otherUnitNote_ = others.isEmpty() || unit.isEmpty()
        ? QString()
        : QStringLiteral("Readings in %1 are not drawn: the axis is in %2")
              .arg(others.join(QStringLiteral(", ")), unit);
    line_ = reduceRuns(runs, range.fromMs, range.toMs, columns);
    drawnPoints_ = 0;
    double lo = 0, hi = 0;
    bool any = false;
    for (const auto& piece : line_)
        for (const PlotPoint& p : piece) {
            lo = any ? std::min(lo, p.value) : p.value;
            hi = any ? std::max(hi, p.value) : p.value;
            any = true;
            ++drawnPoints_;
        }
    drawnLines_ = int(line_.size());

    axisX_->setRange(QDateTime::fromMSecsSinceEpoch(range.fromMs), QDateTime::fromMSecsSinceEpoch(range.toMs));
    // A flat line still gets a few display steps of room around it.
    // The decimals of the readings drawn, not of the newest: after a kg -> g
    // switch the kg part keeps its own.
    const int decimals = shown.decimals;
    if (!any) {
        lo = 0;
        hi = 1;
    }
    // Ticks on round values, no finer than the display's own step.
    const AxisTicks ticks = roundTicks(lo, hi, decimals);
    axisY_->setRange(ticks.from, ticks.to);
    axisY_->setTickType(QValueAxis::TicksDynamic);
    axisY_->setTickAnchor(0);
    axisY_->setTickInterval(ticks.interval);
    axisY_->setLabelFormat(QStringLiteral("%.") + QString::number(ticks.decimals) + QStringLiteral("f"));
    axisY_->setTitleText(unit.isEmpty() ? QStringLiteral("Weight") : QStringLiteral("Weight (%1)").arg(unit));

    // Shading narrower apart than a pixel column is one stretch: a flickering
    // over-range paints a few bands, not one each.
    const qint64 columnMs = (range.toMs - range.fromMs) / columns;
    motion_ = stretchesWith(series, kMotion, range.fromMs, range.toMs, columnMs);
    range_ = stretchesWith(series, kOutOfRange, range.fromMs, range.toMs, columnMs);
    hold_ = stretchesWith(series, kHold, range.fromMs, range.toMs, columnMs);
    net_ = stretchesWith(series, kNet, range.fromMs, range.toMs, columnMs);
    // The reading under a still mouse moves on with a live plot.
    if (hover_)
        hoverAt(viewport()->mapFromGlobal(QCursor::pos()).x());
    viewport()->update();
}

void TrendPlot::drawForeground(QPainter* painter, const QRectF& rect)
{
    QChartView::drawForeground(painter, rect);
    const QRectF area = chart()->plotArea();
    const double from = double(axisX_->min().toMSecsSinceEpoch());
    const double to = double(axisX_->max().toMSecsSinceEpoch());
    if (to <= from)
        return;
    const auto xOf = [&](qint64 ms) {
        return area.left() + (double(ms) - from) / (to - from) * area.width();
    };
    const auto band = [&](const std::vector<Stretch>& list, double top, double height, const QColor& colour) {
        for (const Stretch& s : list) {
            const double l = std::max(area.left(), xOf(s.fromMs));
            const double r = std::min(area.right(), xOf(s.toMs));
            if (r >= l)
                painter->fillRect(QRectF(l, top, std::max(1.0, r - l), height), colour);
        }
    };
    painter->save();
    band(motion_, area.top(), area.height(), kMotionShade);
    band(range_, area.top(), area.height(), kRangeShade);
    band(hold_, area.bottom() - 10, 4, kHoldMark);
    band(net_, area.bottom() - 5, 4, kNetMark);
    drawLine(painter, area);
    if (!otherUnitNote_.isEmpty()) {
        const QRectF box = QFontMetricsF(painter->font()).boundingRect(otherUnitNote_).adjusted(-4, -2, 4, 2);
        const QRectF at(area.left() + 4, area.bottom() - 16 - box.height(), box.width(), box.height());
        painter->fillRect(at, QColor(255, 255, 255, 220));
        painter->setPen(QColor(120, 60, 0));
        painter->drawText(at, Qt::AlignCenter, otherUnitNote_);
    }
    drawCursors(painter, area);
    painter->restore();
}

double TrendPlot::xOf(qint64 ms) const
{
    const QRectF area = chart()->plotArea();
    const double from = double(axisX_->min().toMSecsSinceEpoch());
    const double to = double(axisX_->max().toMSecsSinceEpoch());
    return to > from ? area.left() + (double(ms) - from) / (to - from) * area.width() : area.left();
}

qint64 TrendPlot::reachMs() const
{
    const double span = double(axisX_->max().toMSecsSinceEpoch() - axisX_->min().toMSecsSinceEpoch());
    return std::max<qint64>(1, qint64(span / std::max(1.0, chart()->plotArea().width()) * kReachPx));
}

void TrendPlot::hoverAt(int x)
{
    const QRectF area = chart()->plotArea();
    if (!session_ || x < area.left() || x > area.right()) {
        hover_.reset();
        return;
    }
    hover_ = session_->readingUnder(msAt(x), reachMs());
}

// A cursor is a vertical line through its reading, a ring on the reading and
// its time and weight beside it.
void TrendPlot::drawCursors(QPainter* painter, const QRectF& area) const
{
    const double y0 = axisY_->min();
    const double y1 = axisY_->max();
    if (y1 <= y0)
        return;
    // Each its own row of text, so labels pushed left at the right edge do not cover another.
    const auto mark = [&](const CursorReading& r, const QColor& colour, const QString& label, int row) {
        const double x = xOf(r.ms);
        if (x < area.left() || x > area.right())
            return;
        const double y = area.bottom() - (r.value - y0) / (y1 - y0) * area.height();
        painter->setPen(QPen(colour, 1, Qt::DashLine));
        painter->drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
        painter->setPen(QPen(colour, 1.5));
        painter->setBrush(Qt::NoBrush);
        painter->drawEllipse(QPointF(x, y), 4, 4);
        const QFontMetrics fm(painter->font());
        QRectF box = fm.boundingRect(label).adjusted(-4, -2, 4, 2);
        // Beside the line, inside the plot.
        box.moveTopLeft(QPointF(x + 6, area.top() + 4 + row * (box.height() + 2)));
        if (box.right() > area.right())
            box.moveRight(x - 6);
        painter->fillRect(box, QColor(255, 255, 255, 220));
        painter->setPen(colour);
        painter->drawText(box, Qt::AlignCenter, label);
    };
    painter->setClipRect(area);
    if (session_) {
        const CursorPair& c = session_->cursors();
        if (c.first())
            mark(*c.first(), kCursorColour, QStringLiteral("1: ") + cursorText(*c.first()), 0);
        if (c.second())
            mark(*c.second(), kCursorColour, QStringLiteral("2: ") + cursorText(*c.second()), 1);
    }
    if (hover_ && !dragging_)
        mark(*hover_, kHoverColour, cursorText(*hover_), 2);
}

// The weight line is painted here rather than as chart series: one pass
// whatever the number of pieces, where a series per piece made thousands of
// scene items out of a flickering over-range.
void TrendPlot::drawLine(QPainter* painter, const QRectF& area) const
{
    const double x0 = double(axisX_->min().toMSecsSinceEpoch());
    const double x1 = double(axisX_->max().toMSecsSinceEpoch());
    const double y0 = axisY_->min();
    const double y1 = axisY_->max();
    if (x1 <= x0 || y1 <= y0)
        return;
    const double sx = area.width() / (x1 - x0);
    const double sy = area.height() / (y1 - y0);
    // One pixel wide: a wider pen goes through the path stroker, which costs
    // ten times as much on a line that zigzags down every column.
    QPen pen(kLineColour);
    pen.setWidth(1);
    pen.setCosmetic(true);
    painter->setClipRect(area);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    QPolygonF points;
    for (const auto& piece : line_) {
        points.clear();
        points.reserve(qsizetype(piece.size()));
        for (const PlotPoint& p : piece)
            points.append(QPointF(area.left() + (double(p.ms) - x0) * sx, area.bottom() - (p.value - y0) * sy));
        // A piece of one reading is a dot.
        if (points.size() == 1)
            painter->drawPoint(points.front());
        else
            painter->drawPolyline(points);
    }
}

qint64 TrendPlot::msAt(int x) const
{
    const QRectF area = chart()->plotArea();
    const double from = double(axisX_->min().toMSecsSinceEpoch());
    const double to = double(axisX_->max().toMSecsSinceEpoch());
    const double f = std::clamp((double(x) - area.left()) / std::max(1.0, area.width()), 0.0, 1.0);
    return qint64(std::llround(from + f * (to - from)));
}

void TrendPlot::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && chart()->plotArea().contains(e->position())) {
        dragging_ = true;
        dragFrom_ = e->position().toPoint();
        band_->setGeometry(QRect(dragFrom_, QSize()));
        band_->show();
        e->accept();
        return;
    }
    QChartView::mousePressEvent(e);
}

void TrendPlot::mouseMoveEvent(QMouseEvent* e)
{
    if (dragging_) {
        const QRectF area = chart()->plotArea();
        const int x = int(std::clamp(e->position().x(), area.left(), area.right()));
        band_->setGeometry(QRect(QPoint(std::min(x, dragFrom_.x()), int(area.top())),
                                 QPoint(std::max(x, dragFrom_.x()), int(area.bottom())))
                               .normalized());
        e->accept();
        return;
    }
    hoverAt(int(e->position().x()));
    viewport()->update();
    QChartView::mouseMoveEvent(e);
}

void TrendPlot::leaveEvent(QEvent* e)
{
    hover_.reset();
    viewport()->update();
    QChartView::leaveEvent(e);
}

void TrendPlot::mouseReleaseEvent(QMouseEvent* e)
{
    if (dragging_ && e->button() == Qt::LeftButton) {
        dragging_ = false;
        band_->hide();
        const int x = e->position().toPoint().x();
        // A click is not a stretch: it places a cursor.
        if (std::abs(x - dragFrom_.x()) >= 4)
            zoomRequested(msAt(std::min(x, dragFrom_.x())), msAt(std::max(x, dragFrom_.x())));
        else
            cursorRequested(msAt(x), reachMs());
        e->accept();
        return;
    }
    if (e->button() == Qt::RightButton && chart()->plotArea().contains(e->position())) {
        cursorsCleared();
        e->accept();
        return;
    }
    QChartView::mouseReleaseEvent(e);
}
