// Storing a received set over a parameter file: the old file is never lost.
#include "support/FileSizeLimit.h"
#include "transfer/UploadStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace dalmet::transfer;

namespace {

// An unopenable file reads as "(missing)", so a lost file fails a comparison with that word in the
// message and can't pass for an empty one.
QByteArray read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// The file closes when f goes out of scope, so the bytes are written out before the test calls the
// store. ASSERT_TRUE needs a function returning void, and it leaves only this helper, not the
// test.
void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Each test gets a fresh folder. dir must stay declared above path, because members are
// initialised in that order and path is built from dir.
class UploadStore : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path = dir.filePath("line1.dat");
    // The two \xe9 become U+00E9 here and are expected back as single bytes, which pins the file
    // to a one-byte encoding; UTF-8 would write two bytes for each.
    const QStringList lines{"[Configuration]", "Time=1", QString::fromLatin1("Custom Name=\xe9t\xe9")};
};

TEST_F(UploadStore, NewFileGetsTheLinesWithCrLf)
{
    const StoreResult r = storeParameterLines(path, lines);
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_FALSE(r.backedUp);
    EXPECT_EQ(read(path), "[Configuration]\r\nTime=1\r\nCustom Name=\xe9t\xe9\r\n");
    EXPECT_FALSE(QFile::exists(path + ".bak"));
    // Hidden is in the filter so that a leftover with a dot name is counted too.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no temporary file left";
}

TEST_F(UploadStore, ExistingFileBecomesTheBackupReplacingAnOlderOne)
{
    write(path, "the user's file\r\n");
    write(path + ".bak", "an older backup\r\n");
    const StoreResult r = storeParameterLines(path, lines);
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.backedUp);
    EXPECT_EQ(read(path + ".bak"), "the user's file\r\n");
    EXPECT_TRUE(read(path).startsWith("[Configuration]\r\n"));
}

TEST_F(UploadStore, FailedWriteLeavesTheOldFileAsItWas)
{
    // Written before the limit is set, since these 17 bytes would not fit under it either.
    write(path, "the user's file\r\n");
    StoreResult r;
    {
        FileSizeLimit limit(8); // like a full disk: the new text does not fit
        r = storeParameterLines(path, lines);
    }
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_EQ(read(path), "the user's file\r\n");
    EXPECT_FALSE(QFile::exists(path + ".bak"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no temporary file left";
}

TEST_F(UploadStore, NameOfAFolderIsRefused)
{
    // With a folder at path itself, the refusal must come from the name being taken, not from a
    // missing parent.
    ASSERT_TRUE(QDir().mkpath(path));
    const StoreResult r = storeParameterLines(path, lines);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(QFileInfo(path).isDir());
}

TEST_F(UploadStore, MissingFolderFails)
{
    const StoreResult r = storeParameterLines(dir.filePath("no/such/folder/x.dat"), lines);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());
}

} // namespace
