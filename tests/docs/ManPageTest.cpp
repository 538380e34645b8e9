// dalmet-cli's manual page: it renders without a single warning from groff,
// and it names every command and every option that the built program's
// --help names, so the page cannot fall behind the program unnoticed.
#include "ManPageRender.h"
#include "ProcessRun.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kPage = QStringLiteral(DALMET_SOURCE_DIR "/docs/man/dalmet-cli.1");
const QString kCli = QStringLiteral(DALMET_BINARY_DIR "/dalmet-cli");

struct Help {
    QStringList commands;
    QSet<QString> options;
};

// Commands and options as the program's own --help lists them.
Help helpOfProgram()
{
    Help h;
    const ProcessRun r = runProcess(kCli, {QStringLiteral("--help")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    bool inCommands = false;
    static const QRegularExpression commandLine(QStringLiteral("^  ([a-z]+)\\b"));
    static const QRegularExpression option(QStringLiteral("(?<![\\w-])(--[a-z][a-z-]*|-[a-z])\\b"));
    for (const QString& line : r.out.split(QLatin1Char('\n'))) {
        if (!line.startsWith(QLatin1Char(' ')))
            inCommands = line == QLatin1String("Commands:");
        if (inCommands) {
            const auto m = commandLine.match(line);
            if (m.hasMatch())
                h.commands << m.captured(1);
        }
        auto it = option.globalMatch(line);
        while (it.hasNext())
            h.options << it.next().captured(1);
    }
    return h;
}

TEST(ManPage, RendersWithoutWarnings)
{
    const ProcessRun r = renderManPage(kPage);
    ASSERT_TRUE(r.finished) << r.err.toStdString();
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err.toStdString(), "");
    const auto s = manPageSections(r.out);
    for (const char* heading : {"NAME", "SYNOPSIS", "DESCRIPTION", "COMMANDS", "OPTIONS", "OUTPUT", "EXIT STATUS",
                                "FILES", "ENVIRONMENT", "EXAMPLES", "SEE ALSO"})
        EXPECT_TRUE(s.contains(QString::fromLatin1(heading))) << heading;
    // whatis and apropos read the NAME line as "name - what it does".
    EXPECT_TRUE(s.value(QStringLiteral("NAME")).trimmed().startsWith(QStringLiteral("dalmet-cli - ")))
        << s.value(QStringLiteral("NAME")).toStdString();
}

TEST(ManPage, NamesEveryCommandAndOptionOfTheHelp)
{
    const Help help = helpOfProgram();
    // The help lists these; if it lists none, reading it went wrong.
    ASSERT_TRUE(help.commands.contains(QStringLiteral("diff"))) << help.commands.join(' ').toStdString();
    ASSERT_TRUE(help.options.contains(QStringLiteral("--json")));

    const auto s = manPageSections(renderManPage(kPage).out);
    const QString commands = s.value(QStringLiteral("COMMANDS"));
    const QString synopsis = s.value(QStringLiteral("SYNOPSIS"));
    for (const QString& c : help.commands) {
        // A tagged paragraph of its own, and a line of the synopsis.
        const QRegularExpression tag(QStringLiteral("^       %1\\b").arg(c), QRegularExpression::MultilineOption);
        EXPECT_TRUE(tag.match(commands).hasMatch()) << "COMMANDS does not describe " << c.toStdString();
        EXPECT_TRUE(synopsis.contains(QStringLiteral("[options] ") + c)) << "SYNOPSIS lacks " << c.toStdString();
    }
    const QString options = s.value(QStringLiteral("OPTIONS"));
    for (const QString& o : help.options) {
        const QRegularExpression tag(QStringLiteral("^       (.*, )?%1\\b").arg(QRegularExpression::escape(o)),
                                     QRegularExpression::MultilineOption);
        EXPECT_TRUE(tag.match(options).hasMatch()) << "OPTIONS does not describe " << o.toStdString();
    }
}

TEST(ManPage, ExitStatusListsTheFourCodes)
{
    const QString exits = manPageSections(renderManPage(kPage).out).value(QStringLiteral("EXIT STATUS"));
    for (const char* code : {"0", "1", "2", "3"}) {
        const QRegularExpression tag(QStringLiteral("^       %1 ").arg(QLatin1String(code)),
                                     QRegularExpression::MultilineOption);
        EXPECT_TRUE(tag.match(exits).hasMatch()) << "exit status " << code;
    }
}

// What `cmake --install` (and so the .deb, which debian/rules fills the same way)
// puts where: the program beside dalmet, the page gzipped in man1, the
// completion where bash-completion looks for it by the command's name.
TEST(Install, PutsTheTerminalToolItsPageAndCompletionInPlace)
{
    QTemporaryDir prefix;
    const QString cmake = QStandardPaths::findExecutable(QStringLiteral("cmake"));
    ASSERT_FALSE(cmake.isEmpty());
    const ProcessRun r = runProcess(cmake, {QStringLiteral("--install"), QStringLiteral(DALMET_BINARY_DIR),
                                            QStringLiteral("--prefix"), prefix.path()},
                                    {}, QProcessEnvironment::systemEnvironment(), 120000);
    ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    const QDir root(prefix.path());
    EXPECT_TRUE(QFileInfo(root.filePath(QStringLiteral("bin/dalmet-cli"))).isExecutable());
    EXPECT_TRUE(QFileInfo(root.filePath(QStringLiteral("bin/dalmet"))).isExecutable());

    const QString page = root.filePath(QStringLiteral("share/man/man1/dalmet-cli.1.gz"));
    ASSERT_TRUE(QFileInfo::exists(page));
    const ProcessRun unzipped = runProcess(QStringLiteral("gzip"), {QStringLiteral("-dc"), page});
    QFile source(kPage);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    EXPECT_TRUE(unzipped.out.toUtf8() == source.readAll()) << "the installed page is not the page";

    QFile completion(root.filePath(QStringLiteral("share/bash-completion/completions/dalmet-cli")));
    ASSERT_TRUE(completion.open(QIODevice::ReadOnly));
    EXPECT_TRUE(completion.readAll().contains("complete -F _dalmet_cli dalmet-cli"));
}

} // namespace
