// Printer presets, the tidying of size and margin texts, and the page they give.
#include "ticket/PageSetup.h"

#include <gtest/gtest.h>

using namespace dalmet::ticket;

namespace {

// Tables of typed texts and expected results pin down how paper sizes and margins are handled. Six
// inch texts come from a printer preset or from the user, are tidied on leaving an edit or on
// saving, and are turned into pixels for drawing. Unreadable or negative texts count as zero on
// the way, so a page always results.
TEST(PageSetup, EveryPrinterHasItsPreset)
{
    struct Case {
        int printer;
        const char* name;
        PageTexts texts; // height, width, top, left, bottom, right
    };
    const Case cases[] = {
        {0, "Citizens IDP 3550", {"6.0", "3.0", "1.375", "0.125", "0.0", "0.125"}},
        {1, "Okidata 186", {"5.5", "8.5", "1.0", "0.25", "0.0", "0.25"}},
        {2, "Okidata 420", {"5.5", "8.5", "1.0", "0.25", "0.0", "0.25"}},
        {3, "Epson TM-U295", {"5.5", "3.0", "1.5", "0.25", "0.0", "0.25"}},
        {4, "Epson U590", {"5.5", "6.0", "1.0", "0.25", "0.0", "0.25"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageTexts t;
        ASSERT_TRUE(printerPreset(c.printer, &t));
        EXPECT_EQ(t, c.texts);
    }
    // Marker letters reveal any write by a refused call; -1 and 5 lie just outside the valid 0 to
    // 4.
    PageTexts untouched{"a", "b", "c", "d", "e", "f"};
    EXPECT_FALSE(printerPreset(-1, &untouched)) << "no printer selected";
    EXPECT_FALSE(printerPreset(5, &untouched));
    EXPECT_EQ(untouched, (PageTexts{"a", "b", "c", "d", "e", "f"}));
}

TEST(PageSetup, LeavingAnEditTidiesItsNumber)
{
    struct Case {
        const char* typed;
        const char* tidy;
    };
    // The characters after the point decide the decimals: up to one gives one, more give two. So
    // "-0.04" is raised to zero yet still shows as "0.00".
    const Case cases[] = {
        {"11", "11.0"},
        {"8.25", "8.25"},
        {"1.4567", "1.46"}, // more than one decimal typed keeps two
        {"letters", "0.0"},
        {"", "0.0"},
        {"5.5", "5.5"},
        {"3.", "3.0"},
        {".5", "0.5"},
        {"2.5x", "2.50"},  // two characters after the point
        {"7in", "7.0"},
        {"-1", "0.0"},     // paper is never negative
        {"-0.04", "0.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(tidyInchText(QLatin1String(c.typed)), QLatin1String(c.tidy));
    }
}

TEST(PageSetup, ASaveKeepsPlainNumbersAndTidiesTheRest)
{
    struct Case {
        const char* text;
        const char* saved;
    };
    // A plain number is kept as typed, so the preset's "1.375" keeps its third decimal. "1.2.3" is
    // not plain: it reads as 1.2 and, with three characters after the first point, becomes "1.20".
    const Case cases[] = {
        {"1.375", "1.375"}, {"11", "11"}, {".5", ".5"}, {"0.0", "0.0"},
        {"abc", "0.0"},     {"-2", "0.0"}, {"", "0.0"},  {"1.2.3", "1.20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(inchTextToSave(QLatin1String(c.text)), QLatin1String(c.saved));
    }
}

TEST(PageSetup, PageIsDrawnInchForInch)
{
    // The Citizens paper at 96 pixels per inch.
    const PagePixels page = pagePixels({"6.0", "3.0", "1.375", "0.125", "0.0", "0.125"}, 96);
    // The texts give height first, QSize takes width first: 3.0 x 96 = 288 and 6.0 x 96 = 576.
    EXPECT_EQ(page.size, QSize(288, 576));
    // QMargins runs left, top, right, bottom: 0.125 x 96 = 12 and 1.375 x 96 = 132.
    EXPECT_EQ(page.margins, QMargins(12, 132, 12, 0));
    EXPECT_EQ(pagePixels({"11.0", "8.5", "0.5", "0.5", "0.5", "0.5"}, 120).size, QSize(1020, 1320));
}

TEST(PageSetup, BadSizesGiveAPageThatCanBeDrawn)
{
    struct Case {
        const char* name;
        PageTexts texts;
        QSize size;
        QMargins margins;
    };
    // Sizes stop at 100 inches, 9600 pixels here. Left and top margins are served first: on paper
    // 288 wide, a left margin of 192 leaves 96 of the 192 asked for on the right.
    const Case cases[] = {
        {"negative", {"-3", "-1", "-1", "-1", "-1", "-1"}, QSize(0, 0), QMargins()},
        {"letters", {"tall", "wide", "x", "y", "z", "w"}, QSize(0, 0), QMargins()},
        {"huge", {"9999", "99999999999", "1", "1", "1", "1"}, QSize(9600, 9600), QMargins(96, 96, 96, 96)},
        {"margins wider than the paper", {"2", "3", "1.5", "2", "1", "2"}, QSize(288, 192), QMargins(192, 144, 96, 48)},
        {"exponent read as its leading number", {"1e9", "2", "0", "0", "0", "0"}, QSize(192, 96), QMargins()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PagePixels page = pagePixels(c.texts, 96);
        EXPECT_EQ(page.size, c.size);
        EXPECT_EQ(page.margins, c.margins);
    }
    EXPECT_EQ(pagePixels({"1", "1", "0", "0", "0", "0"}, 0).size, QSize(96, 96)) << "unknown screen: 96 ppi";
}

TEST(PageSetup, LeadingDecimalReadsTheNumberAtTheStart)
{
    EXPECT_DOUBLE_EQ(leadingDecimal("8.25"), 8.25);
    EXPECT_DOUBLE_EQ(leadingDecimal("  2.5in"), 2.5);
    // The sign survives here; raising negatives to zero is left to the callers' side.
    EXPECT_DOUBLE_EQ(leadingDecimal("-1.5"), -1.5);
    // Only a number at the start counts; a later one is not searched for.
    EXPECT_DOUBLE_EQ(leadingDecimal("in2"), 0.0);
    EXPECT_DOUBLE_EQ(leadingDecimal("-"), 0.0);
    EXPECT_DOUBLE_EQ(leadingDecimal("."), 0.0);
}

} // namespace
