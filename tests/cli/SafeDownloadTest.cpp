// The safe download's sequence over a stand-in line: what it reads, keeps,
// sends and compares, what each step says, and where a failure or a cancel
// leaves the indicator.
#include "link/TransferLines.h"
#include "station/SafeDownload.h"
#include "station/SettingsBackups.h"
#include "support/TransferRecords.h"
#include "transfer/DownloadBuilder.h"
#include "transfer/UploadParser.h"

#include <QDateTime>
#include <optional>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace dalmet;
using testrecords::kTenRecords;

// An indicator on a line: it sends the records it holds, and keeps the
// records it is sent (the clock aside), as the simulator does.
class FakeLine : public SettingsLine {
public:
    // Counted before the cancel and failure checks, so a refused read still shows in uploads. A
    // run reads first and reads back second, which is why readBackFails waits for uploads > 1.
    TransferResult upload(const transfer::UploadFallbacks&) override
    {
        ++uploads;
        if (cancel)
            return {TransferEnd::Cancelled, QString(transferline::kCancelled), QString()};
        if (uploads > 1 && readBackFails)
            return {TransferEnd::LineFailed, QString(transferline::kPortError), QStringLiteral("the device was lost")};
        return {TransferEnd::Done, QStringLiteral("Upload Complete!"), QString()};
    }
    QStringList uploadList() const override { return transfer::parseUpload(records, 10, {}).lines; }
    QStringList uploadRecords() const override { return records; }
    // The raw text is rebuilt from the records with CR LF after each, so a run that keeps it gives
    // back kTenRecords byte for byte.
    QByteArray uploadText() const override
    {
        QByteArray text; // as the indicator sends it
        for (const QString& r : records)
            text += r.toLatin1() + "\r\n";
        return text;
    }
    // The order of the checks matters. A cancel leaves before records is touched, so the old
    // settings stay; silentAfterText also leaves them, but its result carries a fourth value,
    // true, which the plain cancel lacks. A download that goes through rebuilds the records from
    // the file and editor with the real builder.
    TransferResult download(const QString& file, const transfer::DownloadEditorState& editor) override
    {
        ++downloads;
        if (cancel)
            return {TransferEnd::Cancelled, QString(transferline::kCancelled), QString()};
        // An end other than Cancelled is reported as a time-out on the line, so a test sets just
        // the TransferEnd it wants.
        if (silentAfterText)
            return {silentAfterText == TransferEnd::Cancelled ? TransferEnd::Cancelled : TransferEnd::LineFailed,
                    silentAfterText == TransferEnd::Cancelled ? QString(transferline::kCancelled)
                                                              : QString(transferline::kTimeout),
                    QString(), true};
        transfer::ParameterLookup lookup;
        lookup.load(file);
        const transfer::DownloadBuild b = transfer::buildDownloadText(lookup, editor, QDateTime::currentDateTime());
        // The clock record [TAD] is dropped below because it is built from the current time and
        // would not match a fixed expectation.
        records.clear();
        for (const QString& l : transfer::transferTextLines(b.text))
            if (!l.startsWith(QLatin1String("[TAD],")))
                records << l;
        if (!keptAs.tag.isEmpty())
            for (QString& l : records)
                if (l.startsWith(keptAs.tag)) {
                    // Splitting on commas makes the tag itself f[0], so keptAs.field counts from
                    // the tag: {"[CFG]", 19, "5"} overwrites the nineteenth value after it. The
                    // index must exist in the record, and a comma inside a quoted text would shift
                    // the count.
                    QStringList f = l.split(QLatin1Char(','));
                    f[keptAs.field] = keptAs.value;
                    l = f.join(QLatin1Char(','));
                }
        return {TransferEnd::Done, QString(transferline::kDownloadComplete), QString()};
    }
    QString port() const override { return QStringLiteral("/dev/ttyFAKE0"); }
    // Shows the same flag that ends a transfer, so a cancel can also be noticed between two
    // transfers, when neither upload nor download is running.
    bool cancelled() const override { return cancel; }

    // A new FakeLine starts from kTenRecords, so assigning FakeLine() to the line undoes an
    // earlier download.
    QStringList records = transfer::transferTextLines(kTenRecords);
    int uploads = 0;
    int downloads = 0;
    bool cancel = false;
    bool readBackFails = false;
    // The text goes, and no answer comes before this end (a Cancel, a time-out).
    std::optional<TransferEnd> silentAfterText;
    // A worn memory: after a download this field of this record is kept as value.
    struct {
        // An empty tag turns the change off.
        QString tag; // "[CFG]"
        int field = 0;
        QString value;
    } keptAs;
    // Looks for a whole parsed line, so "Com1 Baud=2" is not satisfied by a longer value such as
    // "Com1 Baud=20".
    bool holds(const QString& parameterLine) const { return uploadList().contains(parameterLine); }
};

// The simulator's records as parameter-file lines: Com1 Baud=2 (9600).
QStringList indicatorLines()
{
    return transfer::parseUpload(transfer::transferTextLines(kTenRecords), 10, {}).lines;
}

// Each test gets its own fixture: a temporary folder, a fresh line, and a request whose file is
// the indicator's own settings with one change. A test adjusts line, request or cancelOn first and
// then calls run().
class SafeDownloadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Without this line in the records the replacement below would change nothing, and the
        // tests would compare two equal sets.
        ASSERT_TRUE(line.holds("Com1 Baud=2"));
        // The file differs in one setting: Com1 at 19200.
        QStringList lines = indicatorLines();
        lines.replaceInStrings(QStringLiteral("Com1 Baud=2"), QStringLiteral("Com1 Baud=3"));
        // f closes when SetUp returns, so the text is on disk before a test reads it.
        QFile f(file());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
        request.file = file();
        // The download takes these values from the editor and not from the file. They have to
        // agree with the file, or the compare would list more than the one baud change the tests
        // count.
        request.editor.twoCustomOutputs = true;
        // The editor's boxes as the file has them: lb and kg, Field Bus.
        request.editor.lbUnits = true;
        request.editor.kgUnits = true;
        // As the file's definitions select them, for both outputs.
        request.editor.output1 = {3, 1, 2, 0};
        request.editor.output2 = request.editor.output1;
        request.secondOutput = true;
        // The folder is named here but not made, so a test can tell from its existence whether a
        // backup was attempted.
        request.backupsFolder = backups();
    }
    QString file() const { return dir.filePath(QStringLiteral("site.dat")); }
    QString backups() const { return dir.filePath(QStringLiteral("Backups")); }
    // Builds a new SafeDownload on each call, but over the same line: its counters and records
    // carry on from an earlier run unless the test replaces it.
    SafeDownloadResult run()
    {
        SafeDownload safe(line, request);
        safe.progress = [this](const QString& text) {
            said << text;
            // The empty check is needed because every text starts with an empty string. The flag
            // is set inside the progress call, so the cancel is in place before the announced step
            // goes on.
            if (text.startsWith(cancelOn) && !cancelOn.isEmpty())
                line.cancel = true;
        };
        return safe.run();
    }

    QTemporaryDir dir;
    FakeLine line;
    SafeDownloadRequest request;
    QStringList said;
    // A prefix and not the whole text, since the backup's message ends in a file name that depends
    // on the clock.
    QString cancelOn;
};

// The full path: one upload for the compare and backup, one download, and a second upload to
// verify against what was sent.
TEST_F(SafeDownloadTest, ReadsKeepsSendsAndVerifies)
{
    const SafeDownloadResult r = run();
    ASSERT_EQ(r.end, SafeEnd::Verified) << r.summary().join("\n").toStdString();
    ASSERT_EQ(r.changes.size(), 1);
    // The file's number is an index into the baud rates: 2 reads as 9600 and 3 as 19200. In
    // changes the left side is what the indicator holds and the right side what will be sent.
    EXPECT_EQ(r.changes[0].text(), "Configuration / Com1 / Baud: 9600 -> 19200");
    EXPECT_EQ(r.summary(), QStringList{"Verified: the indicator holds the downloaded settings."});
    EXPECT_EQ(line.uploads, 2);
    EXPECT_EQ(line.downloads, 1);

    // The backup holds what the indicator held, and the port.
    const QList<BackupEntry> list = listBackups(backups());
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(r.backupPath, list[0].path);
    EXPECT_EQ(list[0].port, "/dev/ttyFAKE0");
    QFile f(r.backupPath);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray kept = f.readAll();
    // Still the old value, 2, although the file sent 3: the backup is taken from the first read,
    // before the download.
    EXPECT_TRUE(kept.contains("\r\nCom1 Baud=2\r\n"));
    // The check stops at "Taken=" because the run uses the real clock.
    EXPECT_TRUE(kept.contains("\r\n[Backup]\r\nPort=/dev/ttyFAKE0\r\nTaken=")) << kept.toStdString();
    // Beside it, the indicator's text as it came.
    QFile raw(QFileInfo(r.backupPath).dir().filePath(rawTextFileName(list[0].fileName)));
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    EXPECT_EQ(raw.readAll(), kTenRecords);

    ASSERT_EQ(said.size(), 4);
    EXPECT_EQ(said[0], "Reading the indicator's settings...");
    // The message gives the folder's own name and the file, not the full temporary path.
    EXPECT_EQ(said[1], "Keeping a backup: Backups/" + list[0].fileName);
    EXPECT_EQ(said[2], "Downloading...");
    EXPECT_EQ(said[3], "Reading back to verify...");
}

// Calls readAndCompare() directly, with no progress handler set, so the compare has to work
// without one.
TEST_F(SafeDownloadTest, TheCompareShowsWhatTheDownloadSendsUnsavedBoxesIncluded)
{
    // The editor's unsaved gm box and network option (a "No" to saving
    // them): the download sends them, so the compare shows them.
    request.editor.gmUnits = true;
    request.editor.fieldBusNetwork = false;
    SafeDownload safe(line, request);
    const SafeDownloadResult r = safe.readAndCompare();
    ASSERT_EQ(r.end, SafeEnd::Compared) << r.summary().join("\n").toStdString();
    QStringList shown;
    for (const SettingDifference& d : r.changes)
        shown << d.text();
    EXPECT_TRUE(shown.contains("Configuration / Units / gm: off -> on")) << shown.join("\n").toStdString();
    EXPECT_TRUE(shown.contains("FieldBus / 4-20mA / FieldBus / Network: Field Bus -> Ethernet"))
        << shown.join("\n").toStdString();
    EXPECT_TRUE(shown.contains("Configuration / Com1 / Baud: 9600 -> 19200"));
    // Since nothing was sent, the line still holds its first records and the second compare below
    // starts from the same state.
    EXPECT_TRUE(line.downloads == 0) << "a compare sends nothing";

    // Without the unsaved boxes, only the file's own change.
    request.editor.gmUnits = false;
    request.editor.fieldBusNetwork = true;
    SafeDownload again(line, request);
    const SafeDownloadResult same = again.readAndCompare();
    // Exactly one change left shows that the gm and network entries above came from the editor and
    // not from the file.
    ASSERT_EQ(same.changes.size(), 1);
    EXPECT_EQ(same.changes[0].text(), "Configuration / Com1 / Baud: 9600 -> 19200");
}

TEST_F(SafeDownloadTest, AValueHeldDifferentlyIsNamed)
{
    // The record's number is one above the file's index: the kept "5" is read back as index 4,
    // 38400, where the download had sent index 3, 19200.
    line.keptAs = {"[CFG]", 19, "5"}; // Com1 Baud, index 4
    const SafeDownloadResult r = run();
    ASSERT_EQ(r.end, SafeEnd::Differences);
    ASSERT_EQ(r.differences.size(), 1) << r.summary().join("\n").toStdString();
    // In differences the left side is what was sent and the right side what the indicator holds,
    // unlike changes, which goes from held to sent.
    EXPECT_EQ(r.differences[0].text(), "Configuration / Com1 / Baud: 19200 -> 38400");
    EXPECT_EQ(r.summary(),
              (QStringList{"Not verified: the indicator holds 1 setting(s) differently from what was sent:",
                           "  Configuration / Com1 / Baud: 19200 -> 38400"}));
}

// The file and editor stay the same for all four cases; just the field that the line keeps wrongly
// moves. The left side of each name is therefore the value that really went out, such as gm "off"
// from the unticked box.
TEST_F(SafeDownloadTest, FieldsTheDownloadTakesFromTheEditorAreCheckedAgainstWhatTheIndicatorSends)
{
    // Values that do not come from the file (the unit boxes, the network
    // option, a wrapper's default character) are verified as they went.
    struct Case {
        const char* tag;
        int field;
        const char* keptAs;
        const char* named;
    };
    const Case cases[] = {
        {"[CFG]", 5, "1", "Configuration / Units / gm: off -> on"},
        {"[ANY]", 5, "1", "FieldBus / 4-20mA / FieldBus / Network: Field Bus -> Ethernet"},
        {"[CFM]", 13, "0A", "Custom Output / COM1 / Poll Char Token: 0D -> 0A"},
        {"[CF2]", 20, "2c", "Custom Output / COM2 / Block Char Token: (empty) -> 2c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        // Needed in each round: the last download's altered records would otherwise be what the
        // next run reads first. The backups folder is not reset, so backups of quick rounds may
        // share a second and rely on the suffix.
        line = FakeLine();
        line.keptAs = {QString::fromLatin1(c.tag), c.field, QString::fromLatin1(c.keptAs)};
        const SafeDownloadResult r = run();
        ASSERT_EQ(r.end, SafeEnd::Differences) << r.summary().join("\n").toStdString();
        // One difference and no more, so a wrong field must not disturb its neighbours or be
        // reported twice.
        ASSERT_EQ(r.differences.size(), 1) << r.summary().join("\n").toStdString();
        EXPECT_EQ(r.differences[0].text(), QString::fromLatin1(c.named));
    }
}

TEST_F(SafeDownloadTest, ABlankAfterTheEqualsSignIsNoDifference)
{
    // The file keeps " 5000"; the download sends it so, the indicator keeps
    // the number.
    QByteArray text = testrecords::readFile(file());
    // Guards the replacement below: if the line were absent, the file would stay as it was and the
    // test would pass without trying a blank.
    ASSERT_TRUE(text.contains("\r\nScale Capacity=5000\r\n"));
    testrecords::writeFile(file(), text.replace("\r\nScale Capacity=5000\r\n", "\r\nScale Capacity= 5000\r\n"));
    // Plays an indicator that drops the blank: " 5000" is sent and "5000" comes back, and the
    // verify has to take them as equal.
    line.keptAs = {"[CAL]", 1, "5000"};
    const SafeDownloadResult r = run();
    EXPECT_EQ(r.end, SafeEnd::Verified) << r.summary().join("\n").toStdString();
}

TEST_F(SafeDownloadTest, ABackupThatCannotBeWrittenStopsBeforeAnythingIsSent)
{
    // A file where the folder should be: refused as root too.
    QFile blocker(backups());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const SafeDownloadResult r = run();
    EXPECT_EQ(r.end, SafeEnd::Failed);
    EXPECT_EQ(r.step, SafeStep::KeepingBackup);
    // The backup comes before the download in the sequence, so its failure has to end the run with
    // the line never asked to send.
    EXPECT_EQ(line.downloads, 0);
    EXPECT_EQ(r.summary(), QStringList{QStringLiteral("The backup could not be kept: %1 is not a folder. Nothing "
                                                      "was sent.")
                                           .arg(backups())});
}

// The text is built before the backup is written. A value that does not fit, here 10, therefore
// ends the run with no backups folder, although the step reported is Downloading.
TEST_F(SafeDownloadTest, AFileTheBuilderRefusesStopsBeforeTheBackup)
{
    QByteArray text = testrecords::readFile(file());
    ASSERT_TRUE(text.contains("\r\nZero Range=0\r\n"));
    testrecords::writeFile(file(), text.replace("\r\nZero Range=0\r\n", "\r\nZero Range=10\r\n"));
    const SafeDownloadResult r = run();
    EXPECT_EQ(r.end, SafeEnd::Failed);
    EXPECT_EQ(r.step, SafeStep::Downloading);
    EXPECT_EQ(line.downloads, 0);
    EXPECT_FALSE(QFileInfo::exists(backups()));
    // Tells a refusal from an end after the text went: here the indicator cannot have changed.
    EXPECT_FALSE(r.sentNotVerified());
    EXPECT_EQ(r.summary(), QStringList{"The download failed: Operation Failed. (Download refused: \"Zero Range\" holds "
                                       "10, which does not fit its field.; Unable to Write Configuration Data.). No "
                                       "settings were sent."});
}

// The first read succeeds and the second fails, so the download has gone through and the end must
// be Failed at ReadingBack, neither Verified nor Sent.
TEST_F(SafeDownloadTest, AFailedReadBackIsNotASuccess)
{
    line.readBackFails = true;
    const SafeDownloadResult r = run();
    EXPECT_EQ(r.end, SafeEnd::Failed);
    EXPECT_EQ(r.step, SafeStep::ReadingBack);
    EXPECT_EQ(line.downloads, 1);
    ASSERT_EQ(r.summary().size(), 1);
    EXPECT_TRUE(r.summary()[0].startsWith("The download went through but could not be verified: Communication Port "
                                          "Error. Action Failed. (the device was lost)."))
        << r.summary()[0].toStdString();
}

TEST_F(SafeDownloadTest, TurnedOffStepsAreSkipped)
{
    request.backup = false;
    request.verify = false;
    const SafeDownloadResult r = run();
    EXPECT_EQ(r.end, SafeEnd::Sent);
    EXPECT_TRUE(r.backupPath.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(backups()));
    // The first read still happens with both steps off, since the compare needs it; the missing
    // second upload is the read-back. The end is Sent because nothing confirmed the settings.
    EXPECT_EQ(line.uploads, 1);
    EXPECT_EQ(said, (QStringList{"Reading the indicator's settings...", "Downloading..."}));
}

// Each row cancels at one progress text. At "Keeping a backup: " no transfer is running, so the
// cancel shows up at the next step, Downloading, with no download made. At "Downloading..." the
// line is asked once but returns before its records change. At the read-back the new baud is
// already held.
TEST_F(SafeDownloadTest, CancelStopsWhereItIsAndSaysSo)
{
    struct Case {
        const char* when; // the progress text at which Cancel is pressed
        SafeStep step;
        int downloads;
        bool heldChanged;
        const char* summary;
    };
    const Case cases[] = {
        {"Reading the indicator's settings...", SafeStep::Reading, 0, false,
         "Stopped while reading the indicator's settings. Nothing was sent."},
        {"Keeping a backup: ", SafeStep::Downloading, 0, false, "Stopped before the download. Nothing was sent."},
        {"Downloading...", SafeStep::Downloading, 1, false,
         "Stopped before the settings were sent. The indicator was told to abandon the download."},
        {"Reading back to verify...", SafeStep::ReadingBack, 1, true,
         "Stopped while reading back. The download went through but was not verified."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        line = FakeLine();
        said.clear();
        cancelOn = QString::fromLatin1(c.when);
        const SafeDownloadResult r = run();
        EXPECT_EQ(r.end, SafeEnd::Cancelled);
        EXPECT_EQ(r.step, c.step);
        EXPECT_EQ(line.downloads, c.downloads);
        // Com1 Baud=3 is the file's one change, so holding it means the download took effect.
        EXPECT_EQ(line.holds("Com1 Baud=3"), c.heldChanged);
        ASSERT_FALSE(r.summary().isEmpty());
        EXPECT_TRUE(r.summary()[0].startsWith(QLatin1String(c.summary))) << r.summary()[0].toStdString();
    }
}

// Same step as a cancel at "Downloading...", but here the text has gone, so the summary must say
// the indicator may hold the new settings.
TEST_F(SafeDownloadTest, AnEndAfterTheTextWentNeverSaysTheIndicatorKeptItsSettings)
{
    // Nothing answered the text: the indicator may hold it, and only a
    // read-back could say.
    struct Case {
        TransferEnd end;
        SafeEnd safeEnd;
        const char* summary;
    };
    const Case cases[] = {
        {TransferEnd::Cancelled, SafeEnd::Cancelled,
         "Stopped after the settings were sent, before the indicator answered: it may hold them now. Not verified."},
        {TransferEnd::LineFailed, SafeEnd::Failed,
         "The download failed: Timeout Occurred!. The settings were sent and the indicator may hold them; not "
         "verified."},
    };
    for (const Case& c : cases) {
        line = FakeLine();
        line.silentAfterText = c.end;
        const SafeDownloadResult r = run();
        EXPECT_EQ(r.end, c.safeEnd);
        EXPECT_EQ(r.step, SafeStep::Downloading);
        // This has to be true for both ends, cancelled and failed, in contrast to a file the
        // builder refused.
        EXPECT_TRUE(r.sentNotVerified());
        ASSERT_FALSE(r.summary().isEmpty());
        EXPECT_TRUE(r.summary()[0].startsWith(QLatin1String(c.summary))) << r.summary()[0].toStdString();
        // Guards the wording itself: a summary that says the indicator keeps its settings would
        // claim something no read-back has shown.
        EXPECT_FALSE(r.summary()[0].contains("keeps")) << r.summary()[0].toStdString();
    }
}

} // namespace
