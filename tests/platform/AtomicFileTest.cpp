// The one writer every file of ours goes through: a file appears whole or not
// at all, an old file survives any failure, and a new file never takes a
// name that is held. Failures are made so that they bite as root too: a
// file size limit (a full disk), a folder in the target's place.
#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/FileSizeLimit.h"
#include "support/TestFiles.h"

namespace {

using namespace dalmet;

// Exercises writeFileAtomically, which replaces a file in one call, and AtomicFile, where writing
// the text and giving it a name are separate steps. Each test works in a temporary folder of its
// own and then looks at what is left there. The listing here includes hidden entries because an
// unpublished text sits under a name that starts with a dot, and it is sorted so that whole lists
// can be compared.
QStringList entries(const QTemporaryDir& dir)
{
    return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

TEST(AtomicFile, ReplacesAnOldFileAndKeepsItsPermissions)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Port.Ini");
    putFile(path, "[Scale Port]\r\nPort=1\r\n");
    // Under the common umask 022 a newly created file would be 0644, so finding 0640 after the
    // write shows that the mode was carried over.
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));

    QString error;
    ASSERT_TRUE(writeFileAtomically(path, "[Scale Port]\r\nPort=2\r\n", &error)) << error.toStdString();
    EXPECT_EQ(fileText(path), "[Scale Port]\r\nPort=2\r\n");
    // Qt also reports flags for the current user, such as ReadUser. The mask drops them, as they
    // would make the exact comparison fail.
    const QFile::Permissions modeBits = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                        | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther
                                        | QFile::ExeOther;
    EXPECT_EQ(QFile::permissions(path) & modeBits, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    EXPECT_EQ(entries(dir), QStringList{"Port.Ini"}) << "no temporary file left";
}

TEST(AtomicFile, ALinkIsKeptAndTheFileItPointsToReplaced)
{
    QTemporaryDir dir;
    putFile(dir.filePath("real.ini"), "old\r\n");
    ASSERT_TRUE(QFile::link(dir.filePath("real.ini"), dir.filePath("link.ini")));
    QString error;
    ASSERT_TRUE(writeFileAtomically(dir.filePath("link.ini"), "new\r\n", &error)) << error.toStdString();
    // Renaming a new file onto the link's own path would turn the link into a plain file and leave
    // real.ini old. This check and the next one together rule that out.
    EXPECT_TRUE(QFileInfo(dir.filePath("link.ini")).isSymLink());
    EXPECT_EQ(fileText(dir.filePath("real.ini")), "new\r\n");
}

// A write that fails half-way (the disk full) and a name that cannot be
// taken (a folder holds it) each leave what was there as it was.
TEST(AtomicFile, AFailureLeavesTheOldFileWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Port.Ini");
    putFile(path, "[Scale Port]\r\nPort=1\r\n");
    QString error;
    bool written = true;
    {
        // The block ends the limit's lifetime before the checks and later writes. 500 bytes cannot
        // fit under 16, so the write itself has to fail.
        FileSizeLimit limit(16);
        written = writeFileAtomically(path, QByteArray(500, '7'), &error);
    }
    EXPECT_FALSE(written);
    EXPECT_TRUE(error.startsWith(QStringLiteral("Cannot write %1: ").arg(path))) << error.toStdString();
    EXPECT_EQ(fileText(path), "[Scale Port]\r\nPort=1\r\n");
    EXPECT_EQ(entries(dir), QStringList{"Port.Ini"});

    // Here the text can be written and only taking the name fails, hence "Cannot replace" instead
    // of "Cannot write".
    const QString folder = dir.filePath("Adobe.Ini");
    ASSERT_TRUE(QDir().mkdir(folder));
    putFile(folder + "/inside", "kept");
    EXPECT_FALSE(writeFileAtomically(folder, "text", &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Cannot replace %1: ").arg(folder))) << error.toStdString();
    EXPECT_EQ(fileText(folder + "/inside"), "kept");
    EXPECT_EQ(entries(dir), (QStringList{"Adobe.Ini", "Port.Ini"}));

    EXPECT_FALSE(writeFileAtomically(dir.filePath("no such folder/Port.Ini"), "text", &error));
    // Only the part before the first ": " is compared, because the reason after it may be worded
    // by the system.
    EXPECT_EQ(error.left(error.indexOf(QLatin1String(": "))),
              QStringLiteral("Cannot create a file in %1").arg(dir.filePath("no such folder")));
}

TEST(AtomicFile, ANewFileNeverTakesAHeldName)
{
    QTemporaryDir dir;
    putFile(dir.filePath("a.dat"), "another program's");
    ASSERT_TRUE(QDir().mkdir(dir.filePath("b.dat")));
    {
        AtomicFile f(dir.path(), "new");
        ASSERT_TRUE(f.write("mine\r\n"));
        EXPECT_TRUE(f.holdsText());
        // A taken name does not use up the text: the same object goes on to try b.dat and then
        // c.dat.
        EXPECT_EQ(f.publishNew(dir.filePath("a.dat")), NameClaim::Taken);
        EXPECT_EQ(f.publishNew(dir.filePath("b.dat")), NameClaim::Taken) << "a folder holds a name as well";
        EXPECT_EQ(fileText(dir.filePath("a.dat")), "another program's");
        EXPECT_EQ(f.publishNew(dir.filePath("c.dat")), NameClaim::Published);
        EXPECT_FALSE(f.holdsText());
        // d.dat is free, so the answer is Failed and not Taken: the text already went to c.dat.
        EXPECT_EQ(f.publishNew(dir.filePath("d.dat")), NameClaim::Failed) << "one file, one name";
        EXPECT_FALSE(f.replace(dir.filePath("d.dat")));
    }
    EXPECT_EQ(fileText(dir.filePath("c.dat")), "mine\r\n");
    EXPECT_EQ(entries(dir), (QStringList{"a.dat", "b.dat", "c.dat"}));
}

TEST(AtomicFile, ATextNeverNamedLeavesNothing)
{
    QTemporaryDir dir;
    {
        AtomicFile f(dir.path(), "Upload.Txt");
        ASSERT_TRUE(f.write("text"));
        // Must be an ASSERT, since first() on an empty list is not allowed.
        ASSERT_EQ(entries(dir).size(), 1);
        EXPECT_TRUE(entries(dir).first().startsWith(".Upload.Txt.")) << "written beside, under a hidden name";
        EXPECT_FALSE(f.write("again")) << "one text per file";
    }
    // The inner block has destroyed the AtomicFile by now, which is what removes the unpublished
    // text.
    EXPECT_TRUE(entries(dir).isEmpty());
}

} // namespace
