// dalmet-cli upload and download against the simulated KX480 over a
// pseudo-terminal: the transfer dialog's lines on standard output, the
// stored file and its backup, what the indicator holds afterwards, and every
// way a transfer can fail or be called off.
#include "StationProcesses.h"
#include "platform/NamedSemaphore.h"

namespace {

using namespace stationtest;

// Every test runs dalmet-cli as a child process against a simulator, most often one started with
// the fault under test, and compares its exit code, its two output streams and the files left in
// the test's own folder. What reached the indicator is asked of the simulator itself, through its
// held records and its log. The exit codes told apart are 0 for done, 1 for refused or cancelled,
// 2 for a line failure, 3 for bad input and 5 for settings sent but not confirmed.
const QStringList kUploadLines{
    "Initializing KX480 Upload... please wait.", "KX480 Acknowledgment Received!", "Beginning upload...",
    "Uploading Settings...", "Upload Complete!"};

// The acknowledgment stands here twice: first the answer to "pcmode", then the one for the
// settings. The list is compared whole, so a line too many, missing or out of order fails.
const QStringList kDownloadLines{"Initializing KX480 Download... please wait.",
                                 "KX480 Acknowledgment Received!",
                                 "Preparing download string...",
                                 "Beginning download...",
                                 "KX480 Ready Response Received!",
                                 "Downloading Settings...",
                                 "KX480 Acknowledgment Received!",
                                 "Download complete!"};

// The simulator's set after it took its own upload back: the transfer
// shortens the resolutions to their first significant digit.
const QStringList kHeldAfterRoundTrip{
    "[CFG],0,2,1,1,0,0,0,0,\"Barrels\",1.0,1.0,0,1,3,3,1,2,02,3,1,1,2,1,1,3,3,2,2,",
    "[CAL],5000,1,4,4,1.0,1,2,",
    "[ANY],1,1,1,1,0,",
    "[420],0,5000,1,1,0,0,",
    "[TKT],t,10,6,d,10,8,G,12,8,T,14,8,N,16,8,",
    "[PRN],1,1,12,1,",
    "[CST],<A><B><C><G><T>,",
    "[CFM],0,0,0,6,0,0,0,0,1,0,0,4,0D,W<D>,2,02,3,0D,0,20,lb,kg,M,O,GR,TA,NT,,I,"};

// Each test gets a new program folder and a simulator that is not running yet. The simulator's
// destructor ends its process, also when an ASSERT leaves the test early.
class TransferCommands : public ::testing::Test {
protected:
    void startSimulator(const QStringList& options = {}) { ASSERT_TRUE(sim.start(options)); }
    // Needs startSimulator() first: device() is empty until the simulator has printed its address.
    CliRun cli(const QStringList& args) { return home.run(QStringList{QStringLiteral("--device"), sim.device()} + args); }
    QString path(const char* name) const { return home.file(QLatin1String(name)); }

    Simulator sim;
    CliHome home;
};

TEST_F(TransferCommands, UploadStoresTheSetAndKeepsTheOldFile)
{
    startSimulator();
    const QString a = path("line1.dat");
    // The comment line is there to be lost from the stored file and found in the backup, which
    // must hold these bytes unchanged and not a rewritten parameter file.
    writeFile(a, "[Configuration]\r\nTime=1\r\n; the user's own file\r\n");

    CliRun r = cli({QStringLiteral("upload"), a});
    ASSERT_EQ(r.exitCode, 0) << shown(r);
    // One arg() call fills both places of %1.
    EXPECT_EQ(linesOf(r.out), kUploadLines + QStringList{QStringLiteral("Stored %1 (old file kept as %1.bak)").arg(a)})
        << shown(r);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(readFile(a + ".bak"), "[Configuration]\r\nTime=1\r\n; the user's own file\r\n");
    const QByteArray stored = readFile(a);
    EXPECT_TRUE(stored.startsWith("[Configuration]\r\n")) << stored.toStdString();
    // Fields of the simulator's records, as the parameter file keeps them.
    for (const char* line : {"\r\nCustom Name=Barrels\r\n", "\r\nDisplay Rate=1\r\n", "\r\nBacklight=2\r\n",
                             "\r\nCom1 Baud=2\r\n", "\r\nScale Capacity=5000\r\n", "\r\nStream Format=<A><B><C><G><T>\r\n"})
        EXPECT_TRUE(stored.contains(line)) << line << "\n" << stored.toStdString();
    // The simulator logs in a process of its own, so its line may arrive after dalmet-cli has
    // ended; hence a wait and not a single look.
    EXPECT_TRUE(sim.waitForLog("pc mode: the PC took the upload (ACK)"));

    // Again: the first upload becomes the backup.
    r = cli({QStringLiteral("upload"), a});
    ASSERT_EQ(r.exitCode, 0) << shown(r);
    EXPECT_EQ(linesOf(r.out).last(), QStringLiteral("Stored %1 (old file kept as %1.bak)").arg(a));
    // The indicator's set did not change between the two uploads, so the backup and the new file
    // hold the same bytes. The user's first text is gone by now: one backup is kept, not a row of
    // them.
    EXPECT_EQ(readFile(a + ".bak"), stored);
    EXPECT_EQ(readFile(a), stored);
}

TEST_F(TransferCommands, UploadIntoANewFileSaysNoBackup)
{
    startSimulator();
    const QString a = path("new.dat");
    const CliRun r = cli({QStringLiteral("upload"), a});
    ASSERT_EQ(r.exitCode, 0) << shown(r);
    EXPECT_EQ(linesOf(r.out).last(), QStringLiteral("Stored %1").arg(a));
    EXPECT_FALSE(QFile::exists(a + ".bak"));
}

TEST_F(TransferCommands, ARunningDalmetDoesNotBlockIt)
{
    // The windowed program's transfer semaphore, taken as during its own
    // transfer.
    dalmet::NamedSemaphore windowed(QStringLiteral("_rgkdgdytkkdn"));
    ASSERT_TRUE(windowed.create());
    // Both steps have to succeed, or the run below would pass with no semaphore held and prove
    // nothing.
    ASSERT_TRUE(windowed.tryAcquire());
    startSimulator();
    const CliRun r = cli({QStringLiteral("upload"), path("a.dat")});
    EXPECT_EQ(r.exitCode, 0) << shown(r);
    EXPECT_FALSE(windowed.isFree()) << "and it leaves the windowed program's semaphore alone";
}

TEST_F(TransferCommands, DownloadThenUploadRoundTrip)
{
    startSimulator();
    const QString a = path("a.dat");
    // The upload supplies a complete parameter file, so a difference in the held records further
    // down comes from the transfer and not from a hand-written file.
    ASSERT_EQ(cli({QStringLiteral("upload"), a}).exitCode, 0);

    // The two switches leave the bare transfer, whose output is exactly the eight lines of
    // kDownloadLines.
    CliRun r = cli({QStringLiteral("download"), QStringLiteral("--no-backup"), QStringLiteral("--no-verify"), a});
    ASSERT_EQ(r.exitCode, 0) << shown(r);
    EXPECT_EQ(linesOf(r.out), kDownloadLines) << shown(r);
    EXPECT_EQ(r.err, "");
    // Asked at the simulator's console, so this does not rely on dalmet-cli's own upload to judge
    // its download.
    EXPECT_EQ(sim.heldRecords(), kHeldAfterRoundTrip);

    // A changed setting goes to the indicator and comes back.
    QByteArray text = readFile(a);
    // Guards the replacement: without a match, replace() would change nothing and the same set
    // would be sent again.
    ASSERT_TRUE(text.contains("\r\nCom1 Baud=2\r\n"));
    text.replace("\r\nCom1 Baud=2\r\n", "\r\nCom1 Baud=3\r\n");
    writeFile(a, text);
    r = cli({QStringLiteral("download"), QStringLiteral("--no-backup"), QStringLiteral("--no-verify"), a});
    ASSERT_EQ(r.exitCode, 0) << shown(r);
    // The record counts the rate from one and the file from zero: Baud=2 went out as 3, Baud=3 now
    // goes out as 4, the field after "02". value(0) gives an empty string if no records came, so
    // the comparison fails and nothing is read out of range.
    EXPECT_EQ(sim.heldRecords().value(0), "[CFG],0,2,1,1,0,0,0,0,\"Barrels\",1.0,1.0,0,1,3,3,1,2,02,4,1,1,2,1,1,3,3,2,2,");
    const QString b = path("b.dat");
    r = cli({QStringLiteral("upload"), b});
    ASSERT_EQ(r.exitCode, 0) << shown(r);
    // The upload takes the one off again: 3 in the file, 4 in the record, 3 in the new file.
    EXPECT_TRUE(readFile(b).contains("\r\nCom1 Baud=3\r\n"));
}

TEST_F(TransferCommands, TwoCustomOutputsSendTheSecondOne)
{
    startSimulator();
    // Must be in the program folder before the download runs. At this level the download carries
    // ten records, the usual eight and then [CS2] and [CF2].
    writeFile(home.file("Port.Ini"), "[Advanced]\r\nCustom Outputs=2\r\n");
    const QString a = path("a.dat");
    ASSERT_EQ(cli({QStringLiteral("upload"), a}).exitCode, 0);
    const CliRun r = cli({QStringLiteral("download"), QStringLiteral("--no-backup"), QStringLiteral("--no-verify"), a});
    ASSERT_EQ(r.exitCode, 0) << shown(r);
    // COM1's wrapper lists pick the character fields; the second output's
    // fields then go out empty.
    const QStringList withSecond = kHeldAfterRoundTrip
        + QStringList{"[CS2],<W><S>[ ]<U>[ ]<M>[  ],",
                      "[CF2],0,1,0,7,1,1,1,2,1,0,0,0,,,2,,4,,0,,LB,KG,MO,OR,G,T,N,OK,IN,"};
    EXPECT_EQ(sim.heldRecords(), withSecond);
}

TEST_F(TransferCommands, IndicatorRefusals)
{
    struct Case {
        const char* fault;
        const char* command;
        const char* closing;
    };
    // A refusal of "pcmode" meets both commands alike. The last fault is tried with download
    // alone, the transfer that waits for "ready".
    const Case cases[] = {
        {"--pc-nak", "upload", "KX480 Abandoned Operation!"},
        {"--pc-nak", "download", "KX480 Abandoned Operation!"},
        {"--ready-after", "download", "Download Failed!"},
    };
    const QString good = path("good.dat");
    {
        // A simulator without a fault supplies the file for the download cases; the block ends it
        // before the faulty ones start.
        Simulator s;
        ASSERT_TRUE(s.start());
        ASSERT_EQ(home.run({"--device", s.device(), "upload", good}).exitCode, 0);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fault) + " " + c.command);
        Simulator s;
        ASSERT_TRUE(s.start({QLatin1String(c.fault)}));
        // An upload gets a name that does not exist yet, so the last check of the loop can show
        // that a refused one stores nothing. A download needs a valid file, or it would fail on
        // the file before it met the indicator's fault.
        const QString file = QLatin1String(c.command) == QLatin1String("upload") ? path("refused.dat") : good;
        // The plain transfers: the safe download's read would meet the fault first.
        QStringList args{"--device", s.device(), QLatin1String(c.command)};
        if (QLatin1String(c.command) == QLatin1String("download"))
            args << "--no-backup" << "--no-verify";
        const CliRun r = home.run(args << file);
        EXPECT_EQ(r.exitCode, 1) << shown(r);
        EXPECT_EQ(linesOf(r.out).last(), QLatin1String(c.closing)) << shown(r);
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("dalmet-cli: %1: ").arg(s.device()))) << shown(r);
        EXPECT_TRUE(r.err.contains(QLatin1String(c.closing))) << shown(r);
        EXPECT_FALSE(QFile::exists(path("refused.dat")));
    }
}

TEST_F(TransferCommands, AnUploadWithoutItsStxFails)
{
    startSimulator({"--no-stx"});
    const QString a = path("a.dat");
    const CliRun r = cli({QStringLiteral("upload"), a});
    // Without the STX no upload was received that could be judged, so this is a line failure, 2.
    // An upload that arrives but cannot be parsed gives 1, as in the next test.
    EXPECT_EQ(r.exitCode, 2) << shown(r);
    EXPECT_EQ(linesOf(r.out).last(), "Upload Failed.");
    EXPECT_TRUE(r.err.contains("Upload Failed.")) << shown(r);
    EXPECT_FALSE(QFile::exists(a));
}

TEST_F(TransferCommands, AnUploadThatCannotBeReadIsRefusedNotALineFailure)
{
    // Eight records where Port.Ini's indicator version expects ten: the line
    // worked, the data is what fails.
    startSimulator({"--records", "8"});
    const QString a = path("a.dat");
    const CliRun r = cli({QStringLiteral("upload"), a});
    EXPECT_EQ(r.exitCode, 1) << shown(r);
    EXPECT_EQ(linesOf(r.out).last(), "Upload Failed.. Error Parsing Data.");
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("dalmet-cli: %1: upload: Upload Failed.. Error Parsing Data. (")
                                     .arg(sim.device())))
        << shown(r);
    EXPECT_TRUE(r.err.contains("Upload.Bad")) << shown(r);
    EXPECT_FALSE(QFile::exists(a));
    // The refused data is kept in the program folder under this name, which the error message also
    // gives, while the file asked for is not created.
    EXPECT_TRUE(QFile::exists(home.file(QStringLiteral("Upload.Bad"))));
    // This wait comes before the count below, which could otherwise run before the simulator's
    // line has been read.
    EXPECT_TRUE(sim.waitForLog("pc mode: the PC refused the upload (NAK)")) << sim.log().toStdString();
    EXPECT_EQ(sim.log().count("the PC refused the upload (NAK)"), 1) << "one NAK, not a second one to leave PC mode";
}

TEST_F(TransferCommands, SilenceAfterTheRequestTimesOutAndLeavesPcMode)
{
    startSimulator({"--upload-silent"});
    const QString a = path("a.dat");
    QElapsedTimer t;
    t.start();
    const CliRun r = cli({QStringLiteral("upload"), a});
    EXPECT_EQ(r.exitCode, 2) << shown(r);
    // Half a second under the 5 s of the message, as room for timing. There is no tight upper
    // bound, since a busy machine may take longer.
    EXPECT_GE(t.elapsed(), 4500);
    EXPECT_EQ(linesOf(r.out).last(), "Timeout Occurred!");
    EXPECT_TRUE(r.err.contains(QStringLiteral("no reply from %1 in 5 s").arg(sim.device()))) << shown(r);
    EXPECT_FALSE(QFile::exists(a));
    EXPECT_TRUE(sim.waitForLog("pc mode: the PC refused the upload (NAK)")) << sim.log().toStdString();
}

TEST_F(TransferCommands, ALostAckAfterTheDownloadTimesOutThoughTheDisplayStreamsAgain)
{
    // The indicator takes the set, its ACK is lost, and it goes back to
    // streaming its display: the frames are no answer to the download.
    const QString good = path("good.dat");
    {
        Simulator s;
        ASSERT_TRUE(s.start());
        ASSERT_EQ(home.run({"--device", s.device(), "upload", good}).exitCode, 0);
    }
    startSimulator({"--drop-end"});
    const CliRun r = cli({QStringLiteral("download"), QStringLiteral("--no-backup"), QStringLiteral("--no-verify"), good});
    // The settings went: sent, and not known to be held.
    EXPECT_EQ(r.exitCode, 5) << shown(r);
    // last() must not be called on an empty list, so this check has to stop the test.
    ASSERT_FALSE(linesOf(r.out).isEmpty()) << shown(r);
    // The same closing line as for a silent upload, which exits with 2. Here the code is 5, and
    // that alone tells a script that the indicator may already hold the new settings.
    EXPECT_EQ(linesOf(r.out).last(), "Timeout Occurred!") << shown(r);
    EXPECT_TRUE(r.err.contains(QStringLiteral("no reply from %1 in 5 s").arg(sim.device()))) << shown(r);
}

TEST_F(TransferCommands, ASilentLineIsNotReady)
{
    // The library's whole wait for PC mode: twenty "pcmode" requests.
    startSimulator({"--silent"});
    const CliRun r = cli({QStringLiteral("upload"), path("a.dat")});
    EXPECT_EQ(r.exitCode, 2) << shown(r);
    // The run ends at its first step, so neither an acknowledgment nor a "Beginning" line may
    // appear.
    EXPECT_EQ(linesOf(r.out),
              (QStringList{"Initializing KX480 Upload... please wait.", "KX480 is not ready. Operation Failed."}));
    EXPECT_TRUE(r.err.contains(QStringLiteral("%1 did not answer \"pcmode\"").arg(sim.device()))) << shown(r);
}

TEST_F(TransferCommands, CtrlCDuringAnUploadStoresNothingAndLeavesPcMode)
{
    startSimulator({"--upload-silent"});
    const QString a = path("a.dat");
    QProcess p;
    // start() and not run(), because the test has to send its signal while the program is still
    // working.
    home.start(p, {"--device", sim.device(), "upload", a});
    QString out;
    // The signal may go only once this line is out; before it, the upload might not have begun.
    // The silent simulator then keeps the program waiting long enough to be interrupted there.
    ASSERT_TRUE(waitForOutput(p, out, "Beginning upload...")) << out.toStdString();
    ::kill(pid_t(p.processId()), SIGINT);
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 1);
    // The message shows that the program handled the signal and ended by itself; a process killed
    // by SIGINT would have left no text.
    EXPECT_EQ(QString::fromLocal8Bit(p.readAllStandardError()), "dalmet-cli: Action Cancelled\n");
    EXPECT_FALSE(QFile::exists(a));
    EXPECT_TRUE(sim.waitForLog("pc mode: the PC refused the upload (NAK)")) << sim.log().toStdString();
    // Out of PC mode, the indicator shows its weight again.
    const CliRun w = cli({QStringLiteral("weight")});
    EXPECT_EQ(w.exitCode, 0) << shown(w);
}

TEST_F(TransferCommands, CtrlCWhileWaitingForPcModeCallsItOff)
{
    startSimulator({"--silent"});
    QProcess p;
    // The file has to be one the builder accepts. A refused one ends the run with nothing on
    // standard output, and the line awaited below would not come.
    writeFile(path("a.dat"), "[Configuration]\r\nTime=0\r\n");
    home.start(p, {"--device", sim.device(), "download", "--no-backup", "--no-verify", path("a.dat")});
    QString out;
    ASSERT_TRUE(waitForOutput(p, out, "Initializing KX480 Download... please wait.")) << out.toStdString();
    ::kill(pid_t(p.processId()), SIGINT);
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_EQ(QString::fromLocal8Bit(p.readAllStandardError()), "dalmet-cli: Action Cancelled\n");
}

TEST_F(TransferCommands, ADownloadTheBuilderRefusesSendsNothing)
{
    startSimulator();
    const QString a = path("a.dat");
    writeFile(a, "[Configuration]\r\nZero Range=10\r\n");
    // Run without the two switches: the refusal has to come even before the safe download's first
    // read of the indicator.
    const CliRun r = cli({QStringLiteral("download"), a});
    EXPECT_EQ(r.exitCode, 1) << shown(r);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, QStringLiteral("dalmet-cli: %1: Operation Failed. (Download refused: \"Zero Range\" holds 10, "
                                    "which does not fit its field.; Unable to Write Configuration Data.)\n")
                         .arg(a));
    // Called for its effect and not its result: the console's "set" makes the simulator log how
    // often PC mode was entered, and the 0 in the next check means never.
    sim.heldRecords();
    EXPECT_TRUE(sim.log().contains("pc mode entered 0,")) << sim.log().toStdString();
}

TEST_F(TransferCommands, BadFilesAreBadInput)
{
    startSimulator();
    QDir().mkpath(path("folder.dat"));
    struct Case {
        const char* command;
        QString file;
        QString err;
    };
    // The four cases are a missing file, a folder in place of a file for each command, and a
    // target whose parent folder is missing. The last is found before the upload starts, not when
    // the received set is to be stored.
    const Case cases[] = {
        {"download", path("missing.dat"), path("missing.dat") + ": The file does not exist."},
        {"download", path("folder.dat"), path("folder.dat") + ": not a file"},
        {"upload", path("folder.dat"), path("folder.dat") + ": not a file"},
        {"upload", path("no/such/folder/a.dat"),
         path("no/such/folder/a.dat") + ": the folder " + path("no/such/folder") + " does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        const CliRun r = cli({QLatin1String(c.command), c.file});
        EXPECT_EQ(r.exitCode, 3) << shown(r);
        EXPECT_EQ(r.err, "dalmet-cli: " + c.err + "\n");
        EXPECT_EQ(r.out, "");
    }
    sim.heldRecords();
    EXPECT_TRUE(sim.log().contains("pc mode entered 0,")) << "nothing was asked of the indicator";
}

TEST_F(TransferCommands, UnreadableFileIsBadInput)
{
    startSimulator();
    const QString a = path("locked.dat");
    writeFile(a, "[Configuration]\r\nTime=0\r\n");
    // Takes every right away, the owner's too. Root would read the file all the same, so the run
    // below passes true, which makes dalmet-cli an ordinary user when the tests run as root.
    ASSERT_TRUE(QFile::setPermissions(a, QFileDevice::Permissions()));
    const CliRun r = home.run({"--device", sim.device(), "download", a}, true);
    EXPECT_EQ(r.exitCode, 3) << shown(r);
    // The message names the file and not the device, so the file was the first thing found wrong.
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("dalmet-cli: %1: ").arg(a))) << shown(r);
    // Without its first letter the word matches in either case.
    EXPECT_TRUE(r.err.contains("ermission")) << shown(r);
}

} // namespace
