#pragma once
// The trend's plot as the window sees it: a picture to draw, and what the
// mouse asks for. The drawing (Qt Charts, and OpenGL behind it) lives in a
// module of its own, loaded the first time a trend window opens
// (TrendPlotLoader.h), so that a start that never opens the trend does not
// load the plotting libraries. Plain data crosses over; the module reads no
// session.
#include "trend/ColumnReduction.h"

#include <QRectF>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

// A reading marked on the plot: a cursor, or the reading under the mouse.
struct TrendPlotMark {
    qint64 ms = 0;
    double value = 0;
    QString label;
};

struct TrendPlotPicture {
    // The time axis, in milliseconds since the epoch.
    qint64 fromMs = 0;
    qint64 toMs = 0;
    // The weight axis: its range, tick spacing, label format ("%.2f") and title.
    double valueFrom = 0;
    double valueTo = 1;
    double tickInterval = 1;
    QString labelFormat;
    QString valueTitle;
    dalmet::trend::PlotPieces line;
    // Shaded over the whole height (motion, out of range) and marked along
    // the bottom (hold, net).
    std::vector<dalmet::trend::Stretch> motion, outOfRange, hold, net;
    // Readings in another unit are not drawn: why, or empty.
    QString otherUnitNote;
    // The two cursors, labelled "1: ..." and "2: ...".
    std::optional<TrendPlotMark> firstCursor, secondCursor;
};

// What the plot asks of the window; times in milliseconds since the epoch.
struct TrendPlotHooks {
    // A stretch picked with the mouse.
    std::function<void(qint64 fromMs, qint64 toMs)> zoomRequested;
    // A click: a cursor on the reading nearest to ms, no further than withinMs.
    std::function<void(qint64 ms, qint64 withinMs)> cursorRequested;
    std::function<void()> cursorsCleared;
    // The reading to show beside the mouse, if one is that near.
    std::function<std::optional<TrendPlotMark>(qint64 ms, qint64 withinMs)> readingUnder;
};

class TrendPlotSurface {
public:
    virtual ~TrendPlotSurface() = default;
    // The plot itself (a child of the parent given at creation, which owns it).
    virtual QWidget* widget() = 0;
    // The widget that takes the mouse.
    virtual QWidget* mouseWidget() = 0;
    virtual void draw(const TrendPlotPicture& picture) = 0;
    // The area inside the axes, in mouseWidget()'s coordinates, and the height
    // of the whole plot.
    virtual QRectF plotArea() const = 0;
    virtual double plotHeight() const = 0;
    // What the axes show now.
    virtual QString valueAxisTitle() const = 0;
    virtual QString valueAxisLabelFormat() const = 0;
    virtual double valueAxisMin() const = 0;
    virtual double valueAxisTickInterval() const = 0;
    virtual qint64 timeAxisFromMs() const = 0;
    // The label beside the mouse; empty when no reading is under it.
    virtual QString hoverText() const = 0;
};

// The module's one entry point, looked up by this name.
using CreateTrendPlot = TrendPlotSurface* (*)(QWidget* parent, const TrendPlotHooks& hooks);
inline constexpr const char* kCreateTrendPlotEntry = "dalmetCreateTrendPlot";
