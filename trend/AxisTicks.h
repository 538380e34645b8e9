#pragma once
// Where the weight axis puts its ticks: on round values (1, 2 or 5 times a
// power of ten, counted from zero), never finer than the display's own step,
// so every label is a weight the indicator could show.
namespace dalmet::trend {

struct AxisTicks {
    double from = 0;     // the axis range, widened to whole ticks
    double to = 1;
    double interval = 1; // between ticks
    int decimals = 0;    // digits after the point of the labels
};

// For weights between lo and hi shown with `decimals` digits after the point,
// about `ticks` intervals over the range.
AxisTicks roundTicks(double lo, double hi, int decimals, int ticks = 5);

} // namespace dalmet::trend
