// The upload parser: records from the indicator into parameter-file lines.
// Expected lines are typed from the record catalogue and its examples.
#include "transfer/UploadParser.h"

#include <gtest/gtest.h>

using namespace dalmet::transfer;

namespace {

// Joined with line feeds so that one string comparison covers content, order and number of lines,
// and a mismatch is reported as readable text instead of as list elements.
std::string text(const QStringList& lines) { return lines.join(QLatin1Char('\n')).toStdString(); }

// Values run in the order setpoint1, setpoint2, height, width, top, left, bottom, right. The
// setpoints 11 and 22 differ from the zeros in the [420] record below, so a line with 11 or 22
// shows that the fallback was used.
const UploadFallbacks kEditor{"11", "22", "6.0", "3.0", "1.375", "0.125", "0.0", "0.125"};

// A complete set of ten records as an indicator with two custom outputs sends it.
const QStringList kTenRecords{
    R"([CFG],0,2,1,1,0,0,0,0,"Barrels",1.0,1.000,0,1,3,3,1,2,02,3,1,1,2,1,1,3,3,2,2,)",
    "[CAL],5000,1,4,4,1.0000,1,2,",
    "[ANY],1,1,1,1,0,",
    "[420],0,5000,1,1,0,0,",
    "[TKT],t,10,6,d,10,8,G,12,8,T,14,8,N,16,8,",
    "[PRN],1,1,12,1,",
    "[CST],<A><B><C><G><T>,",
    "[CFM],0,0,0,6,0,0,0,0,1,0,0,4,0D,W<D>,2,02,3,0D,0,20,lb,kg,M,O,GR,TA,NT,,I,",
    "[CS2],<W><S>[ ]<U>[ ]<M>[  ],",
    "[CF2],0,1,0,7,1,1,1,2,1,0,0,0,0D,,2,02,4,0D,0,20,LB,KG,MO,OR,G,T,N,OK,IN,",
};

// Many coded fields are one higher on the wire than in the file: Display Rate arrives as 2 and is
// written as 1, Com1 Mode arrives as 02 and is written as 1, and Auto Zero Tracking goes from 4 to
// 3. Fields of the [CFM] record are not lowered, so Start Token stays 2, while its character codes
// go from hex to decimal, as 0D to 13 and 20 to 32. The [Page Size] values are in none of the
// records and come from kEditor.
const QStringList kFirstEightAsFile{
    "[Configuration]", "Time=0", "Display Rate=1", "lb Units=1", "kg Units=1", "gm Units=0", "oz Units=0",
    "lb-oz Units=0", "Custom Units=0", "Custom Name=Barrels", "Custom Factor=1.0", "Custom Resolution=1.0",
    "Zero Range=0", "Sleep Mode=0", "Backlight=2", "Time In Seconds=2", "Operating Mode=0", "Com1 Interface=1",
    "Com1 Mode=1", "Com1 Baud=2", "Com1 Parity=0", "Com1 StopBits=0", "Com1 DataBits=1", "Com2 Interface=0",
    "Com2 Mode=0", "Com2 Baud=2", "Com2 Parity=2", "Com2 StopBits=1", "Com2 DataBits=1",
    "[Calibration]", "Scale Capacity=5000", "Primary Units=0", "Auto Zero Tracking=3", "Motion Band=3",
    "Division Size=1.0", "Digital Filter=0", "Auto Tare Mode=1",
    "[FieldBus]", "Node Address=1", "Bus Baud Rate=0", "Bus Data Type=0", "Bus Endian=0", "Network Type=0",
    "[4to20ma]", "Low Weight=0", "High Weight=5000", "420 Mode=0", "420 Enabled=0", "Setpoint1=0", "Setpoint2=0",
    "[Ticket Format]", "Time Visible=1", "Time Row=10", "Time Col=6", "Date Visible=1", "Date Row=10", "Date Col=8",
    "Gross Visible=1", "Gross Row=12", "Gross Col=8", "Tare Visible=1", "Tare Row=14", "Tare Col=8",
    "Net Visible=1", "Net Row=16", "Net Col=8", "Count Visible=0", "Count Row=0", "Count Col=0",
    "Accum Visible=0", "Accum Row=0", "Accum Col=0", "Peak Visible=0", "Peak Row=0", "Peak Col=0",
    "GR Acc Visible=0", "GR Acc Row=0", "GR Acc Col=0", "NT Acc Visible=0", "NT Acc Row=0", "NT Acc Col=0",
    "ID Visible=0", "ID Row=0", "ID Col=0",
    "[Ticket]", "Printer=0", "Lines/Inch=0", "Char Width=12", "Inhibit=0",
    "[Page Size]", "Height=6.0", "Width=3.0", "Top Margin=1.375", "Left Margin=0.125", "Bottom Margin=0.0",
    "Right Margin=0.125",
    "[Custom Output]", "Stream Format=<A><B><C><G><T>",
    "Checksum=0", "Delimited=0", "Hardware Handshaking=0", "Weight Digits=6", "Leading Zeroes=0",
    "Include Polarity=0", "Decimal Point=0", "Fixed Decimal Places=0", "Justify=1", "Positive Polarity Token=0",
    "Negative Polarity Token=0", "Poll Token=4", "Poll Char Token=13", "Poll String=W<D>", "Start Token=2",
    "Start Char Token=2", "Stop Token=3", "Stop Char Token=13", "Block Token=0", "Block Char Token=32",
    "Primary Units Token=lb", "Secondary Units Token=kg", "Motion Token=M", "Out of Range Token=O",
    "Gross Token=GR", "Tare Token=TA", "Net Token=NT", "OK Token=", "Invalid Token=I",
};

// Made from the ninth and tenth records by the same rules as the first output. An empty field
// still yields its line with nothing after the equals sign, as Poll String does, and the blanks
// inside the brackets of the stream format survive.
const QStringList kSecondOutputAsFile{
    "[Custom Output 2]", "Stream Format=<W><S>[ ]<U>[ ]<M>[  ]",
    "Checksum=0", "Delimited=1", "Hardware Handshaking=0", "Weight Digits=7", "Leading Zeroes=1",
    "Include Polarity=1", "Decimal Point=1", "Fixed Decimal Places=2", "Justify=1", "Positive Polarity Token=0",
    "Negative Polarity Token=0", "Poll Token=0", "Poll Char Token=13", "Poll String=", "Start Token=2",
    "Start Char Token=2", "Stop Token=4", "Stop Char Token=13", "Block Token=0", "Block Char Token=32",
    "Primary Units Token=LB", "Secondary Units Token=KG", "Motion Token=MO", "Out of Range Token=OR",
    "Gross Token=G", "Tare Token=T", "Net Token=N", "OK Token=OK", "Invalid Token=IN",
};

TEST(UploadParser, TenRecordsBecomeTheWholeParameterFile)
{
    const UploadParse p = parseUpload(kTenRecords, 10, kEditor);
    EXPECT_EQ(p.outcome, UploadOutcome::Success);
    EXPECT_EQ(text(p.lines), text(kFirstEightAsFile + kSecondOutputAsFile));
    // The empty Poll String and OK Token fields in these records do not count as field errors.
    EXPECT_EQ(p.fieldErrors, 0);
}

// All ten lines are handed over but the count says 8, so it is the count that decides where
// reading ends. The output then has no [Custom Output 2] heading at all.
TEST(UploadParser, EightRecordsEndAfterTheFirstDefinitionAndIgnoreANinthLine)
{
    const UploadParse p = parseUpload(kTenRecords, 8, kEditor);
    EXPECT_EQ(p.outcome, UploadOutcome::Success);
    EXPECT_EQ(text(p.lines), text(kFirstEightAsFile));
}

// The count still says 10 although only nine lines are given: a clock record in ninth place ends
// the set, and no tenth line is demanded. The second output is then written as its heading and an
// empty Stream Format, without the definition lines that would follow.
TEST(UploadParser, ClockOnTheNinthLineStandsForNoSecondOutput)
{
    // Keeps indexes 0 to 7, which drops the [CS2] and [CF2] records.
    QStringList lines = kTenRecords.mid(0, 8);
    lines << "[TAD],10,15,00,06,14,26,";
    const UploadParse p = parseUpload(lines, 10, kEditor);
    EXPECT_EQ(p.outcome, UploadOutcome::Success);
    EXPECT_EQ(text(p.lines), text(kFirstEightAsFile + QStringList{"[Custom Output 2]", "Stream Format="}));
}

TEST(UploadParser, TheConfigurationExample)
{
    QStringList lines = kTenRecords;
    // Factor and resolution are treated differently: 1.000 stays as received, while 0.0100 is cut
    // to 0.01.
    lines[0] = R"([CFG],0,2,1,0,0,0,0,0,"LBS",1.000,0.0100,0,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,)";
    const UploadParse p = parseUpload(lines, 10, kEditor);
    ASSERT_EQ(p.outcome, UploadOutcome::Success);
    // The heading and the first 13 fields, up to Sleep Mode, which arrives as 1 and is written as
    // 0.
    EXPECT_EQ(text(p.lines.mid(0, 14)),
              text({"[Configuration]", "Time=0", "Display Rate=1", "lb Units=1", "kg Units=0", "gm Units=0",
                    "oz Units=0", "lb-oz Units=0", "Custom Units=0", "Custom Name=LBS", "Custom Factor=1.000",
                    "Custom Resolution=0.01", "Zero Range=0", "Sleep Mode=0"}));
}

// One field of a record replaced; the line it gives in the output.
struct FieldCase {
    // Becomes the last part of the test's name, so it must be unique among the cases and hold only
    // letters, digits and underscores.
    const char* name;
    int record;       // index in kTenRecords
    int field;        // 1-based field position
    // Control characters are written as hex escapes. Such an escape takes in all hex digits that
    // follow it, so a literal must be split when the next character is one, as before the B in the
    // escape case.
    const char* wire; // the field as received
    const char* line; // the parameter-file line it gives
};

// Swaps one field and leaves the rest of the record as it was. The tag in brackets and its comma
// take six characters, which are set aside before splitting so that field 1 is the first value
// after the tag. The comma at the end gives an empty last part, so joining puts it back. The field
// number must lie within the record, and no earlier field may contain a comma, or the positions
// shift.
QString withField(const QString& record, int field, const QString& value)
{
    QStringList parts = record.mid(6).split(QLatin1Char(','));
    parts[field - 1] = value;
    return record.left(6) + parts.join(QLatin1Char(','));
}

class UploadFieldCodes : public ::testing::TestWithParam<FieldCase> {};

TEST_P(UploadFieldCodes, FieldBecomesItsLine)
{
    const FieldCase& c = GetParam();
    QStringList lines = kTenRecords;
    lines[c.record] = withField(lines[c.record], c.field, QString::fromLatin1(c.wire));
    const UploadParse p = parseUpload(lines, 10, kEditor);
    ASSERT_EQ(p.outcome, UploadOutcome::Success);
    // The search compares whole lines but looks through the entire output. Both custom outputs use
    // the same keys, so a line expected from record 7 is also found if record 9 yields it.
    EXPECT_TRUE(p.lines.contains(QString::fromLatin1(c.line))) << text(p.lines);
}

// Codes sent as index plus one are lowered by one and never go below zero: 12 gives 11, while 0,
// -3 and a number too low for an int give 0. Digits before other text still count, so 3x is read
// as 3 and gives 2. Plain numbers also turn negative or unreadable input into 0. The custom name
// loses its first and last character whatever they are, so xABx gives AB, and an escape character
// is dropped from it though tokens keep other control characters. Hex codes that are empty or
// unreadable give 0.
INSTANTIATE_TEST_SUITE_P(
    Codes, UploadFieldCodes,
    ::testing::Values(FieldCase{"IndexPlusOneZeroIsZero", 0, 2, "0", "Display Rate=0"},
                      FieldCase{"IndexPlusOneTwelve", 0, 13, "12", "Sleep Mode=11"},
                      FieldCase{"IndexPlusOneNegative", 0, 14, "-3", "Backlight=0"},
                      FieldCase{"IndexPlusOneBelowLowestInt", 0, 14, "-99999999999", "Backlight=0"},
                      FieldCase{"IndexPlusOneTrailingText", 0, 15, "3x", "Time In Seconds=2"},
                      FieldCase{"NumberAsIs", 0, 1, "1", "Time=1"},
                      FieldCase{"NumberNegative", 0, 12, "-2", "Zero Range=0"},
                      FieldCase{"NumberNoDigits", 0, 12, "ab", "Zero Range=0"},
                      FieldCase{"FlagAsReceived", 0, 6, "1", "oz Units=1"},
                      FieldCase{"QuotedName", 0, 9, "\"AB\"", "Custom Name=AB"},
                      FieldCase{"QuotedAnyEnds", 0, 9, "xABx", "Custom Name=AB"},
                      FieldCase{"TrimmedFactor", 0, 10, " 2.5 ", "Custom Factor=2.5"},
                      FieldCase{"ResolutionCut", 0, 11, "0.0100", "Custom Resolution=0.01"},
                      FieldCase{"DivisionSmall", 1, 5, "0.0050", "Division Size=0.005"},
                      FieldCase{"DivisionLarge", 1, 5, "20.00", "Division Size=20.0"},
                      FieldCase{"DivisionBlanks", 1, 5, " 0.5 ", "Division Size=0.5"},
                      FieldCase{"TextKeepsBlanks", 2, 1, " 7", "Node Address= 7"},
                      FieldCase{"HexCr", 7, 13, "0D", "Poll Char Token=13"},
                      FieldCase{"HexEsc", 7, 16, "1B", "Start Char Token=27"},
                      FieldCase{"HexSpace", 7, 18, "20", "Stop Char Token=32"},
                      FieldCase{"HexZero", 7, 20, "00", "Block Char Token=0"},
                      FieldCase{"HexEmpty", 7, 20, "", "Block Char Token=0"},
                      FieldCase{"HexNotHex", 7, 20, "ZZ", "Block Char Token=0"},
                      FieldCase{"CharWidthAsText", 5, 3, "08", "Char Width=08"},
                      FieldCase{"ControlCharactersKeptInAToken", 7, 23, "M\x01\x7fX", "Motion Token=M\x01\x7fX"},
                      FieldCase{"EscapeRemovedFromName", 0, 9, "\"A\x1b" "B\"", "Custom Name=AB"}),
    [](const auto& info) { return std::string(info.param.name); });

// Zeros at the end are dropped, but one stays behind the decimal point when no other digit is
// there: 10.000 gives 10.0 and 0.000 gives 0.0. Without a point the zeros of a whole number go
// too, so 100 gives 1. A lone 0 and an empty text stay as they are, and blanks around the number
// are removed.
TEST(UploadParser, RuleRCutsAfterTheFirstSignificantDigit)
{
    const std::pair<const char*, const char*> cases[] = {
        {"0.0100", "0.01"}, {"10.000", "10.0"}, {"0.5", "0.5"},     {"0", "0"},         {"", ""},
        {"0.0050", "0.005"}, {"20.00", "20.0"}, {" 0.02 ", "0.02"}, {"100", "1"},       {"0.000", "0.0"},
        {"5000.0", "5000.0"}, {"0.00005", "0.00005"},
    };
    // The result is turned into a std::string so that the comparison with the char pointer looks
    // at the characters and not at addresses.
    for (const auto& [in, out] : cases)
        EXPECT_EQ(cutResolution(QString::fromLatin1(in)).toStdString(), out) << in;
}

// Each setpoint falls back by itself: a record that carries only the first gives 5 from the record
// and 22 from kEditor. Leaving them out is allowed only after the comma that closes the fourth
// field; without that comma the record fails.
TEST(UploadParser, SetpointsFallBackOnTheEditorWhenLeftOut)
{
    struct Case {
        const char* record;
        UploadOutcome outcome;
        const char* sp1;
        const char* sp2;
    } cases[] = {
        {"[420],0,1000,1,2,", UploadOutcome::Success, "Setpoint1=11", "Setpoint2=22"},
        {"[420],0,1000,1,2,5,", UploadOutcome::Success, "Setpoint1=5", "Setpoint2=22"},
        {"[420],0,1000,1,2,5,6,", UploadOutcome::Success, "Setpoint1=5", "Setpoint2=6"},
        {"[420],0,1000,1,2", UploadOutcome::Failed, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        QStringList lines = kTenRecords;
        lines[3] = QString::fromLatin1(c.record);
        const UploadParse p = parseUpload(lines, 10, kEditor);
        EXPECT_EQ(p.outcome, c.outcome) << c.record;
        // A null setpoint marks the row that must fail, where there are no lines to look for.
        if (c.sp1) {
            EXPECT_TRUE(p.lines.contains(QString::fromLatin1(c.sp1))) << c.record;
            EXPECT_TRUE(p.lines.contains(QString::fromLatin1(c.sp2))) << c.record;
            // The fourth field arrives as 2 and is lowered by one, whether or not setpoints follow
            // it.
            EXPECT_TRUE(p.lines.contains("420 Enabled=1")) << c.record;
        }
    }
}

// Entries in the record are written first, in the order received, and the fields it does not name
// follow with zeros in the fixed field order.
TEST(UploadParser, TicketEntriesAndTheFieldsNotPrinted)
{
    QStringList lines = kTenRecords;
    lines[4] = "[TKT],t,1,1,G,3,10,";
    const UploadParse p = parseUpload(lines, 10, kEditor);
    ASSERT_EQ(p.outcome, UploadOutcome::Success);
    const qsizetype at = p.lines.indexOf("[Ticket Format]");
    // A missing heading gives -1, which would make the slice below start at the wrong place.
    ASSERT_GE(at, 0);
    // The section is 34 lines long: the heading and three lines for each of eleven fields.
    EXPECT_EQ(text(p.lines.mid(at, 34)),
              text({"[Ticket Format]", "Time Visible=1", "Time Row=1", "Time Col=1", "Gross Visible=1",
                    "Gross Row=3", "Gross Col=10", "Date Visible=0", "Date Row=0", "Date Col=0", "Tare Visible=0",
                    "Tare Row=0", "Tare Col=0", "Net Visible=0", "Net Row=0", "Net Col=0", "Count Visible=0",
                    "Count Row=0", "Count Col=0", "Accum Visible=0", "Accum Row=0", "Accum Col=0", "Peak Visible=0",
                    "Peak Row=0", "Peak Col=0", "GR Acc Visible=0", "GR Acc Row=0", "GR Acc Col=0",
                    "NT Acc Visible=0", "NT Acc Row=0", "NT Acc Col=0", "ID Visible=0", "ID Row=0", "ID Col=0"}));
    EXPECT_EQ(p.lines.value(at + 34), "[Ticket]");
}

// Upper and lower case are different letters here: G is Gross and g is GR Acc, N is Net and n is
// NT Acc, T is Tare and t is Time. For Count and Accum the case sets the value instead, 2 for the
// small letter and 1 for the capital. An unknown letter, two letters together, a missing column or
// a started entry without its comma fails the whole upload.
TEST(UploadParser, TicketLetters)
{
    struct Case {
        const char* record;
        UploadOutcome outcome;
        const char* line;
    } cases[] = {
        {"[TKT],c,2,5,", UploadOutcome::Success, "Count Visible=2"},
        {"[TKT],C,2,5,", UploadOutcome::Success, "Count Visible=1"},
        {"[TKT],a,2,5,", UploadOutcome::Success, "Accum Visible=2"},
        {"[TKT],A,2,5,", UploadOutcome::Success, "Accum Visible=1"},
        {"[TKT],P,2,5,", UploadOutcome::Success, "Peak Visible=1"},
        {"[TKT],g,2,5,", UploadOutcome::Success, "GR Acc Visible=1"},
        {"[TKT],n,2,5,", UploadOutcome::Success, "NT Acc Visible=1"},
        {"[TKT],I,2,5,", UploadOutcome::Success, "ID Visible=1"},
        {"[TKT],T,2,5,", UploadOutcome::Success, "Tare Visible=1"},
        {"[TKT],N,02,x5,", UploadOutcome::Success, "Net Col=x5"}, // row and column copied as they are
        {"[TKT],x,1,1,", UploadOutcome::Failed, nullptr},
        {"[TKT],t,1,", UploadOutcome::Failed, nullptr},
        {"[TKT],t,1,1,d", UploadOutcome::Failed, nullptr},
        {"[TKT],tt,1,1,", UploadOutcome::Failed, nullptr},
    };
    for (const Case& c : cases) {
        QStringList lines = kTenRecords;
        lines[4] = QString::fromLatin1(c.record);
        const UploadParse p = parseUpload(lines, 10, kEditor);
        EXPECT_EQ(p.outcome, c.outcome) << c.record;
        if (c.line) {
            EXPECT_TRUE(p.lines.contains(QString::fromLatin1(c.line))) << c.record << "\n" << text(p.lines);
        }
    }
}

// A tag with no entries is a valid record and not a short one. All eleven fields are then written
// as not visible, in the fixed order, and the 35th line is already the next heading.
TEST(UploadParser, TicketRecordAlonePrintsNoField)
{
    QStringList lines = kTenRecords;
    lines[4] = "[TKT],";
    const UploadParse p = parseUpload(lines, 10, kEditor);
    ASSERT_EQ(p.outcome, UploadOutcome::Success) << text(p.lines);
    const qsizetype at = p.lines.indexOf("[Ticket Format]");
    ASSERT_GE(at, 0);
    EXPECT_EQ(text(p.lines.mid(at, 35)),
              text({"[Ticket Format]", "Time Visible=0", "Time Row=0", "Time Col=0", "Date Visible=0", "Date Row=0",
                    "Date Col=0", "Gross Visible=0", "Gross Row=0", "Gross Col=0", "Tare Visible=0", "Tare Row=0",
                    "Tare Col=0", "Net Visible=0", "Net Row=0", "Net Col=0", "Count Visible=0", "Count Row=0",
                    "Count Col=0", "Accum Visible=0", "Accum Row=0", "Accum Col=0", "Peak Visible=0",
                    "Peak Row=0", "Peak Col=0", "GR Acc Visible=0", "GR Acc Row=0", "GR Acc Col=0",
                    "NT Acc Visible=0", "NT Acc Row=0", "NT Acc Col=0", "ID Visible=0", "ID Row=0", "ID Col=0",
                    "[Ticket]"}));
}

TEST(UploadParser, TicketEntriesInAnyOrderAndTwoOnOneRow)
{
    // Net before Gross on row 3, the columns the other way round from the
    // field order.
    QStringList lines = kTenRecords;
    lines[4] = "[TKT],N,3,2,G,3,20,";
    const UploadParse p = parseUpload(lines, 10, kEditor);
    ASSERT_EQ(p.outcome, UploadOutcome::Success);
    const qsizetype at = p.lines.indexOf("[Ticket Format]");
    // The entries are neither sorted nor merged although they share row 3. Time comes next because
    // it is the first field in the fixed order that the record leaves out.
    EXPECT_EQ(text(p.lines.mid(at, 10)), text({"[Ticket Format]", "Net Visible=1", "Net Row=3", "Net Col=2",
                                              "Gross Visible=1", "Gross Row=3", "Gross Col=20", "Time Visible=0",
                                              "Time Row=0", "Time Col=0"}));
}

// The record names each of the eleven fields once and then Time again at 9,9. The twelfth entry is
// passed over without failing the upload, and Time keeps its first position.
TEST(UploadParser, AtMostElevenTicketEntriesAreRead)
{
    QStringList lines = kTenRecords;
    lines[4] = "[TKT],t,1,1,d,1,2,G,1,3,T,1,4,N,1,5,C,1,6,A,1,7,P,1,8,g,1,9,n,1,10,I,1,11,t,9,9,";
    const UploadParse p = parseUpload(lines, 10, kEditor);
    ASSERT_EQ(p.outcome, UploadOutcome::Success);
    EXPECT_FALSE(p.lines.contains("Time Row=9"));
    EXPECT_FALSE(p.lines.contains("Time Visible=0")) << "every field printed: nothing is stuffed";
}

// The stream format is the rest of the record after the tag, not a list of fields. One comma at
// the very end is taken off, and the second record shows that it may be absent, unlike in the
// field records, where the last field needs its comma.
TEST(UploadParser, StreamFormatKeepsItsOwnCommas)
{
    QStringList lines = kTenRecords;
    lines[6] = "[CST],<A>,<B>,";
    lines[8] = "[CS2],<G>";
    const UploadParse p = parseUpload(lines, 10, kEditor);
    ASSERT_EQ(p.outcome, UploadOutcome::Success);
    EXPECT_TRUE(p.lines.contains("Stream Format=<A>,<B>"));
    EXPECT_TRUE(p.lines.contains("Stream Format=<G>"));
}

TEST(UploadParser, ControlCharactersOtherThanFramingBytesAreKept)
{
    QStringList lines = kTenRecords;
    // The tab and the escape character stay, while the 0x02 between the escape and the x is
    // removed.
    lines[6] = QStringLiteral("[CST],<G>[\t]<N>[\x1b\x02x],");
    lines[7] = QStringLiteral("[CFM],0,0,0,6,0,0,0,0,1,0,0,4,0D,W<D>,2,02,3,0D,0,20,lb,kg,\x1bM\r,O,GR,TA,NT,,I,");
    const UploadParse p = parseUpload(lines, 10, kEditor);
    ASSERT_EQ(p.outcome, UploadOutcome::Success);
    EXPECT_TRUE(p.lines.contains(QStringLiteral("Stream Format=<G>[\t]<N>[\x1bx]"))) << text(p.lines);
    EXPECT_TRUE(p.lines.contains(QStringLiteral("Motion Token=\x1bM"))) << text(p.lines);
    // Each element stands for one line of the parameter file, so a carriage return or line feed
    // left inside it would break that line in two.
    for (const QString& line : p.lines)
        for (const QChar c : line)
            EXPECT_TRUE(c.unicode() != 0 && c != QLatin1Char('\r') && c != QLatin1Char('\n'))
                << line.toStdString();
}

// The two bad outcomes are distinct: Failed means that a line is there but cannot be read as the
// expected record, Error means that fewer lines arrived than the count of 10 calls for. Surplus
// fields at the end of a record are harmless, missing ones are not.
TEST(UploadParser, FailuresAndErrors)
{
    struct Case {
        const char* name;
        int line;
        const char* record; // nullptr: the line is removed with all after it
        UploadOutcome outcome;
    } cases[] = {
        {"MissingTag", 1, "5000,1,4,4,1.0000,1,2,", UploadOutcome::Failed},
        {"TagsOutOfOrder", 1, "[ANY],1,1,1,1,0,", UploadOutcome::Failed},
        {"TwoFieldsMissingAtTheEnd", 0,
         R"([CFG],0,2,1,1,0,0,0,0,"Barrels",1.0,1.000,0,1,3,3,1,2,02,3,1,1,2,1,1,3,3,)", UploadOutcome::Failed},
        {"ExtraFieldsIgnored", 0,
         R"([CFG],0,2,1,1,0,0,0,0,"Barrels",1.0,1.000,0,1,3,3,1,2,02,3,1,1,2,1,1,3,3,2,2,9,9,)",
         UploadOutcome::Success},
        {"LastFieldWithoutComma", 5, "[PRN],1,1,12,1", UploadOutcome::Failed},
        {"DefinitionShort", 7, "[CFM],0,0,0,6,", UploadOutcome::Failed},
        {"FewerLinesThanRecords", 3, nullptr, UploadOutcome::Error},
        {"NinthLineMissing", 8, nullptr, UploadOutcome::Error},
        {"NinthLineNeitherClockNorSecondFormat", 8, "[XXX],", UploadOutcome::Failed},
    };
    for (const Case& c : cases) {
        QStringList lines = kTenRecords;
        if (c.record)
            lines[c.line] = QString::fromLatin1(c.record);
        else
            lines = lines.mid(0, c.line);
        EXPECT_EQ(parseUpload(lines, 10, kEditor).outcome, c.outcome) << c.name;
    }
}

// A carriage return followed by a line feed is one line end, and either of them alone is one too.
TEST(UploadParser, TransferTextLinesAcceptEveryLineEnd)
{
    EXPECT_EQ(text(transferTextLines("a\r\nb\rc\nd")), "a\nb\nc\nd");
    // A line end after the last line does not add an empty line.
    EXPECT_EQ(text(transferTextLines("a\r\nb\r\n")), "a\nb");
    // An empty line in the middle is kept, so the lines after it do not move up.
    EXPECT_EQ(text(transferTextLines("a\r\n\r\nb")), "a\n\nb");
    EXPECT_TRUE(transferTextLines("").isEmpty());
    // Byte 0xE9 becomes the character with the same code, as in Latin-1; read as UTF-8 it would be
    // an incomplete sequence. Using value(0) yields an empty string if there are no lines, so the
    // check fails instead of reading past the list.
    EXPECT_EQ(transferTextLines("\xe9").value(0), QString(QChar(0xe9))) << "single-byte text";
}

} // namespace
