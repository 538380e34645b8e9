#pragma once
// The plot of the trend window: the weight against the time of day in the
// indicator's unit, one line per run (a unit change or a gap starts a new
// one), shaded where the scale moved or the display showed no number, and
// marked along the bottom where the display was held or showed net.
// A drag with the left mouse button picks a stretch to zoom into.
#include "trend/ColumnReduction.h"

#include <QChartView>
#include <QPoint>
#include <vector>

class QDateTimeAxis;
class QLineSeries;
class QRubberBand;
class QValueAxis;

namespace dalmet::trend {
class TrendSession;
}

class TrendChartView : public QChartView {
    Q_OBJECT
public:
    explicit TrendChartView(QWidget* parent = nullptr);

    // Redraws from the session: reduces its readings to the plot's width.
    void render(const dalmet::trend::TrendSession& session);

    // What the last render drew (tests and the benchmark read these).
    int drawnPoints() const { return drawnPoints_; }
    int drawnLines() const { return drawnLines_; }
    QValueAxis* valueAxis() const { return axisY_; }
    QDateTimeAxis* timeAxis() const { return axisX_; }

Q_SIGNALS:
    // A stretch picked with the mouse, in milliseconds since the epoch.
    void zoomRequested(qint64 fromMs, qint64 toMs);

protected:
    void drawForeground(QPainter* painter, const QRectF& rect) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QLineSeries* lineAt(int i);
    qint64 msAt(int x) const;

    QDateTimeAxis* axisX_;
    QValueAxis* axisY_;
    std::vector<QLineSeries*> lines_;
    int drawnPoints_ = 0;
    int drawnLines_ = 0;
    // Shading and marks of the last render.
    std::vector<dalmet::trend::Stretch> motion_, range_, hold_, net_;
    QRubberBand* band_ = nullptr;
    QPoint dragFrom_;
    bool dragging_ = false;
};
