// kx480sim's manual page: it renders without a warning from groff, names
// every option of the program's --help (the faults under FAULT OPTIONS) and
// every console command, and its exit codes are the program's.
#include "ManPageRender.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kPage = QStringLiteral(DALMET_SOURCE_DIR "/docs/man/kx480sim.1");
const QString kSim = QStringLiteral(DALMET_BINARY_DIR "/kx480sim");

// One option line of the help: the spellings it lists together, and whether its description marks
// it as a fault, which decides the section of the page it belongs in.
struct HelpOption {
    QStringList names; // "-h", "--help"
    bool fault = false;
};

// The options as the program's own --help lists them: lines that start with
// a dash, the names before the description.
QList<HelpOption> optionsOfTheHelp(const QString& help)
{
    QList<HelpOption> out;
    // The names end at the first run of two or more blanks, and the rest is the description: "
    // -h, --help  Shows this" gives "-h, --help" and "Shows this". The second group stays empty
    // when the line has no description.
    static const QRegularExpression line(QStringLiteral("^  (-.*?)(?:  +(.*))?$"));
    // The lookbehind lets a name start only where no word or dash precedes it, so a placeholder
    // such as <some-value> does not yield "-value".
    static const QRegularExpression name(QStringLiteral("(?<![\\w-])(--?[a-z][a-z-]*)"));
    for (const QString& l : help.split(QLatin1Char('\n'))) {
        const auto m = line.match(l);
        if (!m.hasMatch())
            continue;
        HelpOption o;
        auto it = name.globalMatch(m.captured(1));
        while (it.hasNext())
            o.names << it.next().captured(1);
        o.fault = m.captured(2).startsWith(QLatin1String("Fault:"));
        out << o;
    }
    return out;
}

TEST(SimManPage, RendersWithoutWarnings)
{
    const ProcessRun r = renderManPage(kPage);
    // When groff is missing or cannot start, finished is false and err says so; stopping here
    // keeps the later checks from failing without a cause.
    ASSERT_TRUE(r.finished) << r.err.toStdString();
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err.toStdString(), "");
    const auto s = manPageSections(r.out);
    for (const char* heading : {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "FAULT OPTIONS", "CONSOLE COMMANDS",
                                "EXIT STATUS", "EXAMPLES", "SEE ALSO"})
        EXPECT_TRUE(s.contains(QString::fromLatin1(heading))) << heading;
    EXPECT_TRUE(s.value(QStringLiteral("NAME")).trimmed().startsWith(QStringLiteral("kx480sim - ")))
        << s.value(QStringLiteral("NAME")).toStdString();
}

TEST(SimManPage, NamesEveryOptionOfTheHelpFaultsApart)
{
    const ProcessRun help = runProcess(kSim, {QStringLiteral("--help")});
    ASSERT_EQ(help.exitCode, 0) << help.err.toStdString();
    const QList<HelpOption> options = optionsOfTheHelp(help.out);
    // If these are not found, reading the help went wrong.
    ASSERT_GE(options.size(), 20) << help.out.toStdString();

    // A section the page lacks comes back as an empty string, in which describesItem finds
    // nothing, so its options are all reported.
    const auto s = manPageSections(renderManPage(kPage).out);
    const QString plain = s.value(QStringLiteral("OPTIONS"));
    const QString faults = s.value(QStringLiteral("FAULT OPTIONS"));
    for (const HelpOption& o : options)
        for (const QString& n : o.names) {
            EXPECT_TRUE(describesItem(o.fault ? faults : plain, n))
                << (o.fault ? "FAULT OPTIONS" : "OPTIONS") << " does not describe " << n.toStdString();
            // The opposite check: an option described in both sections fails here even though the
            // check above passed.
            EXPECT_FALSE(describesItem(o.fault ? plain : faults, n)) << n.toStdString() << " is in the wrong section";
        }
}

TEST(SimManPage, NamesEveryConsoleCommand)
{
    // Kept by hand, unlike the options, which are read from the help. A new console command is
    // checked only once it is added here; each entry must then be in both the help and the page.
    const QStringList commands{
        "weight", "unit", "mode", "rate", "drift", "hold", "motion", "silent", "garbage", "split", "short",
        "burst", "fieldbus", "records", "outputs", "set", "held", "faults", "pace", "baud", "pc-nak", "upload-silent",
        "ready-after", "no-stx", "split-records", "loader", "loader nak", "loader silent", "loader drop",
        "loader reload", "loader clear", "status", "help", "quit"};
    // The program's help (its description lists the console's commands) knows them all.
    const QString help = runProcess(kSim, {QStringLiteral("--help")}).out;
    const QString commandsSection = manPageSections(renderManPage(kPage).out).value(QStringLiteral("CONSOLE COMMANDS"));
    for (const QString& c : commands) {
        // Dashes count as part of a word, which \b would not do: "split" must stand by itself in
        // the help and is not satisfied by "split-records", nor "silent" by "upload-silent".
        const QRegularExpression word(QStringLiteral("(?<![\\w-])%1(?![\\w-])").arg(QRegularExpression::escape(c)));
        EXPECT_TRUE(word.match(help).hasMatch()) << "the help does not list " << c.toStdString();
        EXPECT_TRUE(describesItem(commandsSection, c)) << "CONSOLE COMMANDS does not describe " << c.toStdString();
    }
}

// The codes the page gives, from the program itself.
TEST(SimManPage, ExitStatusIsTheProgramsOwn)
{
    const QString exits = manPageSections(renderManPage(kPage).out).value(QStringLiteral("EXIT STATUS"));
    for (const char* code : {"0", "1", "2"})
        EXPECT_TRUE(describesItem(exits, QString::fromLatin1(code))) << "exit status " << code;

    // The two failures differ: an option the program does not know ends with 1, a known option
    // with a value it refuses ends with 2.
    EXPECT_EQ(runProcess(kSim, {QStringLiteral("--no-such-option")}).exitCode, 1);
    EXPECT_EQ(runProcess(kSim, {QStringLiteral("--unit"), QStringLiteral("stone")}).exitCode, 2);
    EXPECT_EQ(runProcess(kSim, {QStringLiteral("--help")}).exitCode, 0);

    // Driven directly because runProcess gives the program an empty input, and this run has to be
    // ended by a command typed on its console.
    QProcess sim;
    sim.start(kSim, {QStringLiteral("--quiet")});
    ASSERT_TRUE(sim.waitForStarted(10000));
    // The first output shows that the simulator is up, so quit is written only after that.
    ASSERT_TRUE(sim.waitForReadyRead(10000)) << "no device path";
    sim.write("quit\n");
    ASSERT_TRUE(sim.waitForFinished(10000));
    EXPECT_EQ(sim.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(sim.exitCode(), 0);
}

} // namespace
