// The download builder: a saved parameter file and the editor's few settings
// into the records the indicator takes. Expected records are typed from the
// record catalogue, the builder's field widths and its examples.
#include "support/FileSizeLimit.h"
#include "transfer/DownloadBuilder.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace dalmet::transfer;

namespace {

// Every part of this time is a different number, so two parts swapped in the clock record cannot
// go unnoticed. The hour is after noon to show the 24-hour form.
const QDateTime kNow(QDate(2026, 12, 31), QTime(14, 5, 9));

// A parameter file as the editor saves it (one custom output).
const char* const kFile =
    "[Configuration]\r\nTime=0\r\nDisplay Rate=1\r\nZero Range=0\r\nSleep Mode=0\r\nBacklight=2\r\n"
    "Time In Seconds=2\r\nOperating Mode=0\r\nlb Units=1\r\nkg Units=1\r\ngm Units=0\r\noz Units=0\r\n"
    "lb-oz Units=0\r\nCustom Units=0\r\nCustom Name=Barrels\r\nCustom Factor=1.0\r\nCustom Resolution=1.0\r\n"
    "Com1 Interface=1\r\nCom1 Mode=1\r\nCom1 Baud=2\r\nCom1 Parity=0\r\nCom1 StopBits=0\r\nCom1 DataBits=1\r\n"
    "Com2 Interface=0\r\nCom2 Mode=0\r\nCom2 Baud=2\r\nCom2 Parity=0\r\nCom2 StopBits=1\r\nCom2 DataBits=1\r\n"
    "[Calibration]\r\nScale Capacity=5000\r\nPrimary Units=0\r\nAuto Zero Tracking=3\r\nMotion Band=3\r\n"
    "Division Size=1.0\r\nDigital Filter=0\r\nAuto Tare Mode=1\r\n"
    "[FieldBus]\r\nNode Address=1\r\nBus Baud Rate=0\r\nBus Data Type=0\r\nBus Endian=0\r\nNetwork Type=0\r\n"
    "[4to20ma]\r\n420 Enabled=0\r\nLow Weight=0\r\nHigh Weight=5000\r\n420 Mode=0\r\nSetpoint1=0\r\nSetpoint2=0\r\n"
    "[Ticket Format]\r\nTime Visible=1\r\nTime Row=10\r\nTime Col=6\r\nDate Visible=1\r\nDate Row=10\r\n"
    "Date Col=8\r\nGross Visible=1\r\nGross Row=12\r\nGross Col=8\r\nTare Visible=1\r\nTare Row=14\r\n"
    "Tare Col=8\r\nNet Visible=1\r\nNet Row=16\r\nNet Col=8\r\nCount Visible=0\r\nCount Row=20\r\n"
    "Count Col=8\r\nAccum Visible=0\r\nAccum Row=22\r\nAccum Col=8\r\nPeak Visible=0\r\nPeak Row=24\r\n"
    "Peak Col=8\r\nGR Acc Visible=0\r\nGR Acc Row=26\r\nGR Acc Col=8\r\nNT Acc Visible=0\r\nNT Acc Row=28\r\n"
    "NT Acc Col=8\r\nID Visible=0\r\nID Row=30\r\nID Col=8\r\n"
    "[Ticket]\r\nPrinter=0\r\nLines/Inch=0\r\nChar Width=12\r\nInhibit=0\r\n"
    "[Page Size]\r\nHeight=6.0\r\nWidth=3.0\r\nTop Margin=1.375\r\nLeft Margin=0.125\r\nBottom Margin=0.0\r\n"
    "Right Margin=0.125\r\n"
    "[Custom Output]\r\nStream Format=<A><B><C><G><T>\r\nChecksum=0\r\nDelimited=0\r\nHardware Handshaking=0\r\n"
    "Weight Digits=6\r\nLeading Zeroes=0\r\nInclude Polarity=0\r\nDecimal Point=0\r\nFixed Decimal Places=0\r\n"
    "Justify=1\r\nPositive Polarity Token=0\r\nNegative Polarity Token=0\r\nPoll Token=4\r\nPoll String=W<D>\r\n"
    "Poll Char Token=13\r\nStart Token=2\r\nStart Char Token=2\r\nStop Token=3\r\nStop Char Token=13\r\n"
    "Block Token=0\r\nBlock Char Token=32\r\nPrimary Units Token=lb\r\nSecondary Units Token=kg\r\n"
    "Motion Token=M\r\nOut of Range Token=O\r\nGross Token=GR\r\nTare Token=TA\r\nNet Token=NT\r\nOK Token=\r\n"
    "Invalid Token=I\r\n";

// Differs from the first output in most values, so a record filled from the wrong section fails.
// Tests append it to kFile.
const char* const kSecondOutput =
    "[Custom Output 2]\r\nStream Format=<W><S>[ ]<U>[ ]<M>[  ]\r\nChecksum=0\r\nDelimited=1\r\n"
    "Hardware Handshaking=0\r\nWeight Digits=7\r\nLeading Zeroes=1\r\nInclude Polarity=1\r\nDecimal Point=1\r\n"
    "Fixed Decimal Places=2\r\nJustify=1\r\nPositive Polarity Token=0\r\nNegative Polarity Token=0\r\n"
    "Poll Token=0\r\nPoll String=\r\nPoll Char Token=13\r\nStart Token=2\r\nStart Char Token=2\r\nStop Token=4\r\n"
    "Stop Char Token=13\r\nBlock Token=0\r\nBlock Char Token=32\r\nPrimary Units Token=LB\r\n"
    "Secondary Units Token=KG\r\nMotion Token=MO\r\nOut of Range Token=OR\r\nGross Token=G\r\nTare Token=T\r\n"
    "Net Token=N\r\nOK Token=OK\r\nInvalid Token=IN\r\n";

// What kFile and editorState() must give together. List choices are sent one higher than stored,
// so Display Rate=1 becomes 2 and Com1 Mode=1 becomes 02, while plain numbers such as Zero Range=0
// and the custom output settings go unchanged. Character codes are sent as two hex digits: 13 is
// 0D.
const char* const kNineRecords =
    "[CFG],0,2,1,1,0,0,0,0,\"Barrels\",1.0,1.0,0,1,3,3,1,2,02,3,1,1,2,1,1,3,1,2,2,\r\n"
    "[CAL],5000,1,4,4,1.0,1,2,\r\n"
    "[ANY],1,1,1,1,0,\r\n"
    "[420],0,5000,1,1,0,0,\r\n"
    "[TKT],t,10,6,d,10,8,G,12,8,T,14,8,N,16,8,\r\n"
    "[PRN],1,1,12,1,\r\n"
    "[CST],<A><B><C><G><T>,\r\n"
    "[CFM],0,0,0,6,0,0,0,0,1,0,0,4,0D,W<D>,2,02,3,0D,0,20,lb,kg,M,O,GR,TA,NT,,I,\r\n"
    "[TAD],14,05,09,12,31,26,\r\n";

// Matches what kFile stores: lb and kg on, and 4, 2, 3, 0 as the poll, start, stop and block
// choices. Tests change single members from here; two custom outputs stay off unless a test turns
// them on.
DownloadEditorState editorState()
{
    DownloadEditorState e;
    e.lbUnits = true;
    e.kgUnits = true;
    e.fieldBusNetwork = true;
    e.output1 = {4, 2, 3, 0};
    e.output2 = e.output1;
    return e;
}

// The file with one "key=value" line replaced (or removed with an empty
// replacement); the key must be in the file.
QByteArray fileWith(const QByteArray& key, const QByteArray& replacement, QByteArray file = kFile)
{
    // The line break in front and the "=" behind tie the match to a whole key, so "Time" does not
    // find "Time In Seconds". The first such key in the file is the one replaced.
    const qsizetype at = file.indexOf("\r\n" + key + "=");
    EXPECT_GE(at, 0) << key.constData();
    // The search begins after the line break that was matched; otherwise it would find that same
    // break and the line would seem empty.
    const qsizetype end = file.indexOf("\r\n", at + 2);
    // Replaces the line with its own ending and leaves the break before it, so removing a line
    // leaves no blank one behind.
    file.replace(at + 2, end + 2 - (at + 2), replacement.isEmpty() ? QByteArray() : replacement + "\r\n");
    return file;
}

// Goes from bytes to records without touching the disk. The time is fixed, so the whole text can
// be compared.
DownloadBuild build(const QByteArray& file, const DownloadEditorState& e = editorState())
{
    ParameterLookup lookup;
    lookup.loadFromBytes(file);
    return buildDownloadText(lookup, e, kNow);
}

// The fields of the record with this tag (without the tag and the final comma).
QStringList fieldsOf(const QByteArray& text, const char* tag)
{
    // Lines end in CR LF; splitting at LF leaves the CR, which is taken off below.
    for (const QByteArray& line : text.split('\n'))
        if (line.startsWith(tag)) {
            // A tag is passed with its comma, as in "[CFG],", and is always six characters long.
            QByteArray f = line.mid(6);
            if (f.endsWith('\r'))
                f.chop(1);
            // Without this the split would add an empty field at the end of the list.
            f.chop(1); // the record's last comma
            return QString::fromLatin1(f).split(QLatin1Char(','));
        }
    // A missing record gives an empty list; value() on it returns an empty string, so the
    // comparison in the test fails instead of reading past the end.
    return {};
}

// Compares the complete text, so the order of the records, the line ends and the commas are
// checked along with the values.
TEST(DownloadBuilder, NineRecordsFromASavedFile)
{
    const DownloadBuild b = build(kFile);
    ASSERT_TRUE(b.ok) << b.failureLines.join("\n").toStdString();
    EXPECT_EQ(b.text.toStdString(), std::string(kNineRecords));
}

// The second output adds [CS2] and [CF2] just before [TAD], which stays last. Its stop token is
// sent as 4 from the file although the editor state says 3: the editor's choice decides only
// whether a character code goes along.
TEST(DownloadBuilder, ElevenRecordsWithTwoCustomOutputs)
{
    DownloadEditorState e = editorState();
    e.twoCustomOutputs = true;
    const DownloadBuild b = build(QByteArray(kFile) + kSecondOutput, e);
    ASSERT_TRUE(b.ok);
    QByteArray expected(kNineRecords);
    expected.insert(expected.indexOf("[TAD]"), "[CS2],<W><S>[ ]<U>[ ]<M>[  ],\r\n"
                                               "[CF2],0,1,0,7,1,1,1,2,1,0,0,0,,,2,,4,,0,,LB,KG,MO,OR,G,T,N,OK,IN,\r\n");
    EXPECT_EQ(b.text.toStdString(), expected.toStdString());
}

// The copied values are those of the first output, yet the four character fields stay empty, where
// [CFM] has 0D, 02, 0D and 20. The fixed characters belong to [CFM] alone.
TEST(DownloadBuilder, SecondOutputMissingInTheFileCopiesTheFirst)
{
    DownloadEditorState e = editorState();
    e.twoCustomOutputs = true;
    const DownloadBuild b = build(kFile, e);
    ASSERT_TRUE(b.ok);
    EXPECT_TRUE(b.text.contains("\r\n[CS2],<A><B><C><G><T>,\r\n"
                                "[CF2],0,0,0,6,0,0,0,0,1,0,0,4,,W<D>,2,,3,,0,,lb,kg,M,O,GR,TA,NT,,I,\r\n[TAD],"))
        << b.text.constData();
}

// One changed line of the file and the single field it must lead to. Keeping to one field per case
// means a failure names the rule that broke.
struct FieldCase {
    const char* name;
    const char* key;         // line replaced in the file
    const char* replacement; // "" removes the line
    const char* tag;
    int field; // 1-based
    const char* sent;
};

// Carries no state of its own; it only ties the table of cases to the test body.
class DownloadFields : public ::testing::TestWithParam<FieldCase> {};

TEST_P(DownloadFields, StoredValueIsSentAs)
{
    const FieldCase& c = GetParam();
    const DownloadBuild b = build(fileWith(c.key, c.replacement));
    ASSERT_TRUE(b.ok) << b.failureLines.join("\n").toStdString();
    // Fields are counted from 1 in the table and from 0 in the list.
    EXPECT_EQ(fieldsOf(b.text, c.tag).value(c.field - 1).toStdString(), c.sent) << b.text.constData();
}

// A missing list choice counts as index 0 and is sent as 1, while a missing plain number is sent
// as 0. Lines/Inch=-1, nothing selected, becomes -1 + 1 = 0. Custom Factor passes through single
// precision, where 16777217 (2^24 + 1) has no exact form and becomes 16777216. The lambda turns
// the case name into the test name, so names must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Widths, DownloadFields,
    ::testing::Values(
        FieldCase{"DisplayRatePlusOne", "Display Rate", "Display Rate=2", "[CFG],", 2, "3"},
        FieldCase{"TimeNotShifted", "Time", "Time=1", "[CFG],", 1, "1"},
        FieldCase{"Com1ModeTwoDigits", "Com1 Mode", "Com1 Mode=4", "[CFG],", 18, "05"},
        FieldCase{"Com1ModeTwelve", "Com1 Mode", "Com1 Mode=12", "[CFG],", 18, "13"},
        FieldCase{"Com2ModeOneDigit", "Com2 Mode", "Com2 Mode=4", "[CFG],", 24, "5"},
        FieldCase{"LinesPerInchNone", "Lines/Inch", "Lines/Inch=-1", "[PRN],", 2, "0"},
        FieldCase{"PrinterAbsent", "Printer", "", "[PRN],", 1, "1"},
        FieldCase{"CharWidthEight", "Char Width", "Char Width=8", "[PRN],", 3, "08"},
        FieldCase{"CharWidthTwelve", "Char Width", "Char Width=12", "[PRN],", 3, "12"},
        FieldCase{"FactorAsStored", "Custom Factor", "Custom Factor=2.5", "[CFG],", 10, "2.5"},
        FieldCase{"FactorFiveDecimals", "Custom Factor", "Custom Factor=2.20462", "[CFG],", 10, "2.20462"},
        FieldCase{"FactorWhole", "Custom Factor", "Custom Factor=1", "[CFG],", 10, "1"},
        FieldCase{"FactorAbsent", "Custom Factor", "", "[CFG],", 10, "0"},
        FieldCase{"FactorLeadingBlankKeepsWidth", "Custom Factor", "Custom Factor= 2.5", "[CFG],", 10, " 2.5"},
        FieldCase{"FactorSinglePrecision", "Custom Factor", "Custom Factor=16777217", "[CFG],", 10, "16777216"},
        FieldCase{"NameQuoted", "Custom Name", "Custom Name=ABC", "[CFG],", 9, "\"ABC\""},
        FieldCase{"NameAbsent", "Custom Name", "", "[CFG],", 9, "\"\""},
        FieldCase{"IndexAbsentIsOne", "Sleep Mode", "", "[CFG],", 13, "1"},
        FieldCase{"NumberAbsentIsZero", "Zero Range", "", "[CFG],", 12, "0"},
        FieldCase{"TextAsStored", "Scale Capacity", "Scale Capacity= 50 ", "[CAL],", 1, " 50 "},
        FieldCase{"ResolutionAsStored", "Division Size", "Division Size=0.005", "[CAL],", 5, "0.005"},
        FieldCase{"NetworkFromEditorNotFile", "Network Type", "Network Type=1", "[ANY],", 5, "0"},
        FieldCase{"FourToTwentyOrder", "420 Enabled", "420 Enabled=1", "[420],", 4, "2"},
        FieldCase{"NameCaseIgnored", "Backlight", "BACKLIGHT=4", "[CFG],", 14, "5"},
        FieldCase{"StoredTokenIgnoredWithoutUserDefined", "Poll Char Token", "Poll Char Token=65", "[CFM],", 13,
                  "0D"},
        FieldCase{"StreamFormatMayHoldCommas", "Stream Format", "Stream Format=<A>,<B>", "[CST],", 2, "<B>"}),
    [](const auto& info) { return std::string(info.param.name); });

// The file says lb and kg, the editor says gm and custom, and the record follows the editor. The
// order is lb, kg, gm, oz, lb-oz, custom, which gives 0,0,1,0,0,1.
TEST(DownloadBuilder, UnitsComeFromTheEditorNotTheFile)
{
    DownloadEditorState e;
    e.gmUnits = true;
    e.customUnits = true;
    e.fieldBusNetwork = false;
    const DownloadBuild b = build(kFile, e);
    ASSERT_TRUE(b.ok);
    EXPECT_EQ(fieldsOf(b.text, "[CFG],").mid(2, 6).join(QLatin1Char(',')).toStdString(), "0,0,1,0,0,1");
    // The network field is 0 when fieldBusNetwork is set and 1 when it is not.
    EXPECT_EQ(fieldsOf(b.text, "[ANY],").value(4).toStdString(), "1");
}

// Outside the custom outputs the section name does not matter: Display Rate=5 under [Notes] comes
// before the real one and is sent as 5 + 1 = 6.
TEST(DownloadBuilder, FirstKeyOfThatNameAnywhereInTheFile)
{
    const QByteArray file = "[Notes]\r\nDisplay Rate=5\r\n" + QByteArray(kFile);
    const DownloadBuild b = build(file);
    ASSERT_TRUE(b.ok);
    EXPECT_EQ(fieldsOf(b.text, "[CFG],").value(1).toStdString(), "6");
}

TEST(DownloadBuilder, CustomOutputRecordsReadOnlyTheirSection)
{
    // A token key in another section does not count for [CFM].
    const QByteArray file = "[Notes]\r\nMotion Token=X\r\n" + QByteArray(kFile);
    // The stray key stands first in the file, so a lookup that ignored sections would send X in
    // field 23.
    const DownloadBuild b = build(file);
    ASSERT_TRUE(b.ok);
    EXPECT_EQ(fieldsOf(b.text, "[CFM],").value(22).toStdString(), "M");
}

// Places are compared as numbers: row 2 comes before row 10, which a text comparison would turn
// round. Column decides within a row and field number within the same place.
TEST(DownloadBuilder, TicketOrderedByRowColumnThenField)
{
    // Each case lists the lines to replace, with an empty text removing the line, and the whole
    // record expected. Count and Accum have a letter for each printed form, such as C and c for
    // Count; a missing Count Visible prints like choice 1, while the other fields print only for
    // exactly 1.
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> lines;
        const char* record;
    } cases[] = {
        {"RowsThenColumns",
         {{"Time Row", "Time Row=10"}, {"Time Col", "Time Col=6"}, {"Date Row", "Date Row=10"},
          {"Date Col", "Date Col=8"}, {"Gross Row", "Gross Row=2"}, {"Gross Col", "Gross Col=4"},
          {"Tare Visible", "Tare Visible=0"}, {"Net Visible", "Net Visible=0"}},
         "[TKT],G,2,4,t,10,6,d,10,8,\r\n"},
        {"SamePlaceByFieldNumber",
         {{"Gross Row", "Gross Row=10"}, {"Gross Col", "Gross Col=6"}, {"Date Visible", "Date Visible=0"},
          {"Tare Visible", "Tare Visible=0"}, {"Net Visible", "Net Visible=0"}},
         "[TKT],t,10,6,G,10,6,\r\n"},
        {"CountChoices",
         {{"Count Visible", "Count Visible=2"}, {"Accum Visible", "Accum Visible=1"}, {"Time Visible", "Time Visible=0"},
          {"Date Visible", "Date Visible=0"}, {"Gross Visible", "Gross Visible=0"}, {"Tare Visible", "Tare Visible=0"},
          {"Net Visible", "Net Visible=0"}},
         "[TKT],c,20,8,A,22,8,\r\n"},
        {"CountAbsentPrintsAtZeroWhenItsPlaceIsAbsent",
         {{"Count Visible", ""}, {"Count Row", ""}, {"Count Col", ""}, {"Time Visible", "Time Visible=0"},
          {"Date Visible", "Date Visible=0"}, {"Gross Visible", "Gross Visible=0"}, {"Tare Visible", "Tare Visible=0"},
          {"Net Visible", "Net Visible=0"}},
         "[TKT],C,0,0,\r\n"},
        {"OnlyExactlyOnePrintsTheOthers",
         {{"Time Visible", "Time Visible=2"}, {"Date Visible", ""}, {"Gross Visible", "Gross Visible=yes"},
          {"Peak Visible", "Peak Visible=1"}, {"GR Acc Visible", "GR Acc Visible=1"},
          {"NT Acc Visible", "NT Acc Visible=1"}, {"ID Visible", "ID Visible=1"}},
         "[TKT],T,14,8,N,16,8,P,24,8,g,26,8,n,28,8,I,30,8,\r\n"},
        {"NothingPrinted",
         {{"Time Visible", "Time Visible=0"}, {"Date Visible", "Date Visible=0"}, {"Gross Visible", "Gross Visible=0"},
          {"Tare Visible", "Tare Visible=0"}, {"Net Visible", "Net Visible=0"}},
         "[TKT],\r\n"},
        {"SameRowByColumnNotFieldNumber",
         {{"Time Row", "Time Row=10"}, {"Time Col", "Time Col=20"}, {"Date Row", "Date Row=10"},
          {"Date Col", "Date Col=6"}, {"Gross Visible", "Gross Visible=0"}, {"Tare Visible", "Tare Visible=0"},
          {"Net Visible", "Net Visible=0"}},
         "[TKT],d,10,6,t,10,20,\r\n"},
        {"PlainNumbersWithoutLeadingZeros",
         {{"Time Row", "Time Row=007"}, {"Date Visible", "Date Visible=0"}, {"Gross Visible", "Gross Visible=0"},
          {"Tare Visible", "Tare Visible=0"}, {"Net Visible", "Net Visible=0"}},
         "[TKT],t,7,6,\r\n"},
    };
    for (const Case& c : cases) {
        QByteArray file(kFile);
        // Each replacement works on the result of the one before, so all the changes of a case end
        // up in one file.
        for (const auto& [key, line] : c.lines)
            file = fileWith(key, line, file);
        const DownloadBuild b = build(file);
        ASSERT_TRUE(b.ok) << c.name;
        const qsizetype at = b.text.indexOf("[TKT],");
        // Cuts out the record up to and including its line feed, so the ending is compared too.
        EXPECT_EQ(b.text.mid(at, b.text.indexOf("\n", at) - at + 1).toStdString(), c.record) << c.name;
    }
}

// A stored character code is sent only when the list choice is "user defined", which is index 5
// for poll, stop and block but 6 for start. Otherwise [CFM] sends its fixed characters and [CF2]
// leaves the field empty.
TEST(DownloadBuilder, CharacterTokensByWrapperIndex)
{
    struct Case {
        const char* name;
        // In the order of the output members, so the four numbers can be put straight into output1
        // below.
        int poll, start, stop, block;
        const char* cfm; // fields 13, 16, 18, 20
        const char* cf2;
    } cases[] = {
        {"NoneUserDefined", 4, 2, 3, 0, "0D,02,0D,20", ",,,"},
        {"PollUserDefinedChar", 5, 2, 3, 0, "41,02,0D,20", "05,,,"},
        {"StartUserDefined", 4, 6, 3, 0, "0D,42,0D,20", ",01,,"},
        {"StopUserDefined", 4, 2, 5, 0, "0D,02,43,20", ",,1B,"},
        {"BlockUserDefined", 4, 2, 3, 5, "0D,02,0D,44", ",,,FF"},
        {"StartFiveIsCrLfNotUserDefined", 4, 5, 3, 0, "0D,02,0D,20", ",,,"},
        {"NothingSelected", -1, -1, -1, -1, "0D,02,0D,20", ",,,"},
    };
    // The codes 65 to 68 are 41 to 44 in hex, one for each token, so a code sent in the wrong
    // field can be recognised.
    QByteArray file(kFile);
    file = fileWith("Poll Char Token", "Poll Char Token=65", file);
    file = fileWith("Start Char Token", "Start Char Token=66", file);
    file = fileWith("Stop Char Token", "Stop Char Token=67", file);
    file = fileWith("Block Char Token", "Block Char Token=68", file);
    // COM2 gets codes of its own, including 5 for 05 with its leading zero and 255 for FF, the
    // highest that two hex digits can hold.
    file += "[Custom Output 2]\r\nPoll Char Token=5\r\nStart Char Token=1\r\nStop Char Token=27\r\n"
            "Block Char Token=255\r\n";
    for (const Case& c : cases) {
        DownloadEditorState e = editorState();
        e.twoCustomOutputs = true;
        e.output1 = {c.poll, c.start, c.stop, c.block};
        // Both outputs get the same choices, so the difference between the two expected texts
        // comes from the records alone.
        e.output2 = e.output1;
        const DownloadBuild b = build(file, e);
        ASSERT_TRUE(b.ok) << c.name;
        for (const auto& [tag, expected] : {std::pair{"[CFM],", c.cfm}, std::pair{"[CF2],", c.cf2}}) {
            const QStringList f = fieldsOf(b.text, tag);
            // List positions 12, 15, 17 and 19 are the poll, start, stop and block characters,
            // fields 13, 16, 18 and 20.
            EXPECT_EQ(QStringList({f.value(12), f.value(15), f.value(17), f.value(19)}).join(QLatin1Char(',')).toStdString(),
                      expected)
                << c.name << " " << tag;
        }
    }
}

// Both sections store 27, so only the choice of each output decides what is sent. If one choice
// served both records, the first two cases would fail.
TEST(DownloadBuilder, EachDefinitionFollowsItsOwnWrapperLists)
{
    // COM1 sends a user-defined ESC as its stop character; COM2 stops with
    // "CR" (index 3) and keeps a user-defined ESC stored.
    QByteArray file = fileWith("Stop Char Token", "Stop Char Token=27");
    file += "[Custom Output 2]\r\nStop Char Token=27\r\n";
    struct Case {
        const char* name;
        int stop1, stop2;
        const char* cfmStop; // field 18 of each record
        const char* cf2Stop;
    } cases[] = {
        {"Com1UserDefinedCom2Cr", 5, 3, "1B", ""},
        {"Com1CrCom2UserDefined", 3, 5, "0D", "1B"},
        {"BothUserDefined", 5, 5, "1B", "1B"},
    };
    for (const Case& c : cases) {
        DownloadEditorState e = editorState();
        e.twoCustomOutputs = true;
        // Index 5 is "user defined" in the stop list. With 3, [CFM] sends its fixed 0D and [CF2]
        // sends nothing, whatever code is stored.
        e.output1.stopToken = c.stop1;
        e.output2.stopToken = c.stop2;
        const DownloadBuild b = build(file, e);
        ASSERT_TRUE(b.ok) << c.name;
        EXPECT_EQ(fieldsOf(b.text, "[CFM],").value(17).toStdString(), c.cfmStop) << c.name;
        EXPECT_EQ(fieldsOf(b.text, "[CF2],").value(17).toStdString(), c.cf2Stop) << c.name;
    }
}

// Covers blanks before, after and on both sides of the "=", for keys looked up in the whole file
// and for keys read from the custom output section.
TEST(DownloadBuilder, KeysWrittenWithBlanksAroundTheEqualsSign)
{
    QByteArray file = fileWith("Sleep Mode", "Sleep Mode = 1");
    file = fileWith("Com1 Mode", "Com1 Mode =4", file);
    file = fileWith("Poll Token", "Poll Token = 5", file);
    file = fileWith("Poll Char Token", "Poll Char Token= 65", file);
    DownloadEditorState e = editorState();
    // Without the user-defined choice the stored 65 would not be used, and field 13 would show 0D
    // whether or not the key was read.
    e.output1.pollToken = 5;
    const DownloadBuild b = build(file, e);
    ASSERT_TRUE(b.ok);
    const QStringList cfg = fieldsOf(b.text, "[CFG],");
    EXPECT_EQ(cfg.value(12).toStdString(), "2") << "Sleep Mode: index 1 plus 1";
    EXPECT_EQ(cfg.value(17).toStdString(), "05") << "Com1 Mode: index 4 plus 1, two digits";
    const QStringList cfm = fieldsOf(b.text, "[CFM],");
    EXPECT_EQ(cfm.value(11).toStdString(), "5") << "Poll Token";
    EXPECT_EQ(cfm.value(12).toStdString(), "41") << "Poll Char Token 65";
}

// Single-digit parts need their leading zero and the year is cut to two digits. The order is hour,
// minute, second, month, day, year.
TEST(DownloadBuilder, ClockRecordFromTheGivenLocalTime)
{
    ParameterLookup lookup;
    lookup.loadFromBytes(kFile);
    const DownloadBuild b = buildDownloadText(lookup, editorState(), QDateTime(QDate(2031, 1, 2), QTime(3, 4, 5)));
    EXPECT_TRUE(b.text.endsWith("[TAD],03,04,05,01,02,31,\r\n"));
}

// A value that its field cannot hold stops the build instead of being cut. The first line gives
// the reason and the second the record that was being written.
TEST(DownloadBuilder, FieldsThatDoNotFitRefuseTheDownload)
{
    // The limit applies to the number as sent, the message to the number as stored: Sleep Mode=9
    // would be sent as 10, too long for one digit, and is reported as 9. At 2147483647 adding 1
    // would overflow an int, so that case must be refused as well. Some texts are split, as in
    // "\x04" "2", because a hex escape would otherwise swallow the following digit.
    struct Case {
        const char* name;
        const char* key;
        const char* line;
        const char* refused;
        const char* step;
    } cases[] = {
        {"IndexTenOrMore", "Sleep Mode", "Sleep Mode=9",
         "Download refused: \"Sleep Mode\" holds 9, which does not fit its field.", "Unable to Write Configuration Data."},
        {"NumberTenOrMore", "Zero Range", "Zero Range=10",
         "Download refused: \"Zero Range\" holds 10, which does not fit its field.", "Unable to Write Configuration Data."},
        {"Negative", "Time", "Time=-1", "Download refused: \"Time\" holds -1, which does not fit its field.",
         "Unable to Write Configuration Data."},
        {"Com1ModeHundred", "Com1 Mode", "Com1 Mode=99",
         "Download refused: \"Com1 Mode\" holds 99, which does not fit its field.", "Unable to Write Configuration Data."},
        {"IndexAtHighestInt", "Sleep Mode", "Sleep Mode=2147483647",
         "Download refused: \"Sleep Mode\" holds 2147483647, which does not fit its field.",
         "Unable to Write Configuration Data."},
        {"Com1ModeAtHighestInt", "Com1 Mode", "Com1 Mode=2147483647",
         "Download refused: \"Com1 Mode\" holds 2147483647, which does not fit its field.",
         "Unable to Write Configuration Data."},
        {"CharWidthHundred", "Char Width", "Char Width=100",
         "Download refused: \"Char Width\" holds 100, which does not fit its field.", "Unable to Write Printer Settings."},
        {"CommaInText", "Node Address", "Node Address=1,2",
         "Download refused: \"Node Address\" holds a comma, which the record cannot carry.",
         "Unable to Write FieldBus Settings."},
        {"CommaInName", "Custom Name", "Custom Name=A,B",
         "Download refused: \"Custom Name\" holds a comma, which the record cannot carry.",
         "Unable to Write Configuration Data."},
        {"CommaInToken", "Motion Token", "Motion Token=M,",
         "Download refused: \"Motion Token\" holds a comma, which the record cannot carry.",
         "Unable to Write Custom Output Definition."},
        {"ControlCharacter", "Low Weight", "Low Weight=1\x04" "2",
         "Download refused: \"Low Weight\" holds a control character, which the record cannot carry.",
         "Unable to Write 4-20ma Settings."},
        // The upload drops control characters outside the custom outputs: such
        // a value would come back changed.
        {"TabInCustomName", "Custom Name", "Custom Name=A\tB",
         "Download refused: \"Custom Name\" holds a control character, which the record cannot carry.",
         "Unable to Write Configuration Data."},
        {"EscapeInNodeAddress", "Node Address", "Node Address=\x1b" "1",
         "Download refused: \"Node Address\" holds a control character, which the record cannot carry.",
         "Unable to Write FieldBus Settings."},
        {"DeleteInASetpoint", "Setpoint1", "Setpoint1=10\x7f",
         "Download refused: \"Setpoint1\" holds a control character, which the record cannot carry.",
         "Unable to Write 4-20ma Settings."},
        {"FactorNotANumber", "Custom Factor", "Custom Factor=abc",
         "Download refused: \"Custom Factor\" holds abc, which is not a number.", "Unable to Write Configuration Data."},
        {"IndexOnDefinition", "Checksum", "Checksum=12",
         "Download refused: \"Checksum\" holds 12, which does not fit its field.",
         "Unable to Write Custom Output Definition."},
        {"ControlInStreamFormat", "Stream Format", "Stream Format=<A>\x02",
         "Download refused: the output string of custom output COM1 holds <STX> in a character between its items, "
         "which the transfer cannot carry.",
         "Unable to Write Custom String."},
        {"FramingByteInALiteral", "Stream Format", "Stream Format=<A>[kg]<G>[a\x04" "b]",
         "Download refused: the output string of custom output COM1 holds <EOT> in item 4 ([a<EOT>b]), which the "
         "transfer cannot carry.",
         "Unable to Write Custom String."},
        {"AckInAToken", "Motion Token", "Motion Token=M\x06",
         "Download refused: \"Motion Token\" of custom output COM1 holds <ACK>, which the transfer cannot carry.",
         "Unable to Write Custom Output Definition."},
    };
    for (const Case& c : cases) {
        const DownloadBuild b = build(fileWith(c.key, c.line));
        EXPECT_FALSE(b.ok) << c.name;
        // Compares all the lines joined, so an extra or missing message fails the case too.
        EXPECT_EQ(b.failureLines.join(QLatin1Char('|')).toStdString(), std::string(c.refused) + "|" + c.step)
            << c.name;
    }
}

// Custom outputs may hold tab, escape and delete, which are refused in the other texts of the
// file.
TEST(DownloadBuilder, TabsAndEscapesInACustomOutputAreSent)
{
    // A tab-separated output and a printer's escape are data; only the
    // bytes of the transfer's framing are refused.
    QByteArray file = fileWith("Stream Format", "Stream Format=<G>[\t]<N>[\x1b" "E]");
    file = fileWith("Motion Token", "Motion Token=\x1bM\x7f", file);
    const DownloadBuild b = build(file);
    ASSERT_TRUE(b.ok) << b.failureLines.join(" | ").toStdString();
    EXPECT_TRUE(b.text.contains("[CST],<G>[\t]<N>[\x1b" "E],\r\n")) << b.text.constData();
    EXPECT_TRUE(b.text.contains(",kg,\x1bM\x7f,O,")) << b.text.constData();
}

// Checks both sides of the limit of 511 characters, and that the message names the output that is
// too long.
TEST(DownloadBuilder, AStreamFormatOverTheIndicatorsLengthIsRefusedNamingTheOutput)
{
    DownloadEditorState e = editorState();
    e.twoCustomOutputs = true;
    // Three characters for <G>, two brackets and 506 letters make exactly 511. The file has no
    // second section, so COM2 takes over the same text and has to fit as well.
    const QByteArray at511 = "Stream Format=<G>[" + QByteArray(506, 'x') + "]";
    const DownloadBuild fits = build(fileWith("Stream Format", at511), e);
    EXPECT_TRUE(fits.ok) << fits.failureLines.join(" | ").toStdString();

    QByteArray second = kSecondOutput;
    const qsizetype at = second.indexOf("Stream Format=");
    // Adds 502 characters at the end of the line to the 22 already there, which makes the 524 in
    // the message.
    second.insert(second.indexOf("\r\n", at), "[" + QByteArray(500, 'y') + "]");
    const DownloadBuild b = build(QByteArray(kFile) + second, e);
    EXPECT_FALSE(b.ok);
    EXPECT_EQ(b.failureLines.join(QLatin1Char('|')).toStdString(),
              "Download refused: the output string of custom output COM2 is 524 characters long; the indicator "
              "takes at most 511.|Unable to Write Custom String.");
}

// Each of the five bytes is put into the second output while the first stays good, so the message
// has to say COM2 and show the byte by its name.
TEST(DownloadBuilder, FramingBytesInTheSecondOutputNameIt)
{
    struct Case {
        char byte;
        const char* mark;
    };
    const Case cases[] = {{'\x00', "<NUL>"}, {'\x02', "<STX>"}, {'\x04', "<EOT>"}, {'\x06', "<ACK>"},
                          {'\x15', "<NAK>"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mark);
        DownloadEditorState e = editorState();
        e.twoCustomOutputs = true;
        QByteArray second = kSecondOutput;
        // Added as a single char, because a C string would end at the NUL of the first case. The
        // new literal follows <W>, <S>, [ ], <U>, [ ] and <M>, so it is item 7.
        second.replace("[ ]<M>", QByteArray("[ ]<M>[") + c.byte + "]");
        const DownloadBuild b = build(QByteArray(kFile) + second, e);
        EXPECT_FALSE(b.ok);
        EXPECT_EQ(b.failureLines.value(0).toStdString(),
                  std::string("Download refused: the output string of custom output COM2 holds ") + c.mark
                      + " in item 7 ([" + c.mark + "]), which the transfer cannot carry.");
    }
}

// 300 does not fit two hex digits, which end at FF = 255. The poll choice must be 5 here, since a
// stored code is looked at only when it is user defined.
TEST(DownloadBuilder, UserDefinedCodeOutsideAByteIsRefused)
{
    DownloadEditorState e = editorState();
    e.output1.pollToken = 5;
    const DownloadBuild b = build(fileWith("Poll Char Token", "Poll Char Token=300"), e);
    EXPECT_FALSE(b.ok);
    EXPECT_EQ(b.failureLines.value(1).toStdString(), "Unable to Write Custom Output Definition.");
}

// Runs the whole step with real files: read the parameter file, build the records, write the local
// copy and report each line of progress.
class BuildDownloadFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        write(parameters, kFile);
        // An earlier copy is put there first, so that a failed run can be shown to leave it as it
        // was.
        write(downloadTxt, "older text\r\n");
    }
    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        // ASSERT_TRUE returns from the function at once, which GoogleTest allows only where the
        // return type is void.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        // The marker tells a file that cannot be opened from one that is empty.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    }
    bool run()
    {
        // Gathers the messages in order and marks the one sent with the closing flag, so tests can
        // check that the flag comes with the right line.
        return buildDownload(parameters, editorState(), kNow, downloadTxt,
                             [&](const QString& t, bool closing) { lines << (closing ? "closing:" : "") + t; });
    }
    // Must stay ahead of the two paths, whose initialisers call dir.filePath() and run in the
    // order of declaration.
    QTemporaryDir dir;
    QString parameters = dir.filePath("line1.dat");
    QString downloadTxt = dir.filePath("Download.Txt");
    QStringList lines;
};

// A good run reports a single line and sends no closing message. The older text must be gone
// completely, not written over in part.
TEST_F(BuildDownloadFiles, SuccessWritesTheLocalCopy)
{
    EXPECT_TRUE(run());
    EXPECT_EQ(lines.join("|").toStdString(), "Preparing download string...");
    EXPECT_EQ(read(downloadTxt).toStdString(), std::string(kNineRecords));
}

// The reason in the middle line is checked by its beginning only, since the rest is not fixed by
// this test. The closing line must come last and the older copy must remain.
TEST_F(BuildDownloadFiles, UnreadableParameterFileEndsWithOperationFailed)
{
    QFile::remove(parameters);
    EXPECT_FALSE(run());
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[1].startsWith("Unable to read the parameter file:")) << lines[1].toStdString();
    EXPECT_EQ(lines[2], "closing:Operation Failed.");
    EXPECT_EQ(read(downloadTxt), "older text\r\n");
}

// The refusal and its step are both passed on before the closing line. Nothing may be written
// until all records are built, or the older copy would be lost here.
TEST_F(BuildDownloadFiles, RefusedFieldKeepsTheOlderLocalCopy)
{
    write(parameters, fileWith("Sleep Mode", "Sleep Mode=12"));
    EXPECT_FALSE(run());
    EXPECT_EQ(lines.join("|").toStdString(),
              "Preparing download string...|Download refused: \"Sleep Mode\" holds 12, which does not fit its field."
              "|Unable to Write Configuration Data.|closing:Operation Failed.");
    EXPECT_EQ(read(downloadTxt), "older text\r\n");
}

// The records are built without a fault here and only saving them fails, so there is no refusal
// line, and the run still has to count as failed.
TEST_F(BuildDownloadFiles, LocalCopyThatCannotBeWrittenFails)
{
    {
        // The inner block ends the limit's life before the results are checked. The older text has
        // 12 bytes, less than the limit, so setting it up was not affected.
        FileSizeLimit limit(16); // the records are longer: every write of them fails
        EXPECT_FALSE(run());
    }
    EXPECT_EQ(lines.join("|").toStdString(),
              "Preparing download string...|Unable to Save Local Copy.|closing:Operation Failed.");
    // A write that breaks off must not leave a shortened file: the older copy has to survive in
    // full.
    EXPECT_EQ(read(downloadTxt), "older text\r\n");
}

} // namespace
