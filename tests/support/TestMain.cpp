// Test entry: a QApplication (offscreen) for the windows' tests, a
// QCoreApplication for the logic's, and a private program folder so that no
// test touches a user's files.
#ifdef DALMET_TEST_WIDGETS
#include "ui/trend/TrendPlotLoader.h"

#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QTemporaryDir home;
    if (qgetenv("DALMET_HOME").isEmpty())
        qputenv("DALMET_HOME", home.path().toLocal8Bit());
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    // The shared reader settings live under the user's config folder.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    TestApplication app(argc, argv);
#ifdef DALMET_TEST_WIDGETS
    // The trend's plot module of this build, never an installed one.
    dalmet::setTrendPlotModuleFolders({QStringLiteral(DALMET_BINARY_DIR)});
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
