// What `cmake --install` puts where; the Debian package is filled by the same
// rules under /usr. Every installed file is listed here, so a file moved or
// added shows up, and the installed program finds what it looks for.
#include "ProcessRun.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Installs the build tree once into a temporary prefix and checks what arrived there. The static
// prefix is shared by all the tests of the suite, which reach it through path(), read() and
// gunzip(). They must leave the tree as they found it: the first test compares the complete list
// of files, so a file written or removed by another would make it fail depending on the order of
// the tests. The later tests look at contents, and the last one runs the installed program with
// its own folders outside the prefix.
class InstallLayout : public ::testing::Test {
protected:
    // Static and run once for the suite, because an install for every test would be slow and would
    // give the same files.
    static void SetUpTestSuite()
    {
        prefix = new QTemporaryDir();
        ASSERT_TRUE(prefix->isValid());
        const QString cmake = QStandardPaths::findExecutable(QStringLiteral("cmake"));
        ASSERT_FALSE(cmake.isEmpty());
        // --prefix replaces the prefix the build was configured with, so no rights on the system
        // folders are needed. cmake --install does not build anything: the tree must be complete
        // beforehand.
        const ProcessRun r = runProcess(cmake, {QStringLiteral("--install"), QStringLiteral(DALMET_BINARY_DIR),
                                                QStringLiteral("--prefix"), prefix->path()},
                                        {}, QProcessEnvironment::systemEnvironment(), 120000);
        ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    }
    static void TearDownTestSuite()
    {
        // Deleting the object removes the installed tree from the disk.
        delete prefix;
        prefix = nullptr;
    }
    static QString path(const QString& relative) { return prefix->filePath(relative); }
    // A file that cannot be opened reads as empty, so the checks for a start or a piece of text
    // fail for a missing file too.
    static QByteArray read(const QString& relative)
    {
        QFile f(path(relative));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // -c writes to standard output and leaves the .gz file in place; without it gzip would replace
    // the file and upset the list of installed files. The output passes through a QString, so this
    // suits UTF-8 text, not binary data.
    static QByteArray gunzip(const QString& relative)
    {
        return runProcess(QStringLiteral("gzip"), {QStringLiteral("-dc"), path(relative)}).out.toUtf8();
    }
    // A pointer, so that the folder can be made and removed at set times instead of with the
    // program's static objects.
    static QTemporaryDir* prefix;
};
QTemporaryDir* InstallLayout::prefix = nullptr;

TEST_F(InstallLayout, EveryFileAtItsPlace)
{
    QStringList expected{
        "bin/dalmet",
        "bin/dalmet-cli",
        "bin/kx480sim",
        "lib/udev/rules.d/70-dalmet-kx480.rules",
        "share/applications/com.norvanescales.dalmet.desktop",
        "share/bash-completion/completions/dalmet-cli",
        "share/dalmet/48207.PDF",
        "share/doc/dalmet/changelog.gz",
        "share/doc/dalmet/copyright",
        "share/icons/hicolor/256x256/apps/com.norvanescales.dalmet.png",
        "share/icons/hicolor/48x48/apps/com.norvanescales.dalmet.png",
        "share/icons/hicolor/scalable/apps/com.norvanescales.dalmet.svg",
        "share/lintian/overrides/dalmet",
        "share/man/man1/dalmet-cli.1.gz",
        "share/man/man1/dalmet.1.gz",
        "share/man/man1/kx480sim.1.gz",
        "share/metainfo/com.norvanescales.dalmet.metainfo.xml",
    };
    // Under the library folder, which a distribution names ("lib/x86_64-linux-gnu").
    const QString plotModule = QStringLiteral(DALMET_TREND_PLOT_INSTALL_DIR "/libdalmet_trendplot.so");
    expected << plotModule;
    // Sorted after the module is added, because its place in the list depends on the name of the
    // library folder.
    expected.sort();
    QStringList installed;
    // Hidden files are included so that a stray one shows up. Folders are not listed, so an empty
    // one goes unnoticed.
    QDirIterator it(prefix->path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        installed << QDir(prefix->path()).relativeFilePath(it.next());
    // QDirIterator gives the files in no particular order.
    installed.sort();
    EXPECT_EQ(installed, expected);

    for (const char* program : {"bin/dalmet", "bin/dalmet-cli", "bin/kx480sim"})
        EXPECT_TRUE(QFileInfo(path(QString::fromLatin1(program))).isExecutable()) << program;
    EXPECT_TRUE(read(QStringLiteral("share/dalmet/48207.PDF")).startsWith("%PDF-"));
}

TEST_F(InstallLayout, ManualPagesAreThePagesGzipped)
{
    for (const char* program : {"dalmet", "dalmet-cli", "kx480sim"}) {
        // Just the %1 is replaced; the .1 after it is the manual section, so dalmet gives
        // dalmet.1.
        QFile source(QStringLiteral(DALMET_SOURCE_DIR "/docs/man/%1.1").arg(QLatin1String(program)));
        ASSERT_TRUE(source.open(QIODevice::ReadOnly)) << program;
        // Compared inside EXPECT_TRUE, so that a difference does not print two whole pages.
        EXPECT_TRUE(gunzip(QStringLiteral("share/man/man1/%1.1.gz").arg(QLatin1String(program))) == source.readAll())
            << program;
    }
}

// The icon the desktop entry names is the one installed, at the sizes its
// folder says.
TEST_F(InstallLayout, IconsAtTheirSizesUnderTheEntrysName)
{
    // A desktop entry has the groups and key=value lines of an INI file, so QSettings can read it.
    QSettings entry(path(QStringLiteral("share/applications/com.norvanescales.dalmet.desktop")), QSettings::IniFormat);
    entry.beginGroup(QStringLiteral("Desktop Entry"));
    EXPECT_EQ(entry.value(QStringLiteral("Icon")).toString(), QStringLiteral("com.norvanescales.dalmet"));
    EXPECT_EQ(entry.value(QStringLiteral("Exec")).toString(), QStringLiteral("dalmet"));
    for (const int size : {48, 256}) {
        // One arg() fills both places: 48 gives 48x48. An image that is missing or cannot be read
        // has the size 0x0 and fails the check below.
        const QImage png(path(QStringLiteral("share/icons/hicolor/%1x%1/apps/com.norvanescales.dalmet.png").arg(size)));
        EXPECT_EQ(png.size(), QSize(size, size));
    }
    EXPECT_TRUE(read(QStringLiteral("share/icons/hicolor/scalable/apps/com.norvanescales.dalmet.svg")).contains("<svg"));
}

// copyright in Debian's machine-readable format, naming the holder and the
// licence of LICENSE; the changelog's entry is this version's.
TEST_F(InstallLayout, CopyrightAndChangelogAsDebianReadsThem)
{
    const QString copyright = QString::fromUtf8(read(QStringLiteral("share/doc/dalmet/copyright")));
    EXPECT_TRUE(copyright.startsWith(
        QStringLiteral("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n")));
    // The newline in front ties Files to the start of a line, and the fields must follow each
    // other in just this order.
    EXPECT_TRUE(copyright.contains(QStringLiteral("\nFiles: *\nCopyright: 2026 Norvane Scales\nLicense: Expat\n")))
        << copyright.toStdString();
    // In this format the lines of a longer text start with a space, and a blank line within it is
    // written as a space and a full stop. A truly empty line would end the paragraph and cut the
    // licence short.
    EXPECT_TRUE(copyright.contains(QStringLiteral("\nLicense: Expat\n Permission is hereby granted, free of charge")));
    EXPECT_TRUE(copyright.contains(QStringLiteral("\n .\n THE SOFTWARE IS PROVIDED \"AS IS\"")));
    EXPECT_FALSE(copyright.contains(QStringLiteral("\n\n\n")));

    const QString changelog = QString::fromUtf8(gunzip(QStringLiteral("share/doc/dalmet/changelog.gz")));
    // The version and the release date are written out here and again for the metainfo below, so a
    // new release has to change them in both places.
    EXPECT_TRUE(changelog.startsWith(QStringLiteral("dalmet (2.0.0.1) unstable; urgency=medium\n"))) << changelog.toStdString();
    // 16 December 2026 is a Wednesday.
    EXPECT_TRUE(changelog.contains(
        QStringLiteral("\n -- Norvane Scales <dalmet@norvanescales.com>  Wed, 16 Dec 2026 12:00:00 +0000\n")))
        << changelog.toStdString();

    const QString metainfo = QString::fromUtf8(read(QStringLiteral("share/metainfo/com.norvanescales.dalmet.metainfo.xml")));
    EXPECT_TRUE(metainfo.contains(QStringLiteral("<release version=\"2.0.0.1\" date=\"2026-12-16\"/>")));
    EXPECT_TRUE(metainfo.contains(QStringLiteral("<id>com.norvanescales.dalmet</id>")));
    // Ties the metadata to the menu entry by its file name; renaming the .desktop file means
    // changing this as well.
    EXPECT_TRUE(metainfo.contains(
        QStringLiteral("<launchable type=\"desktop-id\">com.norvanescales.dalmet.desktop</launchable>")));
}

// The installed program, started on a new program folder, places the
// installed manual there: it finds it where the install put it.
TEST_F(InstallLayout, InstalledProgramFindsItsManual)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Not created here: the program has to make the folder and put the manual in it.
    const QString home = dir.filePath(QStringLiteral("home"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DALMET_HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
    // No system copy to fall back on.
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    // Both variables name a folder that does not exist, so a search of the standard data folders
    // finds nothing and the manual has to come from the installed tree.
    env.insert(QStringLiteral("XDG_DATA_DIRS"), dir.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("DALMET_BENCH_STARTUP"), QStringLiteral("1")); // leave once the window is shown
    const ProcessRun r = runProcess(path(QStringLiteral("bin/dalmet")), {}, {}, env);
    // Stops if the program failed, so that a crash is not reported as a missing manual.
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QFile manual(home + QStringLiteral("/48207.PDF"));
    ASSERT_TRUE(manual.open(QIODevice::ReadOnly)) << "the program folder has no manual";
    // Checks every byte, so a manual cut short in copying fails too; EXPECT_TRUE keeps the PDF out
    // of the test output.
    EXPECT_TRUE(manual.readAll() == read(QStringLiteral("share/dalmet/48207.PDF")));
}

} // namespace
