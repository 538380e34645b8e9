// A definition's lines: how keys are found and set, how the tabs are loaded
// from them, and which keys a store and a save keep, change or drop.
#include "customoutput/OutputControls.h"

#include "DesignerFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace dalmet::customoutput;

namespace {

// Checks how a definition, held as a list of key=value lines, is read into OutputControls, stored
// back and written out as a section. The line helpers come first, then what loadControls makes of
// odd and absent values, then a table of single-key cases run through the whole designer, and last
// the key order of a store and of a save. A store and a save can treat the same key differently,
// so some cases come in pairs, with and without a store before the save.
TEST(DefinitionLines, FirstMatchIgnoringCaseEmptyRemovesAbsentAppends)
{
    // The poll key is there twice in different case and the Motion value holds a second "=", so a
    // wrong match or a wrong split shows.
    QStringList lines{"Poll Token=2", "Motion Token=M=x", "poll token=5", "Gross Token=GR"};
    EXPECT_EQ(value(lines, "POLL TOKEN"), "2");
    EXPECT_EQ(value(lines, "Motion Token"), "M=x") << "everything after the first =";
    // Starts as true so that the check below proves the lookup clears it. The empty text alone
    // could not tell an absent key from one with an empty value.
    bool found = true;
    EXPECT_EQ(value(lines, "Tare Token", &found), "");
    EXPECT_FALSE(found);

    // The first match is changed in place and keeps its own spelling: "Poll Token=2" becomes "Poll
    // Token=4", and the later "poll token=5" stays.
    setValue(lines, "poll TOKEN", "4");
    setValue(lines, "Tare Token", "TA");
    setValue(lines, "Gross Token", "");
    EXPECT_EQ(lines, QStringList({"Poll Token=4", "Motion Token=M=x", "poll token=5", "Tare Token=TA"}));
    setValue(lines, "Net Token", ""); // absent and empty: nothing to do
    EXPECT_EQ(lines.size(), 4);
}

TEST(DefinitionLines, EmptyValueRemovesEveryLineOfTheKey)
{
    // A file may hold a key twice; the first one is what the edit shows.
    QStringList lines{"OK Token=", "Motion Token=M", "ok token=9"};
    // Removing just the first line would uncover the second: the save would then find "ok token=9"
    // and write 9 for a value that was emptied.
    setValue(lines, "OK Token", "");
    EXPECT_EQ(lines, QStringList{"Motion Token=M"});
    EXPECT_EQ(savedValue(lines, "OK Token"), "") << "not the shadowed 9";
}

TEST(LoadControls, ReadsIndexesFromLeadingDigitsAndCodesFromTheEntries)
{
    // Numbers are read from an optional sign and the digits after it: "1x" gives 1, "-1" gives -1,
    // "+1" gives 1.
    const OutputControls c = loadControls({
        "Checksum=1x", "Delimited=-1", "Hardware Handshaking=1", "Leading Zeroes=abc", "Decimal Point=7",
        "Justify=+1", "Positive Polarity Token=2", "Negative Polarity Token=1", "Include Polarity=1",
        "Weight Digits=6", "Fixed Decimal Places=", "Poll Token=5", "Poll Char Token=7", "Start Token=3",
        "Start Char Token=65", "Stop Token=5", "Stop Char Token=36", "Block Token=9", "Block Char Token=42",
        "Poll String=W<D>", "Primary Units Token=lb", "OK Token=",
    });
    EXPECT_EQ(c.checksum, 1);
    EXPECT_EQ(c.delimited, -1);
    EXPECT_EQ(c.handshaking, 1);
    EXPECT_EQ(c.leadingZeroes, 0) << "no leading digits reads 0";
    // A number is not enough for a list index: the 7 names no entry of the Decimal Point list, so
    // nothing is selected.
    EXPECT_EQ(c.decimalPoint, -1);
    EXPECT_EQ(c.justify, 1);
    EXPECT_EQ(c.positiveToken, 2);
    EXPECT_EQ(c.negativeToken, 1);
    EXPECT_TRUE(c.includePolarity);
    EXPECT_EQ(c.weightDigits, "6");
    EXPECT_EQ(c.fixedDecimals, "");
    // Poll: User Defined Char reads its code; start ENQ is 5 whatever is stored.
    EXPECT_EQ(c.code, (std::array<int, 4>{7, 5, 36, 42}));
    // Codes, captions and wrappers share one order: Poll, Start, Stop, Block. A control code shows
    // its name, so 7 gives "BEL"; a printable one shows its character in brackets, so 36 gives
    // "[$]".
    EXPECT_EQ(c.boxCaption, (std::array<QString, 4>{"BEL", "ENQ", "[$]", "[*]"}));
    EXPECT_TRUE(c.boxVisible(Wrapper::Poll));
    EXPECT_FALSE(c.boxVisible(Wrapper::Start));
    // The same index can mean different things in the wrapper lists: 5 shows the box for Poll and
    // Stop but not for Start.
    EXPECT_TRUE(c.boxVisible(Wrapper::Stop));
    EXPECT_FALSE(c.boxVisible(Wrapper::Block)) << "index 9 names no entry";
    // The control loses the 9, yet code 42 was loaded above. The keep cases below check that a
    // store leaves both lines as the file had them.
    EXPECT_EQ(c.wrapper[3], -1);
    EXPECT_FALSE(c.pollStringVisible());
    EXPECT_EQ(c.pollString, "W<D>");
    EXPECT_EQ(c.tokens[PrimaryToken], "lb");
    EXPECT_EQ(c.tokens[OkToken], "");
    EXPECT_EQ(c.tokens[GrossToken], "");
}

TEST(LoadControls, AbsentKeysReadAsFirstItemsAndEmptyTexts)
{
    const OutputControls c = loadControls({});
    EXPECT_EQ(c.justify, 0) << "absent reads 0 (\"Left\"), not the initial \"Right\"";
    EXPECT_EQ(c.wrapper, (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(c.code, (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_FALSE(c.includePolarity);
    EXPECT_EQ(c.weightDigits, "");
    EXPECT_EQ(c.pollString, "");
}

TEST(LoadControls, PollAtUserDefinedStringShowsTheEditNotTheBox)
{
    const OutputControls c = loadControls({"Poll Token=6", "Poll Char Token=9"});
    EXPECT_TRUE(c.pollStringVisible());
    EXPECT_FALSE(c.boxVisible(Wrapper::Poll));
    // The stored 9 is not taken over, because at this entry the poll wrapper is a string and not a
    // single character.
    EXPECT_EQ(c.code[0], 0);
}

// One file line set, what the user does, and what the save writes for a key.
struct KeepCase {
    // Becomes part of the test's name, so it must be unique in the table and made of letters,
    // digits or underscores.
    const char* name;
    QStringList file;
    std::function<void(OutputControls&)> edit; // null: nothing edited, so nothing is stored
    const char* key;
    QByteArray saved; // "<absent>" when the key is not written
};

// GoogleTest finds this by argument-dependent lookup and prints a failing case by its name;
// otherwise it would dump the bytes of the struct.
void PrintTo(const KeepCase& c, std::ostream* os) { *os << c.name; }

// A null edit saves the lines as read, while an empty lambda changes nothing but still brings on a
// store. The pair for Start Token 5 shows the difference: its code stays 65 without a store and
// becomes 153 with one.
std::vector<KeepCase> keepCases()
{
    // Emptied texts are not treated alike. Weight Digits keeps its line, so 7 stays 7, and falls
    // back to 6 only without a line; Fixed Decimal Places loses its line, and the save then writes
    // 0.
    return {
        {"EmptyWeightDigitsKeepsTheLine", {"Weight Digits=7"}, [](OutputControls& c) { c.weightDigits = ""; },
         "Weight Digits", "7"},
        {"EmptyWeightDigitsWithoutALineSavesSix", {}, [](OutputControls& c) { c.weightDigits = ""; },
         "Weight Digits", "6"},
        {"ZeroWeightDigitsIsNotStored", {"Weight Digits=5"}, [](OutputControls& c) { c.weightDigits = "0"; },
         "Weight Digits", "5"},
        {"TypedWeightDigitsIsStored", {"Weight Digits=5"}, [](OutputControls& c) { c.weightDigits = "8"; },
         "Weight Digits", "8"},
        {"EmptyFixedDecimalsRemovesTheLineAndSavesZero", {"Fixed Decimal Places=3"},
         [](OutputControls& c) { c.fixedDecimals = ""; }, "Fixed Decimal Places", "0"},
        {"FixedDecimalsThatIsNoNumberIsNotStored", {"Fixed Decimal Places=3"},
         [](OutputControls& c) { c.fixedDecimals = "x"; }, "Fixed Decimal Places", "3"},
        {"OkTokenWithEmptyValueIsKept", {"OK Token="}, nullptr, "OK Token", ""},
        {"EmptyTokenEditSavesEmpty", {"Gross Token=GR"}, [](OutputControls& c) { c.tokens[GrossToken] = ""; },
         "Gross Token", ""},
        {"IncludePolarityTwoSavesZero", {"Include Polarity=2"}, nullptr, "Include Polarity", "0"},
        {"IncludePolarityTwoStoredSavesZero", {"Include Polarity=2"}, [](OutputControls&) {}, "Include Polarity",
         "0"},
        {"DecimalPointSevenIsSavedAgain", {"Decimal Point=7"}, [](OutputControls&) {}, "Decimal Point", "7"},
        {"ChecksumWithoutALineIsNotWritten", {}, nullptr, "Checksum", "<absent>"},
        {"NonNumericIndexIsSavedAsZero", {"Checksum=abc"}, nullptr, "Checksum", "0"},
        {"StartTokenFiveStoresCrLfCode", {"Start Token=5", "Start Char Token=65"}, [](OutputControls&) {},
         "Start Char Token", "153"},
        {"StartTokenFiveUnstoredKeepsTheFileCode", {"Start Token=5", "Start Char Token=65"}, nullptr,
         "Start Char Token", "65"},
        {"UserDefinedStopReadsItsCodeBack", {"Stop Token=5", "Stop Char Token=36"}, [](OutputControls&) {},
         "Stop Char Token", "36"},
        {"WrapperIndexOutsideTheListKeepsItsCode", {"Block Token=9", "Block Char Token=42"},
         [](OutputControls&) {}, "Block Char Token", "42"},
        {"WrapperIndexOutsideTheListIsSavedAgain", {"Block Token=9"}, [](OutputControls&) {}, "Block Token", "9"},
        {"EmptyPollStringSavesEmpty", {"Poll String=W<D>"}, [](OutputControls& c) { c.pollString = ""; },
         "Poll String", ""},
        {"EmptyGridSavesEmptyStreamFormat", {"Checksum=0"}, [](OutputControls&) {}, "Stream Format", ""},
        // What the grid cannot show is kept until the grid itself is changed.
        {"UnknownLetterKeptThroughAStore", {"Stream Format=<X><G>"}, [](OutputControls&) {}, "Stream Format",
         "<X><G>"},
        {"UnknownLetterAloneKeptThroughAStore", {"Stream Format=<X>"}, [](OutputControls&) {}, "Stream Format",
         "<X>"},
        {"UntouchedStreamFormatIsSavedAsRead", {"Stream Format=<X><G>"}, nullptr, "Stream Format", "<X><G>"},
    };
}

class StoreAndSave : public ::testing::TestWithParam<KeepCase> {};

TEST_P(StoreAndSave, WritesWhatTheRulesSay)
{
    const KeepCase& c = GetParam();
    DesignerFixture f;
    f.read(c.file);
    // OutputSettingChange reports the edit to the designer, and the controls are in TempCom1 once
    // prepareSave has run. Cases without an edit must skip it, since the report alone causes a
    // store.
    if (c.edit) {
        c.edit(f.designer.controls());
        f.designer.OutputSettingChange();
    }
    f.designer.prepareSave();
    EXPECT_EQ(savedValue(f.designer.TempCom1, c.key), c.saved) << savedSection(f.designer.TempCom1).constData();
}

INSTANTIATE_TEST_SUITE_P(Keys, StoreAndSave, ::testing::ValuesIn(keepCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StoreControls, OrderOfAppendedKeysAndIncludePolarityAsFlag)
{
    QStringList lines;
    OutputControls c = loadControls({});
    c.decimalPoint = -1; // nothing selected: not stored
    c.tokens[MotionToken] = "M";
    c.pollString = "W<D>";
    // Starting from an empty list makes each stored key an append, so the result shows the store's
    // own order. The stream format is passed separately because it comes from the grid, not from
    // the controls.
    storeControls(lines, c, "<G>");
    EXPECT_EQ(lines, QStringList({"Stream Format=<G>", "Checksum=0", "Delimited=0", "Hardware Handshaking=0",
                                  "Leading Zeroes=0", "Include Polarity=0", "Justify=0", "Positive Polarity Token=0", "Negative Polarity Token=0",
                                  "Poll Token=0", "Poll Char Token=0", "Poll String=W<D>", "Start Token=0",
                                  "Start Char Token=0", "Stop Token=0", "Stop Char Token=0", "Block Token=0",
                                  "Block Char Token=0", "Motion Token=M"}))
        << "empty texts leave no line; Decimal Point without a selection is not stored";
}

TEST(SaveSections, FixedKeyOrderAndFallbacksForAbsentKeys)
{
    // These 15 keys are written even when the definition has no line for them. Others, such as
    // Checksum, appear only if a line exists.
    const QByteArray expected = "Stream Format=\n"
                                "Weight Digits=6\n"
                                "Include Polarity=0\n"
                                "Fixed Decimal Places=0\n"
                                "Poll String=\n"
                                "Poll Char Token=13\n"
                                "Primary Units Token=\n"
                                "Secondary Units Token=\n"
                                "Motion Token=\n"
                                "Out of Range Token=\n"
                                "Gross Token=\n"
                                "Tare Token=\n"
                                "Net Token=\n"
                                "OK Token=\n"
                                "Invalid Token=\n";
    // Keys match in any case but are written in the save's own spelling. "13x" is cut to 13, "yes"
    // counts as 0, and a key the save does not know is dropped.
    EXPECT_EQ(savedSection({"poll char token=13x", "Include Polarity=yes", "Extra Key=kept out"}), expected);
}

} // namespace
