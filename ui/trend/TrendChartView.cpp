#include "ui/trend/TrendChartView.h"

#include "trend/ColumnReduction.h"
#include "trend/TrendSession.h"

#include <QChartView>
#include <QVBoxLayout>
#include <functional>
#include <vector>

#include <QDateTime>
#include <QDateTimeAxis>
#include <QPainterPath>
#include <QMouseEvent>
#include <QRubberBand>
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
} // namespace

class TrendPlot : public QChartView {
public:
    explicit TrendPlot(QWidget* parent);
    void render(const TrendSession& session);

    std::function<void(qint64, qint64)> zoomRequested;
    int drawnPoints_ = 0;
    int drawnLines_ = 0;
    // The line of the last render, in milliseconds and weight.
    PlotPieces line_;
    QDateTimeAxis* axisX_;
    QValueAxis* axisY_;

protected:
    void drawForeground(QPainter* painter, const QRectF& rect) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    qint64 msAt(int x) const;
    void drawLine(QPainter* painter, const QRectF& area) const;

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
}

void TrendChartView::render(const TrendSession& session) { plot_->render(session); }
int TrendChartView::drawnPoints() const { return plot_->drawnPoints_; }
int TrendChartView::drawnLines() const { return plot_->drawnLines_; }
QString TrendChartView::valueAxisTitle() const { return plot_->axisY_->titleText(); }
QString TrendChartView::valueAxisLabelFormat() const { return plot_->axisY_->labelFormat(); }
qint64 TrendChartView::timeAxisFromMs() const { return plot_->axisX_->min().toMSecsSinceEpoch(); }
QRectF TrendChartView::plotArea() const { return plot_->chart()->plotArea(); }
double TrendChartView::plotHeight() const { return plot_->chart()->size().height(); }
QWidget* TrendChartView::plotWidget() const { return plot_->viewport(); }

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
}

void TrendPlot::render(const TrendSession& session)
{
    const TimeRange range = session.shownRange();
    const Series& series = session.series();
    const Figures shown = figuresOver(series, range.fromMs, range.toMs);
    const QString& unit = shown.unit;
    const int columns = std::max(1, int(chart()->plotArea().width()));

    // One axis, one unit: runs in another unit are not drawn against it.
    std::vector<const Run*> runs;
    for (const Run& run : series.runs())
        if (run.unit == unit)
            runs.push_back(&run);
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
    const double step = std::pow(10.0, -decimals);
    if (!any) {
        lo = 0;
        hi = 1;
    }
    const double pad = std::max((hi - lo) * 0.1, 2 * step);
    axisY_->setRange(lo - pad, hi + pad);
    axisY_->setLabelFormat(QStringLiteral("%.") + QString::number(decimals) + QStringLiteral("f"));
    axisY_->setTitleText(unit.isEmpty() ? QStringLiteral("Weight") : QStringLiteral("Weight (%1)").arg(unit));

    motion_ = stretchesWith(series, kMotion, range.fromMs, range.toMs);
    range_ = stretchesWith(series, kOutOfRange, range.fromMs, range.toMs);
    hold_ = stretchesWith(series, kHold, range.fromMs, range.toMs);
    net_ = stretchesWith(series, kNet, range.fromMs, range.toMs);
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
    painter->restore();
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
    QChartView::mouseMoveEvent(e);
}

void TrendPlot::mouseReleaseEvent(QMouseEvent* e)
{
    if (dragging_ && e->button() == Qt::LeftButton) {
        dragging_ = false;
        band_->hide();
        const int x = e->position().toPoint().x();
        // A click is not a stretch.
        if (std::abs(x - dragFrom_.x()) >= 4)
            zoomRequested(msAt(std::min(x, dragFrom_.x())), msAt(std::max(x, dragFrom_.x())));
        e->accept();
        return;
    }
    QChartView::mouseReleaseEvent(e);
}
