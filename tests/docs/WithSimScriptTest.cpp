// scripts/with-sim.sh: a command run against a simulated KX480 of its own,
// through a temporary program folder; and the demo's example line, which
// must work as printed.
#include "ProcessRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <csignal>

namespace {

const QString kRoot = QStringLiteral(DALMET_SOURCE_DIR);
const QString kScript = QStringLiteral(DALMET_SOURCE_DIR "/scripts/with-sim.sh");
const QString kBuild = QStringLiteral(DALMET_BINARY_DIR);

// Starts from the caller's environment, so PATH and the like still work, and drops any
// KX480SIM_ARGS set in the developer's shell, which would change the simulator under test. The
// extras go in last, so a test can replace even DALMET_BUILD.
QProcessEnvironment environment(const QMap<QString, QString>& extra = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DALMET_BUILD"), kBuild);
    env.remove(QStringLiteral("KX480SIM_ARGS"));
    for (auto it = extra.begin(); it != extra.end(); ++it)
        env.insert(it.key(), it.value());
    return env;
}

ProcessRun withSim(const QStringList& command, const QMap<QString, QString>& extra = {})
{
    return runProcess(kScript, command, kRoot, environment(extra));
}

// The command's view: the folder, Port.Ini, the device and the simulator.
const QString kShowSetup = QStringLiteral(
    "echo \"home=$DALMET_HOME\"; echo \"device=$KX480SIM_DEVICE\"; echo \"pid=$KX480SIM_PID\"; "
    "tr -d '\\r' < \"$DALMET_HOME/Port.Ini\"; exit 7");

// The value of the first "key=value" line, or an empty string when there is none. The key goes
// into the pattern unescaped, so it must hold no regular expression characters. It has to start
// the line and be followed by the equals sign.
QString valueOf(const QString& out, const QString& key)
{
    const QRegularExpression re(QStringLiteral("^%1=(.*)$").arg(key), QRegularExpression::MultilineOption);
    return re.match(out).captured(1);
}

TEST(WithSim, RunsTheCommandOnAProgramFolderOfItsOwnAndCleansUp)
{
    // The shell command ends with 7, a code unlike both success and the script's own 125, so
    // seeing it again proves that the script passes the status on.
    const ProcessRun r = withSim({QStringLiteral("sh"), QStringLiteral("-c"), kShowSetup});
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 7) << "the command's exit status is the script's; " << r.err.toStdString();
    const QString home = valueOf(r.out, QStringLiteral("home"));
    const QString device = valueOf(r.out, QStringLiteral("device"));
    // An empty path would make the check for the removed folder at the end pass without proving
    // anything.
    ASSERT_FALSE(home.isEmpty());
    EXPECT_TRUE(device.startsWith(QStringLiteral("/dev/pts/"))) << device.toStdString();
    // COM1 is the simulator at 115200 baud, no parity, CONTINUOUS.
    EXPECT_EQ(valueOf(r.out, QStringLiteral("COM1")), device);
    EXPECT_EQ(valueOf(r.out, QStringLiteral("Port")), QStringLiteral("1"));
    EXPECT_EQ(valueOf(r.out, QStringLiteral("Baud")), QStringLiteral("6"));
    EXPECT_EQ(valueOf(r.out, QStringLiteral("Parity")), QStringLiteral("1"));
    EXPECT_EQ(valueOf(r.out, QStringLiteral("Mode")), QStringLiteral("0"));
    // Afterwards: the simulator stopped, the folder gone.
    const int pid = valueOf(r.out, QStringLiteral("pid")).toInt();
    // A missing or unreadable pid turns into 0, and kill with 0 addresses the test's own process
    // group, which exists, so the next check would blame the simulator.
    ASSERT_GT(pid, 0);
    // Signal 0 is not delivered; the call only reports whether the process can be signalled, and
    // fails once it is gone.
    EXPECT_NE(::kill(pid, 0), 0) << "the simulator still runs";
    EXPECT_FALSE(QFileInfo::exists(home)) << home.toStdString();
}

TEST(WithSim, TakesTheSimulatorsRateAndModeIntoPortIni)
{
    // Port.Ini holds the baud rate as an index: 9600 is stored as 2 here, where 115200 was 6 in
    // the test above. With --demand, Mode becomes 1 instead of 0.
    const ProcessRun r = withSim({QStringLiteral("sh"), QStringLiteral("-c"), kShowSetup},
                                 {{QStringLiteral("KX480SIM_ARGS"), QStringLiteral("--demand --pace --baud 9600")}});
    EXPECT_EQ(r.exitCode, 7) << r.err.toStdString();
    EXPECT_EQ(valueOf(r.out, QStringLiteral("Baud")), QStringLiteral("2"));
    EXPECT_EQ(valueOf(r.out, QStringLiteral("Mode")), QStringLiteral("1"));
}

TEST(WithSim, SaysWhatFailedBeforeTheCommand)
{
    // One way to fail: the command and extra environment given to the script, then the exit code
    // and a part of the error text expected. 125 stands for failures before the command runs, 127
    // for a command that cannot be found.
    struct Case {
        const char* what;
        QStringList command;
        QMap<QString, QString> env;
        int exitCode;
        const char* message;
    };
    // A build folder with nothing in it, so the script finds no simulator there. It must outlive
    // the loop that uses its path.
    QTemporaryDir empty;
    const Case cases[] = {
        {"no command", {}, {}, 125, "usage:"},
        {"no simulator built", {QStringLiteral("true")}, {{QStringLiteral("DALMET_BUILD"), empty.path()}}, 125,
         "kx480sim is missing"},
        {"a simulator option it refuses", {QStringLiteral("true")},
         {{QStringLiteral("KX480SIM_ARGS"), QStringLiteral("--records 7")}}, 125, "the simulator did not start"},
        {"a command that does not exist", {QStringLiteral("/nonexistent/program")}, {}, 127, ""},
    };
    for (const Case& c : cases) {
        const ProcessRun r = withSim(c.command, c.env);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.what << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String(c.message))) << c.what << ": " << r.err.toStdString();
    }
}

TEST(WithSim, RunsTheTerminalTool)
{
    const ProcessRun help = withSim({kBuild + QStringLiteral("/dalmet-cli"), QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0) << help.err.toStdString();
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("Usage: dalmet-cli"))) << help.out.toStdString();

    // The simulator shows 12.5 kg as pounds, gross, steady.
    const ProcessRun weight = withSim({kBuild + QStringLiteral("/dalmet-cli"), QStringLiteral("weight")});
    EXPECT_EQ(weight.exitCode, 0) << weight.err.toStdString();
    // 12.5 kg times 2.20462 is 27.5578, shown with two decimals as 27.56. The whole output is
    // compared, so an additional line would fail too.
    EXPECT_EQ(weight.out.toStdString(), "27.56 lb gross stable\n");
}

// ./run.sh --demo prints an example command line; run as printed (from the
// source folder, where run.sh is), it must work. Dalmet itself is replaced
// by a program that ends at once, so the demo runs without a screen.
TEST(DemoScript, PrintsATerminalToolLineThatWorks)
{
    QTemporaryDir build;
    QTemporaryDir home;
    const QDir b(build.path());
    ASSERT_TRUE(QFile::link(kBuild + QStringLiteral("/kx480sim"), b.filePath(QStringLiteral("kx480sim"))));
    ASSERT_TRUE(QFile::link(kBuild + QStringLiteral("/dalmet-cli"), b.filePath(QStringLiteral("dalmet-cli"))));
    {
        // The block closes the file, which writes it out before the demo script has to run it.
        QFile stub(b.filePath(QStringLiteral("dalmet")));
        ASSERT_TRUE(stub.open(QIODevice::WriteOnly));
        stub.write("#!/bin/sh\nexit 0\n");
    }
    // A newly written file is not executable, and the demo could not start it without this.
    QFile::setPermissions(b.filePath(QStringLiteral("dalmet")), QFileDevice::ReadOwner | QFileDevice::ExeOwner);

    // Both runs below share this environment, so the example line meets the same build and program
    // folder as the demo that printed it.
    QProcessEnvironment env = environment({{QStringLiteral("DALMET_BUILD"), build.path()},
                                           {QStringLiteral("DALMET_HOME"), home.path()}});
    const ProcessRun demo = runProcess(kRoot + QStringLiteral("/scripts/demo.sh"), {}, kRoot, env);
    ASSERT_EQ(demo.exitCode, 0) << demo.err.toStdString();
    const QRegularExpression example(QStringLiteral("^demo: try the terminal tool: (.+)$"),
                                     QRegularExpression::MultilineOption);
    // Everything after the label is the command; an empty result means the demo printed no such
    // line.
    const QString line = example.match(demo.out).captured(1);
    ASSERT_FALSE(line.isEmpty()) << demo.out.toStdString();

    // The line is shell text, and runProcess passes arguments on without a shell, so bash has to
    // interpret it, from the source folder as a user would.
    const ProcessRun tried = runProcess(QStringLiteral("bash"), {QStringLiteral("-c"), line}, kRoot, env);
    EXPECT_EQ(tried.exitCode, 0) << line.toStdString() << ": " << tried.err.toStdString();
    // Five lines that each end in a newline split into six parts, the last one empty; skipping
    // empty parts makes the count that of the readings.
    const QStringList frames = tried.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(frames.size(), 5) << tried.out.toStdString();
    // Only the end is compared, since each line has something before the weight.
    for (const QString& f : frames)
        EXPECT_TRUE(f.endsWith(QStringLiteral(" 27.56 lb gross stable"))) << f.toStdString();
}

} // namespace
