// The Backups folder: names, the suffix of a second backup in the same
// second, the list newest first, and names that must not leave the folder.
#include "station/SettingsBackups.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <cstdio>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace dalmet;

// A fixed local time makes the file names predictable. Its UTC form depends on the machine's zone,
// so expectations about Taken are computed from it and not written out.
const QDateTime kTaken(QDate(2026, 3, 14), QTime(9, 26, 53));

// The count starts at 1, which adds nothing to the name; from 2 on it is put in brackets before
// the extension.
TEST(SettingsBackups, NamesFollowTheLocalTime)
{
    EXPECT_EQ(backupFileName(kTaken), "KX480 2026-03-14 09-26-53.dat");
    EXPECT_EQ(backupFileName(kTaken, 2), "KX480 2026-03-14 09-26-53 (2).dat");
}

TEST(SettingsBackups, AnIndicatorsNameStandsBeforeTheTime)
{
    EXPECT_EQ(backupFileName(kTaken, 1, "silo-1"), "KX480 silo-1 2026-03-14 09-26-53.dat");
    // Capitals, underscores and inner dots are accepted. The names refused below fall back to the
    // plain form, so a bad name costs the label and not the backup.
    EXPECT_EQ(backupFileName(kTaken, 3, "Bay_3.a"), "KX480 Bay_3.a 2026-03-14 09-26-53 (3).dat");
    // A name that could leave the folder or read as an option is left out.
    for (const char* bad : {"../up", "a/b", "-x", ".hidden", "two words", ""})
        EXPECT_EQ(backupFileName(kTaken, 1, bad), "KX480 2026-03-14 09-26-53.dat") << bad;

    QTemporaryDir dir;
    // Two backups of one indicator in the same second, then an unnamed one a minute earlier, which
    // is listed last although it was written last.
    const BackupWrite named = writeBackup(dir.path(), {"[Configuration]"}, "/dev/ttyUSB0", kTaken, {}, "silo-1");
    const BackupWrite again = writeBackup(dir.path(), {"[Configuration]"}, "/dev/ttyUSB0", kTaken, {}, "silo-1");
    const BackupWrite plain = writeBackup(dir.path(), {"[Configuration]"}, "/dev/ttyUSB1", kTaken.addSecs(-60));
    // Fatal, because the lines below read the paths and list entries these writes should have
    // produced.
    ASSERT_TRUE(named.ok && again.ok && plain.ok);
    EXPECT_EQ(QFileInfo(again.path).fileName(), "KX480 silo-1 2026-03-14 09-26-53 (2).dat");
    const QList<BackupEntry> list = listBackups(dir.path());
    ASSERT_EQ(list.size(), 3);
    // With equal times the higher number counts as newer, so (2) comes before the first.
    EXPECT_EQ(list[0].fileName, "KX480 silo-1 2026-03-14 09-26-53 (2).dat");
    EXPECT_EQ(list[0].indicator, "silo-1");
    EXPECT_EQ(list[0].n, 2);
    EXPECT_EQ(list[1].fileName, "KX480 silo-1 2026-03-14 09-26-53.dat");
    EXPECT_EQ(list[1].port, "/dev/ttyUSB0");
    EXPECT_EQ(list[2].fileName, "KX480 2026-03-14 09-25-53.dat");
    EXPECT_EQ(list[2].indicator, "");
    QString why;
    // The extension may be left out, and the name without a suffix finds the first backup, not the
    // (2).
    EXPECT_EQ(findBackup(dir.path(), "KX480 silo-1 2026-03-14 09-26-53", &why), named.path) << why.toStdString();
}

// The two writes differ in one line, Time=0 and Time=1, so reading the first file after the second
// write shows whether it was replaced.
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
    // Pins the whole layout: the settings with CR LF, an empty line, then the [Backup] section
    // with the port and the time in UTC.
    EXPECT_EQ(f.readAll(), "[Configuration]\r\nTime=0\r\n\r\n[Backup]\r\nPort=/dev/ttyUSB0\r\nTaken="
                           + kTaken.toUTC().toString(Qt::ISODate).toLatin1() + "\r\n");
    // Nothing half-written is left beside them.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

// The line breaks are taken out of the port, which leaves it as one long value. Kept as they were,
// they would add a second [Configuration] section with its own Time=1 to a file meant to be
// restored.
TEST(SettingsBackups, APortNameCannotAddLinesToTheFile)
{
    QTemporaryDir dir;
    const BackupWrite w = writeBackup(dir.path(), {"[Configuration]"}, "/dev/x\r\n[Configuration]\r\nTime=1", kTaken);
    ASSERT_TRUE(w.ok);
    QFile f(w.path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("[Configuration]\r\n\r\n[Backup]\r\nPort=/dev/x[Configuration]Time=1\r\nTaken="));
}

TEST(SettingsBackups, ListedNewestFirstWithTheirPorts)
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    writeBackup(folder, {"[Configuration]"}, "/dev/ttyUSB0", kTaken);
    writeBackup(folder, {"[Configuration]"}, "/dev/ttyUSB1", kTaken);
    writeBackup(folder, {"[Configuration]"}, "/dev/ttyS0", kTaken.addDays(-1));
    writeBackup(folder, {"[Configuration]"}, "/dev/ttyS1", kTaken.addSecs(1));
    // A .dat whose name is not a backup's, which the list has to pass over.
    QFile other(dir.filePath("notes.dat"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();

    const QList<BackupEntry> list = listBackups(folder);
    QStringList shown;
    for (const BackupEntry& e : list)
        shown << e.fileName + " " + e.port;
    // Neither the order of writing nor a reversed sort by name gives this list. A blank sorts
    // before a dot, so reversed names would put the first backup of 09-26-53 ahead of its (2).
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
    // The file outside really exists, so a lookup that followed "../site.dat" or the absolute path
    // would find it and fail the test.
    QFile outside(dir.filePath("site.dat"));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.close();

    QString why;
    EXPECT_EQ(findBackup(folder, "KX480 2026-03-14 09-26-53.dat", &why), folder + "/KX480 2026-03-14 09-26-53.dat");
    EXPECT_EQ(findBackup(folder, "KX480 2026-03-14 09-26-53", &why), folder + "/KX480 2026-03-14 09-26-53.dat");
    // Besides the parent and absolute paths, the two dot names, a backslash path and an empty name
    // are refused, for the same reason and before any search.
    for (const QString& name : {QStringLiteral("../site.dat"), dir.filePath("site.dat"), QStringLiteral(".."),
                                QStringLiteral("."), QStringLiteral("..\\site.dat"), QString()}) {
        // Cleared each time, so the message for one name cannot satisfy the check for the next.
        why.clear();
        EXPECT_EQ(findBackup(folder, name, &why), QString()) << name.toStdString();
        EXPECT_TRUE(why.contains("not by a path")) << why.toStdString();
    }
    // A well-formed name that matches no file gets a different message, so the user can tell a
    // missing backup from a refused path.
    EXPECT_EQ(findBackup(folder, "KX480 1999-01-01 00-00-00.dat", &why), QString());
    EXPECT_TRUE(why.contains("no such backup")) << why.toStdString();
}

// A file that cannot be opened gives "(missing)", so a failed comparison does not look like an
// empty file.
QByteArray fileText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// Returns void because the fatal ASSERT needs it. A failure there leaves just this helper, and the
// calling test goes on. The text is flushed when f closes at the end.
void makeFile(const QString& path, const QByteArray& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(text);
}

TEST(SettingsBackups, TheIndicatorsOwnTextIsKeptBesideEachBackup)
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    // A backup from before raw texts were kept holds the first name.
    makeFile(folder + "/KX480 2026-03-14 09-26-53.dat", "[Configuration]\r\n");
    // The quotes, the blanks around 5000 and the empty last field have to come back unchanged, as
    // the text is kept byte for byte and not rebuilt from parsed values.
    const QByteArray raw = "[CFG],0,2,1,1,0,0,0,0,\"Barrels\",1.0,1.000,0,1\r\n[CAL], 5000 ,\r\n";
    const BackupWrite w = writeBackup(folder, {"[Configuration]"}, "/dev/ttyUSB0", kTaken, raw);
    ASSERT_TRUE(w.ok) << w.error.toStdString();
    // The plain .dat name is taken, so both files of the pair move on to (2). If just the .dat
    // moved, the .txt would stand beside the older backup and seem to belong to it.
    EXPECT_EQ(QFileInfo(w.path).fileName(), "KX480 2026-03-14 09-26-53 (2).dat");
    EXPECT_EQ(fileText(folder + "/KX480 2026-03-14 09-26-53 (2).txt"), raw);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"KX480 2026-03-14 09-26-53 (2).dat", "KX480 2026-03-14 09-26-53 (2).txt",
                           "KX480 2026-03-14 09-26-53.dat"}))
        << "no .txt without its own backup, nothing half-written";
    EXPECT_EQ(rawTextFileName("KX480 2026-03-14 09-26-53 (2).dat"), "KX480 2026-03-14 09-26-53 (2).txt");
}

// The files are written by hand with fixed UTC times, so the test does not depend on the zone of
// the machine it runs on.
TEST(SettingsBackups, SortedByTheUtcTimeKeptInsideNotByTheLocalName)
{
    // The night the clocks go back in Berlin: 02:30 summer time (00:30 UTC)
    // comes before 02:10 winter time (01:10 UTC), though its name sorts after.
    QTemporaryDir dir;
    const QString folder = dir.path();
    makeFile(folder + "/KX480 2026-10-25 02-30-00.dat",
             "[Configuration]\r\n\r\n[Backup]\r\nPort=/dev/ttyUSB0\r\nTaken=2026-10-25T00:30:00Z\r\n");
    makeFile(folder + "/KX480 2026-10-25 02-10-00.dat",
             "[Configuration]\r\n\r\n[Backup]\r\nPort=/dev/ttyUSB0\r\nTaken=2026-10-25T01:10:00Z\r\n");
    const QList<BackupEntry> list = listBackups(folder);
    ASSERT_EQ(list.size(), 2);
    // 01:10 UTC is later than 00:30 UTC, so 02-10-00 comes first; sorting by name would have put
    // 02-30-00 there.
    EXPECT_EQ(list[0].fileName, "KX480 2026-10-25 02-10-00.dat");
    EXPECT_EQ(list[0].taken, QDateTime(QDate(2026, 10, 25), QTime(1, 10), Qt::UTC));
    EXPECT_EQ(list[1].fileName, "KX480 2026-10-25 02-30-00.dat");
}

TEST(SettingsBackups, ARestoreWithoutANameTakesTheNewestOfTheSamePortOnly)
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    makeFile(folder + "/same-device", ""); // stands for a device with two names
    // Two paths to one file: a backup kept under /same-device has to be found when the port is
    // given as /by-id-link, so ports cannot be compared by their text alone.
    ASSERT_TRUE(QFile::link(folder + "/same-device", folder + "/by-id-link"));
    const auto backup = [&](const char* name, const QString& port, const char* utc) {
        makeFile(folder + "/" + name,
                 "[Configuration]\r\n\r\n[Backup]\r\nPort=" + port.toLatin1() + "\r\nTaken=" + utc + "\r\n");
    };
    backup("KX480 2026-03-14 09-00-00.dat", "/dev/ttyUSB0", "2026-03-14T09:00:00Z");
    backup("KX480 2026-03-14 10-00-00.dat", "/dev/ttyUSB1", "2026-03-14T10:00:00Z");
    backup("KX480 2026-03-14 08-00-00.dat", folder + "/same-device", "2026-03-14T08:00:00Z");
    // The newest of the four but with no port recorded. It must not be chosen for any port asked
    // for, not even an empty one.
    backup("KX480 2026-03-14 11-00-00.dat", "", "2026-03-14T11:00:00Z");
    const QList<BackupEntry> list = listBackups(folder);
    // The device file and its link lie in the same folder and must not be counted as backups.
    ASSERT_EQ(list.size(), 4);
    const struct {
        QString port;
        QString chosen;
    } cases[] = {
        {"/dev/ttyUSB0", "KX480 2026-03-14 09-00-00.dat"},
        {"/dev/ttyUSB1", "KX480 2026-03-14 10-00-00.dat"},
        {folder + "/by-id-link", "KX480 2026-03-14 08-00-00.dat"}, // the same device by another name
        {"/dev/ttyUSB9", ""},                                       // none of this port: refused
        {"", ""},
    };
    for (const auto& c : cases) {
        // For /dev/ttyUSB0 the entries of 11:00 and 10:00 are newer but belong to other ports, so
        // the 09:00 one is chosen. An empty path means no backup fits.
        const QString path = newestBackupOfPort(list, c.port);
        EXPECT_EQ(path.isEmpty() ? QString() : QFileInfo(path).fileName(), c.chosen) << c.port.toStdString();
    }
}

// One of the two writers below: DALMET_BACKUP_WRITER="folder|tag|count".
TEST(SettingsBackupsWriter, DISABLED_WritesBackupsInALoop)
{
    const QStringList job = qEnvironmentVariable("DALMET_BACKUP_WRITER").split('|');
    ASSERT_EQ(job.size(), 3);
    // Both writers use the same fixed second, so after the first name they compete for each free
    // suffix.
    const QDateTime sameClock(QDate(2026, 3, 14), QTime(9, 26, 53));
    for (int i = 0; i < job[2].toInt(); ++i) {
        // A tag such as "w0-7" marks the settings, and the same text is kept as the raw file, so
        // each file shows which write it came from.
        const QString own = job[1] + "-" + QString::number(i);
        const BackupWrite w =
            writeBackup(job[0], {"[Configuration]", "Writer=" + own}, "/dev/" + job[1], sameClock, own.toLatin1());
        ASSERT_TRUE(w.ok) << w.error.toStdString();
        // One line per backup for the parent to read: the tag, a tab, and the file name the writer
        // was told it got.
        std::printf("%s\t%s\n", qPrintable(own), qPrintable(QFileInfo(w.path).fileName()));
    }
}

// Starts this same test program twice so that separate processes, and not just two calls, contend
// for the names. It then checks each name they report against what the files hold.
TEST(SettingsBackups, TwoProgramsKeepingBackupsInTheSameSecondEachKeepTheirOwn)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("Backups");
    constexpr int kEach = 40;
    QProcess writers[2];
    for (int w = 0; w < 2; ++w) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DALMET_BACKUP_WRITER", QStringLiteral("%1|w%2|%3").arg(folder).arg(w).arg(kEach));
        writers[w].setProcessEnvironment(env);
        // Both are started before either is waited for, so that their loops can overlap. The
        // filter keeps a child to the writer, or it would run this test too and start children of
        // its own.
        writers[w].start(QCoreApplication::applicationFilePath(),
                         {"--gtest_also_run_disabled_tests", "--gtest_filter=SettingsBackupsWriter.*"});
    }
    QStringList reported;
    for (QProcess& p : writers) {
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        // The test framework prints to the same output, so just the lines with a tab that start
        // with "w" are taken as reports.
        for (const QString& l : QString::fromLocal8Bit(p.readAllStandardOutput()).split('\n'))
            if (l.contains('\t') && l.startsWith('w'))
                reported << l;
    }
    ASSERT_EQ(reported.size(), 2 * kEach);
    QSet<QString> names;
    for (const QString& r : reported) {
        const QString own = r.section('\t', 0, 0);
        const QString name = r.section('\t', 1);
        // A set folds repeated names into one, so the count at the end drops below 80 if two
        // writes were given the same name.
        names << name;
        // The file a writer was told it kept holds that writer's set, and its text beside it.
        EXPECT_TRUE(fileText(folder + "/" + name).startsWith("[Configuration]\r\nWriter=" + own.toLatin1() + "\r\n"))
            << name.toStdString() << " reported by " << own.toStdString();
        // Checks the pair as well: a .txt from the other writer beside this .dat would mean the
        // two files were claimed separately.
        EXPECT_EQ(fileText(folder + "/" + rawTextFileName(name)), own.toLatin1()) << name.toStdString();
    }
    EXPECT_EQ(names.size(), 2 * kEach) << "no name was given to both";
    EXPECT_EQ(listBackups(folder).size(), 2 * kEach);
    const QStringList all = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    // 160 files for 80 backups. A lower number means something was overwritten, a higher one that
    // a temporary file stayed behind.
    EXPECT_EQ(all.size(), 4 * kEach) << "a .dat and a .txt each, nothing moved aside, nothing half-written";
    EXPECT_TRUE(QDir(folder).entryList({"*.bak"}, QDir::Files | QDir::Hidden).isEmpty());
}

} // namespace
