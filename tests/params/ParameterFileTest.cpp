// Parameter files: what a file reads as, what a save writes, and that nothing
// the user had in a file is lost.
#include "params/CustomOutputLines.h"
#include "params/ParameterFile.h"
#include "params/ParameterLists.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include "support/ParameterSetPrinter.h"

#include <gtest/gtest.h>

#include "support/FileSizeLimit.h"
#include "support/Unprivileged.h"

#include "GoldenFile.h"

#include <functional>

using namespace dalmet;

namespace {

// The literals passed in must hold bare LF only: a CR LF already in the text would come out as CR
// CR LF. "Time=1\n" goes in as 7 bytes and comes out as 8.
QByteArray crlf(const char* text) { return QByteArray(text).replace("\n", "\r\n"); }

// Goes through IniFile in memory, with no disk involved. The set starts out default-constructed,
// so a key that is not in the bytes shows its read default. Pass result only when the outcome of
// the read matters; null skips it.
ParameterSet readBytes(const QByteArray& bytes, ParameterReadResult* result = nullptr)
{
    IniFile ini;
    ini.loadFromBytes(bytes);
    ParameterSet s;
    const ParameterReadResult r = readParameters(ini, s);
    if (result)
        *result = r;
    return s;
}

// Writes s over a file that held `existing` and returns the resulting text.
QByteArray writeOver(const QByteArray& existing, const ParameterSet& s)
{
    // Loading the old text first makes the save a merge: lines the set has no key for stay, and a
    // value the save declines to write keeps its old text. With empty bytes the output holds only
    // what the save itself writes. The return value of writeParameters is not looked at here.
    IniFile ini;
    ini.loadFromBytes(existing);
    writeParameters(ini, s);
    return ini.toBytes();
}

// Parses the bytes again instead of searching the text, so section and key match the way a real
// read matches them, whatever their case. A key that is there with no value gives "", a key that
// is not there gives "<absent>"; present tells the two apart as well.
QString valueIn(const QByteArray& bytes, const QString& section, const QString& key, bool* present = nullptr)
{
    IniFile ini;
    ini.loadFromBytes(bytes);
    if (present)
        *present = ini.valueExists(section, key);
    return ini.readString(section, key, QStringLiteral("<absent>"));
}

// The fallback text keeps a failed open from looking like an empty file, so a comparison with the
// expected bytes fails and shows why.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// A failed ASSERT leaves only this helper, not the test that called it. The file is closed when f
// goes out of scope, so the caller can read the path straight away.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Does the work of writeAll but answers with a bool, so the cases run by runUnprivileged can hand
// the outcome to their check object. A short write counts as failure.
bool written(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// googletest builds a new fixture for each test, so each one starts with an empty folder of its
// own, removed with the fixture.
class ParameterFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Only builds the name; nothing is created. The tests that list the folder afterwards expect
    // to find the default name, scale.dat, and no other file.
    QString path(const char* name = "scale.dat") const { return dir.filePath(QLatin1String(name)); }
};

TEST_F(ParameterFileTest, FactoryDefaultsSurviveASaveAndASecondSaveChangesNoByte)
{
    const ParameterSet defaults = factoryDefaults();
    ASSERT_TRUE(writeParameterFile(path(), defaults).ok);
    const QByteArray first = readAll(path());

    ParameterSet back;
    const ParameterReadResult r = readParameterFile(path(), back);
    EXPECT_TRUE(r.complete);
    // The custom output lines come back in file order, and the blank OK token
    // comes back empty: blanks around a value do not count.
    EXPECT_EQ(customoutput::value(back.TempCom1, "OK Token"), "");
    // Both lists are then replaced by the originals, because their order and the blank token
    // differ after a read and would fail the comparison of the whole set. The remaining fields
    // must match exactly.
    EXPECT_EQ(customoutput::value(back.TempCom2, "Poll String"), "W<D>");
    back.TempCom1 = defaults.TempCom1;
    back.TempCom2 = defaults.TempCom2;
    EXPECT_EQ(back, defaults);

    // Reading again puts the lists back as the file gives them, undoing the replacement above. The
    // second save therefore starts from file content alone and must reproduce the same bytes.
    readParameterFile(path(), back);
    ASSERT_TRUE(writeParameterFile(path(), back).ok);
    EXPECT_EQ(readAll(path()), first);
    EXPECT_TRUE(first.startsWith("[Configuration]\r\nTime=1\r\nDisplay Rate=1\r\n")) << first.left(80).constData();
    EXPECT_FALSE(first.contains("\n\n")) << "every line ends with CR LF";
}

// Saving over empty bytes leaves no earlier order to follow, so what is checked here is the order
// of the writer itself.
TEST_F(ParameterFileTest, SectionsAndKeysAreWrittenInTheirOrder)
{
    const QByteArray bytes = writeOver({}, factoryDefaults());
    QStringList sections;
    IniFile ini;
    ini.loadFromBytes(bytes);
    EXPECT_EQ(ini.sections(), QStringList({"Configuration", "Calibration", "FieldBus", "4to20ma", "Ticket Format",
                                           "Ticket", "Page Size", "Custom Output", "Custom Output 2"}));
    EXPECT_EQ(ini.sectionKeys("Calibration"),
              QStringList({"Scale Capacity", "Primary Units", "Auto Zero Tracking", "Motion Band", "Division Size",
                           "Digital Filter", "Auto Tare Mode"}));
    // Three keys belong to one ticket field, so the first six cover Time and Date.
    EXPECT_EQ(ini.sectionKeys("Ticket Format").mid(0, 6),
              QStringList({"Time Visible", "Time Row", "Time Col", "Date Visible", "Date Row", "Date Col"}));
    // Skips twelve keys and takes the next three, which pins Poll String between the two token
    // keys.
    EXPECT_EQ(ini.sectionKeys("Custom Output").mid(12, 3),
              QStringList({"Poll Token", "Poll String", "Poll Char Token"}));
}

// Sections that are missing do not make a read incomplete. The defaults checked here belong to
// reading and are not the factory set: rows are 10 throughout, while the factory file has row 30
// for Ticket[10].
TEST(ParameterRead, FileWithOnlyConfigurationReadsDefaultsElsewhere)
{
    ParameterReadResult r;
    const ParameterSet s = readBytes(crlf("[Configuration]\nTime=1\nCom1 Baud=0\n"), &r);
    EXPECT_TRUE(r.complete);
    EXPECT_EQ(s.TimeEdit, 1);
    // 0 is a real list index and must not be taken for "not set"; Com2 Baud, which the file lacks,
    // reads 3.
    EXPECT_EQ(s.Com1Baud, 0);
    EXPECT_EQ(s.Com2Baud, 3);
    EXPECT_EQ(s.Com2Parity, 2);
    EXPECT_EQ(s.AZTracking, 3);
    EXPECT_EQ(s.DivisionSize, 12);
    EXPECT_EQ(s.ScaleCapacity, "0");
    EXPECT_EQ(s.CharWidth, "12");
    EXPECT_EQ(s.EditHeight, "11.0");
    const QStringList shown{"Time", "Date", "Gross", "Tare", "Net", "Peak", "ID"};
    for (int i = 0; i < kTicketFieldCount; ++i) {
        SCOPED_TRACE(ticketFieldNames()[i].toStdString());
        EXPECT_EQ(s.Ticket[size_t(i)].row, 10);
        // Default columns step by two from 6, so field 3 lands in column 12.
        EXPECT_EQ(s.Ticket[size_t(i)].col, 6 + 2 * i);
        // visible is a number, not a flag, since Count and Accum have a third choice, 2. Any
        // nonzero value counts as shown here.
        EXPECT_EQ(s.Ticket[size_t(i)].visible != 0, shown.contains(ticketFieldNames()[i]));
    }
    // The custom output lists have no read default of their own: without the section they stay
    // empty.
    EXPECT_TRUE(s.TempCom1.isEmpty());
}

// One key's text in a file and what the field reads as.
struct ReadCase {
    // Also becomes the end of the test's name through the generator passed to the suite, so it
    // must be unique in the list and hold only letters and digits.
    const char* name;
    // Typed with LF; the test turns it into CR LF before reading.
    const char* file;
    // Returns int so that one table can serve list indexes, flags and numbers held as text.
    std::function<int(const ParameterSet&)> field;
    int expected;
};

// googletest finds this by argument lookup, so it must stay in the namespace of ReadCase. Without
// it a failure would print the raw bytes of the struct.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ParameterReadCases : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ParameterReadCases, ReadsAsExpected)
{
    const ReadCase& c = GetParam();
    EXPECT_EQ(c.field(readBytes(crlf(c.file))), c.expected);
}

// An index outside its list reads as -1, no selection: Com1 Baud=7, Sleep Mode=-3. Text that is no
// number reads as the default: Com1 Parity=Even gives 2. Division Size and Custom Resolution are
// stored as item text, not as an index, so Custom Resolution=1 matches nothing. The division list
// depends on the unit: 0.00005 is item 0 for unit 1 but missing for unit 0. Unit 9 selects no
// unit, yet its division is looked up in the lb list, where 50.0 is item 17.
INSTANTIATE_TEST_SUITE_P(
    Keys, ParameterReadCases,
    ::testing::Values(
        ReadCase{"KgDivisionFound", "[Calibration]\nPrimary Units=1\nDivision Size=0.00005\n",
                 [](const ParameterSet& s) { return s.DivisionSize; }, 0},
        ReadCase{"LbDivisionNotFound", "[Calibration]\nPrimary Units=0\nDivision Size=0.00005\n",
                 [](const ParameterSet& s) { return s.DivisionSize; }, -1},
        ReadCase{"UnknownUnitSelectsNothing", "[Calibration]\nPrimary Units=9\nDivision Size=50.0\n",
                 [](const ParameterSet& s) { return s.PrimaryUnits; }, -1},
        ReadCase{"UnknownUnitUsesLbList", "[Calibration]\nPrimary Units=9\nDivision Size=50.0\n",
                 [](const ParameterSet& s) { return s.DivisionSize; }, 17},
        ReadCase{"DivisionCaseIgnored", "[calibration]\nprimary units=3\ndivision size=20000.0\n",
                 [](const ParameterSet& s) { return s.DivisionSize; }, 17},
        ReadCase{"ResolutionTextMustMatch", "[Configuration]\nCustom Resolution=1\n",
                 [](const ParameterSet& s) { return s.CustomResolution; }, -1},
        ReadCase{"ResolutionMatches", "[Configuration]\nCustom Resolution=0.00005\n",
                 [](const ParameterSet& s) { return s.CustomResolution; }, 26},
        ReadCase{"BaudOutsideList", "[Configuration]\nCom1 Baud=7\n",
                 [](const ParameterSet& s) { return s.Com1Baud; }, -1},
        ReadCase{"NegativeIndex", "[Configuration]\nSleep Mode=-3\n",
                 [](const ParameterSet& s) { return s.SleepMode; }, -1},
        ReadCase{"NonNumericIndexReadsDefault", "[Configuration]\nCom1 Parity=Even\n",
                 [](const ParameterSet& s) { return s.Com1Parity; }, 2},
        ReadCase{"FlagAnyNonZero", "[Configuration]\nkg Units=5\n",
                 [](const ParameterSet& s) { return int(s.RadioKG); }, 1},
        ReadCase{"FlagNotANumberReadsDefault", "[Configuration]\nlb Units=yes\n",
                 [](const ParameterSet& s) { return int(s.RadioLB); }, 1},
        ReadCase{"BlanksAroundValue", "[Configuration]\n  Backlight =  4  \n",
                 [](const ParameterSet& s) { return s.BackLight; }, 4},
        ReadCase{"NetworkType", "[FieldBus]\nNetwork Type=1\n",
                 [](const ParameterSet& s) { return int(s.NEEthernet); }, 1},
        ReadCase{"CountVisibleKeptAsStored", "[Ticket Format]\nCount Visible=7\n",
                 [](const ParameterSet& s) { return s.Ticket[TicketCount].visible; }, 7},
        ReadCase{"CharWidthNotANumber", "[Ticket]\nChar Width=wide\n",
                 [](const ParameterSet& s) { return s.CharWidth.toInt(); }, 12},
        ReadCase{"LinesPerInchOutside", "[Ticket]\nLines/Inch=-1\n",
                 [](const ParameterSet& s) { return s.LinesPerInch; }, -1},
        ReadCase{"FirstOfDuplicateKeys", "[Configuration]\nTime=1\nTime=0\n",
                 [](const ParameterSet& s) { return s.TimeEdit; }, 1},
        ReadCase{"FirstOfDuplicateSections", "[Configuration]\nZero Range=2\n[Configuration]\nZero Range=1\n",
                 [](const ParameterSet& s) { return s.ZeroRange; }, 2},
        ReadCase{"HugeNumber", "[Configuration]\nTime=99999999999999999999\n",
                 [](const ParameterSet& s) { return s.TimeEdit; }, 0}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// An unknown choice is kept by the read and settled only on display and on save, and the two
// agree. Count 7 shows as NO and is saved as 0; Accum 2 shows as CNT NT and stays 2; ID knows only
// yes and no, so 3 is saved as 1.
TEST(ParameterRead, CountChoicesAsTheGridShowsThem)
{
    EXPECT_EQ(ticketChoiceText(TicketCount, 2), "CNT GR");
    EXPECT_EQ(ticketChoiceText(TicketAccum, 2), "CNT NT");
    EXPECT_EQ(ticketChoiceText(TicketCount, 1), "PIECE");
    EXPECT_EQ(ticketChoiceText(TicketCount, 7), "NO");
    EXPECT_EQ(ticketChoiceText(TicketTime, 7), "YES");
    const ParameterSet s = readBytes(crlf("[Ticket Format]\nCount Visible=7\nAccum Visible=2\nID Visible=3\n"));
    const QByteArray saved = writeOver({}, s);
    EXPECT_EQ(valueIn(saved, "Ticket Format", "Count Visible"), "0");
    EXPECT_EQ(valueIn(saved, "Ticket Format", "Accum Visible"), "2");
    EXPECT_EQ(valueIn(saved, "Ticket Format", "ID Visible"), "1");
}

// A field set to a text and whether a save over a file holding OLD writes it.
struct WriteCase {
    const char* name;
    // Section and key must be among those the test fills with OLD. For another key a skipped write
    // would read back as "<absent>" instead of OLD.
    const char* section;
    const char* key;
    // Changes a factory set just before the save, so a case names only the fields it is about.
    std::function<void(ParameterSet&)> set;
    const char* expected; // value in the file after the save
};

// Serves WriteCase as the PrintTo above serves ReadCase.
void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

class ParameterWriteCases : public ::testing::TestWithParam<WriteCase> {};

TEST_P(ParameterWriteCases, WritesOnlyValidValues)
{
    const WriteCase& c = GetParam();
    // OLD is a value none of the cases would write, so finding it after the save proves the key
    // was left alone, and finding anything else proves it was written.
    const QByteArray before = crlf("[Configuration]\nCom1 Baud=OLD\nCustom Resolution=OLD\n"
                                   "[Calibration]\nScale Capacity=OLD\nDivision Size=OLD\nPrimary Units=OLD\n"
                                   "[4to20ma]\nLow Weight=OLD\nHigh Weight=OLD\nSetpoint1=OLD\nSetpoint2=OLD\n"
                                   "[Ticket]\nLines/Inch=OLD\nChar Width=OLD\n");
    ParameterSet s = factoryDefaults();
    c.set(s);
    EXPECT_EQ(valueIn(writeOver(before, s), c.section, c.key), QString::fromLatin1(c.expected));
}

// A list without a selection, -1, leaves the file's value, except Lines/Inch, which is written as
// it stands. The limits are inclusive: -9999 is saved as Low Weight and -10000 is not, 999999 is
// saved as a setpoint and 1000000 is not. Setpoints also refuse fractions. Empty text is written
// for Scale Capacity but refused for High Weight. Char Width saves the integer the text begins
// with, so "9x" gives 9. Division index 12 is 0.5 in the kg list and 1.0 in the lb list, which
// also serves when no unit is selected.
INSTANTIATE_TEST_SUITE_P(
    Keys, ParameterWriteCases,
    ::testing::Values(
        WriteCase{"BaudWithoutSelectionKeepsFileValue", "Configuration", "Com1 Baud",
                  [](ParameterSet& s) { s.Com1Baud = -1; }, "OLD"},
        WriteCase{"BaudSelected", "Configuration", "Com1 Baud", [](ParameterSet& s) { s.Com1Baud = 6; }, "6"},
        WriteCase{"ResolutionAsItemText", "Configuration", "Custom Resolution",
                  [](ParameterSet& s) { s.CustomResolution = 26; }, "0.00005"},
        WriteCase{"ResolutionWithoutSelection", "Configuration", "Custom Resolution",
                  [](ParameterSet& s) { s.CustomResolution = -1; }, "OLD"},
        WriteCase{"DivisionFromKgList", "Calibration", "Division Size",
                  [](ParameterSet& s) { s.PrimaryUnits = 1; s.DivisionSize = 12; }, "0.5"},
        WriteCase{"DivisionWithoutUnitUsesLbList", "Calibration", "Division Size",
                  [](ParameterSet& s) { s.PrimaryUnits = -1; s.DivisionSize = 12; }, "1.0"},
        WriteCase{"DivisionWithoutSelection", "Calibration", "Division Size",
                  [](ParameterSet& s) { s.DivisionSize = -1; }, "OLD"},
        WriteCase{"CapacityWithLetters", "Calibration", "Scale Capacity",
                  [](ParameterSet& s) { s.ScaleCapacity = "12a"; }, "OLD"},
        WriteCase{"CapacityEmpty", "Calibration", "Scale Capacity", [](ParameterSet& s) { s.ScaleCapacity = ""; },
                  ""},
        WriteCase{"CapacityDecimal", "Calibration", "Scale Capacity",
                  [](ParameterSet& s) { s.ScaleCapacity = "250.5"; }, "250.5"},
        WriteCase{"LowWeightBelowLimit", "4to20ma", "Low Weight", [](ParameterSet& s) { s._4to20_Low = "-10000"; },
                  "OLD"},
        WriteCase{"LowWeightAtLimit", "4to20ma", "Low Weight", [](ParameterSet& s) { s._4to20_Low = "-9999"; },
                  "-9999"},
        WriteCase{"HighWeightNotANumber", "4to20ma", "High Weight",
                  [](ParameterSet& s) { s._4to20_High = "5k"; }, "OLD"},
        WriteCase{"HighWeightEmpty", "4to20ma", "High Weight", [](ParameterSet& s) { s._4to20_High = ""; }, "OLD"},
        WriteCase{"SetpointAtLimit", "4to20ma", "Setpoint1", [](ParameterSet& s) { s.Setpoint1 = "999999"; },
                  "999999"},
        WriteCase{"SetpointTooBig", "4to20ma", "Setpoint1", [](ParameterSet& s) { s.Setpoint1 = "1000000"; },
                  "OLD"},
        WriteCase{"SetpointNegative", "4to20ma", "Setpoint2", [](ParameterSet& s) { s.Setpoint2 = "-1"; }, "OLD"},
        WriteCase{"SetpointFraction", "4to20ma", "Setpoint2", [](ParameterSet& s) { s.Setpoint2 = "1.5"; }, "OLD"},
        WriteCase{"LinesPerInchAlwaysWritten", "Ticket", "Lines/Inch",
                  [](ParameterSet& s) { s.LinesPerInch = -1; }, "-1"},
        WriteCase{"CharWidthLeadingInteger", "Ticket", "Char Width", [](ParameterSet& s) { s.CharWidth = "9x"; },
                  "9"}),
    [](const ::testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

// The sample mixes a comment, a foreign section, a foreign key, a line with no equals sign, and
// our own names in another case. A save has to find [CONFIGURATION] and com1 baud under that
// spelling and leave the spelling as it is.
TEST_F(ParameterFileTest, SavingKeepsWhatTheFileHoldsBesidesOurKeys)
{
    const QByteArray before = crlf("; customer: Smith Farms\n[Site]\nLocation=Barn 2\n"
                                   "[CONFIGURATION]\ncom1 baud=7\nOperator=J. Doe\nline without equals\n"
                                   "[Custom Output 2]\nStream Format=<W>\nExtra=kept\n");
    writeAll(path(), before);
    ParameterSet s;
    readParameterFile(path(), s);
    // 7 is outside the baud list, so the set holds -1 and the save skips the key. That is what
    // lets the 7 survive.
    EXPECT_EQ(s.Com1Baud, -1);
    ASSERT_TRUE(writeParameterFile(path(), s).ok);
    const QByteArray after = readAll(path());
    // The old lines must come first and in their old order, so keys the file lacked can only be
    // added after them within the section.
    EXPECT_TRUE(after.startsWith(crlf("; customer: Smith Farms\n[Site]\nLocation=Barn 2\n[CONFIGURATION]\n"
                                      "com1 baud=7\nOperator=J. Doe\nline without equals\n")))
        << after.left(200).constData();
    EXPECT_TRUE(after.contains("Extra=kept\r\n"));
    EXPECT_EQ(valueIn(after, "custom output 2", "Stream Format"), "<W>");
    // The baud the editor could not show is still 7 on the next read.
    ParameterSet back;
    readParameterFile(path(), back);
    EXPECT_EQ(back.Com1Baud, -1);
    EXPECT_EQ(valueIn(after, "Configuration", "Com1 Baud"), "7");
}

TEST_F(ParameterFileTest, AByteOrderMarkHidesNoSectionAndIsKeptBySave)
{
    // Saved by a text editor that starts UTF-8 files with a byte-order mark.
    const QByteArray bom("\xEF\xBB\xBF");
    // If the mark were read as part of the first line, the heading would not be recognised: both
    // keys would read as defaults and a save would add a second [Configuration].
    writeAll(path(), bom + crlf("[Configuration]\nTime=0\nCom1 Baud=4\n"));
    ParameterSet s;
    readParameterFile(path(), s);
    EXPECT_EQ(s.TimeEdit, 0);
    EXPECT_EQ(s.Com1Baud, 4);
    ASSERT_TRUE(writeParameterFile(path(), s).ok);
    const QByteArray after = readAll(path());
    EXPECT_TRUE(after.startsWith(bom + crlf("[Configuration]\nTime=0\n"))) << after.left(40).constData();
    EXPECT_EQ(after.count("[Configuration]"), 1) << "one [Configuration], so a download reads the saved values";
    // The mark is kept from the old file, not added by the save, so it must appear once and only
    // at the start.
    EXPECT_EQ(after.count(bom), 1);
    ParameterSet back;
    readParameterFile(path(), back);
    EXPECT_EQ(back.Com1Baud, 4);
}

// The two texts stand for no second section at all and for a heading without keys. Either way the
// second output takes over the lines of the first, in file order.
TEST(CustomOutputs, MissingOrEmptySecondOutputCopiesTheFirst)
{
    for (const char* second : {"", "[Custom Output 2]\n"}) {
        const ParameterSet s =
            readBytes(crlf("[Custom Output]\nStream Format=<G>\nPoll Token=2\n") + crlf(second));
        EXPECT_EQ(s.TempCom1, QStringList({"Stream Format=<G>", "Poll Token=2"}));
        EXPECT_EQ(s.TempCom2, s.TempCom1);
    }
    // One line of its own is enough to stop the copy.
    const ParameterSet own = readBytes(crlf("[Custom Output]\nStream Format=<G>\n[Custom Output 2]\nStream Format=<W>\n"));
    EXPECT_EQ(own.TempCom2, QStringList({"Stream Format=<W>"}));
}

TEST(CustomOutputs, SaveWritesFixedKeysWithTheirRules)
{
    ParameterSet s = factoryDefaults();
    // Assigning the list drops the whole factory template, so keys not named here count as absent.
    // The values check one rule each: Decimal Point takes 7 as it is, Include Polarity falls to 0
    // for 2, Checksum falls to 0 for text, and the token keeps its leading integer, 153.
    s.TempCom1 = {"Decimal Point=7", "Include Polarity=2", "Checksum=abc", "OK Token=", "Start Char Token=153x"};
    const QByteArray out = writeOver({}, s);
    EXPECT_EQ(valueIn(out, "Custom Output", "Decimal Point"), "7");
    EXPECT_EQ(valueIn(out, "Custom Output", "Include Polarity"), "0");
    EXPECT_EQ(valueIn(out, "Custom Output", "Checksum"), "0");
    EXPECT_EQ(valueIn(out, "Custom Output", "Start Char Token"), "153");
    EXPECT_EQ(valueIn(out, "Custom Output", "OK Token"), "");
    // Absent keys: fixed fallbacks, or nothing.
    EXPECT_EQ(valueIn(out, "Custom Output", "Weight Digits"), "6");
    EXPECT_EQ(valueIn(out, "Custom Output", "Fixed Decimal Places"), "0");
    EXPECT_EQ(valueIn(out, "Custom Output", "Stream Format"), "");
    // Starts as true so that the check passes only if the lookup itself reports the key as absent.
    // Justify is left out altogether, while Stream Format above is written with an empty value.
    bool present = true;
    valueIn(out, "Custom Output", "Justify", &present);
    EXPECT_FALSE(present);
}

// Both ports start from the same list; a new set does not leave the second one empty for a later
// read to fill.
TEST(CustomOutputs, NewSetHoldsTheMakersTemplateOnBothPorts)
{
    const ParameterSet s = factoryDefaults();
    EXPECT_EQ(customoutput::value(s.TempCom1, "Stream Format"), "<A><B><C><G><T>");
    EXPECT_EQ(customoutput::value(s.TempCom1, "Poll String"), "W<D>");
    EXPECT_EQ(customoutput::value(s.TempCom1, "Block Token"), "0");
    EXPECT_EQ(customoutput::value(s.TempCom1, "Start Char Token"), "2");
    EXPECT_EQ(s.TempCom2, s.TempCom1);
}

// ---- bad input and failing disks ----

TEST(ParameterRead, GarbageNeverCrashesAndKeepsDefaults)
{
    QByteArray garbage;
    // 7919 is odd, so its multiples run through all 256 byte values before repeating. The 4096
    // bytes hold each value 16 times, among them NUL, CR, LF and the bracket, and are the same on
    // each run.
    for (int i = 0; i < 4096; ++i)
        garbage += char((i * 7919) & 0xff);
    // The value is 1,048,576 characters long. Time comes after it to show that reading carries on
    // correctly past the long line.
    const QByteArray longLine = "[Configuration]\r\nCustom Name=" + QByteArray(1 << 20, 'x') + "\r\nTime=1\r\n";
    // None of these holds a section this program reads, so every field keeps
    // its read default.
    const QByteArray noSection[] = {garbage, QByteArray("[Configuration\r\nTime=1"), QByteArray("\0\0\0[", 4),
                                    QByteArray("=\r\n=\r\n[]\r\n[=]\r\n")};
    // Unparsable text is not a failed read: complete stays true, since the bytes themselves were
    // available. The sample with leading NULs is given its length, 4, because it would otherwise
    // end at the first NUL and be empty.
    for (const QByteArray& bytes : noSection) {
        ParameterReadResult r;
        const ParameterSet s = readBytes(bytes, &r);
        EXPECT_TRUE(r.complete);
        EXPECT_EQ(s, ParameterSet());
    }
    ParameterReadResult r;
    const ParameterSet s = readBytes(longLine, &r);
    EXPECT_TRUE(r.complete);
    EXPECT_EQ(s.CustomName.size(), 1 << 20);
    EXPECT_EQ(s.TimeEdit, 1);
    // A long value is saved back whole.
    EXPECT_EQ(valueIn(writeOver(longLine, s), "Configuration", "Custom Name").size(), 1 << 20);
}

TEST_F(ParameterFileTest, MissingFileReadsAsDefaultsWithoutComplaint)
{
    // Starts from the factory values so that the last check shows the read resets the set instead
    // of leaving old values in it.
    ParameterSet s = factoryDefaults();
    const ParameterReadResult r = readParameterFile(path("none.dat"), s);
    EXPECT_TRUE(r.complete);
    EXPECT_EQ(s, ParameterSet());
}

TEST_F(ParameterFileTest, UnreadableFileIsReportedAndNeverReplaced)
{
    // As root every file is readable, so the case runs as an unprivileged user.
    const std::string failure = runUnprivileged(dir.path(), [&](Checks& check) {
        // Conditions go through check, and runUnprivileged returns a text that is empty when the
        // case passed, which the test compares at the end.
        check(written(path(), "[Configuration]\r\nTime=1\r\n"), "the file is written");
        // Writable but not readable: a save must not replace what it could not read.
        QFile::setPermissions(path(), QFileDevice::WriteOwner);
        // These two checks confirm the setup. Without them the case could pass although the
        // permissions had no effect.
        check(!QFile(path()).open(QIODevice::ReadOnly), "the file is unreadable");
        check(QFileInfo(path()).isWritable(), "the file is writable");
        ParameterSet s;
        const ParameterReadResult r = readParameterFile(path(), s);
        check(!r.complete, "the read is incomplete");
        check(r.unreadable, "the read says the file is unreadable");
        // The set now holds defaults and not the user's values, which is why the save that follows
        // must fail: it would put those defaults in place of Time=1.
        check(s == ParameterSet(), "the set holds the read defaults");
        const ParameterWriteResult w = writeParameterFile(path(), s);
        check(!w.ok, "the save fails");
        check(!w.error.isEmpty(), "the save says why");
        // Reading must be allowed again first, or readAll would return its fallback text instead
        // of the file's bytes.
        QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        check(readAll(path()) == "[Configuration]\r\nTime=1\r\n", "the file is unchanged");
    });
    EXPECT_EQ(failure, "");
}

TEST_F(ParameterFileTest, FailedSaveKeepsTheOldFileByteForByte)
{
    // These 34 bytes fit under the limit of 64 set below; the factory file does not, as its first
    // five section headings alone take 72 with their line ends.
    const QByteArray old = crlf("[Configuration]\nTime=0\nKeep=me\n");
    writeAll(path(), old);
    ParameterWriteResult w;
    {
        // The limit object lives only inside this block, so the checks after it run without it.
        // The result is declared outside to outlast it.
        FileSizeLimit limit(64);
        w = writeParameterFile(path(), factoryDefaults());
    }
    EXPECT_FALSE(w.ok);
    EXPECT_FALSE(w.error.isEmpty());
    EXPECT_EQ(readAll(path()), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"scale.dat"}) << "no temp file left";
}

TEST_F(ParameterFileTest, ReadOnlyFileOrFolderIsNotReplaced)
{
    // As root permissions do not bite, so the case runs as an unprivileged user.
    const std::string failure = runUnprivileged(dir.path(), [&](Checks& check) {
        const QByteArray old = crlf("[Configuration]\nTime=0\nKeep=me\n");
        // The execute bit is there for the folder: without it the file inside could not be reached
        // to compare its bytes.
        const QFileDevice::Permissions readOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner;
        const QFileDevice::Permissions writable = readOnly | QFileDevice::WriteOwner;
        // The two permissions are separate matters. Replacing a file by renaming another over it
        // needs only a writable folder, so a read-only file has to be respected in its own right.
        for (const QString& target : {path(), dir.path()}) {
            const std::string which = target == dir.path() ? "read-only folder: " : "read-only file: ";
            check(written(path(), old), which + "the file is written");
            QFile::setPermissions(target, readOnly);
            check(!QFileInfo(target).isWritable(), which + "not writable");
            const ParameterWriteResult w = writeParameterFile(path(), factoryDefaults());
            // Given back before the checks, so that the next round can write its file and the
            // folder can be removed at the end.
            QFile::setPermissions(target, writable);
            check(!w.ok, which + "the save fails");
            check(!w.error.isEmpty(), which + "the save says why");
            check(readAll(path()) == old, which + "the file is unchanged");
            check(QDir(dir.path()).entryList(QDir::Files) == QStringList{"scale.dat"}, which + "no other file");
        }
    });
    EXPECT_EQ(failure, "");
}

TEST_F(ParameterFileTest, AValueWithALineBreakIsNotSavedAndTheFileStaysAsItWas)
{
    // Text pasted with a line break would otherwise start a section of its
    // own, and every later key would read as its default.
    struct Case {
        // The key as the file spells it. The error text must contain it, so the user can tell
        // which field to correct.
        const char* key;
        std::function<void(ParameterSet&)> set;
    };
    // Covers CR LF, a lone LF and a lone CR, in plain fields and in a custom output line. A break
    // at the very end of a value is refused as well, not trimmed.
    const Case cases[] = {
        {"Custom Name", [](ParameterSet& s) { s.CustomName = "a\r\n[b]"; }},
        {"Node Address", [](ParameterSet& s) { s.NEBusID = "1\n"; }},
        {"Height", [](ParameterSet& s) { s.EditHeight = "6.0\r"; }}, // a lone CR ends a line too
        {"Poll String", [](ParameterSet& s) { customoutput::setValue(s.TempCom2, "Poll String", "W\r\n[x]"); }},
    };
    const QByteArray old = goldenFile("factory-defaults.dat");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Puts the file back for each case, so a change made by one cannot show up in the next.
        writeAll(path(), old);
        ParameterSet s = factoryDefaults();
        c.set(s);
        const ParameterWriteResult w = writeParameterFile(path(), s);
        EXPECT_FALSE(w.ok);
        EXPECT_TRUE(w.error.contains(QLatin1String(c.key))) << w.error.toStdString();
        EXPECT_TRUE(readAll(path()) == old) << firstDifference(old, readAll(path()));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"scale.dat"}) << "no temp file left";

        // Saves the same set into an empty IniFile in memory, which shows that the refusal comes
        // from writeParameters and does not depend on a file being there.
        IniFile ini;
        EXPECT_FALSE(writeParameters(ini, s));
        EXPECT_FALSE(ini.toBytes().contains("[b]") || ini.toBytes().contains("[x]"))
            << "nothing of the value reached the text";
    }
}

// A deleted file may be created again, unlike one that exists but cannot be read. The set comes
// from a read, so its custom lines are already in file order and the whole set can be compared
// without the replacement the first test needs.
TEST_F(ParameterFileTest, SavingAfterTheFileWasDeletedWritesItAgain)
{
    ASSERT_TRUE(writeParameterFile(path(), factoryDefaults()).ok);
    ParameterSet s;
    readParameterFile(path(), s);
    QFile::remove(path());
    ASSERT_TRUE(writeParameterFile(path(), s).ok);
    ParameterSet back;
    readParameterFile(path(), back);
    EXPECT_EQ(back, s);
}

// A folder under the file's name counts as unreadable, not as missing. Taken as missing, it would
// read as a complete set of defaults and the save would go ahead.
TEST_F(ParameterFileTest, AFolderInPlaceOfTheFileIsNotTouched)
{
    QDir(dir.path()).mkdir("folder.dat");
    ParameterSet s;
    EXPECT_TRUE(readParameterFile(path("folder.dat"), s).unreadable);
    EXPECT_FALSE(writeParameterFile(path("folder.dat"), s).ok);
    EXPECT_TRUE(QFileInfo(path("folder.dat")).isDir());
}

} // namespace
