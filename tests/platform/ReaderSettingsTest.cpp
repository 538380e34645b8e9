// Where the PDF reader is recorded: the shared file, the local fallback, the
// default, and what is never written back.
#include "platform/ReaderSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace dalmet;

// Runs ReaderSettings on a temporary tree that holds a shared file, a local file and a default
// program. A test writes the files it needs, calls setup() or RecordReaderPath(), then compares
// both ReaderPath and the exact bytes left in the shared file, since what must stay unwritten
// matters as much as what is chosen. The last test repeats this in a child process without root
// rights, because file permissions do not stop root.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    // The "<missing>" text keeps a file that cannot be opened apart from an empty one, which gives
    // an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

class ReaderSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Only the path is set: the folder of the shared file does not exist yet, so a test that
        // expects the file to appear also shows that its folder is created.
        at.sharedFile = dir.filePath(QStringLiteral("config/Norvane Scales/ADOBE.INI"));
        at.localFile = dir.filePath(QStringLiteral("home/Adobe.Ini"));
        // The default has to be a real file here, as recorded paths are checked for existence.
        at.defaultReader = makeProgram(QStringLiteral("usr/bin/xdg-open"));
        QDir().mkpath(dir.filePath(QStringLiteral("home")));
    }
    // An existing file at a path under the test folder; returns its full path.
    QString makeProgram(const QString& relative)
    {
        const QString path = dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        // EXPECT rather than ASSERT: a gtest ASSERT returns without a value, which does not
        // compile in a function that returns one.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
        return path;
    }
    // Replaces the whole file. Without text mode the bytes go out unchanged, so "\r\n" stays as
    // given. A failed ASSERT leaves only this helper, and the calling test goes on.
    void write(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The exact text expected in a newly created file, with CR LF line ends. Tests compare against
    // it byte for byte, so a change to the written format must be made here too.
    QByteArray directoryLine(const QString& path) { return "[Adobe Reader]\r\nDirectory=" + path.toLatin1() + "\r\n"; }

    QTemporaryDir dir;
    ReaderLocations at;
};

TEST_F(ReaderSettingsTest, FirstRunWithoutAnyFileCreatesTheSharedFileWithTheDefault)
{
    ReaderSettings reader(at);
    reader.setup();
    EXPECT_EQ(reader.ReaderPath, at.defaultReader);
    EXPECT_EQ(readAll(at.sharedFile), directoryLine(at.defaultReader));
    EXPECT_FALSE(QFileInfo::exists(at.localFile));
}

TEST_F(ReaderSettingsTest, SharedFileNamingAMissingProgramUsesTheDefaultAndStaysUnchanged)
{
    // The comment line is there to be lost: a rewrite that kept only the section and its key would
    // show up in the comparison below.
    const QByteArray text = "; kept by the maker's tools\r\n[Adobe Reader]\r\nDirectory=/opt/gone/reader\r\n";
    write(at.sharedFile, text);
    ReaderSettings reader(at);
    reader.setup();
    EXPECT_EQ(reader.ReaderPath, at.defaultReader);
    EXPECT_EQ(readAll(at.sharedFile), text);
}

TEST_F(ReaderSettingsTest, SharedFileNamingAnExistingProgramWithBlanksIsUsed)
{
    const QString program = makeProgram(QStringLiteral("opt/PDF Reader 9/bin/pdf reader"));
    write(at.sharedFile, directoryLine(program));
    ReaderSettings reader(at);
    reader.setup();
    EXPECT_EQ(reader.ReaderPath, program);
}

TEST_F(ReaderSettingsTest, QuotesAroundTheRecordedPathAreNotPartOfIt)
{
    const QString program = makeProgram(QStringLiteral("opt/Quoted Reader/reader"));
    write(at.sharedFile, "[Adobe Reader]\r\nDirectory=\"" + program.toLatin1() + "\"\r\n");
    ReaderSettings reader(at);
    reader.setup();
    EXPECT_EQ(reader.ReaderPath, program);
}

TEST_F(ReaderSettingsTest, LocalFileIsCopiedIntoTheMissingSharedFile)
{
    const QString program = makeProgram(QStringLiteral("opt/okular"));
    // Only the local file exists, so the program can come from nowhere else, and the shared file
    // must end up with the same bytes.
    write(at.localFile, directoryLine(program));
    ReaderSettings reader(at);
    reader.setup();
    EXPECT_EQ(reader.ReaderPath, program);
    EXPECT_EQ(readAll(at.sharedFile), directoryLine(program));
}

TEST_F(ReaderSettingsTest, EmptySharedFileGivesTheDefaultAndIsLeftEmpty)
{
    // An empty file counts as present. Compare the first run, where a missing file is created with
    // the default in it.
    write(at.sharedFile, "");
    ReaderSettings reader(at);
    reader.setup();
    EXPECT_EQ(reader.ReaderPath, at.defaultReader);
    EXPECT_EQ(readAll(at.sharedFile), QByteArray());
}

TEST_F(ReaderSettingsTest, RelativeOrFolderPathsAreNoReader)
{
    // A relative name would depend on the folder the program was started from.
    makeProgram(QStringLiteral("reader"));
    // The file "reader" exists in the folder made current here, so the relative name would be
    // found if it were looked up. It must be refused for being relative, not for being absent. The
    // current folder belongs to the whole process and is put back at the end.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    for (const QString& value : {QStringLiteral("reader"), dir.filePath(QStringLiteral("usr/bin"))}) {
        write(at.sharedFile, directoryLine(value));
        ReaderSettings reader(at);
        reader.setup();
        EXPECT_EQ(reader.ReaderPath, at.defaultReader) << value.toStdString();
    }
    QDir::setCurrent(previous);
}

TEST_F(ReaderSettingsTest, PickedReaderIsRecordedAndUsedOnTheNextRun)
{
    // The section in front must survive the recording: only the value after "Directory=" may
    // change.
    write(at.sharedFile, "[Other]\r\nKey=1\r\n[Adobe Reader]\r\nDirectory=/opt/gone/reader\r\n");
    // Blanks, an apostrophe and quotes inside the name must come back unchanged on the next run.
    // Only quotes around the whole path are dropped.
    const QString picked = makeProgram(QStringLiteral("My Programs/Reader's \"Best\"/reader"));
    ReaderSettings reader(at);
    reader.setup();
    reader.RecordReaderPath(picked);
    EXPECT_EQ(reader.ReaderPath, picked);
    EXPECT_EQ(readAll(at.sharedFile),
              "[Other]\r\nKey=1\r\n[Adobe Reader]\r\nDirectory=" + picked.toLatin1() + "\r\n");

    // A second object knows nothing of the first, so its reader can only come from the file.
    ReaderSettings nextRun(at);
    nextRun.setup();
    EXPECT_EQ(nextRun.ReaderPath, picked);
}

TEST_F(ReaderSettingsTest, RecordingAMissingProgramRecordsTheDefault)
{
    // No setup() comes first: recording works on a new object and creates the shared file by
    // itself.
    ReaderSettings reader(at);
    reader.RecordReaderPath(dir.filePath(QStringLiteral("nothing/here")));
    EXPECT_EQ(reader.ReaderPath, at.defaultReader);
    EXPECT_EQ(readAll(at.sharedFile), directoryLine(at.defaultReader));
}

TEST_F(ReaderSettingsTest, PathTheFileCannotHoldIsUsedButNotWritten)
{
    // A line break in the name would split the INI line and add a line of its own.
    const QString odd = makeProgram(QStringLiteral("odd\nDirectory=/bin/sh"));
    // The file starts with the default, so the comparison at the end shows that neither half of
    // the odd name reached it.
    write(at.sharedFile, directoryLine(at.defaultReader));
    ReaderSettings reader(at);
    reader.RecordReaderPath(odd);
    EXPECT_EQ(reader.ReaderPath, odd);
    EXPECT_EQ(readAll(at.sharedFile), directoryLine(at.defaultReader));
}

TEST_F(ReaderSettingsTest, UnreadableSharedFileIsNeitherUsedNorReplaced)
{
    const QString program = makeProgram(QStringLiteral("opt/reader"));
    const QString other = makeProgram(QStringLiteral("opt/other reader"));
    const QByteArray text = "[Kept]\r\nKey=1\r\n" + directoryLine(program);
    write(at.sharedFile, text);
    ASSERT_EQ(::chmod(QFile::encodeName(at.sharedFile).constData(), 0), 0);
    // Root reads anything: the check runs in a child that gives up root.
    // The folders must let that user through.
    for (const QString& d : {dir.path(), dir.filePath(QStringLiteral("config")),
                             dir.filePath(QStringLiteral("config/Norvane Scales")), dir.filePath(QStringLiteral("home")),
                             dir.filePath(QStringLiteral("opt")), dir.filePath(QStringLiteral("usr")),
                             dir.filePath(QStringLiteral("usr/bin"))})
        ::chmod(QFile::encodeName(d).constData(), 0777);
    // A failed EXPECT in the child would not reach the parent's result, so the child reports by
    // exit code. It leaves with _exit, which runs no destructors: otherwise it would remove the
    // temporary folder while the parent still needs it.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first, because a process that has given up root may no longer change it.
        // Exit code 10 means the rights could not be dropped.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(10);
        ReaderSettings reader(at);
        reader.setup();
        if (reader.ReaderPath != at.defaultReader)
            ::_exit(1);
        // A read error leaves the reader as it was.
        reader.ReaderPath = other;
        // The second setup() starts from a reader that is neither the default nor the recorded
        // one, so a fall back to either would be noticed.
        reader.setup();
        if (reader.ReaderPath != other)
            ::_exit(2);
        // The pick takes effect in this run although the file cannot be read. The parent checks
        // afterwards that the file was left alone.
        reader.RecordReaderPath(program);
        if (reader.ReaderPath != program)
            ::_exit(3);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not the default; 2: the reader changed on a read error; "
                                         "3: the picked reader was not used";
    ::chmod(QFile::encodeName(at.sharedFile).constData(), 0644);
    // The child could write to the folder (mode 0777) and so could have put a new file in place of
    // the unreadable one. The same text, with its [Kept] section, shows that it did not.
    EXPECT_EQ(readAll(at.sharedFile), text) << "the file was replaced";
}

} // namespace
