#pragma once
// The plot of the trend window: the weight against the time of day in the
// indicator's unit, one line per run (a unit change or a gap starts a new
// one), shaded where the scale moved or the display showed no number, and
// marked along the bottom where the display was held or showed net.
// A drag with the left mouse button picks a stretch to zoom into.
// Drawn with Qt Charts, kept inside this widget so that nothing above it
// needs the plotting library's headers.
#include <QRectF>
#include <QWidget>

class TrendPlot;
namespace dalmet::trend {
class TrendSession;
}

class TrendChartView : public QWidget {
    Q_OBJECT
public:
    explicit TrendChartView(QWidget* parent = nullptr);

    // Redraws from the session: reduces its readings to the plot's width.
    void render(const dalmet::trend::TrendSession& session);

    // What the last render drew (tests and the benchmark read these).
    int drawnPoints() const;
    int drawnLines() const;
    QString valueAxisTitle() const;
    qint64 timeAxisFromMs() const;
    // The area inside the axes, in plotWidget()'s coordinates, and the
    // How the weight axis writes its numbers ("%.2f").
    QString valueAxisLabelFormat() const;
    // height of the whole plot.
    QRectF plotArea() const;
    double plotHeight() const;
    // The widget that takes the mouse.
    QWidget* plotWidget() const;

Q_SIGNALS:
    // A stretch picked with the mouse, in milliseconds since the epoch.
    void zoomRequested(qint64 fromMs, qint64 toMs);

private:
    TrendPlot* plot_;
};
