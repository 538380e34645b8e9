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
#include <QTest>

namespace {

using namespace stationtest;

// The simulator's [CFG] with Com1 at the given baud field (list index + 1).
QString cfgWithBaud(int field)
{
    // The baud is field 19, counting from the first one after [CFG]. The list index is one less:
    // 9600 has index 2 and field 3, 38400 has index 4 and field 5. Field 11 is 1.0 here and 1.000
    // in the constant below, so the two also tell an indicator that took a download from one that
    // did not.
    return QStringLiteral("[CFG],0,2,1,1,0,0,0,0,\"Barrels\",1.0,1.0,0,1,3,3,1,2,02,%1,1,1,2,1,1,3,3,2,2,").arg(field);
}

// The simulator's own [CFG], before any download shortened its resolution.
const QString kCfgAtStart =
    "[CFG],0,2,1,1,0,0,0,0,\"Barrels\",1.0,1.000,0,1,3,3,1,2,02,3,1,1,2,1,1,3,3,2,2,";

// Most tests begin with startSimulator, which leaves a site.dat that differs from the indicator in
// exactly one setting. That is why they can expect a single line of changes.
class SafeDownloadCommand : public ::testing::Test {
protected:
    void SetUp() override {}
    void startSimulator(const QStringList& options = {})
    {
        // Has to come first, as the upload below talks to the running simulator. A failed
        // assertion leaves only this helper and not the test.
        ASSERT_TRUE(sim.start(options));
        // The indicator's own set, then the same file with Com1 at 38400.
        ASSERT_EQ(cli({"upload", path("site.dat")}).exitCode, 0);
        QByteArray text = readFile(path("site.dat"));
        // replace() changes nothing when it finds nothing, and the file would then equal the
        // indicator's settings. This check stops such a false start.
        ASSERT_TRUE(text.contains("\r\nCom1 Baud=2\r\n"));
        writeFile(path("site.dat"), text.replace("\r\nCom1 Baud=2\r\n", "\r\nCom1 Baud=4\r\n"));
    }
    CliRun cli(const QStringList& args) { return home.run(QStringList{QStringLiteral("--device"), sim.device()} + args); }
    QString path(const char* name) const { return home.file(QLatin1String(name)); }
    // The names carry the date and time from the year down to the second, so sorting by name puts
    // the oldest first. The list is empty while the folder does not exist, which the dry run
    // relies on.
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
    // indexOf gives -1 for a missing line. Since the first position must be at least 0 and each
    // next one larger, the chain of comparisons below also proves that all four lines are there.
    const qsizetype reading = err.indexOf("Reading the indicator's settings...");
    const qsizetype downloading = err.indexOf("Downloading...");
    const qsizetype back = err.indexOf("Reading back to verify...");
    // Must hold before backups()[0] is used, which has no bounds check of its own in a release
    // build.
    ASSERT_EQ(backups().size(), 1);
    const qsizetype keeping = err.indexOf("Keeping a backup: Backups/" + backups()[0]);
    EXPECT_TRUE(reading >= 0 && reading < keeping && keeping < downloading && downloading < back) << shown(r);
    EXPECT_TRUE(QRegularExpression("^KX480 \\d{4}-\\d\\d-\\d\\d \\d\\d-\\d\\d-\\d\\d\\.dat$").match(backups()[0]).hasMatch());

    // The backup is what the indicator held, with the port.
    const QByteArray kept = readFile(home.file("Backups/" + backups()[0]));
    // Still index 2, 9600: the backup was taken from the indicator before the download and is not
    // a copy of the file that was sent.
    EXPECT_TRUE(kept.contains("\r\nCom1 Baud=2\r\n"));
    EXPECT_TRUE(kept.contains("\r\n[Backup]\r\nPort=" + sim.device().toLocal8Bit() + "\r\n"));
    // The first record held is [CFG]. Index 4 in the file has become field 5 on the indicator.
    EXPECT_EQ(sim.heldRecords().value(0), cfgWithBaud(5));

    // backups lists it.
    const CliRun list = home.run({"backups"});
    // Listing needs no line, so the command runs without --device. Each entry has the file name
    // first and the port last, separated by tabs.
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
    // Back at 9600, field 3, but compared with the shortened form: two downloads have passed, so
    // the 1.000 from the start is gone.
    EXPECT_EQ(sim.heldRecords().value(0), cfgWithBaud(3));
    // The restore kept the 38400 settings before it overwrote them, so it can be undone in turn.
    EXPECT_EQ(backups().size(), 2);
}

TEST_F(SafeDownloadCommand, TheAlteredValueFaultIsANamedDifferenceAndExit4)
{
    // The indicator keeps Com1's baud as 19200 whatever it is sent.
    startSimulator({"--alter-value", "CFG,19,4"});
    const CliRun r = cli({"download", path("site.dat")});
    EXPECT_EQ(r.exitCode, 4) << shown(r);
    // The first line compares the file with what the indicator held before, the last one what was
    // sent with what was read back. Field value 4 is index 3, which is 19200.
    EXPECT_EQ(linesOf(r.out),
              (QStringList{"Configuration / Com1 / Baud: 9600 -> 38400",
                           "Not verified: the indicator holds 1 setting(s) differently from what was sent:",
                           "  Configuration / Com1 / Baud: 38400 -> 19200"}))
        << shown(r);

    // The same from the console, as JSON.
    EXPECT_EQ(sim.reply("alter-value CFG 19 1"), "ok: [CFG] field 19 kept as \"1\"");
    // Field value 1 is index 0, 2400 baud. The alteration works on what is downloaded next, so the
    // command has to be run again before it shows.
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

TEST_F(SafeDownloadCommand, FieldsTakenFromTheEditorAreVerifiedAgainstTheIndicatorsOwnText)
{
    // Values that do not come from the file: the unit flags, the network
    // type, a wrapper's default character. Each kept differently by the
    // indicator is named, and the download ends with exit 4.
    startSimulator();
    // The first text is typed at the simulator's console, the second is the difference that the
    // download must then name, with the sent value on the left and the held one on the right.
    struct Case {
        const char* alter;
        const char* named;
    };
    const Case cases[] = {
        {"alter-value CFG 5 1", "  Configuration / Units / gm: off -> on"},
        {"alter-value ANY 5 1", "  FieldBus / 4-20mA / FieldBus / Network: Field Bus -> Ethernet"},
        {"alter-value CFM 13 0A", "  Custom Output / COM1 / Poll Char Token: 0D -> 0A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alter);
        // Waiting for the "ok" makes sure that the alteration is in force before the download
        // starts. Every case expects exactly one difference, so the alteration of the case before
        // must no longer apply.
        EXPECT_TRUE(sim.reply(QLatin1String(c.alter)).startsWith("ok: ")) << sim.log().toStdString();
        const CliRun r = cli({"download", path("site.dat")});
        EXPECT_EQ(r.exitCode, 4) << shown(r);
        const QStringList out = linesOf(r.out);
        ASSERT_GE(out.size(), 2) << shown(r);
        // Only the last two lines are compared. The lines of changes above them depend on what the
        // previous case left on the indicator: the first run changes the baud, the later ones find
        // it at 38400 already.
        EXPECT_EQ(out.mid(out.size() - 2),
                  (QStringList{"Not verified: the indicator holds 1 setting(s) differently from what was sent:",
                               QString::fromLatin1(c.named)}))
            << shown(r);
    }
}

TEST_F(SafeDownloadCommand, CtrlCWhileTheSettingsAreOnTheLineSaysWhatTheIndicatorHolds)
{
    // 2400 baud: the text takes seconds on the wire, and the port sends what
    // it was handed whatever comes after. Ctrl+C 0.8 s into it cannot call it
    // back; the outcome must agree with an upload afterwards.
    startSimulator({"--baud", "2400", "--pace"});
    struct Case {
        const char* name;
        QStringList options;
        const char* outcome; // the last line on standard output
    };
    const Case cases[] = {
        {"safe", {}, "Verified: the indicator holds the downloaded settings."},
        {"plain", {"--no-backup", "--no-verify"}, "Download complete!"},
    };
    // The same settings with Com1 back at 9600, used to put the indicator in a known state before
    // each case.
    writeFile(path("start.dat"), readFile(path("site.dat")).replace("\r\nCom1 Baud=4\r\n", "\r\nCom1 Baud=2\r\n"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The indicator at 9600 first, so that the download changes something.
        const CliRun reset = cli({"--baud", "2400", "download", "--no-backup", "--no-verify", path("start.dat")});
        ASSERT_EQ(reset.exitCode, 0) << shown(reset);
        // The reset above has left its own acceptance in the log. Remembering the length lets the
        // check below look only at what this download adds.
        const qsizetype logFrom = sim.log().size();
        QProcess p;
        home.start(p, QStringList{"--device", sim.device(), "--baud", "2400", "download"} + c.options
                          + QStringList{path("site.dat")});
        QString out, err;
        QElapsedTimer t;
        t.start();
        // The notice is looked for on both outputs together. The loop also ends when the time is
        // up or the process has gone, and the assertion after it tells these from success.
        while (!(out + err).contains("Downloading Settings...") && t.elapsed() < kRunLimitMs
               && p.state() != QProcess::NotRunning) {
            // This waits on standard output only, so text on standard error does not end the wait.
            // The short 20 ms keeps both outputs polled.
            p.waitForReadyRead(20);
            out += QString::fromLocal8Bit(p.readAllStandardOutput());
            err += QString::fromLocal8Bit(p.readAllStandardError());
        }
        ASSERT_TRUE((out + err).contains("Downloading Settings...")) << (out + err).toStdString();
        // At 11 bits a character, 2400 baud carries about 218 characters a second, so 0.8 s moves
        // only some 175 of them.
        QTest::qWait(800);
        // A precondition of the test: if the download were already accepted, the signal would come
        // too late to prove anything.
        ASSERT_FALSE(sim.log().mid(logFrom).contains("pc mode: download accepted")) << "the text is still on the line";
        ::kill(pid_t(p.processId()), SIGINT);
        ASSERT_TRUE(p.waitForFinished(kRunLimitMs));
        // Adds the rest to what the loop has already read, since reading took those parts out of
        // the process's buffers.
        out += QString::fromLocal8Bit(p.readAllStandardOutput());
        err += QString::fromLocal8Bit(p.readAllStandardError());
        const std::string both = (out + "\n" + err).toStdString();
        EXPECT_EQ(p.exitCode(), 0) << both;
        // value() gives an empty string for an index out of range, so a run without any output
        // fails here and does not crash.
        EXPECT_EQ(linesOf(out).value(linesOf(out).size() - 1), QString::fromLatin1(c.outcome)) << both;
        EXPECT_TRUE(err.contains("dalmet-cli: the settings are already on their way to the indicator and cannot be "
                                 "called back; waiting for its answer"))
            << both;
        // A word that the indicator keeps its settings would contradict the upload below, which
        // finds the new baud.
        EXPECT_FALSE(err.contains("keeps the settings")) << both;

        // An upload right after shows the new Com1 baud.
        const CliRun up = cli({"--baud", "2400", "upload", path("after.dat")});
        ASSERT_EQ(up.exitCode, 0) << shown(up);
        EXPECT_TRUE(readFile(path("after.dat")).contains("\r\nCom1 Baud=4\r\n"));
    }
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
    // An hour older than the other port's backup, so taking simply the newest file would pick the
    // wrong one. Both hold the same settings; only the path in the message tells which was chosen.
    const dalmet::BackupWrite own = dalmet::writeBackup(folder, set, sim.device(), now.addSecs(-3600));
    ASSERT_TRUE(own.ok);

    // The dry run leaves the indicator as it was, which the check for the starting [CFG] at the
    // end needs.
    const CliRun r = cli({"restore", "--dry-run"});
    ASSERT_EQ(r.exitCode, 0) << shown(r);
    EXPECT_TRUE(r.err.contains("Restoring " + own.path)) << shown(r);
    EXPECT_EQ(r.out, "Configuration / Com1 / Baud: 9600 -> 38400\n") << shown(r);

    // Now the folder holds only the other port's backup. The command must not fall back on it, but
    // name it with its port so that the user can choose.
    ASSERT_TRUE(QFile::remove(own.path));
    const CliRun refused = cli({"restore"});
    EXPECT_EQ(refused.exitCode, 3) << shown(refused);
    EXPECT_TRUE(refused.err.contains("no backup of " + sim.device())) << shown(refused);
    EXPECT_TRUE(refused.err.contains(QFileInfo(other.path).fileName() + "\t/dev/ttyUSB7")) << shown(refused);
    // The untouched 1.000 in this record shows that no download has been taken, since even one
    // with the same baud would have shortened it.
    EXPECT_EQ(sim.heldRecords().value(0), kCfgAtStart);
    EXPECT_TRUE(sim.log().contains("downloads accepted 0")) << sim.log().toStdString();
}

TEST_F(SafeDownloadCommand, DryRunSendsNothing)
{
    startSimulator();
    const CliRun r = cli({"download", "--dry-run", path("site.dat")});
    ASSERT_EQ(r.exitCode, 0) << shown(r);
    EXPECT_EQ(r.out, "Configuration / Com1 / Baud: 9600 -> 38400\n");
    // Since nothing will be overwritten, the dry run keeps no backup either.
    EXPECT_TRUE(backups().isEmpty());
    EXPECT_EQ(sim.heldRecords().value(0), kCfgAtStart);
    EXPECT_TRUE(sim.log().contains("downloads accepted 0")) << sim.log().toStdString();
}

TEST_F(SafeDownloadCommand, ABackupThatCannotBeWrittenSendsNothing)
{
    startSimulator();
    // A plain file in the folder's place makes the backup fail for every user, even root, which
    // taking away permissions would not.
    writeFile(home.file("Backups"), "a file where the folder should be");
    const CliRun r = cli({"download", path("site.dat")});
    EXPECT_EQ(r.exitCode, 3) << shown(r);
    EXPECT_TRUE(r.err.contains(QStringLiteral("The backup could not be kept: %1 is not a folder. Nothing was sent.")
                                   .arg(home.file("Backups"))))
        << shown(r);
    // The backup comes before the sending, so its failure has to leave the indicator as it was.
    EXPECT_EQ(sim.heldRecords().value(0), kCfgAtStart);
    EXPECT_TRUE(sim.log().contains("downloads accepted 0")) << sim.log().toStdString();
}

TEST_F(SafeDownloadCommand, RestoreRefusesNamesOutsideTheBackupsFolder)
{
    startSimulator();
    // Both names lead to the site.dat that startSimulator has made, one relative to the backups
    // folder and one absolute. The refusal is thus about the path and not about a file that is not
    // there.
    for (const QString& name : {QStringLiteral("../site.dat"), path("site.dat")}) {
        const CliRun r = cli({"restore", name});
        EXPECT_EQ(r.exitCode, 3) << shown(r);
        EXPECT_TRUE(r.err.contains("not by a path")) << shown(r);
    }
    // No backup has been made in this test, so there is neither one for this port nor any to list.
    const CliRun none = cli({"restore"});
    EXPECT_EQ(none.exitCode, 3) << shown(none);
    EXPECT_TRUE(none.err.contains("no backups in")) << shown(none);
    // The result is not needed here. As in the tests above, the call comes before the look at the
    // log for the count of accepted downloads.
    sim.heldRecords();
    EXPECT_TRUE(sim.log().contains("downloads accepted 0")) << sim.log().toStdString();
}

} // namespace
