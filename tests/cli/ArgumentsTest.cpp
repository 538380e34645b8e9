// The command line of dalmet-cli: what each good line selects, and what a
// bad one is told.
#include "cli/Arguments.h"

#include <QProcess>
#include <gtest/gtest.h>

using namespace dalmet::cli;

namespace {
// Splits at spaces and drops empty parts, so a line written this way cannot carry an argument that
// is empty or holds a space. A test that needs such an argument has to build its list by hand.
QStringList words(const char* line) { return QString::fromLatin1(line).split(QLatin1Char(' '), Qt::SkipEmptyParts); }
} // namespace

// Each line must come back as its command word plus the arguments that belong to it, with no error
// and with the options it does not mention left unset.
TEST(CliArguments, CommandsTakeTheirArguments)
{
    struct Case {
        const char* line;
        const char* command;
        QStringList args;
    };
    // Two cases guard the border between options and arguments. In "restore --dry-run
    // 2026-01-05.dat" the flag is taken out and only the file name stays in args. In "tare -5" the
    // leading dash does not make an option: "-5" reaches args as the weight.
    const Case cases[] = {
        {"weight", "weight", {}},
        {"monitor", "monitor", {}},
        {"key ZERO", "key", {"ZERO"}},
        {"tare 12.5", "tare", {"12.5"}},
        {"upload site1.dat", "upload", {"site1.dat"}},
        {"download site1.dat", "download", {"site1.dat"}},
        {"update fw.hex", "update", {"fw.hex"}},
        {"diff a.dat b.dat", "diff", {"a.dat", "b.dat"}},
        {"restore", "restore", {}},
        {"restore --dry-run 2026-01-05.dat", "restore", {"2026-01-05.dat"}},
        {"backups", "backups", {}},
        {"tare -5", "tare", {"-5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const ParsedArguments p = parseArguments(words(c.line));
        EXPECT_EQ(p.error, QString());
        EXPECT_EQ(p.options.command, QLatin1String(c.command));
        EXPECT_EQ(p.options.args, c.args);
        EXPECT_FALSE(p.options.json);
        EXPECT_TRUE(p.options.line.device.isEmpty());
    }
}

// The place of an option and the way its value is attached must make no difference to the result.
TEST(CliArguments, LineOptionsGoBeforeOrAfterTheCommand)
{
    // One request in three spellings: options first, options last, and values joined with "=". The
    // third also writes ODD and Demand, so it pins that parity and mode values are matched without
    // regard to letter case.
    for (const char* line : {"--device /dev/ttyUSB0 --baud 9600 --parity odd --mode demand weight",
                             "weight --device /dev/ttyUSB0 --baud 9600 --parity odd --mode demand",
                             "weight --device=/dev/ttyUSB0 --baud=9600 --parity=ODD --mode=Demand"}) {
        SCOPED_TRACE(line);
        const ParsedArguments p = parseArguments(words(line));
        ASSERT_EQ(p.error, QString());
        EXPECT_EQ(p.options.command, QStringLiteral("weight"));
        EXPECT_EQ(p.options.line.device, QStringLiteral("/dev/ttyUSB0"));
        EXPECT_EQ(p.options.line.baud, 9600);
        EXPECT_EQ(p.options.line.parity, CliParity::Odd);
        EXPECT_EQ(p.options.line.mode, CliMode::Demand);
    }
    // Here the options stand on both sides of the command, and the flag --json right before it:
    // "monitor" must not be swallowed as a value of --json. The exact comparison of seconds is
    // sound because 1.5 has an exact binary form.
    const ParsedArguments p = parseArguments(words("--parity none --mode continuous --json monitor --count 3 --seconds 1.5"));
    ASSERT_EQ(p.error, QString());
    EXPECT_EQ(p.options.line.parity, CliParity::None);
    EXPECT_EQ(p.options.line.mode, CliMode::Continuous);
    EXPECT_TRUE(p.options.json);
    EXPECT_EQ(p.options.count, 3);
    EXPECT_EQ(p.options.seconds, 1.5);
}

TEST(CliArguments, EveryBaudRateOfTheIndicatorAndNoOther)
{
    // The lists are built directly instead of through words(), so each value reaches the parser
    // exactly as written here.
    for (int baud : {2400, 4800, 9600, 19200, 38400, 57600, 115200}) {
        const ParsedArguments p = parseArguments({QStringLiteral("--baud"), QString::number(baud), QStringLiteral("weight")});
        EXPECT_EQ(p.error, QString()) << baud;
        EXPECT_EQ(p.options.line.baud, baud);
    }
    // 1200 and 9601 are well-formed numbers, so they show that the value is looked up in the list
    // of rates and not merely parsed or held to a range. The message must repeat the value as it
    // was typed.
    for (const char* bad : {"1200", "9601", "fast", ""}) {
        const ParsedArguments p = parseArguments({QStringLiteral("--baud"), QLatin1String(bad), QStringLiteral("weight")});
        EXPECT_EQ(p.error, QStringLiteral("--baud %1: not a baud rate of the indicator (2400, 4800, 9600, 19200, 38400, "
                                          "57600, 115200)")
                               .arg(QLatin1String(bad)))
            << bad;
    }
}

// In diff a bare --device is a side: the indicator on the line the other options choose.
TEST(CliArguments, DiffSidesAreFilesOrTheDevice)
{
    // deviceA and deviceB say which of the two sides is the indicator; device is the port expected
    // in the line options, left empty when the command line names none.
    struct Case {
        const char* line;
        bool deviceA, deviceB;
        const char* device;
    };
    const Case cases[] = {
        {"diff a.dat b.dat", false, false, ""},
        {"diff a.dat --device", false, true, ""},
        {"diff --device a.dat", true, false, ""},
        {"--device /dev/ttyUSB1 diff a.dat --device", false, true, "/dev/ttyUSB1"},
        {"diff a.dat --device=/dev/ttyUSB1", false, true, "/dev/ttyUSB1"},
        {"diff --device --device", true, true, ""},
        {"diff a.dat --device /dev/ttyUSB1", false, true, "/dev/ttyUSB1"},
        {"diff --device /dev/ttyUSB1 b.dat", true, false, "/dev/ttyUSB1"},
        {"diff --device b.dat", true, false, ""},
        // A Windows port name and a device server's address are devices on every system.
        {"diff --device COM3 a.dat", true, false, "COM3"},
        {"diff --device \\\\.\\COM3 a.dat", true, false, "\\\\.\\COM3"},
        {"diff --device rfc2217://10.0.0.5:4001 a.dat", true, false, "rfc2217://10.0.0.5:4001"},
        {"diff a.dat --device --device /dev/ttyUSB1", false, true, "/dev/ttyUSB1"},
        {"diff a.dat --device --baud 9600", false, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const ParsedArguments p = parseArguments(words(c.line));
        ASSERT_EQ(p.error, QString());
        // A device side takes a place in args as well, so the positions in args and in
        // diffSideIsDevice stay in step.
        EXPECT_EQ(p.options.args.size(), 2);
        EXPECT_EQ(p.options.diffSideIsDevice[0], c.deviceA);
        EXPECT_EQ(p.options.diffSideIsDevice[1], c.deviceB);
        EXPECT_EQ(p.options.line.device, QLatin1String(c.device));
    }
}

// The messages are compared whole, so a changed wording, usage line or list of allowed values in
// the parser has to be changed here too.
TEST(CliArguments, BadLinesSayWhatIsWrong)
{
    struct Case {
        const char* line;
        const char* error;
    };
    // Some cases pin which complaint wins when a line has two faults: "weight --baud 300 --parity
    // mark" reports only the baud rate, and "wieght --verbose" the command, not the option after
    // it. Others pin how a word is classed. "-json" in the command's place is an unknown command,
    // "--json=1" is an unknown option because the flag takes no value, and "tare -5 1" has one
    // argument too many because "-5" counts as one. A bare --device, good in diff, lacks its value
    // in weight.
    const Case cases[] = {
        {"", "no command given (try --help)"},
        {"--json", "no command given (try --help)"},
        {"wieght", "unknown command \"wieght\" (try --help)"},
        {"weight --verbose", "unknown option --verbose"},
        {"weight --device", "--device needs a value"},
        {"--parity mark weight", "--parity mark: use none, even or odd"},
        {"--mode polled weight", "--mode polled: use continuous or demand"},
        {"monitor --count 0", "--count 0: give a whole number of frames, 1 or more"},
        {"monitor --count many", "--count many: give a whole number of frames, 1 or more"},
        {"monitor --seconds -1", "--seconds -1: give a number of seconds above 0"},
        {"weight --count 3", "--count and --seconds go with monitor only"},
        {"upload", "upload takes one argument; usage: dalmet-cli [options] upload FILE"},
        {"weight now", "weight takes no arguments; usage: dalmet-cli [options] weight"},
        {"key", "key takes one argument; usage: dalmet-cli [options] key ZERO|TARE|NET|UNITS|PRINT|MENU|ENTER"},
        {"diff a.dat", "diff takes two arguments; usage: dalmet-cli [options] diff A B (each a parameter file or "
                       "--device)"},
        {"diff a.dat b.dat --device", "diff compares two sides; \"--device\" is a third"},
        {"restore a.dat b.dat", "restore takes one argument; usage: dalmet-cli [options] restore [--dry-run] "
                                "[--no-backup] [--no-verify] [BACKUP]"},
        {"backups old", "backups takes no arguments; usage: dalmet-cli [options] backups"},
        {"tare -5 1", "tare takes one argument; usage: dalmet-cli [options] tare WEIGHT"},
        {"key ZERO --dry-run", "--dry-run, --no-backup and --no-verify go with download and restore only"},
        {"monitor --no-verify", "--dry-run, --no-backup and --no-verify go with download and restore only"},
        {"restore --seconds 2", "--count and --seconds go with monitor only"},
        {"weight --csv --count 3", "--count and --seconds go with monitor only"},
        {"-json weight", "unknown command \"-json\" (try --help)"},
        {"weight --json=1", "unknown option --json=1"},
        {"weight --", "unknown option --"},
        {"weight --baud 300 --parity mark", "--baud 300: not a baud rate of the indicator (2400, 4800, 9600, 19200, "
                                            "38400, 57600, 115200)"},
        {"wieght --verbose", "unknown command \"wieght\" (try --help)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const ParsedArguments p = parseArguments(words(c.line));
        EXPECT_EQ(p.error, QLatin1String(c.error));
    }
}

// Without a command a line is normally an error, as "--json" alone shows in the cases above. Help
// and version are exempt, so a caller can look at these flags without first meeting a "no command
// given" message.
TEST(CliArguments, HelpAndVersionNeedNoCommand)
{
    EXPECT_TRUE(parseArguments({QStringLiteral("--help")}).help);
    EXPECT_TRUE(parseArguments({QStringLiteral("-h")}).help);
    EXPECT_TRUE(parseArguments({QStringLiteral("--version")}).version);
    EXPECT_EQ(parseArguments({QStringLiteral("--help")}).error, QString());
}

// The literals below join into one string, and the comparison covers every space and line break. A
// new command or option therefore needs its line here in the same columns as in usageText().
TEST(CliArguments, HelpIsTheWholeText)
{
    EXPECT_EQ(usageText(),
              QStringLiteral(
                  "Usage: dalmet-cli [options] COMMAND [arguments]\n"
                  "\n"
                  "Commands:\n"
                  "  weight                 one reading of the indicator's display\n"
                  "  monitor                a line per display frame (--count N, --seconds S)\n"
                  "                         --csv: CSV rows under a header; --stats: the figures at the end\n"
                  "  key NAME               press a front-panel key: ZERO, TARE, NET, UNITS, PRINT, MENU, ENTER\n"
                  "  tare WEIGHT            send a typed tare\n"
                  "  upload FILE            store the indicator's parameter set in FILE (an old FILE is kept as .bak)\n"
                  "  download FILE          send the parameter file FILE to the indicator, safely: print what changes,\n"
                  "                         keep the indicator's settings in Backups/, send, read back and verify\n"
                  "                         (--dry-run: only print the changes; --no-backup, --no-verify)\n"
                  "  restore [BACKUP]       send the newest backup (or the one named) the same way\n"
                  "  backups                list the backups, newest first\n"
                  "  update FILE.hex        reload the indicator's firmware through its bootstrap loader\n"
                  "  diff A B               compare two parameter sets; A and B are files or --device\n"
                  "  fleet FILE COMMAND     run weight, upload FOLDER, download FILE, diff FILE or backups on each\n"
                  "                         indicator FILE lists (a name and a device a line), --jobs N at a time\n"
                  "                         (default 4); exits with the worst code of the runs\n"
                  "\n"
                  "Line options (unset ones come from Port.Ini in the program folder):\n"
                  "  --device PATH          the serial device, e.g. /dev/ttyUSB0\n"
                  "  --baud N               2400, 4800, 9600, 19200, 38400, 57600 or 115200\n"
                  "  --parity P             none, even or odd\n"
                  "  --mode M               continuous or demand\n"
                  "\n"
                  "Output:\n"
                  "  --json                 JSON instead of text (monitor: one object per line)\n"
                  "  -h, --help             this text\n"
                  "  --version              the program's version\n"
                  "\n"
                  "Exit codes: 0 done (diff: equal), 1 refused (diff: different), 2 line or device error,\n"
                  "3 bad input, 4 downloaded but the indicator holds some settings differently.\n"
                  "Messages go to standard error.\n"));
}

// The program itself: bad input is exit code 3 with the message on standard
// error only; help goes to standard output with exit code 0.
TEST(CliArguments, TheProgramExitsThreeOnBadInput)
{
    // This starts the built dalmet-cli from the build folder, so the program must have been built
    // before the test runs. Its arguments are refused by the parser, so the run needs no
    // indicator.
    QProcess cli;
    cli.start(QStringLiteral(DALMET_BINARY_DIR "/dalmet-cli"), {QStringLiteral("--baud"), QStringLiteral("300"),
                                                               QStringLiteral("weight")});
    ASSERT_TRUE(cli.waitForFinished(10000));
    // Checked along with the exit code because QProcess gives a meaningful exit code only after a
    // normal exit, not after a crash.
    EXPECT_EQ(cli.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(cli.exitCode(), 3);
    // Standard output must stay empty on a refusal, so that a script reading results from it does
    // not take the message for a reading.
    EXPECT_EQ(cli.readAllStandardOutput(), QByteArray());
    // The text is the parser's own error, with the program's name put before it and a line break
    // after it.
    EXPECT_EQ(cli.readAllStandardError(),
              QByteArray("dalmet-cli: --baud 300: not a baud rate of the indicator (2400, 4800, 9600, 19200, 38400, "
                         "57600, 115200)\n"));

    // The same QProcess serves for the second run. That works because the first run has finished,
    // and both of its outputs have been read by now.
    cli.start(QStringLiteral(DALMET_BINARY_DIR "/dalmet-cli"), {QStringLiteral("--help")});
    ASSERT_TRUE(cli.waitForFinished(10000));
    EXPECT_EQ(cli.exitCode(), 0);
    const QByteArray help = cli.readAllStandardOutput();
    // The full text is already pinned through usageText(), so the first line and a handful of
    // entries are enough to show that the program prints it.
    EXPECT_TRUE(help.startsWith("Usage: dalmet-cli [options] COMMAND [arguments]\n")) << help.constData();
    for (const char* word : {"weight", "monitor", "key NAME", "tare WEIGHT", "upload FILE", "download FILE",
                             "update FILE.hex", "diff A B", "--device PATH", "--baud N", "--parity P", "--mode M",
                             "--json", "--count N", "--seconds S"})
        EXPECT_TRUE(help.contains(word)) << word;
    // Help that was asked for is a result and not a complaint, so nothing may appear on standard
    // error.
    EXPECT_EQ(cli.readAllStandardError(), QByteArray());
}
