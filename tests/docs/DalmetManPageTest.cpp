// dalmet's manual page: it renders without a warning from groff, names the
// options the program takes, every file of its program folder and beyond,
// every environment variable it reads and its one exit status.
#include "ManPageRender.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Renders the manual page, splits it into sections by heading and looks in them for the items
// listed in the tests; the last test also starts the built program with options. sections()
// renders the page anew at each call and passes on the text alone, so errors and exit code are
// checked in the first test. The lists are kept by hand: a file or variable added to the program
// is missed here until it is added to them.
const QString kPage = QStringLiteral(DALMET_SOURCE_DIR "/docs/man/dalmet.1");
// Taken from the build tree, so the program must be built before the last test can run.
const QString kDalmet = QStringLiteral(DALMET_BINARY_DIR "/dalmet");

// A heading that is missing from the map reads as an empty string through value(), so a lost
// section shows up as items not described.
QMap<QString, QString> sections() { return manPageSections(renderManPage(kPage).out); }

TEST(DalmetManPage, RendersWithoutWarnings)
{
    const ProcessRun r = renderManPage(kPage);
    // Stops here if the renderer did not finish, since its exit code and output would then say
    // nothing about the page.
    ASSERT_TRUE(r.finished) << r.err.toStdString();
    EXPECT_EQ(r.exitCode, 0);
    // groff can warn and still exit with 0, so the error output has to be empty as well.
    EXPECT_EQ(r.err.toStdString(), "");
    const auto s = manPageSections(r.out);
    for (const char* heading :
         {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "FILES", "ENVIRONMENT", "EXIT STATUS", "SEE ALSO"})
        EXPECT_TRUE(s.contains(QString::fromLatin1(heading))) << heading;
    EXPECT_TRUE(s.value(QStringLiteral("NAME")).trimmed().startsWith(QStringLiteral("dalmet - ")))
        << s.value(QStringLiteral("NAME")).toStdString();
}

TEST(DalmetManPage, NamesEveryFileAndEnvironmentVariable)
{
    const auto s = sections();
    const QString files = s.value(QStringLiteral("FILES"));
    for (const char* file : {"Port.Ini", "SAVED/", "Upload.Txt", "Upload.Bad", "Download.Txt", "Custom.Tmp",
                             "48207.PDF", "Adobe.Ini", "bsl.Ini", "NoPrint.cmd", "loghex.dta", "view.log",
                             "keep.going", "$XDG_CONFIG_HOME/Norvane Scales/ADOBE.INI",
                             "$XDG_RUNTIME_DIR/Norvane Scales Dalmet", "/usr/share/dalmet/48207.PDF",
                             "/usr/lib/dalmet/libdalmet_trendplot.so", "/usr/lib/udev/rules.d/70-dalmet-kx480.rules"})
        EXPECT_TRUE(describesItem(files, QString::fromLatin1(file))) << "FILES does not describe " << file;
    // The path only has to occur somewhere in the section; it need not be an item of its own.
    EXPECT_TRUE(files.contains(QStringLiteral("~/.local/share/Dalmet")));

    const QString environment = s.value(QStringLiteral("ENVIRONMENT"));
    for (const char* variable :
         {"DALMET_HOME", "DALMET_PROMPTS", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "TMPDIR", "QT_QPA_PLATFORM"})
        EXPECT_TRUE(describesItem(environment, QString::fromLatin1(variable)))
            << "ENVIRONMENT does not describe " << variable;
}

TEST(DalmetManPage, ExitStatusIsAlwaysZero)
{
    const QString exits = sections().value(QStringLiteral("EXIT STATUS"));
    EXPECT_TRUE(describesItem(exits, QStringLiteral("0")));
    // Guards against a table of error codes being added to the page while the program has none.
    for (const char* code : {"1", "2", "3"})
        EXPECT_FALSE(describesItem(exits, QString::fromLatin1(code))) << code;
}

// The page's options are Qt's: the program honours -platform (here with no
// display and no QT_QPA_PLATFORM to fall back on) and ignores what it does
// not know, starting as usual.
TEST(DalmetManPage, OptionsAreTheOnesTheProgramTakes)
{
    const QString options = sections().value(QStringLiteral("OPTIONS"));
    for (const char* option : {"-platform", "-display", "-style"})
        EXPECT_TRUE(describesItem(options, QString::fromLatin1(option))) << "OPTIONS does not describe " << option;

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Taken out of a copy of the environment, so that the platform can come from the command line
    // alone; the test's own environment stays as it is.
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(QString::fromLatin1(name));
    // The home and configuration folders lie in the temporary folder, so the run leaves the user's
    // own alone. Neither exists yet: the program starts as on first use.
    env.insert(QStringLiteral("DALMET_HOME"), dir.filePath(QStringLiteral("home")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
    env.insert(QStringLiteral("DALMET_BENCH_STARTUP"), QStringLiteral("1")); // leave once the window is shown
    // An unknown option and a stray file name follow the real option; neither may keep the window
    // from showing.
    const ProcessRun r = runProcess(kDalmet,
                                    {QStringLiteral("-platform"), QStringLiteral("offscreen"),
                                     QStringLiteral("--no-such-option"), QStringLiteral("a-file.dat")},
                                    {}, env);
    ASSERT_TRUE(r.finished) << r.err.toStdString();
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The exit status is zero in any case by the page's own account, so this output is what proves
    // that the window came up.
    EXPECT_TRUE(r.out.contains(QStringLiteral("shown"))) << r.out.toStdString() << r.err.toStdString();
}

} // namespace
