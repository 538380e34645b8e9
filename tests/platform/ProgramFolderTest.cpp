// Marker and settings files are found whatever the case of their names.
#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace dalmet;

namespace {

// Points DALMET_HOME at a fresh temporary folder, so that markerExists() and programFile() search
// real files the test controls. SetUp keeps the variable's earlier value for TearDown to put back,
// and each test lays down its files or folders before it expects a match. gtest builds a new
// fixture for each test, so no test sees another's files.
class ProgramFolderFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous_ = qgetenv("DALMET_HOME");
        qputenv("DALMET_HOME", home.path().toLocal8Bit());
    }
    void TearDown() override { qputenv("DALMET_HOME", previous_); }
    void touch(const QString& name)
    {
        QFile f(home.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QTemporaryDir home;
    QByteArray previous_;
};

struct MarkerCase {
    const char* asked;   // the name the program looks for
    const char* onDisk;  // the name of the file in the folder
};

TEST_F(ProgramFolderFiles, MarkersAreFoundWhateverTheCase)
{
    const MarkerCase cases[] = {
        {"bsl.Ini", "BSL.INI"},       {"loghex.dta", "LogHex.DTA"}, {"view.log", "VIEW.LOG"},
        {"keep.going", "Keep.Going"}, {"NoPrint.cmd", "noprint.cmd"}, {"Port.Ini", "port.ini"},
    };
    for (const MarkerCase& c : cases) {
        const QString asked = QString::fromLatin1(c.asked);
        // The rows share one folder, so each needs a name of its own: this check fails if an
        // earlier row's file already matches.
        EXPECT_FALSE(markerExists(asked)) << c.asked;
        touch(QString::fromLatin1(c.onDisk));
        EXPECT_TRUE(markerExists(asked)) << c.asked << " as " << c.onDisk;
        EXPECT_EQ(programFile(asked), home.filePath(QString::fromLatin1(c.onDisk))) << c.asked;
    }
}

TEST_F(ProgramFolderFiles, NameAsGivenWhenNothingMatches)
{
    // One letter longer than the marker: a search by prefix would wrongly accept it.
    touch(QStringLiteral("keep.goings"));
    EXPECT_FALSE(markerExists(QStringLiteral("keep.going")));
    EXPECT_EQ(programFile(QStringLiteral("Upload.Txt")), home.filePath(QStringLiteral("Upload.Txt")))
        << "a file to be created keeps the program's spelling";
}

TEST_F(ProgramFolderFiles, ExactNameWinsOverOtherCases)
{
    // On a case-sensitive file system these are two files, so both match "bsl.Ini" when case is
    // ignored and only the exact spelling decides.
    touch(QStringLiteral("BSL.INI"));
    touch(QStringLiteral("bsl.Ini"));
    EXPECT_EQ(programFile(QStringLiteral("bsl.Ini")), home.filePath(QStringLiteral("bsl.Ini")));
}

TEST_F(ProgramFolderFiles, FolderWithTheMarkerNameCounts)
{
    // A marker switches by its mere existence, as on the original platform.
    ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("KEEP.GOING")));
    EXPECT_TRUE(markerExists(QStringLiteral("keep.going")));
}

} // namespace
