// Reading update files, and refusing the ones that cannot be sent whole.
#include "update/UpdateFile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace dalmet;

namespace {

// Runs parseUpdateFile over tables of raw bytes, then checks the texts that updateFileProblemText
// builds from a result. The name in a row is printed on failure, because the rows of a table share
// the same expectations. The message test sets problem and badLine by hand for the long line, so
// that wording is checked apart from parsing.
struct SplitCase {
    const char* name;
    // The last row passes its length, 9 bytes in and 7 out once CR LF is gone, because without it
    // the QByteArray would end at the \0.
    QByteArray contents;
    QList<QByteArray> lines;
};

TEST(UpdateFile, SplitsLinesLikeATextEditor)
{
    const SplitCase cases[] = {
        {"CR LF", ":A\r\n:B\r\n", {":A", ":B"}},
        {"LF", ":A\n:B\n", {":A", ":B"}},
        {"lone CR", ":A\r:B\r", {":A", ":B"}},
        {"no final line end", ":A\r\n:B", {":A", ":B"}},
        {"empty line kept", ":A\r\n\r\n:B\r\n", {":A", "", ":B"}},
        {"LF CR is two ends", ":A\n\r:B", {":A", "", ":B"}},
        {"bytes kept as they are", QByteArray(":A\t \xff\0z\r\n", 9), {QByteArray(":A\t \xff\0z", 7)}},
    };
    for (const SplitCase& c : cases) {
        const UpdateFile f = parseUpdateFile(c.contents);
        EXPECT_TRUE(f.ok()) << c.name;
        EXPECT_EQ(f.lines, c.lines) << c.name;
    }
}

struct RefuseCase {
    const char* name;
    QByteArray contents;
    UpdateFile::Problem problem;
    // Counted from 1, and 0 when no line is to blame: two short lines precede the 258-character
    // one, hence 3.
    int badLine;
};

TEST(UpdateFile, RefusesFilesThatCannotBeSentWhole)
{
    const QByteArray longest(257, 'A');
    const RefuseCase cases[] = {
        {"empty file", "", UpdateFile::Problem::NoLines, 0},
        {"257 characters fit", ":1\r\n" + longest + "\r\n", UpdateFile::Problem::None, 0},
        {"258 characters do not", ":1\r\n:2\r\n" + longest + "B\r\n:4\r\n", UpdateFile::Problem::LineTooLong, 3},
    };
    for (const RefuseCase& c : cases) {
        const UpdateFile f = parseUpdateFile(c.contents);
        EXPECT_EQ(f.problem, c.problem) << c.name;
        EXPECT_EQ(f.badLine, c.badLine) << c.name;
    }
}

TEST(UpdateFile, MessagesNameTheFileAndTheLine)
{
    UpdateFile tooLong;
    tooLong.problem = UpdateFile::Problem::LineTooLong;
    tooLong.badLine = 12;
    const QString text = updateFileProblemText(tooLong, QStringLiteral("/x/fw.hex"));
    EXPECT_TRUE(text.contains(QStringLiteral("/x/fw.hex")));
    EXPECT_TRUE(text.contains(QStringLiteral("line 12 ")));
    EXPECT_TRUE(text.contains(QStringLiteral("257")));

    // Nothing is created in this new directory, so opening gone.hex has to fail.
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("gone.hex"));
    const UpdateFile unreadable = readUpdateFile(missing);
    EXPECT_EQ(unreadable.problem, UpdateFile::Problem::Unreadable);
    EXPECT_TRUE(updateFileProblemText(unreadable, missing).contains(missing));
    EXPECT_TRUE(updateFileProblemText(parseUpdateFile(""), missing).contains(QStringLiteral("no lines")));
}

} // namespace
