// Stream format text to grid rows and back, the item menus, the wrapper
// tables and the character captions.
#include "customoutput/StreamFormat.h"
#include "customoutput/Wrappers.h"

#include "DesignerFixture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace dalmet::customoutput;

namespace {

struct Row {
    const char* type;
    const char* value;
};

// One text, the rows it must parse to and what those rows build back. text and built differ where
// the parser drops or completes something: "<N>[abc" comes back as "<N>[abc]".
struct ParseCase {
    const char* name;
    QString text;
    std::vector<Row> rows;  // rows 1.. in order; the rest are empty
    QString built;          // the format the rows build back
    QString preview;        // with Delimited "No"
};

// googletest finds this overload by argument-dependent lookup and prints the name of the case
// instead of its raw bytes.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

std::vector<ParseCase> parseCases()
{
    // An unknown letter still uses up a row: "<X><G>" puts the gross weight in row 2. Stray
    // characters use none. Only the letter after "<" decides, so "<G)" gives "<G>", and "<t" at
    // the end is completed to "<t>". Case matters: "<T>" is the tare weight, "<t>" the time.
    return {
        {"FiveFields", "<A><B><C><G><T>",
         {{"Status Code A", "<A>"}, {"Status Code B", "<B>"}, {"Status Code C", "<C>"}, {"Gross Weight", "<G>"},
          {"Tare Weight", "<T>"}},
         "<A><B><C><G><T>", "<A> <B> <C> <G> <T> "},
        {"FieldsAndBlankLiterals", "<W><S>[ ]<U>[ ]<M>[  ]",
         {{"Displayed Weight", "<W>"}, {"Scale Status", "<S>"}, {"Text", "[ ]"}, {"Units Token", "<U>"},
          {"Text", "[ ]"}, {"Mode Token (G,T,N)", "<M>"}, {"Text", "[  ]"}},
         "<W><S>[ ]<U>[ ]<M>[  ]", "<W> <S> [ ] <U> [ ] <M> [  ] "},
        {"UnknownLetterLeavesAnEmptyRow", "<X><G>", {{"", ""}, {"Gross Weight", "<G>"}}, "<G>", "<G> "},
        {"StrayCharactersAreLost", "ab<G>cd", {{"Gross Weight", "<G>"}}, "<G>", "<G> "},
        {"ClosingBracketIsNotChecked", "<G)<t", {{"Gross Weight", "<G>"}, {"Time", "<t>"}}, "<G><t>", "<G> <t> "},
        {"LowerCaseLettersAreOtherFields", "<d><p><a><I><L>",
         {{"Date", "<d>"}, {"Piece Count", "<p>"}, {"Accumulation", "<a>"}, {"ID", "<I>"},
          {"Load Cell Status", "<L>"}},
         "<d><p><a><I><L>", "<d> <p> <a> <I> <L> "},
        {"UnclosedLiteralRunsToTheEnd", "<N>[abc", {{"Net Weight", "<N>"}, {"Text", "[abc]"}}, "<N>[abc]",
         "<N> [abc] "},
        {"EmptyLiteral", "[]<E>", {{"Text", "[]"}, {"Status Code E", "<E>"}}, "[]<E>", "[] <E> "},
        {"LiteralHoldsAngleBrackets", "[<G>]", {{"Text", "[<G>]"}}, "[<G>]", "[<G>] "},
        {"LoneOpeningAngleAtTheEnd", "<D><", {{"Status Code D", "<D>"}, {"", ""}}, "<D>", "<D> "},
        {"Empty", "", {}, "", ""},
        {"ControlCharactersStayInTheLiteralButNotInThePreview", QStringLiteral("[a\tb]<G>"),
         {{"Text", "[a\tb]"}, {"Gross Weight", "<G>"}}, QStringLiteral("[a\tb]<G>"), "[ab] <G> "},
    };
}

class Parse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(Parse, RowsAndBuildBack)
{
    const ParseCase& c = GetParam();
    StreamRows rows = parseStreamFormat(c.text);
    for (int i = 0; i < kMaxItems; ++i) {
        SCOPED_TRACE(i + 1);
        // Rows past the listed ones are compared with an empty row, so an item too many fails as
        // well.
        const Row expected = size_t(i) < c.rows.size() ? c.rows[size_t(i)] : Row{"", ""};
        EXPECT_EQ(rows[size_t(i)].dataType, QString::fromLatin1(expected.type));
        EXPECT_EQ(rows[size_t(i)].value, QString::fromLatin1(expected.value));
    }
    const BuiltFormat built = buildStreamFormat(rows, false);
    EXPECT_EQ(built.format, c.built);
    EXPECT_EQ(built.preview, c.preview);
}

// The names become part of the test names, which may hold no blanks; that is why these cases are
// named in one word.
INSTANTIATE_TEST_SUITE_P(Examples, Parse, ::testing::ValuesIn(parseCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StreamFormat, SeventyItemsFillSixtyFourRows)
{
    QString text;
    // Items 65 to 70 have another letter, so a late item that overwrote a row would show. At 210
    // characters the text is far from the 511 limit.
    for (int i = 0; i < 70; ++i)
        text += i < 64 ? QStringLiteral("<G>") : QStringLiteral("<T>");
    StreamRows rows = parseStreamFormat(text);
    EXPECT_EQ(rows[63].value, "<G>");
    EXPECT_EQ(buildStreamFormat(rows, false).format, QString(QStringLiteral("<G>")).repeated(64));
}

TEST(StreamFormat, OverlongTextKeepsWholeItemsWithinFiveHundredElevenCharacters)
{
    // 3 + 502 + 3 + 3 = 511 characters; the next field would make 514.
    const QString literal = QLatin1Char('[') + QString(500, QLatin1Char('x')) + QLatin1Char(']');
    StreamRows rows = parseStreamFormat(QStringLiteral("<G>") + literal + QStringLiteral("<T><N><W>"));
    EXPECT_EQ(rows[0].value, "<G>");
    EXPECT_EQ(rows[1].value, literal);
    EXPECT_EQ(rows[2].value, "<T>");
    EXPECT_EQ(rows[3].value, "<N>");
    EXPECT_EQ(rows[4].value, "");
    // A format of exactly 511 characters is still allowed; only an item that would go beyond is
    // cut.
    EXPECT_EQ(buildStreamFormat(rows, false).format.size(), 511);
    QStringList dropped;
    // The list keeps the order of the text and also names items that are short or have an unknown
    // letter. The stray x between them is no item and is not listed.
    parseStreamFormat(QStringLiteral("<G>") + literal + QStringLiteral("<T><N><W>[a]x<Q>"), &dropped);
    EXPECT_EQ(dropped, QStringList({"<W>", "[a]", "<Q>"})) << "every item from the first that does not fit";
    dropped.clear();
    parseStreamFormat(QStringLiteral("<G>") + literal + QStringLiteral("<T><N>"), &dropped);
    EXPECT_TRUE(dropped.isEmpty());

    // A literal that alone is longer is not cut in half: nothing from it on is kept.
    const QString huge = QLatin1Char('[') + QString(600, QLatin1Char('y')) + QLatin1Char(']');
    // The literal has 602 characters. "<B>" would fit after "<A>" but is dropped as well, so the
    // kept rows are the unbroken start of the text.
    rows = parseStreamFormat(QStringLiteral("<A>") + huge + QStringLiteral("<B>"));
    EXPECT_EQ(rows[0].value, "<A>");
    EXPECT_EQ(rows[1].value, "");
    EXPECT_EQ(rows[2].value, "");
}

TEST(StreamFormat, WhatTheRowsLeaveOutIsNamed)
{
    struct Case {
        const char* name;
        QString text;
        QStringList pastRows, unknown;
        QString stray;
    };
    const QString sixtyFour = QString(QStringLiteral("<G>")).repeated(64);
    // A wrong closer is listed as unknown with its text as read, though "<Gx" still fills a row.
    // An unclosed literal such as "[abc" is no loss. Past the 64th item, whole items go to
    // pastRows, while the x between them goes to stray.
    const Case cases[] = {
        {"nothing", "<W>[ kg]<N>[abc", {}, {}, ""},
        {"stray characters", "ab<G>c\td", {}, {}, "abc\td"},
        {"unknown letters and a wrong closer", "<X><G><Gx<Q", {}, {"<X>", "<Gx", "<Q"}, ""},
        {"a lone opening angle at the end", "<D><", {}, {"<"}, ""},
        {"after the 64th item", sixtyFour + "<T>x[a]", {"<T>", "[a]"}, {}, "x"},
        {"64 items exactly", sixtyFour, {}, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FormatLoss loss;
        parseStreamFormat(c.text, &loss);
        EXPECT_EQ(loss.pastRows, c.pastRows);
        EXPECT_EQ(loss.unknown, c.unknown);
        EXPECT_EQ(loss.stray, c.stray);
        // The longest text here has 199 characters, 192 for the 64 items and 7 after them, so
        // nothing may be put down to length.
        EXPECT_TRUE(loss.forLength.isEmpty());
        EXPECT_EQ(loss.any(), !c.pastRows.isEmpty() || !c.unknown.isEmpty() || !c.stray.isEmpty());
    }
}

TEST(StreamFormat, BuildBracketsTypedLiteralsAndSkipsEmptyRows)
{
    StreamRows rows;
    rows[1] = {"Text", "abc"};          // typed, not yet wrapped
    rows[3] = {"Gross Weight", "<G>"};
    rows[4] = {"Text", "[x"};           // typed with its own "[" only: closed
    rows[6] = {"", "<W>"};              // a value without a type is dropped
    rows[7] = {"Text", ""};             // an empty literal is no item
    // "abc" and "[x" get their missing brackets in the built text only. With Delimited on, the
    // preview has ", " after each item, the last one included.
    const BuiltFormat b = buildStreamFormat(rows, true);
    EXPECT_EQ(b.format, "[abc]<G>[x]");
    EXPECT_EQ(b.preview, "[abc], <G>, [x], ");
    EXPECT_EQ(rows[1].value, "abc") << "the cell itself keeps the typed text";
    // Unlike the typed literals, a value without a type is cleared in the row itself, so building
    // changes the rows passed in.
    EXPECT_EQ(rows[6].value, "");
}

TEST(StreamFormat, DelimitedChangesOnlyThePreview)
{
    StreamRows rows = parseStreamFormat("<A><B><C><G><T>");
    EXPECT_EQ(buildStreamFormat(rows, false).preview, "<A> <B> <C> <G> <T> ");
    EXPECT_EQ(buildStreamFormat(rows, true).preview, "<A>, <B>, <C>, <G>, <T>, ");
    EXPECT_EQ(buildStreamFormat(rows, true).format, "<A><B><C><G><T>");
}

TEST(ItemMenus, EntriesInMenuOrder)
{
    // The menu says "Status Byte A" where a parsed row says "Status Code A"; both carry "<A>".
    // Tests click entries by index, such as 11 for Gross Weight, so the order matters as much as
    // the content.
    const std::vector<std::pair<const char*, const char*>> full{
        {"Text", ""},
        {"Units Token", "<U>"},
        {"Mode Token (G,T,N)", "<M>"},
        {"Scale Status", "<S>"},
        {"Status Byte A", "<A>"},
        {"Status Byte B", "<B>"},
        {"Status Byte C", "<C>"},
        {"Status Byte D", "<D>"},
        {"Status Byte E", "<E>"},
        {"Time", "<t>"},
        {"Date", "<d>"},
        {"Gross Weight", "<G>"},
        {"Tare Weight", "<T>"},
        {"Net Weight", "<N>"},
        {"Displayed Weight", "<W>"},
        {"Piece Count", "<p>"},
        {"Accumulation", "<a>"},
        {"ID", "<I>"},
        {"<< Remove >>", ""},
    };
    // No status bytes here, and time and date come first, so an index of the type menu does not
    // carry over: 11 is Accumulation in this one.
    const std::vector<std::pair<const char*, const char*>> automatic{
        {"Text", ""},           {"Time", "<t>"},        {"Date", "<d>"},
        {"Gross Weight", "<G>"}, {"Tare Weight", "<T>"}, {"Net Weight", "<N>"},
        {"Displayed Weight", "<W>"}, {"Units Token", "<U>"}, {"Mode Token (G,T,N)", "<M>"},
        {"Scale Status", "<S>"}, {"Piece Count", "<p>"}, {"Accumulation", "<a>"},
        {"ID", "<I>"},          {"<< Remove >>", ""},
    };
    for (const auto& [menu, expected] : {std::pair{&typeMenu(), &full}, std::pair{&autoMenu(), &automatic}}) {
        // Stops the test on a wrong size, as the loop indexes the menu by the expected size.
        ASSERT_EQ(menu->size(), expected->size());
        for (size_t i = 0; i < expected->size(); ++i) {
            EXPECT_EQ((*menu)[i].caption, QString::fromLatin1((*expected)[i].first));
            EXPECT_EQ((*menu)[i].value, QString::fromLatin1((*expected)[i].second));
        }
        // Text and Remove both have an empty value, so only the kind tells them apart.
        EXPECT_EQ(menu->front().kind, MenuEntry::Text);
        EXPECT_EQ(menu->back().kind, MenuEntry::Remove);
    }
}

TEST(Wrappers, EntriesAndCodes)
{
    struct Case {
        Wrapper w;
        QStringList items;
        std::vector<int> codes; // -1: the user's own
    };
    // The position in items is the number saved as the wrapper's token, and the code at that
    // position is its character: start token 2 is STX, code 2. CRLF is two characters and goes by
    // 153 here. The poll's "User Defined String" has 0 and not -1, as it is no single character.
    const Case cases[] = {
        {Wrapper::Poll, {"NONE", "SPACE", "STX", "ENQ", "CR", "User Defined Char", "User Defined String"},
         {0, 32, 2, 5, 13, -1, 0}},
        {Wrapper::Start, {"NONE", "SOH", "STX", "ENQ", "CR", "CRLF", "User Defined"}, {0, 1, 2, 5, 13, 153, -1}},
        {Wrapper::Stop, {"NONE", "ETX", "EOT", "CR", "CRLF", "User Defined"}, {0, 3, 4, 13, 153, -1}},
        {Wrapper::Block, {"NONE", "SPACE", "CR", "LF", "CRLF", "User Defined"}, {0, 32, 13, 10, 153, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.w));
        EXPECT_EQ(wrapperItems(c.w), c.items);
        for (size_t i = 0; i < c.codes.size(); ++i)
            EXPECT_EQ(fixedCode(c.w, int(i)), c.codes[i]) << i;
        // Indexes outside the list give the same -1 as a user-defined entry, so -1 alone does not
        // prove that the entry exists.
        EXPECT_EQ(fixedCode(c.w, int(c.codes.size())), -1);
        EXPECT_EQ(fixedCode(c.w, -1), -1);
    }
    // For the poll this is not the last entry: 5 is the user's character, 6 the user's string.
    EXPECT_EQ(userDefinedIndex(Wrapper::Poll), 5);
    EXPECT_EQ(userDefinedIndex(Wrapper::Start), 6);
    EXPECT_EQ(userDefinedIndex(Wrapper::Stop), 5);
    EXPECT_EQ(userDefinedIndex(Wrapper::Block), 5);
}

TEST(Wrappers, CharCaptions)
{
    // 0 and codes outside a byte have no caption. Control codes are named without brackets, the
    // blank is "<SP>", and printable characters stand in brackets, even the bracket itself as
    // "[[]". 153 gives the trademark sign, although the wrapper tables use that number for CRLF.
    const std::pair<int, QString> cases[] = {
        {-5, ""},       {0, ""},        {1, "SOH"},     {2, "STX"},     {5, "ENQ"},    {9, "HT"},
        {10, "LF"},     {13, "CR"},     {16, "DLE"},    {17, "DC1"},    {20, "DC4"},   {21, "NAK"},
        {27, "ESC"},    {28, "FS"},     {31, "US"},     {32, "<SP>"},   {65, "[A]"},   {91, "[[]"},
        {126, "[~]"},   {231, QStringLiteral("[\u00e7]")}, {153, QStringLiteral("[\u2122]")}, {256, ""},
    };
    for (const auto& [code, caption] : cases)
        EXPECT_EQ(charCaption(code), caption) << code;
}

TEST(Wrappers, ControlCharacterMenu)
{
    const QStringList& m = controlCharMenu();
    // 31 control characters, the blank and "Entry" make 33. Index n stands for code n + 1 up to
    // the blank: index 12 is CR, code 13, and index 31 is the blank, code 32.
    ASSERT_EQ(m.size(), 33);
    EXPECT_EQ(m[0], "<SOH>");
    EXPECT_EQ(m[1], "<STX>");
    EXPECT_EQ(m[4], "<ENQ>");
    EXPECT_EQ(m[12], "<CR>");
    EXPECT_EQ(m[30], "<US>");
    EXPECT_EQ(m[31], "<SP>");
    EXPECT_EQ(m[32], "Entry");
}

} // namespace
