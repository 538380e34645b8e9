#pragma once
// Finds and loads the trend's plot module (TrendPlotSurface.h): beside the
// program first (the build tree, Windows), then where the install puts it
// (a folder under the library folder, reached from the program's own).
// Loaded once a trend window is made, never at start.
#include "ui/trend/TrendPlotSurface.h"

#include <QString>
#include <QStringList>

namespace dalmet {

struct TrendPlotModule {
    CreateTrendPlot create = nullptr; // null when it could not be loaded
    QString error;                    // then what the user is told instead of the plot
};

// The module, loaded on the first call that finds it.
TrendPlotModule loadTrendPlotModule();

// The module's file name ("libdalmet_trendplot.so") and the folders looked
// in, in order.
QString trendPlotModuleFileName();
QStringList trendPlotModuleFolders();
// For tests and benchmarks, whose programs are not beside the module: look
// in these folders instead. An empty list goes back to the usual ones.
void setTrendPlotModuleFolders(const QStringList& folders);

} // namespace dalmet
