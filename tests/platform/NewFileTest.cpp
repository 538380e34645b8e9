// A new file never replaces another: a taken name is reported and left as
// it was, the file then takes a free name whole, and nothing temporary is
// left behind either way.
#include "platform/NewFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/TestFiles.h"

namespace {

using namespace dalmet;

TEST(NewFile, ATakenNameIsLeftAsItWasAndTheNextFreeOneIsTaken)
{
    QTemporaryDir dir;
    {
        QFile other(dir.filePath("a.dat"));
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("another program's");
    }
    {
        // The inner scope destroys the NewFile before the folder is listed, so the listing also
        // shows what its destructor leaves.
        NewFile f(dir.path());
        QString error;
        ASSERT_TRUE(f.write("mine\r\n", &error)) << error.toStdString();
        // A taken name does not use the object up: the same f, with its text already written, is
        // published as b.dat below.
        EXPECT_EQ(f.publishAs("a.dat", &error), NameClaim::Taken);
        EXPECT_EQ(fileText(dir.filePath("a.dat")), "another program's");
        EXPECT_EQ(f.publishAs("b.dat", &error), NameClaim::Published) << error.toStdString();
        EXPECT_EQ(fileText(dir.filePath("b.dat")), "mine\r\n");
        // c.dat is free, so this refusal comes from f having its name already.
        EXPECT_EQ(f.publishAs("c.dat", &error), NameClaim::Failed) << "one file, one name";
    }
    // Hidden is asked for so that a temporary file with a dot name would show up too and break the
    // exact match.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"a.dat", "b.dat"}));
    EXPECT_TRUE(syncFolder(dir.path()));
}

TEST(NewFile, AFileNeverPublishedLeavesNothing)
{
    QTemporaryDir dir;
    {
        NewFile f(dir.path());
        QString error;
        ASSERT_TRUE(f.write("text", &error));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "written beside, unnamed";
    }
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    // Constructing on a missing folder reports nothing; the failure comes out of write, through
    // its result and the error text.
    NewFile nowhere(dir.filePath("no such folder"));
    QString error;
    EXPECT_FALSE(nowhere.write("text", &error));
    EXPECT_TRUE(error.startsWith("Cannot create a file in")) << error.toStdString();
}

} // namespace
