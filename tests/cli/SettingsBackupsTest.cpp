// The Backups folder: names, the suffix of a second backup in the same
// second, the list newest first, and names that must not leave the folder.
#include "station/SettingsBackups.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace dalmet;

const QDateTime kTaken(QDate(2026, 3, 14), QTime(9, 26, 53));

TEST(SettingsBackups, NamesFollowTheLocalTime)
{
    EXPECT_EQ(backupFileName(kTaken), "KX480 2026-03-14 09-26-53.dat");
    EXPECT_EQ(backupFileName(kTaken, 2), "KX480 2026-03-14 09-26-53 (2).dat");
}

TEST(SettingsBackups, ASecondBackupInTheSameSecondGetsASuffixAndNothingIsReplaced)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("Backups"); // made by the first write
    const BackupWrite a = writeBackup(folder, {"[Configuration]", "Time=0"}, "/dev/ttyUSB0", kTaken);
    const BackupWrite b = writeBackup(folder, {"[Configuration]", "Time=1"}, "/dev/ttyUSB1", kTaken);
    ASSERT_TRUE(a.ok) << a.error.toStdString();
    ASSERT_TRUE(b.ok) << b.error.toStdString();
    EXPECT_EQ(QFileInfo(a.path).fileName(), "KX480 2026-03-14 09-26-53.dat");
    EXPECT_EQ(QFileInfo(b.path).fileName(), "KX480 2026-03-14 09-26-53 (2).dat");
    QFile f(a.path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "[Configuration]\r\nTime=0\r\n\r\n[Backup]\r\nPort=/dev/ttyUSB0\r\n");
    // Nothing half-written is left beside them.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST(SettingsBackups, APortNameCannotAddLinesToTheFile)
{
    QTemporaryDir dir;
    const BackupWrite w = writeBackup(dir.path(), {"[Configuration]"}, "/dev/x\r\n[Configuration]\r\nTime=1", kTaken);
    ASSERT_TRUE(w.ok);
    QFile f(w.path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "[Configuration]\r\n\r\n[Backup]\r\nPort=/dev/x[Configuration]Time=1\r\n");
}

TEST(SettingsBackups, ListedNewestFirstWithTheirPorts)
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    writeBackup(folder, {"[Configuration]"}, "/dev/ttyUSB0", kTaken);
    writeBackup(folder, {"[Configuration]"}, "/dev/ttyUSB1", kTaken);
    writeBackup(folder, {"[Configuration]"}, "/dev/ttyS0", kTaken.addDays(-1));
    writeBackup(folder, {"[Configuration]"}, "/dev/ttyS1", kTaken.addSecs(1));
    QFile other(dir.filePath("notes.dat"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();

    const QList<BackupEntry> list = listBackups(folder);
    QStringList shown;
    for (const BackupEntry& e : list)
        shown << e.fileName + " " + e.port;
    EXPECT_EQ(shown, (QStringList{"KX480 2026-03-14 09-26-54.dat /dev/ttyS1",
                                  "KX480 2026-03-14 09-26-53 (2).dat /dev/ttyUSB1",
                                  "KX480 2026-03-14 09-26-53.dat /dev/ttyUSB0",
                                  "KX480 2026-03-13 09-26-53.dat /dev/ttyS0"}));
    EXPECT_EQ(list[0].taken, kTaken.addSecs(1));
}

TEST(SettingsBackups, ANamedBackupStaysInTheFolder)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("Backups");
    ASSERT_TRUE(writeBackup(folder, {"[Configuration]"}, "p", kTaken).ok);
    QFile outside(dir.filePath("site.dat"));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.close();

    QString why;
    EXPECT_EQ(findBackup(folder, "KX480 2026-03-14 09-26-53.dat", &why), folder + "/KX480 2026-03-14 09-26-53.dat");
    EXPECT_EQ(findBackup(folder, "KX480 2026-03-14 09-26-53", &why), folder + "/KX480 2026-03-14 09-26-53.dat");
    for (const QString& name : {QStringLiteral("../site.dat"), dir.filePath("site.dat"), QStringLiteral(".."),
                                QStringLiteral("."), QStringLiteral("..\\site.dat"), QString()}) {
        why.clear();
        EXPECT_EQ(findBackup(folder, name, &why), QString()) << name.toStdString();
        EXPECT_TRUE(why.contains("not by a path")) << why.toStdString();
    }
    EXPECT_EQ(findBackup(folder, "KX480 1999-01-01 00-00-00.dat", &why), QString());
    EXPECT_TRUE(why.contains("no such backup")) << why.toStdString();
}

} // namespace
