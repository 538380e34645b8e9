// Runs the real program to check that only one copy runs at a time, and that
// a copy killed outright does not block the next start.
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

class Program {
public:
    Program(const QString& home, const QString& runtime)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("DALMET_HOME", home);
        env.insert("XDG_RUNTIME_DIR", runtime);
        env.insert("DALMET_PROMPTS", "stderr");
        process.setProcessEnvironment(env);
        process.setProgram(QStringLiteral(DALMET_BINARY_DIR "/dalmet"));
    }
    QProcess process;
};

// Starts a copy that should be refused; returns its stderr once it ended, or
// an empty text if it kept running.
QString runRefusedCopy(const QString& home, const QString& runtime)
{
    Program copy(home, runtime);
    copy.process.start();
    if (!copy.process.waitForFinished(20000)) {
        copy.process.kill();
        copy.process.waitForFinished();
        return {};
    }
    EXPECT_EQ(copy.process.exitCode(), 0);
    return QString::fromLocal8Bit(copy.process.readAllStandardError());
}

// Whether some process holds a flock on the file (read from /proc/locks, so
// the test never takes the lock itself and races the program for it).
bool isLocked(const QString& path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    QFile locks("/proc/locks");
    if (!locks.open(QIODevice::ReadOnly))
        return false;
    const QByteArray inode = ":" + QByteArray::number(qulonglong(st.st_ino)) + " ";
    for (const QByteArray& line : locks.readAll().split('\n'))
        if (line.contains("FLOCK") && line.contains(inode))
            return true;
    return false;
}

bool waitUntilLocked(const QString& path, QProcess& holder)
{
    QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired() && holder.state() == QProcess::Running) {
        if (isLocked(path))
            return true;
        QThread::msleep(20);
    }
    return false;
}

} // namespace

TEST(SingleInstance, SecondCopyIsRefusedAndAKilledCopyDoesNotBlock)
{
    QTemporaryDir home, runtime;
    const QString lockFile = runtime.filePath("Norvane Scales Dalmet");
    Program first(home.path(), runtime.path());
    first.process.start();
    ASSERT_TRUE(first.process.waitForStarted());
    ASSERT_TRUE(waitUntilLocked(lockFile, first.process));
    EXPECT_TRUE(runRefusedCopy(home.path(), runtime.path()).contains("Application is Already Running"));
    EXPECT_EQ(first.process.state(), QProcess::Running) << "the first copy must be left untouched";

    first.process.kill(); // no chance to clean up, as after a crash
    first.process.waitForFinished();
    EXPECT_FALSE(isLocked(lockFile));

    Program next(home.path(), runtime.path());
    next.process.start();
    ASSERT_TRUE(next.process.waitForStarted());
    EXPECT_TRUE(waitUntilLocked(lockFile, next.process)) << "a new copy must start after a kill";
    EXPECT_TRUE(runRefusedCopy(home.path(), runtime.path()).contains("Application is Already Running"));
    next.process.kill();
    next.process.waitForFinished();
}

TEST(SingleInstance, TerminationEndsTheProgramAsClosingItsWindowDoes)
{
    QTemporaryDir home, runtime;
    const QString lockFile = runtime.filePath("Norvane Scales Dalmet");
    Program program(home.path(), runtime.path());
    program.process.start();
    ASSERT_TRUE(program.process.waitForStarted());
    ASSERT_TRUE(waitUntilLocked(lockFile, program.process));

    // SIGTERM shows the shutdown banner; four seconds later the program ends
    // by itself, exit code 0, not killed by the signal.
    QElapsedTimer took;
    took.start();
    program.process.terminate();
    ASSERT_TRUE(program.process.waitForFinished(20000));
    EXPECT_EQ(program.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.process.exitCode(), 0);
    EXPECT_GE(took.elapsed(), 3800) << "the shutdown banner's four seconds";
    EXPECT_FALSE(isLocked(lockFile));
}
