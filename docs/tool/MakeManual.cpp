// Build-time tool: writes the operator's manual 48207.PDF from the chapters in
// docs/manual and screenshots of the real windows.
//   dalmet_manual <chapter folder> <pdf> <trend plot module folder> [<folder for the screenshots>]
// It runs the windows on the offscreen platform with a temporary program
// folder, so a build never touches the builder's own Dalmet files.
#include "ManualPdf.h"
#include "ManualScreens.h"
#include "ui/trend/TrendPlotLoader.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QDateTime>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 4 || argc > 5) {
        std::fprintf(stderr, "usage: dalmet_manual <chapter folder> <pdf> <plot module folder> [<screenshot folder>]\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The times in the pictures and the file's date, the same wherever it is
    // built: in UTC, and at SOURCE_DATE_EPOCH when the build gives one (a
    // package build does: the date of its changelog entry).
    // (Qt reads TZ again before each conversion to local time.)
    qputenv("TZ", "UTC");
    // Pictures at twice the screen's pixels stay sharp on paper.
    qputenv("QT_SCALE_FACTOR", "2");
    QTemporaryDir home, config, runtime;
    qputenv("DALMET_HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();

    // The trend's picture needs its plot: a manual showing "cannot be shown"
    // in its place would be wrong, so no plot, no manual.
    dalmet::setTrendPlotModuleFolders({args[3]});
    const dalmet::TrendPlotModule plot = dalmet::loadTrendPlotModule();
    if (!plot.create) {
        std::fprintf(stderr, "dalmet_manual: %s\n", qPrintable(plot.error));
        return 1;
    }

    const QDir source(args[1]);
    QString markdown;
    for (const QString& name : source.entryList({QStringLiteral("*.md")}, QDir::Files, QDir::Name)) {
        QFile f(source.filePath(name));
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "dalmet_manual: cannot read %s\n", qPrintable(f.fileName()));
            return 1;
        }
        markdown += QString::fromUtf8(f.readAll()) + QStringLiteral("\n\n");
    }
    if (manualHeadings(markdown).chapterTitles.isEmpty()) {
        std::fprintf(stderr, "dalmet_manual: no chapters in %s\n", qPrintable(source.path()));
        return 1;
    }

    bool fixed = false;
    const qint64 epoch = qEnvironmentVariableIsSet("SOURCE_DATE_EPOCH")
        ? qEnvironmentVariable("SOURCE_DATE_EPOCH").toLongLong(&fixed)
        : 0;
    if (qEnvironmentVariableIsSet("SOURCE_DATE_EPOCH") && !fixed) {
        std::fprintf(stderr, "dalmet_manual: SOURCE_DATE_EPOCH \"%s\" is not a number of seconds\n",
                     qgetenv("SOURCE_DATE_EPOCH").constData());
        return 1;
    }
    const QDateTime moment = fixed ? QDateTime::fromSecsSinceEpoch(epoch, Qt::UTC)
                                   : QDateTime::currentDateTimeUtc();

    const QMap<QString, QImage> screens = takeManualScreens(moment);
    // A picture the text names but the windows did not give is an error, not
    // a blank space in the manual.
    const QRegularExpression picture(QStringLiteral("!\\[[^\\]]*\\]\\(([^)\\s]+)\\)"));
    for (auto m = picture.globalMatch(markdown); m.hasNext();) {
        const QString name = m.next().captured(1);
        if (!screens.contains(name) || screens.value(name).isNull()) {
            std::fprintf(stderr, "dalmet_manual: no screenshot %s (there are: %s)\n", qPrintable(name),
                         qPrintable(QStringList(screens.keys()).join(QStringLiteral(", "))));
            return 1;
        }
    }
    if (args.size() > 4) {
        QDir().mkpath(args[4]);
        for (auto it = screens.begin(); it != screens.end(); ++it)
            it.value().save(QDir(args[4]).filePath(it.key()));
    }

    QString error;
    if (!writeManualPdf(markdown, screens, args[2], moment, &error)) {
        std::fprintf(stderr, "dalmet_manual: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
