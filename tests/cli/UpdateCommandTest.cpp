// dalmet-cli update end to end: the program and the simulated indicator as
// processes, the line a real pseudo-terminal, the program folder empty but
// for what a test puts there.
#include "StationProcesses.h"
#include "sim/SampleUpdateFile.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <grp.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

using stationtest::kCli;

using stationtest::Simulator;

// The code stays -1 when the program could not be started, ran past the deadline or was ended by a
// signal, so it cannot pass for one of the exit codes 0 to 3 that the tests expect. In the first
// two cases err holds a note in brackets instead of program output.
struct CliResult {
    int code = -1;
    QString out;
    QString err;
};

// The fixture is built anew for each test, so no program file, log or loader count carries over
// from one test to the next. The usual order is startSim(), then the program files, then run(),
// then questions to the simulator about what reached it.
class UpdateCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A temporary folder that could not be made shows only through isValid(). A fatal failure
        // in SetUp() keeps the test body from running.
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(files.isValid());
    }

    // Each command must be answered with "ok" before the program is run, so a mode or fault is in
    // force before the first byte arrives. The test must call this before it asks for
    // sim.device().
    void startSim(const QStringList& commands = {})
    {
        ASSERT_TRUE(sim.start()) << "kx480sim did not start";
        for (const QString& c : commands)
            ASSERT_EQ(sim.reply(c), QStringLiteral("ok")) << qPrintable(c);
    }

    // With no contents this leaves an empty file, which is enough where only the presence of a
    // file matters. The QFile closes at the end of the function, so the data is written out before
    // the program starts.
    void putProgramFile(const QString& name, const QByteArray& contents = {})
    {
        QFile f(QDir(home.path()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contents);
    }

    // This returns a value, so it cannot use the ASSERT macros, which return nothing. The default
    // name matters: the message expected in TheLoaderRefusingIsExitOne contains kx480.hex.
    QString writeHex(const QByteArray& contents, const QString& name = QStringLiteral("kx480.hex"))
    {
        const QString path = QDir(files.path()).filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(contents);
        return path;
    }

    // Runs dalmet-cli to its end; whileRunning sees the output so far and
    // may act on the process.
    CliResult run(const QStringList& args,
                  const std::function<void(const QString& out, QProcess& p)>& whileRunning = {},
                  const std::function<void()>& inChild = {})
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The child inherits the rest of the environment; only the program folder is redirected,
        // so settings of the machine's own user stay out of the tests.
        env.insert(QStringLiteral("DALMET_HOME"), home.path());
        p.setProcessEnvironment(env);
        // The modifier runs in the child after the fork and before the program is loaded, so what
        // it changes, such as the user id, leaves the test process alone.
        if (inChild)
            p.setChildProcessModifier(inChild);
        p.start(kCli, args);
        CliResult r;
        if (!p.waitForStarted(5000)) {
            r.err = QStringLiteral("(dalmet-cli did not start)");
            return r;
        }
        QByteArray out;
        QByteArray err;
        // One deadline covers the whole run, however many passes the loop makes. Each pass waits
        // at most 20 ms, which bounds how late whileRunning sees new output.
        const QDeadlineTimer deadline(60000);
        while (p.state() != QProcess::NotRunning && !deadline.hasExpired()) {
            p.waitForFinished(20);
            out += p.readAllStandardOutput();
            err += p.readAllStandardError();
            // The callback runs on each pass, with new output or without, and gets the text from
            // the start. One that acts on a match must remember that it has acted. Decoding the
            // collected bytes afresh also mends a UTF-8 character split between two reads.
            if (whileRunning)
                whileRunning(QString::fromUtf8(out), p);
        }
        if (p.state() != QProcess::NotRunning) {
            // The second wait collects the killed process before QProcess is destroyed. The output
            // so far is dropped and code keeps its -1.
            p.kill();
            p.waitForFinished(3000);
            r.err = QStringLiteral("(dalmet-cli did not end within a minute)");
            return r;
        }
        // If the process is already over when the loop is first tested, the body never runs and
        // these two reads fetch the whole output.
        out += p.readAllStandardOutput();
        err += p.readAllStandardError();
        // exitCode() means something only after a normal exit, so death by a signal is reported as
        // -1.
        r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromUtf8(out);
        r.err = QString::fromUtf8(err);
        return r;
    }

    // The simulator must be running, since its device path goes into the list. Tests that build
    // their own arguments leave --baud out.
    QStringList updateArgs(const QString& file) const
    {
        return {QStringLiteral("update"), file, QStringLiteral("--device"), sim.device(), QStringLiteral("--baud"),
                QStringLiteral("115200")};
    }

    // A missing file comes back as text such as "(no bsl.log)", so a failed comparison shows the
    // cause. Latin-1 turns each byte into one character, whatever the file holds.
    QString readProgramFile(const QString& name) const
    {
        QFile f(QDir(home.path()).filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            return QStringLiteral("(no %1)").arg(name);
        return QString::fromLatin1(f.readAll());
    }

    // The update files lie outside the program folder, so they never count among its contents.
    // Members are destroyed in reverse order: the simulator goes first, then the folders.
    QTemporaryDir home;
    QTemporaryDir files;
    Simulator sim;
};

// Nine data lines and the end record: ten lines, each a tenth.
const char* const kTenthsThenComplete = "0%\n10%\n20%\n30%\n40%\n50%\n60%\n70%\n80%\n90%\n100%\n"
                                        "Please wait while the KX480 reloads...\n"
                                        "Transfer Complete!!\n";

TEST_F(UpdateCommand, GoodUpdateInAPipePrintsPlainLines)
{
    startSim();
    putProgramFile(QStringLiteral("bsl.Ini"), "[BSL]\r\nLineDelay=1\r\n");
    const CliResult r = run(updateArgs(writeHex(kx480::sampleUpdateFile(9))));

    EXPECT_EQ(r.code, 0) << qPrintable(r.err);
    EXPECT_EQ(r.out, QString::fromLatin1(kTenthsThenComplete));
    // Traffic lines would show up here; without view.log in the program folder, standard error
    // must stay empty on success.
    EXPECT_EQ(r.err, QString());
    // Entry block, ten lines, end block.
    EXPECT_THAT(sim.reply(QStringLiteral("loader")).toStdString(), HasSubstr("blocks acknowledged 12,"));
    EXPECT_FALSE(QFile::exists(QDir(home.path()).filePath(QStringLiteral("bsl.log"))))
        << "without loghex.dta nothing is logged";
}

TEST_F(UpdateCommand, TrafficLogAndJsonLines)
{
    // On demand the indicator sends no display frames, so none can cross the entry block and be
    // logged as a stray reply: the log holds the loader's answers alone.
    startSim({QStringLiteral("mode demand")});
    putProgramFile(QStringLiteral("bsl.Ini"), "[BSL]\r\nLineDelay=1\r\n");
    // Both files are empty: their presence alone turns on the log in bsl.log and the copy on
    // standard error.
    putProgramFile(QStringLiteral("loghex.dta"));
    putProgramFile(QStringLiteral("view.log"));
    putProgramFile(QStringLiteral("bsl.log"), "an older update\n"); // each update starts its own log
    const CliResult r = run(updateArgs(writeHex(kx480::sampleUpdateFile(9))) << QStringLiteral("--json"));
    ASSERT_EQ(r.code, 0) << qPrintable(r.err);

    // Every line of standard output is one JSON object.
    QList<QJsonObject> objects;
    // The last newline leaves an empty part after it, which is skipped so that it is not parsed as
    // JSON.
    for (const QString& line : r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        QJsonParseError e;
        const QJsonDocument doc = QJsonDocument::fromJson(line.toUtf8(), &e);
        ASSERT_EQ(e.error, QJsonParseError::NoError) << qPrintable(line);
        ASSERT_TRUE(doc.isObject()) << qPrintable(line);
        objects << doc.object();
    }
    ASSERT_EQ(objects.size(), 13) << qPrintable(r.out); // 0..100 in tenths, the notice, the result
    // The default of -1 makes a missing or non-numeric value fail even at i = 0, where a plain
    // toInt() would give the expected 0.
    for (int i = 0; i <= 10; ++i) {
        EXPECT_EQ(objects[i].value(QStringLiteral("percent")).toInt(-1), i * 10);
        EXPECT_EQ(objects[i].value(QStringLiteral("lines")).toInt(-1), i);
        EXPECT_EQ(objects[i].value(QStringLiteral("total")).toInt(-1), 10);
    }
    EXPECT_EQ(objects[11].value(QStringLiteral("status")).toString(),
              QStringLiteral("Please wait while the KX480 reloads..."));
    EXPECT_EQ(objects[12].value(QStringLiteral("result")).toString(), QStringLiteral("complete"));
    EXPECT_EQ(objects[12].value(QStringLiteral("reason")).toString(), QString());

    // The log: every block sent and its answer, control bytes by name.
    const QStringList log = readProgramFile(QStringLiteral("bsl.log")).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Twelve blocks with one answer each make 24 lines. Block n, counted from 0, is at log[2n] and
    // its answer at log[2n + 1], so the end record, block 10, is at log[20]. A line left from the
    // older log would make 25.
    ASSERT_EQ(log.size(), 24) << qPrintable(log.join(QLatin1Char('|')));
    // The check byte is the XOR of the block with the top bit set: 02 ^ 42 ^ 53 ^ 4C ^ 03 = 5C,
    // which gives DC. It is shown once in the block and again after two spaces.
    EXPECT_EQ(log[0], QStringLiteral(">> <STX>BSL<ETX><DC>  <DC>"));
    EXPECT_EQ(log[1], QStringLiteral("<< ACK"));
    EXPECT_THAT(log[2].toStdString(), StartsWith(">> :10000000"));
    EXPECT_THAT(log[2].toStdString(), HasSubstr("5A<CR><LF>"));
    // The end record's check byte: 3A ^ 30 (seven times) ^ 31 ^ 46 ^ 46 ^ 0D ^ 0A = 3C, with the top bit BC.
    EXPECT_EQ(log[20], QStringLiteral(">> :00000001FF<CR><LF><BC>  <BC>"));
    // A block of one byte is its own XOR: 04 with the top bit set is 84.
    EXPECT_EQ(log[22], QStringLiteral(">> <EOT><84>  <84>"));
    EXPECT_EQ(log[23], QStringLiteral("<< ACK"));
    // view.log: the same lines on standard error.
    EXPECT_THAT(r.err.toStdString(), HasSubstr(">> <STX>BSL<ETX><DC>  <DC>\n<< ACK\n>> :10000000"));
    EXPECT_THAT(r.err.toStdString(), HasSubstr(">> <EOT><84>  <84>\n<< ACK\n"));
}

TEST_F(UpdateCommand, ABadHexLineIsRefusedBeforeAnythingIsSent)
{
    startSim();
    // One character over the limit of 257, so the test sits right at the boundary.
    const QByteArray tooLong = ":" + QByteArray(257, 'A'); // 258 characters
    // Two good lines stand before the bad one. A program that checked each line only as it sent it
    // would have passed these to the loader, and the byte count at the end would not be 0.
    const QString file = writeHex(":10000000000102030405060708090A0B0C0D0E0F78\r\n"
                                  ":10001000101112131415161718191A1B1C1D1E1F68\r\n"
                                  + tooLong + "\r\n:00000001FF\r\n");
    const CliResult r = run(updateArgs(file));

    EXPECT_EQ(r.code, 3);
    // There is no "0%" line, because the refusal comes before progress begins.
    EXPECT_EQ(r.out, QStringLiteral("Transfer Failed!\n"));
    EXPECT_EQ(r.err, QStringLiteral("dalmet-cli: The update file %1 cannot be sent: line 3 is longer than 257 "
                                    "characters. Nothing was sent to the KX480.\n")
                         .arg(file));
    EXPECT_THAT(sim.reply(QStringLiteral("loader")).toStdString(), HasSubstr("bytes received 0"));
}

TEST_F(UpdateCommand, AnEmptyFileIsRefused)
{
    startSim();
    const QString file = writeHex(QByteArray());
    const CliResult r = run(updateArgs(file));
    EXPECT_EQ(r.code, 3);
    EXPECT_EQ(r.err, QStringLiteral("dalmet-cli: The update file %1 has no lines. Nothing was sent to the KX480.\n")
                         .arg(file));
    EXPECT_THAT(sim.reply(QStringLiteral("loader")).toStdString(), HasSubstr("bytes received 0"));
}

TEST_F(UpdateCommand, AMissingFileIsBadInputEvenWithoutADevice)
{
    const QString file = QDir(files.path()).filePath(QStringLiteral("nowhere.hex"));
    // Both the file and the device are missing. Exit code 3 instead of 2 shows that the file is
    // looked at before the port is opened.
    const CliResult r = run({QStringLiteral("update"), file, QStringLiteral("--device"), QStringLiteral("/dev/nonexistent-kx480")});
    EXPECT_EQ(r.code, 3);
    EXPECT_EQ(r.err, QStringLiteral("dalmet-cli: The update file %1 does not exist. Nothing was sent to the KX480.\n")
                         .arg(file));
}

TEST_F(UpdateCommand, NoDeviceIsALineError)
{
    struct Case {
        QStringList deviceArgs;
        const char* message; // what standard error starts with
    };
    const Case cases[] = {
        {{QStringLiteral("--device"), QStringLiteral("/dev/nonexistent-kx480")},
         "dalmet-cli: /dev/nonexistent-kx480: "},
        // An empty program folder: Port.Ini selects no port.
        {{}, "dalmet-cli: No Communications Port Selected: "},
    };
    // The file is a good one, so the device is the only thing that can fail.
    const QString file = writeHex(kx480::sampleUpdateFile(3));
    for (const Case& c : cases) {
        const CliResult r = run(QStringList{QStringLiteral("update"), file} + c.deviceArgs);
        EXPECT_EQ(r.code, 2) << qPrintable(r.err);
        EXPECT_THAT(r.err.toStdString(), StartsWith(c.message));
        // Exactly one newline means one message; a second report of the same failure would be
        // caught here.
        EXPECT_EQ(r.err.count(QLatin1Char('\n')), 1) << qPrintable(r.err);
        EXPECT_EQ(r.out, QStringLiteral("Transfer Failed!\n"));
    }
}

TEST_F(UpdateCommand, APortWithoutPermissionNamesTheGroup)
{
    startSim();
    const QString file = writeHex(kx480::sampleUpdateFile(3));
    // This stays empty for an ordinary user, and run() then installs no modifier.
    std::function<void()> asNobody;
    if (::geteuid() == 0) {
        // Root opens any device: the program runs as an ordinary user instead.
        for (const QString& dir : {home.path(), files.path()})
            ASSERT_EQ(::chown(QFile::encodeName(dir).constData(), 65534, 65534), 0);
        // QTemporaryDir makes folders that only their owner may enter. Without the new owner the
        // program would fail on its files with another exit code before it reached the port.
        ASSERT_EQ(::chown(QFile::encodeName(file).constData(), 65534, 65534), 0);
        // The order matters: after setuid() the process may no longer change its groups or group
        // id, so the user id goes last. _exit() ends the forked child without running the exit
        // handlers it shares with the test process, and 99 cannot be mistaken for the expected 2.
        asNobody = [] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(99);
        };
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(sim.device()).constData(), &st), 0);
        ASSERT_EQ(st.st_mode & S_IROTH, 0u) << "the pty must not be open to everybody";
    } else {
        // With all permission bits cleared even the owner of the device is refused, which gives an
        // ordinary user the same failure.
        ASSERT_EQ(::chmod(QFile::encodeName(sim.device()).constData(), 0), 0);
    }
    const CliResult r = run(updateArgs(file), {}, asNobody);

    EXPECT_EQ(r.code, 2) << qPrintable(r.err);
    EXPECT_THAT(r.err.toStdString(), StartsWith(("dalmet-cli: " + sim.device() + ": ").toStdString()));
    EXPECT_THAT(r.err.toStdString(), HasSubstr("; join the dialout group"));
    EXPECT_THAT(sim.reply(QStringLiteral("loader")).toStdString(), HasSubstr("bytes received 0"));
}

TEST_F(UpdateCommand, TheLoaderRefusingIsExitOne)
{
    struct Case {
        const char* fault;
        const char* out;
        const char* reason;
    };
    // In the first case "0%" is still printed, so it comes out before the entry block is answered.
    // In the second, two of ten lines are acknowledged, hence 20% as the last step.
    const Case cases[] = {
        {"loader nak entry", "0%\nTransfer Failed!\n", "the bootstrap loader refused the entry block (NAK)"},
        // Line 3 is the loader's block 3; two lines were acknowledged before it.
        {"loader nak 3", "0%\n10%\n20%\nTransfer Failed!\n",
         "the bootstrap loader refused line 3 of kx480.hex 5 times (NAK)"},
    };
    const QString file = writeHex(kx480::sampleUpdateFile(9));
    for (const Case& c : cases) {
        // A new simulator for each case keeps the fault of one from acting in the next. The
        // fixture's own sim is not started here.
        Simulator own;
        ASSERT_TRUE(own.start());
        ASSERT_EQ(own.reply(QString::fromLatin1(c.fault)), QStringLiteral("ok"));
        const CliResult r = run({QStringLiteral("update"), file, QStringLiteral("--device"), own.device()});
        // A loader that answers with a refusal gives 1; one that does not answer at all gives 2,
        // as in ASilentLoaderIsALineError.
        EXPECT_EQ(r.code, 1) << c.fault << ": " << qPrintable(r.err);
        EXPECT_EQ(r.out, QString::fromLatin1(c.out)) << c.fault;
        EXPECT_EQ(r.err, QStringLiteral("dalmet-cli: %1: %2\n").arg(own.device(), QString::fromLatin1(c.reason)));
    }
}

TEST_F(UpdateCommand, ASilentLoaderIsALineError)
{
    startSim({QStringLiteral("loader silent entry")});
    const CliResult r = run(updateArgs(writeHex(kx480::sampleUpdateFile(3))));

    // The entry block is six bytes long, STX, B, S, L, ETX and the check byte, so five tries make
    // the 30 bytes expected below.
    EXPECT_EQ(r.code, 2) << qPrintable(r.err);
    EXPECT_EQ(r.out, QStringLiteral("0%\nTransfer Failed!\n"));
    EXPECT_EQ(r.err,
              QStringLiteral("dalmet-cli: %1: no answer from the bootstrap loader to the entry block after 5 tries\n")
                  .arg(sim.device()));
    // The first copy and four resends.
    EXPECT_THAT(sim.reply(QStringLiteral("loader")).toStdString(), HasSubstr("bytes received 30"));
}

TEST_F(UpdateCommand, CtrlCStopsSendingAndEndsTheLine)
{
    startSim();
    bool sent = false;
    const CliResult r = run(updateArgs(writeHex(kx480::sampleUpdateFile(400))), [&](const QString& out, QProcess& p) {
        // The text is cumulative, so the match stays true on later passes; the flag limits this to
        // one signal.
        if (!sent && out.contains(QLatin1String("10%\n"))) {
            sent = true;
            ::kill(pid_t(p.processId()), SIGINT);
        }
    });

    ASSERT_TRUE(sent) << qPrintable(r.out);
    // Code 1 shows that the program handled the signal and ended by itself; had SIGINT killed it,
    // run() would have given -1.
    EXPECT_EQ(r.code, 1) << qPrintable(r.err);
    EXPECT_TRUE(r.out.endsWith(QLatin1Char('\n'))) << qPrintable(r.out);
    // This rules out both closing lines, "Transfer Complete!!" and "Transfer Failed!".
    EXPECT_FALSE(r.out.contains(QLatin1String("Transfer"))) << qPrintable(r.out);
    EXPECT_FALSE(r.out.contains(QLatin1String("100%"))) << qPrintable(r.out);
    EXPECT_EQ(r.err, QStringLiteral("dalmet-cli: %1: Update cancelled: the indicator stays in its bootstrap loader; "
                                    "run the update again\n")
                         .arg(sim.device()));
    // Nothing more arrives at the loader once the program has ended.
    const QString before = sim.reply(QStringLiteral("loader"));
    ::usleep(300 * 1000);
    // The loader's reply includes its count of bytes received, so a late byte would change the
    // text.
    EXPECT_EQ(sim.reply(QStringLiteral("loader")), before);
    EXPECT_THAT(before.toStdString(), HasSubstr("loader loading"));
}

} // namespace
