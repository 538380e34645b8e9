// dalmet-cli's safe download, restore and backups against the simulated
// KX480 over a pseudo-terminal: the changes printed, the backup kept, the
// verification, and the altered-value fault showing as a named difference.
#include "StationProcesses.h"
#include "station/SettingsBackups.h"

#include <QDateTime>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

using namespace stationtest;

// The simulator's [CFG] with Com1 at the given baud field (list index + 1).
QString cfgWithBaud(int field)
{
    return QStringLiteral("[CFG],0,2,1,1,0,0,0,0,\"Barrels\",1.0,1.0,0,1,3,3,1,2,02,%1,1,1,2,1,1,3,3,2,2,").arg(field);
}

// The simulator's own [CFG], before any download shortened its resolution.
const QString kCfgAtStart =
    "[CFG],0,2,1,1,0,0,0,0,\"Barrels\",1.0,1.000,0,1,3,3,1,2,02,3,1,1,2,1,1,3,3,2,2,";

class SafeDownloadCommand : public ::testing::Test {
protected:
    void SetUp() override {}
    void startSimulator(const QStringList& options = {})
    {
        ASSERT_TRUE(sim.start(options));
        // The indicator's own set, then the same file with Com1 at 38400.
        ASSERT_EQ(cli({"upload", path("site.dat")}).exitCode, 0);
        QByteArray text = readFile(path("site.dat"));
        ASSERT_TRUE(text.contains("\r\nCom1 Baud=2\r\n"));
        writeFile(path("site.dat"), text.replace("\r\nCom1 Baud=2\r\n", "\r\nCom1 Baud=4\r\n"));
    }
    CliRun cli(const QStringList& args) { return home.run(QStringList{QStringLiteral("--device"), sim.device()} + args); }
    QString path(const char* name) const { return home.file(QLatin1String(name)); }
    QStringList backups() const
    {
        return QDir(home.file("Backups")).entryList({"KX480 *.dat"}, QDir::Files, QDir::Name);
    }

    Simulator sim;
    CliHome home;
};

TEST_F(SafeDownloadCommand, PrintsTheChangesKeepsABackupDownloadsAndVerifies)
{
    startSimulator();
    const CliRun r = cli({"download", path("site.dat")});
    ASSERT_EQ(r.exitCode, 0) << shown(r);
    EXPECT_EQ(linesOf(r.out), (QStringList{"Configuration / Com1 / Baud: 9600 -> 38400",
                                           "Verified: the indicator holds the downloaded settings."}))
        << shown(r);
    // Each step on standard error, in order.
    const QStringList err = linesOf(r.err);
    const qsizetype reading = err.indexOf("Reading the indicator's settings...");
    const qsizetype downloading = err.indexOf("Downloading...");
    const qsizetype back = err.indexOf("Reading back to verify...");
    ASSERT_EQ(backups().size(), 1);
    const qsizetype keeping = err.indexOf("Keeping a backup: Backups/" + backups()[0]);
    EXPECT_TRUE(reading >= 0 && reading < keeping && keeping < downloading && downloading < back) << shown(r);
    EXPECT_TRUE(QRegularExpression("^KX480 \\d{4}-\\d\\d-\\d\\d \\d\\d-\\d\\d-\\d\\d\\.dat$").match(backups()[0]).hasMatch());

    // The backup is what the indicator held, with the port.
    const QByteArray kept = readFile(home.file("Backups/" + backups()[0]));
    EXPECT_TRUE(kept.contains("\r\nCom1 Baud=2\r\n"));
    EXPECT_TRUE(kept.contains("\r\n[Backup]\r\nPort=" + sim.device().toLocal8Bit() + "\r\n"));
    EXPECT_EQ(sim.heldRecords().value(0), cfgWithBaud(5));

    // backups lists it.
    const CliRun list = home.run({"backups"});
    ASSERT_EQ(list.exitCode, 0) << shown(list);
    ASSERT_EQ(linesOf(list.out).size(), 1);
    EXPECT_TRUE(list.out.startsWith(backups()[0] + "\t")) << shown(list);
    EXPECT_TRUE(list.out.endsWith("\t" + sim.device() + "\n")) << shown(list);

    // restore sends it back the same way, keeping a second backup first.
    const CliRun restored = cli({"restore"});
    ASSERT_EQ(restored.exitCode, 0) << shown(restored);
    EXPECT_EQ(linesOf(restored.out), (QStringList{"Configuration / Com1 / Baud: 38400 -> 9600",
                                                  "Verified: the indicator holds the downloaded settings."}))
        << shown(restored);
    EXPECT_EQ(sim.heldRecords().value(0), cfgWithBaud(3));
    EXPECT_EQ(backups().size(), 2);
}

TEST_F(SafeDownloadCommand, TheAlteredValueFaultIsANamedDifferenceAndExit4)
{
    // The indicator keeps Com1's baud as 19200 whatever it is sent.
    startSimulator({"--alter-value", "CFG,19,4"});
    const CliRun r = cli({"download", path("site.dat")});
    EXPECT_EQ(r.exitCode, 4) << shown(r);
    EXPECT_EQ(linesOf(r.out),
              (QStringList{"Configuration / Com1 / Baud: 9600 -> 38400",
                           "Not verified: the indicator holds 1 setting(s) differently from what was sent:",
                           "  Configuration / Com1 / Baud: 38400 -> 19200"}))
        << shown(r);

    // The same from the console, as JSON.
    EXPECT_EQ(sim.reply("alter-value CFG 19 1"), "ok: [CFG] field 19 kept as \"1\"");
    const CliRun j = cli({"--json", "download", path("site.dat")});
    EXPECT_EQ(j.exitCode, 4) << shown(j);
    const QJsonObject o = QJsonDocument::fromJson(j.out.toUtf8()).object();
    EXPECT_EQ(o["outcome"].toString(), "differences");
    const QJsonArray d = o["differences"].toArray();
    ASSERT_EQ(d.size(), 1) << shown(j);
    EXPECT_EQ(d[0].toObject()["caption"].toString(), "Baud");
    EXPECT_EQ(d[0].toObject()["sent"].toString(), "38400");
    EXPECT_EQ(d[0].toObject()["held"].toString(), "2400");
}

TEST_F(SafeDownloadCommand, RestoreWithoutANameTakesThisPortsNewestBackupElseListsThem)
{
    startSimulator();
    const QStringList set = QString::fromLatin1(readFile(path("site.dat"))).split("\r\n"); // Com1 at 38400
    const QString folder = home.file("Backups");
    const QDateTime now = QDateTime::currentDateTime();
    // Another indicator's backup, newer than this port's.
    const dalmet::BackupWrite other = dalmet::writeBackup(folder, set, "/dev/ttyUSB7", now);
    ASSERT_TRUE(other.ok);
    const dalmet::BackupWrite own = dalmet::writeBackup(folder, set, sim.device(), now.addSecs(-3600));
    ASSERT_TRUE(own.ok);

    const CliRun r = cli({"restore", "--dry-run"});
    ASSERT_EQ(r.exitCode, 0) << shown(r);
    EXPECT_TRUE(r.err.contains("Restoring " + own.path)) << shown(r);
    EXPECT_EQ(r.out, "Configuration / Com1 / Baud: 9600 -> 38400\n") << shown(r);

    ASSERT_TRUE(QFile::remove(own.path));
    const CliRun refused = cli({"restore"});
    EXPECT_EQ(refused.exitCode, 3) << shown(refused);
    EXPECT_TRUE(refused.err.contains("no backup of " + sim.device())) << shown(refused);
    EXPECT_TRUE(refused.err.contains(QFileInfo(other.path).fileName() + "\t/dev/ttyUSB7")) << shown(refused);
    EXPECT_EQ(sim.heldRecords().value(0), kCfgAtStart);
    EXPECT_TRUE(sim.log().contains("downloads accepted 0")) << sim.log().toStdString();
}

TEST_F(SafeDownloadCommand, DryRunSendsNothing)
{
    startSimulator();
    const CliRun r = cli({"download", "--dry-run", path("site.dat")});
    ASSERT_EQ(r.exitCode, 0) << shown(r);
    EXPECT_EQ(r.out, "Configuration / Com1 / Baud: 9600 -> 38400\n");
    EXPECT_TRUE(backups().isEmpty());
    EXPECT_EQ(sim.heldRecords().value(0), kCfgAtStart);
    EXPECT_TRUE(sim.log().contains("downloads accepted 0")) << sim.log().toStdString();
}

TEST_F(SafeDownloadCommand, ABackupThatCannotBeWrittenSendsNothing)
{
    startSimulator();
    writeFile(home.file("Backups"), "a file where the folder should be");
    const CliRun r = cli({"download", path("site.dat")});
    EXPECT_EQ(r.exitCode, 3) << shown(r);
    EXPECT_TRUE(r.err.contains(QStringLiteral("The backup could not be kept: %1 is not a folder. Nothing was sent.")
                                   .arg(home.file("Backups"))))
        << shown(r);
    EXPECT_EQ(sim.heldRecords().value(0), kCfgAtStart);
    EXPECT_TRUE(sim.log().contains("downloads accepted 0")) << sim.log().toStdString();
}

TEST_F(SafeDownloadCommand, RestoreRefusesNamesOutsideTheBackupsFolder)
{
    startSimulator();
    for (const QString& name : {QStringLiteral("../site.dat"), path("site.dat")}) {
        const CliRun r = cli({"restore", name});
        EXPECT_EQ(r.exitCode, 3) << shown(r);
        EXPECT_TRUE(r.err.contains("not by a path")) << shown(r);
    }
    const CliRun none = cli({"restore"});
    EXPECT_EQ(none.exitCode, 3) << shown(none);
    EXPECT_TRUE(none.err.contains("no backups in")) << shown(none);
    sim.heldRecords();
    EXPECT_TRUE(sim.log().contains("downloads accepted 0")) << sim.log().toStdString();
}

} // namespace
