// The trend's plot drawn with Qt Charts: built as a module of its own
// (loaded by ui/trend/TrendPlotLoader.cpp on the first trend window), so that
// only this file, not the program, needs the plotting libraries.
#include "ui/trend/TrendPlotSurface.h"

#include <QChartView>
#include <QCursor>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPolygonF>
#include <QRubberBand>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

using dalmet::trend::PlotPoint;
using dalmet::trend::Stretch;

namespace {
const QColor kLineColour(0x10, 0x3c, 0x8c);
const QColor kMotionShade(255, 165, 0, 70);
const QColor kRangeShade(220, 30, 30, 70);
const QColor kHoldMark(40, 90, 220);
const QColor kNetMark(20, 150, 60);
const QColor kCursorColour(200, 0, 160);
const QColor kHoverColour(90, 90, 90);
constexpr int kReachPx = 8; // how near the mouse a reading must be to be picked

class TrendPlotChart : public QChartView, public TrendPlotSurface {
public:
    TrendPlotChart(QWidget* parent, const TrendPlotHooks& hooks);

    QWidget* widget() override { return this; }
    QWidget* mouseWidget() override { return viewport(); }
    void draw(const TrendPlotPicture& picture) override;
    QRectF plotArea() const override { return chart()->plotArea(); }
    double plotHeight() const override { return chart()->size().height(); }
    QString valueAxisTitle() const override { return axisY_->titleText(); }
    QString valueAxisLabelFormat() const override { return axisY_->labelFormat(); }
    double valueAxisMin() const override { return axisY_->min(); }
    double valueAxisTickInterval() const override { return axisY_->tickInterval(); }
    qint64 timeAxisFromMs() const override { return axisX_->min().toMSecsSinceEpoch(); }
    QString hoverText() const override { return hover_ ? hover_->label : QString(); }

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

    TrendPlotHooks hooks_;
    TrendPlotPicture picture_;
    std::optional<TrendPlotMark> hover_;
    QDateTimeAxis* axisX_;
    QValueAxis* axisY_;
    QRubberBand* band_ = nullptr;
    QPoint dragFrom_;
    bool dragging_ = false;
};

TrendPlotChart::TrendPlotChart(QWidget* parent, const TrendPlotHooks& hooks)
    : QChartView(parent)
    , hooks_(hooks)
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

void TrendPlotChart::draw(const TrendPlotPicture& picture)
{
    picture_ = picture;
    axisX_->setRange(QDateTime::fromMSecsSinceEpoch(picture.fromMs), QDateTime::fromMSecsSinceEpoch(picture.toMs));
    axisY_->setRange(picture.valueFrom, picture.valueTo);
    axisY_->setTickType(QValueAxis::TicksDynamic);
    axisY_->setTickAnchor(0);
    axisY_->setTickInterval(picture.tickInterval);
    axisY_->setLabelFormat(picture.labelFormat);
    axisY_->setTitleText(picture.valueTitle);
    // The reading under a still mouse moves on with a live plot.
    if (hover_)
        hoverAt(viewport()->mapFromGlobal(QCursor::pos()).x());
    viewport()->update();
}

void TrendPlotChart::drawForeground(QPainter* painter, const QRectF& rect)
{
    QChartView::drawForeground(painter, rect);
    const QRectF area = chart()->plotArea();
    const double from = double(axisX_->min().toMSecsSinceEpoch());
    const double to = double(axisX_->max().toMSecsSinceEpoch());
    if (to <= from)
        return;
    const auto band = [&](const std::vector<Stretch>& list, double top, double height, const QColor& colour) {
        for (const Stretch& s : list) {
            const double l = std::max(area.left(), xOf(s.fromMs));
            const double r = std::min(area.right(), xOf(s.toMs));
            if (r >= l)
                painter->fillRect(QRectF(l, top, std::max(1.0, r - l), height), colour);
        }
    };
    painter->save();
    band(picture_.motion, area.top(), area.height(), kMotionShade);
    band(picture_.outOfRange, area.top(), area.height(), kRangeShade);
    band(picture_.hold, area.bottom() - 10, 4, kHoldMark);
    band(picture_.net, area.bottom() - 5, 4, kNetMark);
    drawLine(painter, area);
    const QString& note = picture_.otherUnitNote;
    if (!note.isEmpty()) {
        const QRectF box = QFontMetricsF(painter->font()).boundingRect(note).adjusted(-4, -2, 4, 2);
        const QRectF at(area.left() + 4, area.bottom() - 16 - box.height(), box.width(), box.height());
        painter->fillRect(at, QColor(255, 255, 255, 220));
        painter->setPen(QColor(120, 60, 0));
        painter->drawText(at, Qt::AlignCenter, note);
    }
    drawCursors(painter, area);
    painter->restore();
}

double TrendPlotChart::xOf(qint64 ms) const
{
    const QRectF area = chart()->plotArea();
    const double from = double(axisX_->min().toMSecsSinceEpoch());
    const double to = double(axisX_->max().toMSecsSinceEpoch());
    return to > from ? area.left() + (double(ms) - from) / (to - from) * area.width() : area.left();
}

qint64 TrendPlotChart::reachMs() const
{
    const double span = double(axisX_->max().toMSecsSinceEpoch() - axisX_->min().toMSecsSinceEpoch());
    return std::max<qint64>(1, qint64(span / std::max(1.0, chart()->plotArea().width()) * kReachPx));
}

void TrendPlotChart::hoverAt(int x)
{
    const QRectF area = chart()->plotArea();
    if (!hooks_.readingUnder || x < area.left() || x > area.right()) {
        hover_.reset();
        return;
    }
    hover_ = hooks_.readingUnder(msAt(x), reachMs());
}

// A cursor is a vertical line through its reading, a ring on the reading and
// its time and weight beside it.
void TrendPlotChart::drawCursors(QPainter* painter, const QRectF& area) const
{
    const double y0 = axisY_->min();
    const double y1 = axisY_->max();
    if (y1 <= y0)
        return;
    // Each its own row of text, so labels pushed left at the right edge do not cover another.
    const auto mark = [&](const TrendPlotMark& r, const QColor& colour, int row) {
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
        QRectF box = fm.boundingRect(r.label).adjusted(-4, -2, 4, 2);
        // Beside the line, inside the plot.
        box.moveTopLeft(QPointF(x + 6, area.top() + 4 + row * (box.height() + 2)));
        if (box.right() > area.right())
            box.moveRight(x - 6);
        painter->fillRect(box, QColor(255, 255, 255, 220));
        painter->setPen(colour);
        painter->drawText(box, Qt::AlignCenter, r.label);
    };
    painter->setClipRect(area);
    if (picture_.firstCursor)
        mark(*picture_.firstCursor, kCursorColour, 0);
    if (picture_.secondCursor)
        mark(*picture_.secondCursor, kCursorColour, 1);
    if (hover_ && !dragging_)
        mark(*hover_, kHoverColour, 2);
}

// The weight line is painted here rather than as chart series: one pass
// whatever the number of pieces, where a series per piece made thousands of
// scene items out of a flickering over-range.
void TrendPlotChart::drawLine(QPainter* painter, const QRectF& area) const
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
    for (const auto& piece : picture_.line) {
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

qint64 TrendPlotChart::msAt(int x) const
{
    const QRectF area = chart()->plotArea();
    const double from = double(axisX_->min().toMSecsSinceEpoch());
    const double to = double(axisX_->max().toMSecsSinceEpoch());
    const double f = std::clamp((double(x) - area.left()) / std::max(1.0, area.width()), 0.0, 1.0);
    return qint64(std::llround(from + f * (to - from)));
}

void TrendPlotChart::mousePressEvent(QMouseEvent* e)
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

void TrendPlotChart::mouseMoveEvent(QMouseEvent* e)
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

void TrendPlotChart::leaveEvent(QEvent* e)
{
    hover_.reset();
    viewport()->update();
    QChartView::leaveEvent(e);
}

void TrendPlotChart::mouseReleaseEvent(QMouseEvent* e)
{
    if (dragging_ && e->button() == Qt::LeftButton) {
        dragging_ = false;
        band_->hide();
        const int x = e->position().toPoint().x();
        // A click is not a stretch: it places a cursor.
        if (std::abs(x - dragFrom_.x()) >= 4) {
            if (hooks_.zoomRequested)
                hooks_.zoomRequested(msAt(std::min(x, dragFrom_.x())), msAt(std::max(x, dragFrom_.x())));
        } else if (hooks_.cursorRequested) {
            hooks_.cursorRequested(msAt(x), reachMs());
        }
        e->accept();
        return;
    }
    if (e->button() == Qt::RightButton && chart()->plotArea().contains(e->position())) {
        if (hooks_.cursorsCleared)
            hooks_.cursorsCleared();
        e->accept();
        return;
    }
    QChartView::mouseReleaseEvent(e);
}
} // namespace

extern "C" Q_DECL_EXPORT TrendPlotSurface* dalmetCreateTrendPlot(QWidget* parent, const TrendPlotHooks& hooks)
{
    return new TrendPlotChart(parent, hooks);
}
