#pragma once
// The plot of the trend window: the weight against the time of day in the
// indicator's unit, one line per run (a unit change or a gap starts a new
// one), shaded where the scale moved or the display showed no number, and
// marked along the bottom where the display was held or showed net.
// A drag with the left mouse button picks a stretch to zoom into; a click
// places a cursor on the reading under it, a right click takes the cursors
// away; the reading under the mouse is shown beside it.
// Drawn by the plot module (Qt Charts), loaded when the first one is made;
// without the module the plot's place says what is missing, and the rest of
// the trend window works on.
#include <QRectF>
#include <QWidget>

class QLabel;
class TrendPlotSurface;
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
    // How many times it rendered.
    int renders() const;
    QString valueAxisTitle() const;
    // How the weight axis writes its numbers ("%.2f"), where it starts and
    // how far apart its ticks are.
    QString valueAxisLabelFormat() const;
    double valueAxisMin() const;
    double valueAxisTickInterval() const;
    // The plot's note that readings in another unit are not drawn; empty
    // when there are none in the shown stretch.
    QString otherUnitNote() const;
    qint64 timeAxisFromMs() const;
    // The area inside the axes, in plotWidget()'s coordinates, and the
    // height of the whole plot.
    QRectF plotArea() const;
    double plotHeight() const;
    // The widget that takes the mouse (null without the plot module).
    QWidget* plotWidget() const;
    // What shows in the plot's place when the module could not be loaded;
    // empty when the plot is there.
    QString missingPlotText() const;
    // What is shown beside the mouse ("14:03:07.412  12.50 kg"); empty when
    // no reading is under it.
    QString hoverText() const;

Q_SIGNALS:
    // A stretch picked with the mouse, in milliseconds since the epoch.
    void zoomRequested(qint64 fromMs, qint64 toMs);
    // A click at a time: a cursor on the reading nearest to it, no further
    // than withinMs (a few pixels).
    void cursorRequested(qint64 ms, qint64 withinMs);
    void cursorsCleared();

private:
    TrendPlotSurface* plot_ = nullptr;
    QLabel* missing_ = nullptr;
    const dalmet::trend::TrendSession* session_ = nullptr;
    int drawnPoints_ = 0;
    int drawnLines_ = 0;
    int renders_ = 0;
    QString otherUnitNote_;
};
