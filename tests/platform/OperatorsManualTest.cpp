// Opening the operator's manual: the reader gets the manual's path as one
// argument, whatever the program folder is called; failures say so; a missing
// manual is placed from the installed copy.
#include "platform/OperatorsManual.h"
#include "platform/ProcessStarter.h"
#include "platform/Prompter.h"
#include "platform/ReaderSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace dalmet;

// A file that cannot be opened reads as a marker instead of as empty bytes, so a comparison that
// fails shows at once that the file was not there.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Makes the parent folders first, so tests can name deep paths freely. Permissions are set only
// after the close, and an empty value keeps those the file was created with. The ASSERT leaves
// this helper alone; the calling test goes on after it.
void writeFile(const QString& path, const QByteArray& bytes, QFile::Permissions permissions = {})
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
    f.close();
    if (permissions)
        f.setPermissions(permissions);
}

// Gives each test its own temporary tree: a program folder reached through DALMET_HOME, reader
// locations inside the same tree, and a scripted prompter that keeps every request in
// prompts.asked. Nothing is placed in the program folder beforehand, so a test that wants a manual
// there writes it itself.
class OperatorsManualTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Kept for TearDown: the environment belongs to the whole process, and later tests would
        // otherwise look into a deleted folder.
        previousHome = qgetenv("DALMET_HOME");
        // A program folder whose name a shell would split and expand.
        home = dir.filePath(QStringLiteral("Program Files; $(touch pwned) 'Dalmet' \"2\""));
        QDir().mkpath(home);
        qputenv("DALMET_HOME", QFile::encodeName(home));
        // These paths are only named here, not created. A test that reads sharedFile therefore
        // sees what the code under test wrote.
        at.sharedFile = dir.filePath(QStringLiteral("config/Norvane Scales/ADOBE.INI"));
        at.localFile = home + QStringLiteral("/Adobe.Ini");
        at.defaultReader = dir.filePath(QStringLiteral("no default reader here"));
    }
    void TearDown() override { qputenv("DALMET_HOME", previousHome); }

    QString manualInHome() const { return home + QStringLiteral("/48207.PDF"); }

    QTemporaryDir dir;
    QByteArray previousHome;
    QString home;
    ReaderLocations at;
    ScriptedPrompter prompts;
    // Declared after prompts because it takes its address; members are destroyed in reverse order,
    // so the guard goes before the prompter it points to.
    PrompterGuard prompterGuard{&prompts};
};

TEST_F(OperatorsManualTest, ReaderGetsTheManualPathAsOneArgument)
{
    writeFile(manualInHome(), "%PDF-1.4 manual");
    const QString readerPath = dir.filePath(QStringLiteral("opt/PDF Reader/reader"));
    writeFile(readerPath, "#!/bin/sh\n", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ReaderSettings reader(at);
    reader.RecordReaderPath(readerPath);
    // The recording starter keeps program and arguments apart, which lets the test tell one path
    // with spaces from several arguments.
    RecordingProcessStarter starts;
    ProcessStarterGuard guard(&starts);

    openOperatorsManual(reader, {});

    ASSERT_EQ(starts.starts.size(), 1u);
    EXPECT_EQ(starts.starts[0].program, readerPath);
    // The whole list is compared, so a split path and an added option would both fail here.
    EXPECT_EQ(starts.starts[0].arguments, QStringList{manualInHome()});
    EXPECT_TRUE(prompts.asked.empty());
}

// No ProcessStarterGuard is set up here, so the reader is really started and reports from its own
// side what reached it.
TEST_F(OperatorsManualTest, RealReaderSeesOneArgumentAndNoShellRuns)
{
    writeFile(manualInHome(), "%PDF-1.4 manual");
    // The reader reports how many arguments it got and what they were.
    const QString readerDir = dir.filePath(QStringLiteral("Reader's \"bin\" & more"));
    const QString readerPath = readerDir + QStringLiteral("/show args");
    // The script writes the argument count, then each argument in brackets on its own line, into
    // args.txt beside itself. It builds the report under a .tmp name and renames it at the end,
    // because the test polls for args.txt and must not read half of it. One whole path gives "1"
    // and one bracketed line; the folder name split at its spaces would give a count of 6.
    writeFile(readerPath,
              "#!/bin/sh\n"
              "out=\"$(dirname \"$0\")/args.txt\"\n"
              "printf '%s\\n' \"$#\" > \"$out.tmp\"\n"
              "for a in \"$@\"; do printf '[%s]\\n' \"$a\" >> \"$out.tmp\"; done\n"
              "mv \"$out.tmp\" \"$out\"\n",
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ReaderSettings reader(at);
    reader.RecordReaderPath(readerPath);
    ASSERT_EQ(reader.ReaderPath, readerPath);

    // Had a shell expanded the folder name, touch would have made this file in the working folder.
    // A leftover is removed first, or the check below would fail for an older run.
    const QString pwned = QDir::current().filePath(QStringLiteral("pwned"));
    QFile::remove(pwned);
    openOperatorsManual(reader, {});

    const QString report = readerDir + QStringLiteral("/args.txt");
    // The reader runs as a separate process and may still be working when openOperatorsManual
    // returns, hence the wait of up to ten seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(report); }, 10000)) << "the reader never ran";
    // The script writes the raw bytes it received, so the expected path is encoded the way Qt
    // encodes file names.
    EXPECT_EQ(readAll(report), "1\n[" + QFile::encodeName(manualInHome()) + "]\n");
    EXPECT_FALSE(QFileInfo::exists(pwned));
    EXPECT_TRUE(prompts.asked.empty());
}

TEST_F(OperatorsManualTest, ReaderThatCannotStartSaysCouldNotCreateProcess)
{
    writeFile(manualInHome(), "%PDF-1.4 manual");
    // A file without execute rights: it exists, but no one can run it.
    const QString readerPath = dir.filePath(QStringLiteral("opt/not a program"));
    // Owner read and write only. The real starter is in place in this test, so the message below
    // comes from a start that truly fails.
    writeFile(readerPath, "just text\n", QFile::ReadOwner | QFile::WriteOwner);
    ReaderSettings reader(at);
    reader.RecordReaderPath(readerPath);

    openOperatorsManual(reader, {});

    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, "Could not create process");
    EXPECT_EQ(prompts.asked[0].caption, "FAILURE");
    EXPECT_EQ(prompts.asked[0].icon, PromptIcon::Information);
}

TEST_F(OperatorsManualTest, WithoutAReaderTheUserIsAskedAndTheChoiceIsRecorded)
{
    writeFile(manualInHome(), "%PDF-1.4 manual");
    const QString picked = dir.filePath(QStringLiteral("opt/evince"));
    writeFile(picked, "#!/bin/sh\n", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ReaderSettings reader(at);
    reader.setup(); // the default does not exist either
    RecordingProcessStarter starts;
    ProcessStarterGuard guard(&starts);
    // The answer has to be queued before the call, since the prompter takes it when the file
    // dialog is asked for. With nothing queued the dialog counts as cancelled, which the next test
    // uses.
    prompts.files.push_back(picked);

    openOperatorsManual(reader, {});

    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].kind, PromptRequest::Kind::OpenFile);
    EXPECT_EQ(prompts.asked[0].caption, "Search for AcroRd32.exe...");
    ASSERT_EQ(starts.starts.size(), 1u);
    EXPECT_EQ(starts.starts[0].program, picked);
    // The choice lands in the shared file, with CRLF line ends and the path in Latin-1. The file
    // did not exist before, so these are its entire contents.
    EXPECT_EQ(readAll(at.sharedFile), "[Adobe Reader]\r\nDirectory=" + picked.toLatin1() + "\r\n");
}

TEST_F(OperatorsManualTest, CancelledSearchStartsNothing)
{
    writeFile(manualInHome(), "%PDF-1.4 manual");
    ReaderSettings reader(at);
    reader.setup();
    RecordingProcessStarter starts;
    ProcessStarterGuard guard(&starts);

    openOperatorsManual(reader, {}); // the scripted dialog is cancelled

    EXPECT_TRUE(starts.starts.empty());
    // Exactly one request: after a cancelled search no failure message follows.
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].kind, PromptRequest::Kind::OpenFile);
}

TEST_F(OperatorsManualTest, MissingManualIsPlacedFromTheInstalledCopy)
{
    const QString installed = dir.filePath(QStringLiteral("usr/share/dalmet/48207.PDF"));
    writeFile(installed, "%PDF-1.4 installed manual");
    const QString readerPath = dir.filePath(QStringLiteral("opt/reader"));
    writeFile(readerPath, "#!/bin/sh\n", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ReaderSettings reader(at);
    reader.RecordReaderPath(readerPath);
    RecordingProcessStarter starts;
    ProcessStarterGuard guard(&starts);

    // Candidates are given in order. The first does not exist and is passed over, the second is
    // copied into the program folder.
    openOperatorsManual(reader, {dir.filePath(QStringLiteral("not/there.PDF")), installed});

    EXPECT_EQ(readAll(manualInHome()), "%PDF-1.4 installed manual");
    ASSERT_EQ(starts.starts.size(), 1u);
    // The reader is handed the copy in the program folder, not the path of the installed one.
    EXPECT_EQ(starts.starts[0].arguments, QStringList{manualInHome()});
}

TEST_F(OperatorsManualTest, ManualInTheProgramFolderIsLeftAsItIs)
{
    writeFile(manualInHome(), "%PDF-1.4 the user's own copy");
    const QString installed = dir.filePath(QStringLiteral("usr/share/dalmet/48207.PDF"));
    writeFile(installed, "%PDF-1.4 installed manual");
    // True means that a manual is in place, not that one was copied: here the installed file is
    // available and still not used.
    EXPECT_TRUE(placeManual({installed}));
    EXPECT_EQ(readAll(manualInHome()), "%PDF-1.4 the user's own copy");
}

// A working reader is recorded first, so the single prompt can only be about the manual and not a
// search for a reader.
TEST_F(OperatorsManualTest, MissingManualSaysWhereItWasLookedFor)
{
    const QString readerPath = dir.filePath(QStringLiteral("opt/reader"));
    writeFile(readerPath, "#!/bin/sh\n", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ReaderSettings reader(at);
    reader.RecordReaderPath(readerPath);
    RecordingProcessStarter starts;
    ProcessStarterGuard guard(&starts);

    openOperatorsManual(reader, {dir.filePath(QStringLiteral("not/there.PDF"))});

    EXPECT_TRUE(starts.starts.empty());
    ASSERT_EQ(prompts.asked.size(), 1u);
    // The message must name both the file and the program folder, because the user needs to know
    // what to put where.
    EXPECT_TRUE(prompts.asked[0].text.contains(QStringLiteral("48207.PDF")));
    EXPECT_TRUE(prompts.asked[0].text.contains(home)) << prompts.asked[0].text.toStdString();
    EXPECT_EQ(prompts.asked[0].caption, "FAILURE");
}

} // namespace
