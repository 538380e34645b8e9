// The trend's plot (Qt Charts, and the OpenGL libraries behind it) is loaded
// when the trend is first opened, never at start; without its module the
// trend window still opens and says what is missing.
#include "link/PortSettings.h"
#include "platform/FakeSerialPort.h"
#include "platform/Prompter.h"
#include "platform/Waiter.h"
#include "trend/TrendSession.h"
#include "ui/Forms.h"
#include "ui/Main.h"
#include "ui/trend/TrendChartView.h"
#include "ui/trend/TrendPlotLoader.h"
#include "ui/trend/TrendWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <gtest/gtest.h>

using namespace dalmet;

namespace {

// The shared libraries mapped into this process now.
QString mappedLibraries()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    EXPECT_TRUE(maps.open(QIODevice::ReadOnly));
    return QString::fromLocal8Bit(maps.readAll());
}

const char* const kPlotLibraries[] = {"libQt6Charts.so", "libQt6OpenGL.so", "libQt6OpenGLWidgets.so"};

TEST(PlotLibraryLoading, TheProgramItselfNeedsNoPlotLibrary)
{
    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), {QStringLiteral(DALMET_BINARY_DIR "/dalmet")});
    ASSERT_TRUE(ldd.waitForFinished(20000));
    const QString listing = QString::fromLocal8Bit(ldd.readAllStandardOutput());
    ASSERT_TRUE(listing.contains(QStringLiteral("libQt6Widgets.so"))) << listing.toStdString();
    for (const char* library : kPlotLibraries)
        EXPECT_FALSE(listing.contains(QLatin1String(library))) << library;
}

class PlotLoading : public ::testing::Test {
protected:
    void SetUp() override
    {
        MainFormOptions o;
        o.comPort = new FakeSerialPort;
        o.scalePort = new FakeSerialPort;
        o.waiter = &waiter;
        o.semaphoreName = QStringLiteral("dalmet-plot-test-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        forms = createForms(o);
        // The shown window starts the link; with no indicator it would ask
        // for the port settings in a modal dialog.
        forms->main->showPortDialog = [] {};
    }
    void TearDown() override { setTrendPlotModuleFolders({QStringLiteral(DALMET_BINARY_DIR)}); }

    InstantWaiter waiter;
    ScriptedPrompter prompts;
    PrompterGuard guard{&prompts};
    std::unique_ptr<Forms> forms;
};

// One test: the library stays loaded once a trend has opened, so the start
// must be looked at first in this process.
TEST_F(PlotLoading, StartLeavesThePlotUnloadedAndOpeningTheTrendLoadsItFromTheBuild)
{
    forms->main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(forms->main));
    QTest::qWait(50); // the first paint, the first activation
    const QString atStart = mappedLibraries();
    ASSERT_TRUE(atStart.contains(QStringLiteral("libQt6Widgets.so")));
    for (const char* library : kPlotLibraries)
        EXPECT_FALSE(atStart.contains(QLatin1String(library))) << library << " loaded at start";
    EXPECT_FALSE(atStart.contains(trendPlotModuleFileName()));

    QTest::keyRelease(forms->main, Qt::Key_F5);
    ASSERT_NE(forms->main->TrendForm, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(forms->main->TrendForm));
    const QString opened = mappedLibraries();
    EXPECT_TRUE(opened.contains(QStringLiteral(DALMET_BINARY_DIR "/") + trendPlotModuleFileName()))
        << "the module of this build";
    EXPECT_TRUE(opened.contains(QStringLiteral("libQt6Charts.so")));
    EXPECT_EQ(forms->main->TrendForm->Chart->missingPlotText(), QString());
    EXPECT_NE(forms->main->TrendForm->Chart->plotWidget(), nullptr);
}

// A module that is not there, and a file of that name that is no library:
// the window opens with its buttons, and the plot's place names the file.
TEST_F(PlotLoading, WithoutAUsableModuleTheTrendOpensAndSaysWhatIsMissing)
{
    QTemporaryDir empty, broken;
    QFile junk(broken.filePath(trendPlotModuleFileName()));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a library");
    junk.close();
    const struct {
        QString folder;
        QString says;
    } cases[] = {
        {empty.path(), QStringLiteral("The trend plot cannot be shown: its module %1 is missing. Looked for:\n%2")
                           .arg(trendPlotModuleFileName(), empty.filePath(trendPlotModuleFileName()))},
        {broken.path(), QStringLiteral("The trend plot cannot be shown: %1 could not be loaded (")
                            .arg(broken.filePath(trendPlotModuleFileName()))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        setTrendPlotModuleFolders({c.folder});
        trend::TrendSession session;
        TrendWindow window(&session);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        auto* note = window.Chart->findChild<QLabel*>(QStringLiteral("TrendPlotMissing"));
        ASSERT_NE(note, nullptr);
        EXPECT_TRUE(note->isVisible());
        EXPECT_TRUE(note->text().startsWith(c.says)) << note->text().toStdString();
        EXPECT_EQ(window.Chart->plotWidget(), nullptr);
        // The rest of the window works on.
        window.refresh();
        EXPECT_TRUE(window.PauseButton->isEnabled());
        EXPECT_FALSE(window.FiguresLabel->text().isEmpty());
    }
}

} // namespace

namespace {

// Beside the program first (the build tree, Windows), then where the install
// puts the module, reached from the program's folder.
TEST(PlotModuleFolders, BesideTheProgramThenTheInstalledPlace)
{
    setTrendPlotModuleFolders({});
    const QStringList folders = trendPlotModuleFolders();
    setTrendPlotModuleFolders({QStringLiteral(DALMET_BINARY_DIR)});
    const QString bin = QCoreApplication::applicationDirPath();
    ASSERT_EQ(folders.size(), 2);
    EXPECT_EQ(folders[0], bin);
    EXPECT_EQ(folders[1], QDir::cleanPath(bin + QStringLiteral("/../" DALMET_TREND_PLOT_INSTALL_DIR)));
}

} // namespace
