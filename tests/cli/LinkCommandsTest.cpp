// dalmet-cli's front-panel commands against the simulated KX480 over a
// pseudo-terminal: weight, monitor, key and tare, and how each fails.
#include "StationProcesses.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

using namespace stationtest;

// 12.5 kg on the scale, shown in kg: "  12.50" on the display.
const QStringList kScale{QStringLiteral("--unit"), QStringLiteral("kg"), QStringLiteral("--weight"),
                         QStringLiteral("12.5")};

// Each test gets a fresh simulator and home folder. The simulator is not started here, because
// some tests need other options and some need no simulator at all.
class LinkCommands : public ::testing::Test {
protected:
    // A failed start leaves only this helper; the test body goes on and fails at its own checks.
    void startSimulator(const QStringList& options = kScale) { ASSERT_TRUE(sim.start(options)); }
    // The device name is asked for at the time of the call, so the simulator has to be running
    // first. Tests about Port.Ini or a bad device call home.run themselves, because this would put
    // the simulator's --device in front.
    CliRun cli(const QStringList& args) { return home.run(QStringList{QStringLiteral("--device"), sim.device()} + args); }

    Simulator sim;
    CliHome home;
};

TEST_F(LinkCommands, WeightPrintsOneReading)
{
    startSimulator();
    const CliRun r = cli({QStringLiteral("weight")});
    EXPECT_EQ(r.exitCode, 0) << shown(r);
    EXPECT_EQ(r.out, "12.50 kg gross stable\n") << shown(r);
    EXPECT_EQ(r.err, "");
}

TEST_F(LinkCommands, WeightReadsStatusAndUnitFromTheFrame)
{
    struct Case {
        const char* name;
        QStringList options;
        const char* out;
    };
    const Case cases[] = {
        {"held display", {"--unit", "kg", "--weight", "12.5", "--hold"}, "12.50 kg gross hold\n"},
        {"pounds", {"--unit", "lb", "--weight", "10"}, "22.05 lb gross stable\n"},
        {"grams, demand mode", {"--unit", "g", "--weight", "1.25", "--demand"}, "1250 g gross stable\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A simulator for each case, not the fixture's, since the options differ; it goes away at
        // the end of the loop body. --weight is in kilograms whatever --unit says: 10 shows as
        // 22.05 lb and 1.25 as 1250 g.
        Simulator s;
        ASSERT_TRUE(s.start(c.options));
        QStringList args{"--device", s.device(), "weight"};
        // With a device and no Port.Ini the line opens in continuous mode, so demand mode has to
        // be asked for on the command line too.
        if (c.options.contains("--demand"))
            args << "--mode" << "demand";
        const CliRun r = home.run(args);
        EXPECT_EQ(r.exitCode, 0) << shown(r);
        EXPECT_EQ(r.out, c.out) << shown(r);
    }
}

TEST_F(LinkCommands, WeightAsJson)
{
    startSimulator({"--unit", "kg", "--weight", "12.5", "--motion"});
    const CliRun r = cli({QStringLiteral("weight"), QStringLiteral("--json")});
    ASSERT_EQ(r.exitCode, 0) << shown(r);
    QJsonParseError e;
    // fromJson reports an error when anything but white space follows the document, so this also
    // proves that nothing else was printed on standard output.
    const QJsonDocument doc = QJsonDocument::fromJson(r.out.toUtf8(), &e);
    ASSERT_EQ(e.error, QJsonParseError::NoError) << shown(r);
    const QJsonObject o = doc.object();
    EXPECT_EQ(o.value("unit").toString(), "kg");
    EXPECT_EQ(o.value("mode").toString(), "gross");
    EXPECT_EQ(o.value("status").toString(), "motion");
    // Motion moves the weight by up to 20 g either way.
    EXPECT_NEAR(o.value("value").toDouble(), 12.5, 0.03);
    // The weight is moving, so the two fields are checked against each other and not against a
    // constant: a value of 12.49 needs the text "12.49".
    EXPECT_EQ(o.value("weight").toString(), QString::number(o.value("value").toDouble(), 'f', 2));
    // The whole frame with its spaces kept: seven characters of weight, the status, the unit, a
    // space, the mode and four spaces make 17.
    EXPECT_EQ(o.value("frame").toString().size(), 17);
    EXPECT_TRUE(QRegularExpression(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}(Z|[+-]\d\d:\d\d)$)")
                    .match(o.value("time").toString())
                    .hasMatch())
        << o.value("time").toString().toStdString();
}

TEST_F(LinkCommands, MonitorCountsFramesAsJsonLines)
{
    startSimulator();
    // --count makes the monitor end by itself, which home.run needs, as it returns only after the
    // command has finished.
    const CliRun r = cli({QStringLiteral("monitor"), QStringLiteral("--count"), QStringLiteral("3"),
                       QStringLiteral("--json")});
    ASSERT_EQ(r.exitCode, 0) << shown(r);
    const QStringList lines = linesOf(r.out);
    ASSERT_EQ(lines.size(), 3) << shown(r);
    // Starts empty, which sorts before any time, so the first line passes if it has one. The times
    // can be compared as text because their fields have a fixed width and run from year to
    // millisecond.
    QString lastTime;
    for (const QString& line : lines) {
        const QJsonObject o = QJsonDocument::fromJson(line.toUtf8()).object();
        EXPECT_EQ(o.value("weight").toString(), "12.50") << line.toStdString();
        EXPECT_EQ(o.value("value").toDouble(), 12.5);
        EXPECT_EQ(o.value("unit").toString(), "kg");
        EXPECT_EQ(o.value("mode").toString(), "gross");
        EXPECT_EQ(o.value("status").toString(), "stable");
        EXPECT_GT(o.value("time").toString(), lastTime) << "one line per frame, in order";
        lastTime = o.value("time").toString();
    }
}

TEST_F(LinkCommands, MonitorTextLinesForSomeSeconds)
{
    startSimulator();
    const CliRun r = cli({QStringLiteral("monitor"), QStringLiteral("--seconds"), QStringLiteral("1")});
    ASSERT_EQ(r.exitCode, 0) << shown(r);
    const QStringList lines = linesOf(r.out);
    // Ten frames a second; the first one takes a moment to come, and a busy
    // machine may drop some.
    EXPECT_GE(lines.size(), 2) << shown(r);
    // One second holds about ten frames; the two extra allow for the edges of the interval.
    EXPECT_LE(lines.size(), 12) << shown(r);
    for (const QString& line : lines)
        EXPECT_TRUE(QRegularExpression(R"(^\d{4}-\d\d-\d\dT[0-9:.]+(Z|[+-]\d\d:\d\d) 12\.50 kg gross stable$)")
                        .match(line)
                        .hasMatch())
            << line.toStdString();
}

TEST_F(LinkCommands, CtrlCEndsAMonitorCleanly)
{
    startSimulator();
    QProcess p;
    // Started without waiting for its end, since the signal has to reach a monitor that is still
    // running.
    home.start(p, {"--device", sim.device(), "monitor"});
    QString out;
    // A reading on standard output shows that the line is open and frames are being printed. A
    // signal sent before that would test the start of the program instead.
    ASSERT_TRUE(waitForOutput(p, out, "12.50 kg gross stable")) << out.toStdString();
    ::kill(pid_t(p.processId()), SIGINT);
    ASSERT_TRUE(p.waitForFinished(10000));
    // A process that dies of SIGINT is reported as CrashExit, so NormalExit proves that the
    // program handled the signal and ended itself. The exit code means something only in that
    // case.
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

TEST_F(LinkCommands, ALostDeviceEndsAMonitor)
{
    startSimulator();
    QProcess p;
    home.start(p, {"--device", sim.device(), "monitor"});
    QString out;
    ASSERT_TRUE(waitForOutput(p, out, "12.50 kg gross stable")) << out.toStdString();
    // This monitor has neither --count nor --seconds, so the loss of the line is the one thing
    // that can end it here.
    sim.stop();
    ASSERT_TRUE(p.waitForFinished(10000));
    // Exit code 2 stands for trouble with the line, as in the tests for a missing, forbidden or
    // silent device; bad input gives 3.
    EXPECT_EQ(p.exitCode(), 2);
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    EXPECT_TRUE(err.startsWith(QStringLiteral("dalmet-cli: %1: the device was lost").arg(sim.device())))
        << err.toStdString();
}

TEST_F(LinkCommands, ZeroKeyReachesTheIndicator)
{
    startSimulator();
    const CliRun r = cli({QStringLiteral("key"), QStringLiteral("zero")});
    EXPECT_EQ(r.exitCode, 0) << shown(r);
    EXPECT_EQ(r.out, "Command Sent!\n");
    // A second run reads the result, so the zero must be held by the simulator and not by the
    // program that sent it: 12.50 before, 0.00 now.
    const CliRun after = cli({QStringLiteral("weight")});
    EXPECT_EQ(after.out, "0.00 kg gross stable\n") << shown(after);
}

TEST_F(LinkCommands, KeysSendTheirCommandBytes)
{
    startSimulator();
    // Every key is a run of its own, and the simulator collects the bytes across the runs. The
    // order of this list is therefore the order in the log: U, G, A, P, M and the bell for ENTER.
    for (const char* key : {"UNITS", "NET", "TARE", "PRINT", "MENU", "ENTER"}) {
        const CliRun r = cli({QStringLiteral("key"), QLatin1String(key)});
        EXPECT_EQ(r.exitCode, 0) << key << shown(r);
        EXPECT_EQ(r.out, "Command Sent!\n") << key;
    }
    // The log grows on its own time, so the test asks for a status and waits until the line with
    // the keys has arrived before it looks at the whole of it.
    sim.command("status");
    ASSERT_TRUE(sim.waitForLog("keys \""));
    // The simulator lists the command bytes it acted on.
    EXPECT_TRUE(sim.log().contains("keys \"UGAPM<BEL>\"")) << sim.log().toStdString();
}

TEST_F(LinkCommands, PrintIsRefusedWhereNoPrintIsMarked)
{
    startSimulator();
    // The file is empty: its presence alone forbids printing. It has to be there before the
    // command runs.
    writeFile(home.file("NoPrint.cmd"), "");
    const CliRun r = cli({QStringLiteral("key"), QStringLiteral("PRINT")});
    EXPECT_EQ(r.exitCode, 1) << shown(r);
    // No "Command Sent!" may appear for a refused key. The exit code is 1, apart from the 2 for
    // the line and the 3 for bad input.
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(r.err.startsWith("dalmet-cli: PRINT: ")) << shown(r);
    EXPECT_TRUE(r.err.contains("NoPrint.cmd")) << shown(r);
}

TEST_F(LinkCommands, TareIsTypedOnTheKeypadAndSent)
{
    startSimulator();
    const CliRun r = cli({QStringLiteral("tare"), QStringLiteral("2.5")});
    EXPECT_EQ(r.exitCode, 0) << shown(r);
    EXPECT_EQ(r.out, "Command Sent!\n");
    // The indicator now subtracts the tare, 12.50 - 2.50 = 10.00, and its mode goes from gross to
    // net. Both show in the one line.
    const CliRun after = cli({QStringLiteral("weight")});
    EXPECT_EQ(after.out, "10.00 kg net stable\n") << shown(after);
}

TEST_F(LinkCommands, TareTheKeypadRefusesIsBadInput)
{
    startSimulator();
    struct Case {
        const char* tare;
        bool lineOpened; // refused by the keypad's rules, after the display was read
    };
    // The display shows two decimals.
    for (const Case c : {Case{"2.505", true}, Case{"12345678", true}, Case{"12345.5", true}, Case{"2,5", false},
                         Case{"-3", false}, Case{"", false}}) {
        SCOPED_TRACE(c.tare);
        const CliRun r = cli({QStringLiteral("tare"), QLatin1String(c.tare)});
        EXPECT_EQ(r.exitCode, 3) << shown(r);
        EXPECT_EQ(r.out, "");
        // The message repeats the tare as typed, so the empty one gives "tare : " with nothing
        // between the space and the colon.
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("dalmet-cli: tare %1: ").arg(c.tare))) << shown(r);
    }
    // One reading after the loop covers all six cases, because the simulator keeps its state
    // between runs: a tare that got through would show as net or as another weight.
    const CliRun after = cli({QStringLiteral("weight")});
    EXPECT_EQ(after.out, "12.50 kg gross stable\n") << "no tare reached the indicator; " << shown(after);
}

TEST_F(LinkCommands, UnknownKeyIsBadInput)
{
    // The device does not exist either, yet the answer is 3 and not 2: the key's name is checked
    // before the line is opened.
    const CliRun r = home.run({"--device", "/nonexistent", "key", "HOLD"});
    EXPECT_EQ(r.exitCode, 3) << shown(r);
    EXPECT_EQ(r.err, "dalmet-cli: key HOLD: use ZERO, TARE, NET, UNITS, PRINT, MENU or ENTER\n");
}

TEST_F(LinkCommands, NoDeviceIsALineError)
{
    const CliRun r = home.run({"--device", "/nonexistent/ttyUSB9", "weight"});
    EXPECT_EQ(r.exitCode, 2) << shown(r);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(r.err.startsWith("dalmet-cli: /nonexistent/ttyUSB9: ")) << shown(r);
    // Exactly one line: the failed open is reported once, with no second message about the missing
    // reading.
    EXPECT_EQ(linesOf(r.err).size(), 1) << shown(r);
}

TEST_F(LinkCommands, NoPortSelectedIsALineError)
{
    // No --device and no Port.Ini: port 0, as the port dialog starts.
    const CliRun r = home.run({"weight"});
    EXPECT_EQ(r.exitCode, 2) << shown(r);
    EXPECT_TRUE(r.err.startsWith("dalmet-cli: No Communications Port Selected")) << shown(r);
}

TEST_F(LinkCommands, PortIniSelectsTheDevice)
{
    startSimulator();
    // Port=3 leads to the COM3 entry, which names the simulator's device. The command below gets
    // no --device, so the reading can only come through this file.
    writeFile(home.file("Port.Ini"),
              QStringLiteral("[Scale Port]\r\nPort=3\r\nBaud=6\r\n[Devices]\r\nCOM3=%1\r\n").arg(sim.device()).toUtf8());
    const CliRun r = home.run({"weight"});
    EXPECT_EQ(r.exitCode, 0) << shown(r);
    EXPECT_EQ(r.out, "12.50 kg gross stable\n");
}

TEST_F(LinkCommands, DeviceWithoutPermissionIsALineError)
{
    startSimulator();
    // The pseudo-terminal closed to everyone; root would still open it, so
    // the run drops to an ordinary user then.
    ASSERT_TRUE(QFile::setPermissions(sim.device(), QFileDevice::Permissions()));
    // The simulator already holds its end open and is not touched by the change, since permissions
    // are checked when a file is opened. Only the command's own open fails.
    const CliRun r = home.run({"--device", sim.device(), "weight"}, true);
    EXPECT_EQ(r.exitCode, 2) << shown(r);
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("dalmet-cli: %1: ").arg(sim.device()))) << shown(r);
    // dialout is the group that owns serial ports on Debian and its relatives, so the message has
    // to point the user to it.
    EXPECT_TRUE(r.err.contains("dialout")) << shown(r);
}

TEST_F(LinkCommands, SilenceIsALineError)
{
    // The device exists and opens, but sends no frames, so the failure has to come from the wait
    // for a display frame.
    startSimulator({"--silent"});
    // A key is sent only after a frame has been seen, so "key" runs into the same limit as
    // "weight" and must not print "Command Sent!".
    for (const char* command : {"weight", "key"}) {
        SCOPED_TRACE(command);
        QStringList args{"--device", sim.device(), command};
        if (QLatin1String(command) == QLatin1String("key"))
            args << "ZERO";
        QElapsedTimer t;
        t.start();
        const CliRun r = home.run(args);
        EXPECT_EQ(r.exitCode, 2) << shown(r);
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("dalmet-cli: no display frame from %1 in 5 s").arg(sim.device())))
            << shown(r);
        // Only a lower bound, a little under the 5 s of the message: a busy machine may take
        // longer, but a quick failure would mean that the program never waited.
        EXPECT_GE(t.elapsed(), 4500);
    }
}

} // namespace
