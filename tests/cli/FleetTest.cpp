// fleet: the list of indicators it reads, the exit code it ends with, and
// whole runs over simulated indicators (one of them unreachable), with
// Ctrl+C among them.
#include "StationProcesses.h"
#include "cli/Arguments.h"
#include "cli/FleetFile.h"
#include "cli/FleetRun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace dalmet::cli;
using namespace stationtest;

namespace {

// Tests the fleet command at two levels. The list parser, the argument parser and the ranking of
// exit codes are called directly with tables of inputs and expected texts. Whole runs go through a
// fixture that starts three simulators and writes plant.txt, which lists them and then a device
// that doesn't exist. That last entry makes a run that contacts every indicator end with 2, even
// when the other three succeed. Tests that need a settings file upload one first and then edit its
// Com1 baud.
QStringList fleetWords(const char* line) { return QString::fromLatin1(line).split(QLatin1Char(' '), Qt::SkipEmptyParts); }

// A line of the summary table with its columns' padding squeezed.
QStringList squeezedLines(const QString& text)
{
    QStringList l;
    // simplified() also strips the indent at the start of a line, so checks on indented lines use
    // linesOf directly.
    for (const QString& line : linesOf(text))
        l << line.simplified();
    return l;
}

} // namespace

TEST(FleetFile, GoodListsGiveEachIndicator)
{
    // The text mixes what a list may hold: comments on their own line and after an entry, a blank
    // line, leading spaces, a tab between the columns, and a CRLF line end that must not stick to
    // the device.
    const FleetList list = parseFleetList(QStringLiteral("# hall 2, the silos\n"
                                                         "\n"
                                                         "silo-1   /dev/ttyUSB0\n"
                                                         "  silo_2\t/dev/serial/by-id/usb-FTDI-if00   --baud 9600   # the old one\n"
                                                         "truck.7 rfc2217://10.4.0.21:4001 --baud=19200 --parity EVEN --mode demand\n"
                                                         "Bay3 tcp://[fe80::1]:4001\r\n"
                                                         "#last/dev/ttyS0\n"));
    ASSERT_EQ(list.error, QString());
    // The loop below indexes four entries, so another size has to stop the test here.
    ASSERT_EQ(list.indicators.size(), 4);
    struct Want {
        const char* name;
        const char* device;
        QStringList options;
        int line;
    };
    const Want want[] = {
        {"silo-1", "/dev/ttyUSB0", {}, 3},
        {"silo_2", "/dev/serial/by-id/usb-FTDI-if00", {"--baud", "9600"}, 4},
        {"truck.7", "rfc2217://10.4.0.21:4001", {"--baud=19200", "--parity", "EVEN", "--mode", "demand"}, 5},
        {"Bay3", "tcp://[fe80::1]:4001", {}, 6},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(want[i].name);
        EXPECT_EQ(list.indicators[i].name, QLatin1String(want[i].name));
        EXPECT_EQ(list.indicators[i].device, QLatin1String(want[i].device));
        // Options are kept as typed: "--baud=19200" stays one word, "--baud 9600" stays two, and
        // EVEN keeps its capitals.
        EXPECT_EQ(list.indicators[i].lineOptions, want[i].options);
        EXPECT_EQ(list.indicators[i].lineNumber, want[i].line);
    }
}

TEST(FleetFile, ABadLineIsNamedByItsNumber)
{
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"", "no indicators listed (one a line: a name and a device)"},
        {"# nothing yet\n\n", "no indicators listed (one a line: a name and a device)"},
        {"a /dev/ttyS0\nsilo-1\n", "line 2: silo-1 has no device after its name"},
        {"silo-1 --baud 9600\n", "line 1: silo-1 has no device after its name (\"--baud\" is an option)"},
        {"../up /dev/ttyS0\n", "line 1: the name \"../up\" may hold letters, digits, \"-\", \"_\" and \".\" only "
                               "(64 at most, not starting with \"-\" or \".\")"},
        {"-x /dev/ttyS0\n", "line 1: the name \"-x\" may hold letters, digits, \"-\", \"_\" and \".\" only "
                            "(64 at most, not starting with \"-\" or \".\")"},
        {"a /dev/ttyS0\n\n\nb /dev/ttyS1 --baud 300\n",
         "line 4: --baud 300: not a baud rate of the indicator (2400, 4800, 9600, 19200, 38400, 57600, 115200)"},
        {"a /dev/ttyS0 --parity mark\n", "line 1: --parity mark: use none, even or odd"},
        {"a /dev/ttyS0 --mode\n", "line 1: --mode needs a value"},
        {"a /dev/ttyS0 --device /dev/ttyS1\n",
         "line 1: \"--device\" is not a line setting (--baud, --parity or --mode)"},
        {"a /dev/ttyS0 --json\n", "line 1: \"--json\" is not a line setting (--baud, --parity or --mode)"},
        {"a /dev/ttyS0 9600\n", "line 1: \"9600\" is not a line setting (--baud, --parity or --mode)"},
        {"a /dev/ttyS0\nA /dev/ttyS1\n", "line 2: the name A is on line 1 already"},
        {"a /dev/ttyS0\nb /dev/ttyS1\nc /dev/ttyS0\n", "line 3: the device /dev/ttyS0 is on line 1 already (a)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const FleetList list = parseFleetList(QString::fromLatin1(c.text));
        EXPECT_EQ(list.error, QLatin1String(c.error));
        // One bad line empties the whole list, even when good lines came before it, so a fleet
        // never runs on part of its file.
        EXPECT_TRUE(list.indicators.isEmpty());
    }
    // A malformed network address is refused on its line, whatever the
    // address parser's words.
    const FleetList url = parseFleetList(QStringLiteral("a /dev/ttyS0\nb tcp://host\n"));
    EXPECT_TRUE(url.error.startsWith(QLatin1String("line 2: "))) << url.error.toStdString();

    // A file that can't be read has no line to name, so its path leads the message instead.
    const FleetList missing = readFleetFile(QStringLiteral("/nonexistent/plant.txt"));
    EXPECT_EQ(missing.error, QStringLiteral("/nonexistent/plant.txt: The file does not exist."));
}

TEST(FleetExit, TheWorstCodeOfTheRunsWins)
{
    struct Case {
        int a, b, worst;
    };
    // 0 done < 1 refused < 2 line < 3 bad input < 4 held differently < 5 sent, not verified
    const Case cases[] = {
        {0, 0, 0}, {0, 1, 1}, {1, 0, 1}, {2, 1, 2}, {1, 2, 2}, {3, 2, 3},
        {2, 4, 4}, {4, 3, 4}, {5, 4, 5}, {4, 5, 5}, {0, 5, 5}, {5, 2, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(worseExit(c.a, c.b), c.worst) << c.a << " and " << c.b;
}

TEST(FleetArguments, WhatFleetTakesAndRefuses)
{
    const ParsedArguments good = parseArguments(fleetWords("fleet plant.txt download --jobs 8 --dry-run new.dat"));
    ASSERT_EQ(good.error, QString());
    // Options may stand between and after the words of the command. They are taken out, and what
    // remains keeps its order: the list, the command, then its argument.
    EXPECT_EQ(good.options.args, (QStringList{"plant.txt", "download", "new.dat"}));
    EXPECT_EQ(good.options.jobs, 8);
    EXPECT_TRUE(good.options.dryRun);

    struct Case {
        const char* line;
        const char* error;
    };
    // "plant.txt weight now" has three arguments and so passes the general count; it is weight's
    // own usage that refuses it. The --jobs rows sit just outside both ends of the range, at 0 and
    // 65.
    const Case cases[] = {
        {"fleet plant.txt", "fleet takes two or three arguments; usage: dalmet-cli [options] fleet [--jobs N] FILE "
                            "COMMAND [ARG]"},
        {"fleet plant.txt monitor", "fleet runs weight, upload, download, diff or backups, not \"monitor\""},
        {"fleet plant.txt upload", "usage: dalmet-cli [options] fleet FILE upload FOLDER"},
        {"fleet plant.txt weight now", "usage: dalmet-cli [options] fleet FILE weight"},
        {"fleet plant.txt weight --dry-run", "--dry-run, --no-backup and --no-verify go with fleet's download only"},
        {"fleet plant.txt weight --jobs 0", "--jobs 0: give a whole number from 1 to 64"},
        {"fleet plant.txt weight --jobs 65", "--jobs 65: give a whole number from 1 to 64"},
        {"--device /dev/ttyS0 fleet plant.txt weight", "fleet takes each indicator's device from FILE, not from --device"},
        {"fleet plant.txt weight --count 2", "--count and --seconds go with monitor only"},
        {"weight --jobs 2", "--jobs goes with fleet only"},
        {"download a.dat --jobs 2", "--jobs goes with fleet only"},
        // fleet takes them for its download, but a refusal elsewhere still names the commands.
        {"key ZERO --no-backup", "--dry-run, --no-backup and --no-verify go with download and restore only"},
        // fleet names each indicator's backups itself.
        {"fleet plant.txt download a.dat --name x", "--name goes with download and restore only"},
        {"weight --name x", "--name goes with download and restore only"},
        {"download a.dat --name ../x", "--name ../x: use letters, digits, \"-\", \"_\" and \".\" only (64 at "
                                       "most, not starting with \"-\" or \".\")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // fleetWords splits at spaces, so no argument in this table can hold one itself.
        EXPECT_EQ(parseArguments(fleetWords(c.line)).error, QLatin1String(c.error));
    }
}

// Three simulated indicators, two on pseudo-terminals and one on the network
// (a raw TCP indicator), and one that is not there.
class FleetRuns : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp keeps the test body from running, so the tests can rely on all
    // three simulators being up.
    void SetUp() override
    {
        ASSERT_TRUE(sims[0].start());
        ASSERT_TRUE(sims[1].start());
        // Port 0 asks the system for a free port, so the address is known only after the start.
        // The list below is therefore written last.
        ASSERT_TRUE(sims[2].start({QStringLiteral("--listen"), QStringLiteral("0")}));
        QByteArray list = "# the test hall\n";
        for (int i = 0; i < 3; ++i)
            list += QStringLiteral("silo-%1 %2\n").arg(i + 1).arg(sims[i].device()).toUtf8();
        list += "gone /dev/dalmet-no-such-device --baud 9600\n";
        writeFile(plant(), list);
    }
    QString plant() const { return home.file(QStringLiteral("plant.txt")); }
    QString dev(int i) const { return sims[i].device(); }

    // The index is one less than the number in the name: sims[0] is silo-1, and sims[2], the one
    // on the network, is silo-3.
    Simulator sims[3];
    CliHome home;
};

TEST_F(FleetRuns, EachIndicatorGetsItsLineTheSummaryAndTheWorstCode)
{
    const CliRun r = home.run({"fleet", plant(), "weight"});
    // Three runs end with 0 and the missing device with 2, and the worst of them becomes the exit
    // code.
    ASSERT_EQ(r.exitCode, 2) << shown(r);
    const QStringList out = squeezedLines(r.out);
    // Four end lines, an empty line, the heading, four rows and the count make 11.
    ASSERT_EQ(out.size(), 11) << shown(r);
    // The end lines come as each ends: any order.
    QStringList ends = out.mid(0, 4);
    // Sorting puts "gone" ahead of the silos, though it is last in the list.
    ends.sort();
    EXPECT_EQ(ends, (QStringList{"gone: line error: /dev/dalmet-no-such-device: No such file or directory",
                                 "silo-1: done: 27.56 lb gross stable", "silo-2: done: 27.56 lb gross stable",
                                 "silo-3: done: 27.56 lb gross stable"}))
        << shown(r);
    // Unlike the end lines, the table follows the list's order, so it is compared unsorted.
    EXPECT_EQ(out.mid(4), (QStringList{"",
                                      "NAME DEVICE EXIT RESULT",
                                      "silo-1 " + dev(0) + " 0 done",
                                      "silo-2 " + dev(1) + " 0 done",
                                      "silo-3 " + dev(2) + " 0 done",
                                      "gone /dev/dalmet-no-such-device 2 line error",
                                      "3 of 4 indicators done; exit code 2"}))
        << shown(r);
    // The missing device's message is part of the report on standard output, and standard error
    // stays empty.
    EXPECT_EQ(r.err, QString());
}

TEST_F(FleetRuns, JsonHoldsEveryIndicatorInTheListsOrder)
{
    // Two runs at a time can end in another order than they started, yet the array must follow the
    // list.
    const CliRun r = home.run({"fleet", "--json", "--jobs", "2", plant(), "weight"});
    ASSERT_EQ(r.exitCode, 2) << shown(r);
    QJsonParseError error;
    const QJsonObject doc = QJsonDocument::fromJson(r.out.toUtf8(), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << shown(r);
    EXPECT_EQ(doc.value("command").toString(), QStringLiteral("weight"));
    EXPECT_EQ(doc.value("exit").toInt(), 2);
    const QJsonArray a = doc.value("indicators").toArray();
    ASSERT_EQ(a.size(), 4);
    for (int i = 0; i < 3; ++i) {
        const QJsonObject o = a[i].toObject();
        SCOPED_TRACE(i);
        EXPECT_EQ(o.value("name").toString(), QStringLiteral("silo-%1").arg(i + 1));
        EXPECT_EQ(o.value("device").toString(), dev(i));
        EXPECT_EQ(o.value("line").toInt(), i + 2);
        // With the key missing, toInt(-1) gives -1; the plain default of 0 would pass for success.
        EXPECT_EQ(o.value("exit").toInt(-1), 0);
        EXPECT_EQ(o.value("result").toString(), QStringLiteral("done"));
        // The weight is compared as a string: toString() gives an empty one for a JSON number, so
        // this also checks the type.
        EXPECT_EQ(o.value("output").toObject().value("weight").toString(), QStringLiteral("27.56"));
        EXPECT_EQ(o.value("output").toObject().value("unit").toString(), QStringLiteral("lb"));
    }
    const QJsonObject gone = a[3].toObject();
    EXPECT_EQ(gone.value("name").toString(), QStringLiteral("gone"));
    EXPECT_EQ(gone.value("exit").toInt(), 2);
    EXPECT_EQ(gone.value("result").toString(), QStringLiteral("line error"));
    // Only the last message is compared, which leaves room for others before it.
    EXPECT_EQ(gone.value("messages").toArray().last().toString(),
              QStringLiteral("dalmet-cli: /dev/dalmet-no-such-device: No such file or directory"));
}

TEST_F(FleetRuns, UploadsNameTheirIndicatorAndADiffShowsEachOnesChanges)
{
    QDir(home.path()).mkdir(QStringLiteral("sets"));
    const CliRun up = home.run({"fleet", plant(), "upload", home.file("sets")});
    // The missing device makes this 2 although the three uploads succeed, so the files are checked
    // one by one below.
    ASSERT_EQ(up.exitCode, 2) << shown(up);
    for (const char* name : {"silo-1.dat", "silo-2.dat", "silo-3.dat"})
        EXPECT_TRUE(QFileInfo(home.file("sets/") + QLatin1String(name)).isFile()) << name;
    // A run that fails leaves no file under its name.
    EXPECT_FALSE(QFileInfo(home.file("sets/gone.dat")).exists());
    EXPECT_TRUE(squeezedLines(up.out).contains("silo-2: done: Stored " + home.file("sets/silo-2.dat"))) << shown(up);

    // The file's Com1 baud differs from what the indicators hold (2 is 9600, 4 is 38400).
    QByteArray set = readFile(home.file("sets/silo-1.dat"));
    // replace() changes the array in place and returns it, so the file gets the edited text. If
    // the baud line were absent, the file would stay equal to the indicators and the differences
    // expected below would not appear.
    writeFile(home.file("site.dat"), set.replace("\r\nCom1 Baud=2\r\n", "\r\nCom1 Baud=4\r\n"));
    // A single job makes the end lines come in a fixed order, so they can be compared without
    // sorting.
    const CliRun d = home.run({"fleet", "--jobs", "1", plant(), "diff", home.file("site.dat")});
    ASSERT_EQ(d.exitCode, 2) << shown(d);
    const QStringList out = linesOf(d.out);
    ASSERT_GE(out.size(), 8) << shown(d);
    // One at a time: in the list's order.
    EXPECT_EQ(out.mid(0, 7), (QStringList{"silo-1: different: 1 settings differ",
                                         "    Configuration / Com1 / Baud: 38400 -> 9600",
                                         "silo-2: different: 1 settings differ",
                                         "    Configuration / Com1 / Baud: 38400 -> 9600",
                                         "silo-3: different: 1 settings differ",
                                         "    Configuration / Com1 / Baud: 38400 -> 9600",
                                         "gone: line error: /dev/dalmet-no-such-device: No such file or directory"}))
        << shown(d);
    // For diff the count is of equal indicators, not of done ones. The exit code is 2 because the
    // missing device outranks the 1 of a difference.
    EXPECT_EQ(squeezedLines(d.out).last(), QStringLiteral("0 of 4 indicators equal; exit code 2"));
}

TEST_F(FleetRuns, ADownloadKeepsEachIndicatorsBackupUnderItsName)
{
    QDir(home.path()).mkdir(QStringLiteral("sets"));
    // This run only supplies a settings file to edit; its 2 again comes from the missing device.
    ASSERT_EQ(home.run({"fleet", plant(), "upload", home.file("sets")}).exitCode, 2);
    QByteArray set = readFile(home.file("sets/silo-1.dat"));
    writeFile(home.file("site.dat"), set.replace("\r\nCom1 Baud=2\r\n", "\r\nCom1 Baud=4\r\n"));

    const CliRun r = home.run({"fleet", plant(), "download", home.file("site.dat")});
    ASSERT_EQ(r.exitCode, 2) << shown(r);
    const QStringList out = linesOf(r.out);
    for (const char* name : {"silo-1", "silo-2", "silo-3"}) {
        EXPECT_TRUE(out.contains(QLatin1String(name)
                                 + QStringLiteral(": done: Verified: the indicator holds the downloaded settings.")))
            << name << "\n" << shown(r);
        // The name is part of the backup's file name, and the wildcard takes whatever follows it.
        // One match for each name shows that three downloads running together kept their backups
        // apart.
        const QStringList kept = QDir(home.file("Backups"))
                                     .entryList({QStringLiteral("KX480 %1 *.dat").arg(QLatin1String(name))});
        EXPECT_EQ(kept.size(), 1) << name;
    }
    // The direction is the reverse of the diff above: the download shows the change from the old
    // 9600 to the file's 38400.
    EXPECT_TRUE(out.contains("    Configuration / Com1 / Baud: 9600 -> 38400")) << shown(r);
    // Each indicator now holds the file.
    const CliRun d = home.run({"fleet", plant(), "diff", home.file("site.dat")});
    for (const char* line : {"silo-1: equal", "silo-2: equal", "silo-3: equal"})
        EXPECT_TRUE(linesOf(d.out).contains(QLatin1String(line))) << line << "\n" << shown(d);
}

TEST_F(FleetRuns, CtrlCLeavesTheRestNotStartedAndTheRunningOneCancels)
{
    // The first indicator never sends its upload, so its run waits when Ctrl+C comes.
    ASSERT_EQ(sims[0].reply(QStringLiteral("upload-silent on")), QStringLiteral("ok"));
    QDir(home.path()).mkdir(QStringLiteral("sets"));
    QProcess fleet;
    // With one job, the silent first indicator holds up the queue, so the other three can't have
    // started when the signal arrives.
    home.start(fleet, {"fleet", "--jobs", "1", plant(), "upload", home.file("sets")});
    // The signal has to wait for this log line. Sent earlier, it could arrive before the first run
    // began, and silo-1 would then not be the cancelled one.
    ASSERT_TRUE(sims[0].waitForLog(QStringLiteral("pc mode: upload asked for; staying silent (fault)"), 20000))
        << sims[0].log().toStdString();
    ::kill(static_cast<pid_t>(fleet.processId()), SIGINT);
    ASSERT_TRUE(fleet.waitForFinished(kRunLimitMs));
    const QString out = QString::fromUtf8(fleet.readAllStandardOutput());
    const QString err = QString::fromUtf8(fleet.readAllStandardError());
    const std::string shownRun = (out + "\n--\n" + err).toStdString();
    // A process killed by SIGINT would report CrashExit. NormalExit shows that it caught the
    // signal and ended by itself, which it must do to print the summary.
    EXPECT_EQ(fleet.exitStatus(), QProcess::NormalExit);
    // A cancelled run and the ones never started are all exit 1.
    EXPECT_EQ(fleet.exitCode(), 1) << shownRun;
    const QStringList lines = squeezedLines(out);
    // Only silo-1 has an end line, since the others never ran. With the empty line, the heading,
    // four rows and the count that makes 8.
    ASSERT_EQ(lines.size(), 8) << shownRun;
    EXPECT_EQ(lines[0], QStringLiteral("silo-1: cancelled: Action Cancelled")) << shownRun;
    // A run that never started has "-" in place of an exit code, which sets it apart from the
    // cancelled one with its 1.
    EXPECT_EQ(lines.mid(2), (QStringList{"NAME DEVICE EXIT RESULT",
                                         "silo-1 " + dev(0) + " 1 cancelled",
                                         "silo-2 " + dev(1) + " - not started",
                                         "silo-3 " + dev(2) + " - not started",
                                         "gone /dev/dalmet-no-such-device - not started",
                                         "0 of 4 indicators done; exit code 1"}))
        << shownRun;
    // Neither the cancelled upload nor the one that never started may leave a file behind.
    EXPECT_FALSE(QFileInfo(home.file("sets/silo-1.dat")).exists());
    EXPECT_FALSE(QFileInfo(home.file("sets/silo-2.dat")).exists());
}

TEST_F(FleetRuns, BackupsAreListedUnderTheIndicatorTheyWereTakenFrom)
{
    QDir(home.path()).mkdir(QStringLiteral("Backups"));
    // Writes a small backup whose [Backup] section names the port it came from. Both values go
    // into one arg() call, so a "%" in the port text could not be taken for a placeholder.
    const auto backup = [&](const char* name, const QString& port, const char* taken) {
        writeFile(home.file(QStringLiteral("Backups/") + QLatin1String(name)),
                  QStringLiteral("[Configuration]\r\nCom1 Baud=2\r\n\r\n[Backup]\r\nPort=%1\r\nTaken=%2\r\n")
                      .arg(port, QLatin1String(taken))
                      .toLatin1());
    };
    // These file names carry no indicator name, so only the port inside can assign them. The older
    // silo-1 backup is written first, so the order expected below is not simply the order of
    // writing.
    backup("KX480 2026-03-14 09-26-53.dat", dev(0), "2026-03-14T09:26:53Z");
    backup("KX480 2026-03-15 10-00-00.dat", dev(2), "2026-03-15T10:00:00Z");
    backup("KX480 2026-03-16 11-00-00.dat", dev(0), "2026-03-16T11:00:00Z");
    backup("KX480 2026-03-17 12-00-00.dat", QStringLiteral("/dev/ttyS7"), "2026-03-17T12:00:00Z");

    const CliRun r = home.run({"fleet", plant(), "backups"});
    // Unlike the other commands here, this one ends with 0 despite the missing device: having no
    // backups counts as no error.
    ASSERT_EQ(r.exitCode, 0) << shown(r);
    const QStringList out = linesOf(r.out);
    // Two lines for silo-1 and one for each of the other three make 5, which leaves no line for
    // the /dev/ttyS7 backup.
    ASSERT_EQ(out.size(), 5) << shown(r);
    // Newest first within each indicator; another port's backup under none.
    EXPECT_TRUE(out[0].startsWith("silo-1\tKX480 2026-03-16 11-00-00.dat\t")) << shown(r);
    // The tab after the name makes sure that the whole file name was compared and that another
    // column follows.
    EXPECT_TRUE(out[1].startsWith("silo-1\tKX480 2026-03-14 09-26-53.dat\t")) << shown(r);
    EXPECT_EQ(out[2], QStringLiteral("silo-2: no backups"));
    EXPECT_TRUE(out[3].startsWith("silo-3\tKX480 2026-03-15 10-00-00.dat\t")) << shown(r);
    EXPECT_EQ(out[4], QStringLiteral("gone: no backups"));

    const CliRun j = home.run({"fleet", "--json", plant(), "backups"});
    ASSERT_EQ(j.exitCode, 0) << shown(j);
    const QJsonArray a = QJsonDocument::fromJson(j.out.toUtf8()).object().value("indicators").toArray();
    // An indicator without backups still has its entry, so the positions in the array match the
    // list: 0 is silo-1 and 2 is silo-3.
    ASSERT_EQ(a.size(), 4) << shown(j);
    EXPECT_EQ(a[0].toObject().value("backups").toArray().size(), 2);
    EXPECT_EQ(a[2].toObject().value("backups").toArray()[0].toObject().value("file").toString(),
              QStringLiteral("KX480 2026-03-15 10-00-00.dat"));
    EXPECT_EQ(a[1].toObject().value("backups").toArray().size(), 0);
}
