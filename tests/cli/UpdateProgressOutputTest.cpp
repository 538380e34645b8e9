// What `dalmet-cli update` prints while lines go out: the bar on a terminal,
// plain lines in a pipe, JSON objects for scripts.
#include "cli/UpdateProgressOutput.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace dalmet::cli;

namespace {

// All values go to the same object, so what it remembers of one step decides what the next one
// prints. Steps that print nothing add an empty string.
QString feed(UpdateProgressOutput& out, int max, std::initializer_list<int> values)
{
    QString all;
    for (int v : values)
        all += out.step(v, max);
    return all;
}

// One of the 20 cells is filled for each full 5 percent: 4% fills none, 5% fills one, and 66%
// fills 13, as 66 / 5 is 13.2. The leading carriage return puts the cursor back at the start, so
// the next bar overwrites this one, and no newline follows.
TEST(UpdateProgressOutput, BarLineForAStep)
{
    struct Case {
        int value;
        int max;
        const char* line;
    };
    // The percentage is the panel's: single precision, truncated (53 of 100 is 52).
    const Case cases[] = {
        {0, 100, "\r[                    ] 0%  firmware.hex"},
        {4, 100, "\r[                    ] 4%  firmware.hex"},
        {5, 100, "\r[#                   ] 5%  firmware.hex"},
        {53, 100, "\r[##########          ] 52%  firmware.hex"},
        {1, 3, "\r[######              ] 33%  firmware.hex"},
        {2, 3, "\r[#############       ] 66%  firmware.hex"},
        {199, 200, "\r[################### ] 99%  firmware.hex"},
        {100, 100, "\r[####################] 100%  firmware.hex"},
    };
    for (const Case& c : cases) {
        // A new object has drawn nothing yet, so each case prints whatever percentage the one
        // before it had.
        UpdateProgressOutput out(UpdateProgressOutput::Style::Bar, QStringLiteral("firmware.hex"));
        EXPECT_EQ(out.step(c.value, c.max), QString::fromLatin1(c.line)) << c.value << "/" << c.max;
    }
}

TEST(UpdateProgressOutput, BarIsRedrawnOnlyWhenThePercentageMoves)
{
    UpdateProgressOutput out(UpdateProgressOutput::Style::Bar, QStringLiteral("a.hex"));
    // One and two of 300 are still 0% after truncation and print nothing; three of 300 is 1% and
    // draws the second bar.
    EXPECT_EQ(feed(out, 300, {0, 1, 2, 3}), QStringLiteral("\r[                    ] 0%  a.hex\r[                    ] 1%  a.hex"));
    EXPECT_EQ(out.step(3, 300), QString());
}

TEST(UpdateProgressOutput, OtherOutputStartsOnALineOfItsOwn)
{
    UpdateProgressOutput out(UpdateProgressOutput::Style::Bar, QStringLiteral("a.hex"));
    EXPECT_EQ(out.breakLine(), QString()) << "nothing drawn yet";
    // The returned bar is ignored; the call is there to leave an unfinished line on the terminal.
    out.step(50, 100);
    // breakLine() gives a newline only while a bar stands open and then marks it closed, so
    // callers may use it before any other output without making blank lines.
    EXPECT_EQ(out.breakLine(), QStringLiteral("\n"));
    EXPECT_EQ(out.breakLine(), QString()) << "one break is enough";
    // The bar comes back below what was written, even at the same percentage.
    EXPECT_EQ(out.step(50, 100), QStringLiteral("\r[##########          ] 50%  a.hex"));
}

// A line is printed when a new tenth is entered, and it shows the true percentage, not the tenth.
// In the second case 53 of 100 prints "52%", and 54 prints nothing because it lies in the same
// tenth.
TEST(UpdateProgressOutput, PlainLinesAtMostEveryTenPercent)
{
    struct Case {
        int max;
        std::initializer_list<int> values;
        const char* printed;
    };
    const Case cases[] = {
        // Ten lines: every acknowledged line is a tenth.
        {10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, "0%\n10%\n20%\n30%\n40%\n50%\n60%\n70%\n80%\n90%\n100%\n"},
        // Many lines: one line per tenth started.
        {100, {0, 1, 9, 10, 11, 19, 20, 53, 54, 99, 100}, "0%\n10%\n20%\n52%\n99%\n100%\n"},
        // Few lines: a step may jump a tenth.
        {3, {0, 1, 2, 3}, "0%\n33%\n66%\n100%\n"},
    };
    for (const Case& c : cases) {
        UpdateProgressOutput out(UpdateProgressOutput::Style::Plain, QStringLiteral("a.hex"));
        QString all;
        for (int v : c.values)
            all += out.step(v, c.max);
        EXPECT_EQ(all, QString::fromLatin1(c.printed)) << "max " << c.max;
        EXPECT_EQ(out.breakLine(), QString()) << "plain lines end themselves";
    }
}

TEST(UpdateProgressOutput, JsonObjectPerPercentageStep)
{
    UpdateProgressOutput out(UpdateProgressOutput::Style::Json, QStringLiteral("a.hex"));
    // With 200 lines, 1 is half a percent and 3 is one and a half, so neither moves the truncated
    // percentage. Only 0, 2 and 106 give an object.
    const QString text = feed(out, 200, {0, 1, 2, 3, 106});
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // This must be fatal, since the loop below reads lines[0] to lines[2].
    ASSERT_EQ(lines.size(), 3) << qPrintable(text);
    struct Want {
        int percent;
        int lines;
    };
    // 106 of 200 shows 52, as the panel shows 53 of 100.
    const Want want[] = {{0, 0}, {1, 2}, {52, 106}};
    for (int i = 0; i < 3; ++i) {
        QJsonParseError e;
        const QJsonObject o = QJsonDocument::fromJson(lines[i].toUtf8(), &e).object();
        // After a parse error object() gives an empty object, so the values are worth checking
        // only once this has passed.
        ASSERT_EQ(e.error, QJsonParseError::NoError) << qPrintable(lines[i]);
        EXPECT_EQ(o.value(QStringLiteral("percent")).toInt(-1), want[i].percent);
        EXPECT_EQ(o.value(QStringLiteral("lines")).toInt(-1), want[i].lines);
        EXPECT_EQ(o.value(QStringLiteral("total")).toInt(-1), 200);
    }
}

TEST(UpdateProgressOutput, ResultAndStatusObjects)
{
    // Parsing the text back checks the escaping: the quotes and the tab must come out as they went
    // in.
    const QJsonObject failed = QJsonDocument::fromJson(
                                   updateResultJson(QStringLiteral("failed"), QStringLiteral("a \"quoted\"\treason")).toUtf8())
                                   .object();
    EXPECT_EQ(failed.value(QStringLiteral("result")).toString(), QStringLiteral("failed"));
    EXPECT_EQ(failed.value(QStringLiteral("reason")).toString(), QStringLiteral("a \"quoted\"\treason"));
    // The newline in the reason must be escaped. The check covers the whole string, so the
    // function adds no line end of its own either, whereas the text from step() in JSON style does
    // carry its newlines.
    EXPECT_FALSE(updateResultJson(QStringLiteral("failed"), QStringLiteral("x\ny")).contains(QLatin1Char('\n')))
        << "one object per line";
    // A notice has the key "status" and the outcome has "result", so a script can tell them apart
    // by key.
    const QJsonObject status =
        QJsonDocument::fromJson(updateStatusJson(QStringLiteral("Please wait while the KX480 reloads...")).toUtf8())
            .object();
    EXPECT_EQ(status.value(QStringLiteral("status")).toString(), QStringLiteral("Please wait while the KX480 reloads..."));
}

} // namespace
