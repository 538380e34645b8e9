#include "ui/trend/TrendPlotLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace dalmet {

namespace {
QStringList& folderOverride()
{
    static QStringList folders;
    return folders;
}
} // namespace

QString trendPlotModuleFileName() { return QStringLiteral(DALMET_TREND_PLOT_FILE); }

QStringList trendPlotModuleFolders()
{
    if (!folderOverride().isEmpty())
        return folderOverride();
    const QString bin = QCoreApplication::applicationDirPath();
    // The installed place, relative to the program: the package is the same
    // wherever it is unpacked or built.
    return {bin, QDir::cleanPath(bin + QLatin1Char('/') + QStringLiteral(DALMET_TREND_PLOT_FROM_BIN))};
}

void setTrendPlotModuleFolders(const QStringList& folders) { folderOverride() = folders; }

TrendPlotModule loadTrendPlotModule()
{
    const QString name = trendPlotModuleFileName();
    QStringList lookedFor;
    for (const QString& folder : trendPlotModuleFolders()) {
        const QString path = QDir(folder).filePath(name);
        lookedFor << QDir::toNativeSeparators(path);
        if (!QFileInfo(path).isFile())
            continue;
        // Never unloaded: the plots made from it live as long as their windows.
        QLibrary library(path);
        auto create = reinterpret_cast<CreateTrendPlot>(library.resolve(kCreateTrendPlotEntry));
        if (create)
            return {create, {}};
        return {nullptr, QStringLiteral("The trend plot cannot be shown: %1 could not be loaded (%2).")
                             .arg(QDir::toNativeSeparators(path), library.errorString())};
    }
    return {nullptr, QStringLiteral("The trend plot cannot be shown: its module %1 is missing. Looked for:\n%2")
                         .arg(name, lookedFor.join(QLatin1Char('\n')))};
}

} // namespace dalmet
