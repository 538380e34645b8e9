// The compare of two parameter sets: each difference named the way the
// editor shows it, with the values the editor shows, in the editor's order.
// Every expected line is typed by hand from the editor's captions and lists.
#include "compare/ParameterDiff.h"
#include "params/ParameterFile.h"
#include "platform/IniFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

// Failures show texts, not bytes.
QT_BEGIN_NAMESPACE
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
// gtest finds these printers by argument-dependent lookup, so they have to sit in the namespace of
// the type they print. One text to a line lets two long lists be compared by eye.
static void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << "\n  " << l.join(QStringLiteral("\n  ")).toStdString() << "\n";
}
QT_END_NAMESPACE

namespace dalmet {
// Adds the section and key to the shown text, since two differences can read alike and still
// differ in their place in the file.
static void PrintTo(const SettingDifference& d, std::ostream* os)
{
    *os << d.text().toStdString() << " [" << d.section.toStdString() << "] " << d.key.toStdString();
}
} // namespace dalmet

using namespace dalmet;

namespace {

// A custom output definition as a file holds it (the editor's initial list).
QStringList outputLines()
{
    // There is no "Poll String" line here, so that setting reads as empty and a test that sets it
    // makes put() append. Poll, Start, Stop and Block each have a token index and, beside it, a
    // character code that counts only when the index picks a user defined character.
    return {"Stream Format=<A><B><C><G><T>", "Checksum=0", "Delimited=0", "Hardware Handshaking=0",
            "Weight Digits=6", "Leading Zeroes=0", "Include Polarity=0", "Decimal Point=0",
            "Fixed Decimal Places=0", "Justify=1", "Positive Polarity Token=0", "Negative Polarity Token=0",
            "Poll Token=4", "Poll Char Token=13", "Start Token=2", "Start Char Token=2", "Stop Token=3",
            "Stop Char Token=13", "Block Token=1", "Block Char Token=32", "Primary Units Token=lb",
            "Secondary Units Token=kg", "Motion Token=M", "Out of Range Token=O", "Gross Token=GR",
            "Tare Token=TA", "Net Token=NT", "OK Token=", "Invalid Token=I"};
}

// Replaces the line of the key ("Key=value"), or appends it.
void put(QStringList& lines, const QString& keyValue)
{
    // The key keeps its "=", so "Poll Token=5" searches for "Poll Token=" and cannot hit a longer
    // key. The argument must contain a "=": without one the key is empty, and an empty key matches
    // the first line.
    const QString key = keyValue.left(keyValue.indexOf(QLatin1Char('=')) + 1);
    for (QString& line : lines)
        if (line.startsWith(key, Qt::CaseInsensitive)) {
            // Replaced in place, so the other lines keep their positions; only the first line with
            // the key is touched.
            line = keyValue;
            return;
        }
    // Reached for a key the list does not hold yet, such as "Poll String".
    lines << keyValue;
}

// Both ports start from the same definition, so a difference on one port can come only from the
// change a test makes there.
ParameterSet base()
{
    ParameterSet s; // the read defaults: what a file without these keys reads as
    s.TempCom1 = outputLines();
    s.TempCom2 = outputLines();
    return s;
}

// Keeps the order of the differences, so comparing the result checks the order as well as the
// wording.
QStringList texts(const QList<SettingDifference>& diffs)
{
    QStringList out;
    for (const SettingDifference& d : diffs)
        out << d.text();
    return out;
}

// One row of the table: the change is applied to a fresh base(), and lines is the complete
// expected result, in order. It holds more than one line where a single change alters the meaning
// of another stored index.
struct SingleChange {
    const char* what;
    std::function<void(ParameterSet&)> change;
    QStringList lines;
};

} // namespace

// Each row is compared in both directions. The sets mostly store list positions, while the
// expected lines hold the texts at those positions: Com1Baud = 2 is expected as "9600", and
// Com1StopBits = 0 as "1".
TEST(ParameterDiff, EachChangeGivesTheLineTheEditorWouldName)
{
    // To add a setting, add a row with its change and every line it causes. A change equal to the
    // value in base() gives no line, so the row has to move away from the default.
    const std::vector<SingleChange> cases = {
        // Configuration: lists, check boxes, free text
        {"baud", [](ParameterSet& s) { s.Com1Baud = 2; }, {"Configuration / Com1 / Baud: 19200 -> 9600"}},
        {"time format", [](ParameterSet& s) { s.TimeEdit = 1; },
         {"Configuration / Params / Time: 24 hour -> 12hr AM/PM"}},
        {"time in seconds", [](ParameterSet& s) { s.TimeInSeconds = 3; },
         {"Configuration / Params / Time in Seconds: 15 -> 300"}},
        {"operating mode", [](ParameterSet& s) { s.OperatingMode = 5; },
         {"Configuration / Params / Operating Mode: Standard -> Piece Count & Total"}},
        {"kg unit", [](ParameterSet& s) { s.RadioKG = true; }, {"Configuration / Units / kg: off -> on"}},
        {"lb unit", [](ParameterSet& s) { s.RadioLB = false; }, {"Configuration / Units / lb: on -> off"}},
        {"lb-oz unit", [](ParameterSet& s) { s.RadioLBOZ = true; }, {"Configuration / Units / lb-oz: off -> on"}},
        {"custom name", [](ParameterSet& s) { s.CustomName = QStringLiteral("BAGS"); },
         {"Configuration / Custom Units Details / Name: (empty) -> BAGS"}},
        {"custom factor", [](ParameterSet& s) { s.CustomFactor = QStringLiteral("2.20462"); },
         {"Configuration / Custom Units Details / Factor: 0.0 -> 2.20462"}},
        {"custom resolution", [](ParameterSet& s) { s.CustomResolution = 19; },
         {"Configuration / Custom Units Details / Resolution: 1.0 -> 0.01"}},
        {"com1 print mode", [](ParameterSet& s) { s.PrintMode1 = 12; },
         {"Configuration / Com1 / Print Mode: OFF -> UPS"}},
        {"com2 print mode", [](ParameterSet& s) { s.PrintMode2 = 4; },
         {"Configuration / Com2 / Print Mode: OFF -> Remote Display"}},
        {"com2 interface", [](ParameterSet& s) { s.Interface2 = 3; },
         {"Configuration / Com2 / Interface: OFF -> 20ma Current Loop"}},
        {"com2 parity", [](ParameterSet& s) { s.Com2Parity = 0; }, {"Configuration / Com2 / Parity: Even -> None"}},
        {"com1 stop bits", [](ParameterSet& s) { s.Com1StopBits = 0; },
         {"Configuration / Com1 / Stop Bits: 2 -> 1"}},
        {"com2 data bits", [](ParameterSet& s) { s.Com2DataBits = 0; },
         {"Configuration / Com2 / Data Bits: 8 -> 7"}},
        // Calibration: its group has no title
        {"capacity", [](ParameterSet& s) { s.ScaleCapacity = QStringLiteral("500"); },
         {"Calibration / Scale Capacity: 0 -> 500"}},
        {"auto tare", [](ParameterSet& s) { s.AutoTareMode = 2; }, {"Calibration / Auto Tare: ON -> On-CLR"}},
        {"zero tracking", [](ParameterSet& s) { s.AZTracking = 1; },
         {"Calibration / Auto Zero Tracking: 3 -> 0.5"}},
        {"motion band", [](ParameterSet& s) { s.MotionBand = 0; }, {"Calibration / Motion Band: 3 -> OFF"}},
        {"filter", [](ParameterSet& s) { s.Filter = 3; }, {"Calibration / Digital Filter: Standard -> Animal"}},
        {"division", [](ParameterSet& s) { s.DivisionSize = 13; }, {"Calibration / Division Size: 1.0 -> 2.0"}},
        // Index 12 is "1.0" in the lb list and "0.5" in the kg list.
        {"primary unit", [](ParameterSet& s) { s.PrimaryUnits = 1; },
         {"Calibration / Primary Units: lb -> kg", "Calibration / Division Size: 1.0 -> 0.5"}},
        // FieldBus / 4-20mA
        {"node", [](ParameterSet& s) { s.NEBusID = QStringLiteral("12"); },
         {"FieldBus / 4-20mA / FieldBus / Node Address: 0 -> 12"}},
        {"bus baud", [](ParameterSet& s) { s.NEBusBaud = 3; },
         {"FieldBus / 4-20mA / FieldBus / Baud Rate: 125 kbps -> Auto Baud"}},
        {"bus type", [](ParameterSet& s) { s.NEBusType = 2; },
         {"FieldBus / 4-20mA / FieldBus / Data Type: 16-Bit Integer -> 32-Bit Floating Pt"}},
        {"endian", [](ParameterSet& s) { s.NEBusEndian = 1; },
         {"FieldBus / 4-20mA / FieldBus / Endian: No Change -> Change Order"}},
        {"network", [](ParameterSet& s) { s.NEEthernet = true; },
         {"FieldBus / 4-20mA / FieldBus / Network: Field Bus -> Ethernet"}},
        {"4-20 enabled", [](ParameterSet& s) { s._4to20_Enabled = 1; },
         {"FieldBus / 4-20mA / 4-20mA / Enable 4-20mA: NO -> YES"}},
        {"low weight", [](ParameterSet& s) { s._4to20_Low = QStringLiteral("-50"); },
         {"FieldBus / 4-20mA / 4-20mA / Low Weight: 0 -> -50"}},
        {"high weight", [](ParameterSet& s) { s._4to20_High = QStringLiteral("1000"); },
         {"FieldBus / 4-20mA / 4-20mA / High Weight: 0 -> 1000"}},
        {"4-20 mode", [](ParameterSet& s) { s._4to20_Mode = 1; },
         {"FieldBus / 4-20mA / 4-20mA / Mode: GROSS -> NET"}},
        {"setpoint 1", [](ParameterSet& s) { s.Setpoint1 = QStringLiteral("100"); },
         {"FieldBus / 4-20mA / Setpoints / Setpoint 1: 0 -> 100"}},
        {"setpoint 2", [](ParameterSet& s) { s.Setpoint2 = QStringLiteral("250"); },
         {"FieldBus / 4-20mA / Setpoints / Setpoint 2: 0 -> 250"}},
        // Custom Output, both ports
        {"stream format", [](ParameterSet& s) { put(s.TempCom2, "Stream Format=<W><S>[ ]<U>"); },
         {"Custom Output / COM2 / Build / Stream Format: <A><B><C><G><T> -> <W><S>[ ]<U>"}},
        {"checksum", [](ParameterSet& s) { put(s.TempCom1, "Checksum=1"); },
         {"Custom Output / COM1 / Settings / Checksum: No -> Yes"}},
        {"delimited", [](ParameterSet& s) { put(s.TempCom2, "Delimited=1"); },
         {"Custom Output / COM2 / Settings / Delimited: No -> Yes"}},
        {"handshaking", [](ParameterSet& s) { put(s.TempCom1, "Hardware Handshaking=1"); },
         {"Custom Output / COM1 / Settings / Hardware Hand Shaking: OFF -> ON"}},
        {"start wrapper", [](ParameterSet& s) { put(s.TempCom1, "Start Token=5"); },
         {"Custom Output / COM1 / Tokens / Wrappers / Start: STX -> CRLF"}},
        {"user poll character", [](ParameterSet& s) {
             // Index 5 means a user defined character for Poll and Stop, but CRLF for Start: each
             // wrapper has its own list, so an index cannot be carried from one to another.
             put(s.TempCom1, "Poll Token=5");
             // Code 65 is "A", shown in brackets with its number. The two changed keys give one
             // line, because the code is shown as part of the wrapper's value.
             put(s.TempCom1, "Poll Char Token=65");
         },
         {"Custom Output / COM1 / Tokens / Wrappers / Poll: CR -> User Defined Char [A] (65)"}},
        {"user stop character", [](ParameterSet& s) {
             // The stop wrapper starts from index 3, shown as CR, where the poll wrapper has CR at
             // index 4.
             put(s.TempCom1, "Stop Token=5");
             // Code 4 is a control character in ASCII, so its name EOT is shown in place of a
             // bracketed character.
             put(s.TempCom1, "Stop Char Token=4");
         },
         {"Custom Output / COM1 / Tokens / Wrappers / Stop: CR -> User Defined EOT (4)"}},
        {"block wrapper", [](ParameterSet& s) { put(s.TempCom2, "Block Token=4"); },
         {"Custom Output / COM2 / Tokens / Wrappers / Block: SPACE -> CRLF"}},
        {"poll string", [](ParameterSet& s) { put(s.TempCom1, "Poll String=W<D>"); },
         {"Custom Output / COM1 / Tokens / Wrappers / Poll String: (empty) -> W<D>"}},
        {"primary token", [](ParameterSet& s) { put(s.TempCom1, "Primary Units Token=kg"); },
         {"Custom Output / COM1 / Tokens / Units / Primary: lb -> kg"}},
        {"secondary token", [](ParameterSet& s) { put(s.TempCom1, "Secondary Units Token=g"); },
         {"Custom Output / COM1 / Tokens / Units / Secondary: kg -> g"}},
        {"net token", [](ParameterSet& s) { put(s.TempCom2, "Net Token=N"); },
         {"Custom Output / COM2 / Tokens / Mode / Net: NT -> N"}},
        {"capacity token", [](ParameterSet& s) { put(s.TempCom1, "Out of Range Token=R"); },
         {"Custom Output / COM1 / Tokens / Status / Capacity: O -> R"}},
        {"ok token", [](ParameterSet& s) { put(s.TempCom1, "OK Token=OK"); },
         {"Custom Output / COM1 / Tokens / Status / OK: (empty) -> OK"}},
        {"weight digits", [](ParameterSet& s) { put(s.TempCom1, "Weight Digits=7"); },
         {"Custom Output / COM1 / Weights / Weight / Weight Digits: 6 -> 7"}},
        {"leading zeroes", [](ParameterSet& s) { put(s.TempCom1, "Leading Zeroes=1"); },
         {"Custom Output / COM1 / Weights / Weight / Leading Zeroes: No -> Yes"}},
        {"justify", [](ParameterSet& s) { put(s.TempCom1, "Justify=0"); },
         {"Custom Output / COM1 / Weights / Weight / Justify: Right -> Left"}},
        {"decimal point", [](ParameterSet& s) { put(s.TempCom1, "Decimal Point=2"); },
         {"Custom Output / COM1 / Weights / Weight / Decimal Point: None -> Fixed"}},
        {"fixed decimals", [](ParameterSet& s) { put(s.TempCom1, "Fixed Decimal Places=2"); },
         {"Custom Output / COM1 / Weights / Weight / Fixed Decimals: 0 -> 2"}},
        {"include polarity", [](ParameterSet& s) { put(s.TempCom1, "Include Polarity=1"); },
         {"Custom Output / COM1 / Weights / Polarity / Include Polarity: off -> on"}},
        {"positive token", [](ParameterSet& s) { put(s.TempCom1, "Positive Polarity Token=1"); },
         {"Custom Output / COM1 / Weights / Polarity / Positive: + -> None"}},
        {"negative token", [](ParameterSet& s) { put(s.TempCom2, "Negative Polarity Token=2"); },
         {"Custom Output / COM2 / Weights / Polarity / Negative: - -> Space"}},
        // An index outside the list: the stored value, since the lines keep it.
        {"decimal point outside", [](ParameterSet& s) { put(s.TempCom1, "Decimal Point=7"); },
         {"Custom Output / COM1 / Weights / Weight / Decimal Point: None -> 7"}},
        // Format Ticket: the printer groups, then the field grid
        {"printer", [](ParameterSet& s) { s.Printer = 3; },
         {"Format Ticket / Printer: Citizens IDP 3550 -> Epson TM-U295"}},
        {"lines per inch", [](ParameterSet& s) { s.LinesPerInch = 2; },
         {"Format Ticket / Printer / Lines/Inch: 6 -> 12"}},
        {"char width", [](ParameterSet& s) { s.CharWidth = QStringLiteral("10"); },
         {"Format Ticket / Printer / Char Width: 12 -> 10"}},
        {"inhibit", [](ParameterSet& s) { s.Inhibit = 2; }, {"Format Ticket / Printer / Inhibit: NONE -> LOW"}},
        {"height", [](ParameterSet& s) { s.EditHeight = QStringLiteral("5.5"); },
         {"Format Ticket / Ticket Size / Height: 11.0 -> 5.5"}},
        {"width", [](ParameterSet& s) { s.EditWidth = QStringLiteral("3.0"); },
         {"Format Ticket / Ticket Size / Width: 8.5 -> 3.0"}},
        {"top margin", [](ParameterSet& s) { s.EditTop = QStringLiteral("1.375"); },
         {"Format Ticket / Margins / Top: 0.5 -> 1.375"}},
        {"left margin", [](ParameterSet& s) { s.EditLeft = QStringLiteral("0.25"); },
         {"Format Ticket / Margins / Left: 0.5 -> 0.25"}},
        {"bottom margin", [](ParameterSet& s) { s.EditBottom = QStringLiteral("0.0"); },
         {"Format Ticket / Margins / Bottom: 0.5 -> 0.0"}},
        {"right margin", [](ParameterSet& s) { s.EditRight = QStringLiteral("0.125"); },
         {"Format Ticket / Margins / Right: 0.5 -> 0.125"}},
        {"time hidden", [](ParameterSet& s) { s.Ticket[TicketTime].visible = 0; },
         {"Format Ticket / Time / Visible: YES -> NO"}},
        {"count", [](ParameterSet& s) { s.Ticket[TicketCount].visible = 2; },
         {"Format Ticket / Count1 / Visible: NO -> CNT GR"}},
        {"accum", [](ParameterSet& s) { s.Ticket[TicketAccum].visible = 1; },
         {"Format Ticket / Count2 / Visible: NO -> PIECE"}},
        {"accum second", [](ParameterSet& s) { s.Ticket[TicketAccum].visible = 2; },
         {"Format Ticket / Count2 / Visible: NO -> CNT NT"}},
        // The grid shows "NO" for a choice it does not have; the file keeps 5.
        {"count outside", [](ParameterSet& s) { s.Ticket[TicketCount].visible = 5; },
         {"Format Ticket / Count1 / Visible: NO -> NO (5)"}},
        {"gr acc", [](ParameterSet& s) { s.Ticket[TicketGrAcc].visible = 1; },
         {"Format Ticket / GR Acc / Visible: NO -> YES"}},
        {"peak row", [](ParameterSet& s) { s.Ticket[TicketPeak].row = 12; },
         {"Format Ticket / Peak Wt / Top: 10 -> 12"}},
        {"nt acc column", [](ParameterSet& s) { s.Ticket[TicketNtAcc].col = 30; },
         {"Format Ticket / NT Acc / Left: 24 -> 30"}},
        {"id column", [](ParameterSet& s) { s.Ticket[TicketId].col = 2; }, {"Format Ticket / ID / Left: 26 -> 2"}},
        {"date row", [](ParameterSet& s) { s.Ticket[TicketDate].row = 1; }, {"Format Ticket / Date / Top: 10 -> 1"}},
    };
    for (const SingleChange& c : cases) {
        // Both sets are built anew for each row, so no change carries over into the next.
        const ParameterSet a = base();
        ParameterSet b = base();
        c.change(b);
        // The whole list is compared, so an extra difference fails the row just as a missing one
        // does. The row's name tells which one it was.
        EXPECT_EQ(texts(diffParameterSets(a, b)), c.lines) << c.what;
        // The other way round names the same settings, values swapped.
        QStringList back;
        // The expected lines of the reverse comparison are derived from the row, so the table
        // needs to be typed only once.
        for (const QString& line : c.lines) {
            // Splits at the first ": ", so no page, group or caption in the table may contain a
            // colon followed by a blank.
            const qsizetype colon = line.indexOf(QStringLiteral(": "));
            const QString values = line.mid(colon + 2);
            // Splits at the first arrow, so an old value may not contain " -> " itself. In
            // "Configuration / Com1 / Baud: 19200 -> 9600" the values are "19200 -> 9600" and the
            // arrow is at 5.
            const qsizetype arrow = values.indexOf(QStringLiteral(" -> "));
            // The new value starts four characters after the arrow's position, at 9 in that
            // example, which gives "Configuration / Com1 / Baud: 9600 -> 19200".
            back << line.left(colon + 2) + values.mid(arrow + 4) + QStringLiteral(" -> ") + values.left(arrow);
        }
        // Only the values may change sides; the settings and their order stay the same, also for
        // the row with two lines.
        EXPECT_EQ(texts(diffParameterSets(b, a)), back) << c.what;
    }
}

// Checks equality for untouched sets, for sets with custom output lines, and for sets moved away
// from the defaults.
TEST(ParameterDiff, EqualSetsGiveNothing)
{
    // A set built without any custom output lines must also compare cleanly with another like it.
    EXPECT_TRUE(diffParameterSets(ParameterSet(), ParameterSet()).isEmpty());
    EXPECT_TRUE(diffParameterSets(base(), base()).isEmpty());
    ParameterSet a = base();
    a.Com1Baud = 6;
    a.Ticket[TicketCount].visible = 2;
    put(a.TempCom2, "Poll Token=6");
    // base() has no such line, so this one is appended and the longer list is compared too.
    put(a.TempCom2, "Poll String=<2>W<1C>");
    // Copied after the last change to a, so both hold the same values, none of which may be
    // reported for merely differing from the defaults.
    ParameterSet b = a;
    EXPECT_TRUE(diffParameterSets(a, b).isEmpty());
    // A code stored beside a wrapper that does not use it is not sent, not shown.
    put(b.TempCom1, "Poll Char Token=99");
    // COM1 still has Poll Token=4, shown as CR, so going from code 13 to 99 changes nothing that
    // is used. With Poll Token=5 the same change of code would be a difference.
    EXPECT_TRUE(diffParameterSets(a, b).isEmpty());
}

// Sets one or more values on every page and expects them back in page order, then group order,
// then the order within the group.
TEST(ParameterDiff, DifferencesComeInTheEditorsOrder)
{
    const ParameterSet a = base();
    ParameterSet b = base();
    // Changed in an order of their own, none of them the editor's.
    b.Ticket[TicketTare].row = 3;
    b.EditWidth = QStringLiteral("6.0");
    // COM2 is changed before COM1, yet everything of COM1 is expected before the first line of
    // COM2.
    put(b.TempCom2, "Tare Token=T");
    put(b.TempCom1, "Justify=0");
    put(b.TempCom1, "Stream Format=<G>");
    b.Setpoint1 = QStringLiteral("5");
    b.NEBusID = QStringLiteral("3");
    b.Filter = 1;
    b.ScaleCapacity = QStringLiteral("100");
    // A list position, not a speed: 6 is expected as 115200, and the 0 given to Com1 below as
    // 2400.
    b.Com2Baud = 6;
    b.Com1StopBits = 0;
    b.Com1Baud = 0;
    b.CustomName = QStringLiteral("X");
    b.RadioCustom = true;
    // The units are independent switches despite their names: kg goes on while lb stays on, so
    // there is a line for kg and none for lb.
    b.RadioKG = true;
    b.SleepMode = 1;
    b.TimeEdit = 1;
    // The changes above run exactly backwards to this list: the last one, the time format, is the
    // first line here, and the first one, the tare row, is the last. An implementation that
    // reported in order of change would fail on every line but the middle one.
    const QStringList expected = {
        "Configuration / Params / Time: 24 hour -> 12hr AM/PM",
        "Configuration / Params / Sleep Mode: OFF -> 1 Minute",
        "Configuration / Units / kg: off -> on",
        "Configuration / Units / Custom: off -> on",
        "Configuration / Custom Units Details / Name: (empty) -> X",
        "Configuration / Com1 / Baud: 19200 -> 2400",
        "Configuration / Com1 / Stop Bits: 2 -> 1",
        "Configuration / Com2 / Baud: 19200 -> 115200",
        "Calibration / Scale Capacity: 0 -> 100",
        "Calibration / Digital Filter: Standard -> Fast",
        "FieldBus / 4-20mA / FieldBus / Node Address: 0 -> 3",
        "FieldBus / 4-20mA / Setpoints / Setpoint 1: 0 -> 5",
        "Custom Output / COM1 / Build / Stream Format: <A><B><C><G><T> -> <G>",
        "Custom Output / COM1 / Weights / Weight / Justify: Right -> Left",
        "Custom Output / COM2 / Tokens / Mode / Tare: TA -> T",
        "Format Ticket / Ticket Size / Width: 8.5 -> 6.0",
        "Format Ticket / Tare / Top: 10 -> 3",
    };
    EXPECT_EQ(texts(diffParameterSets(a, b)), expected);
}

// The names shown on screen and the names in the file are separate fields, and they can disagree.
// This checks both sets of names for one setting on each of four pages.
TEST(ParameterDiff, ADifferenceNamesItsPlaceInTheFile)
{
    ParameterSet b = base();
    b.Com1Baud = 2;
    b.ScaleCapacity = QStringLiteral("60");
    b.Ticket[TicketCount].visible = 1;
    put(b.TempCom2, "Stream Format=<G>");
    // The result comes in page order, so the custom output is d[2] and the ticket d[3], although
    // they were changed the other way round.
    const QList<SettingDifference> d = diffParameterSets(base(), b);
    // Fatal on a mismatch, because the entries are read by index below.
    ASSERT_EQ(d.size(), 4);
    // The fields in order are page, group, caption, then section and key in the file, then the old
    // and the new value.
    EXPECT_EQ(d[0], (SettingDifference{"Configuration", "Com1", "Baud", "Configuration", "Com1 Baud", "19200",
                                       "9600"}));
    // This setting's group has no title, so the field is empty rather than filled with a
    // placeholder.
    EXPECT_EQ(d[1], (SettingDifference{"Calibration", "", "Scale Capacity", "Calibration", "Scale Capacity", "0",
                                       "60"}));
    // COM2 is the section "Custom Output 2" in the file, while the page name stays "Custom Output"
    // and the port moves into the group.
    EXPECT_EQ(d[2], (SettingDifference{"Custom Output", "COM2 / Build", "Stream Format", "Custom Output 2",
                                       "Stream Format", "<A><B><C><G><T>", "<G>"}));
    // Here the names differ most: "Count1 / Visible" on the page is the key "Count Visible" in the
    // section "Ticket Format".
    EXPECT_EQ(d[3], (SettingDifference{"Format Ticket", "Count1", "Visible", "Ticket Format", "Count Visible", "NO",
                                       "PIECE"}));
    EXPECT_EQ(d[0].path(), "Configuration / Com1 / Baud");
    // An empty group is left out together with its separator, so the path has two parts and no
    // doubled slash.
    EXPECT_EQ(d[1].path(), "Calibration / Scale Capacity");
    EXPECT_EQ(d[1].text(), "Calibration / Scale Capacity: 0 -> 60");
}

// Without the quotes a blank at the edge of a value would be lost to the reader, and two values
// could look the same.
TEST(ParameterDiff, TextsWithBlanksAroundThemAreQuoted)
{
    ParameterSet b = base();
    // The blank is inside the brackets, so the text neither begins nor ends with one and stays
    // unquoted.
    put(b.TempCom1, "Stream Format=[ ]");
    // The leading blank is what brings the quotes; the old, empty name is shown as (empty) instead
    // of a pair of quotes.
    b.CustomName = QStringLiteral(" kg");
    EXPECT_EQ(texts(diffParameterSets(base(), b)),
              (QStringList{"Configuration / Custom Units Details / Name: (empty) -> \" kg\"",
                           "Custom Output / COM1 / Build / Stream Format: <A><B><C><G><T> -> [ ]"}));
}

// Reads a short file from its lines, checks the fields, and then compares it with a second file
// that shares part of it.
TEST(ParameterDiff, LinesReadAsTheFileTheyMake)
{
    // Deliberately partial: keys and whole sections are left out, so the test also covers what a
    // missing one reads as. Resolution and division size are written as texts, baud and units as
    // numbers.
    const QStringList lines = {
        "[Configuration]",       "Com1 Baud=2",          "lb Units=0",       "kg Units=1",
        "Custom Name=BAGS",      "Custom Resolution=0.5", "[Calibration]",    "Primary Units=2",
        "Division Size=0.5",     "[FieldBus]",           "Network Type=1",   "[Ticket Format]",
        "Count Visible=2",       "ID Col=40",            "[Custom Output]",  "Stream Format=<G><U>",
        "Primary Units Token=oz",
    };
    const ParameterSet s = parameterSetFromLines(lines);
    EXPECT_EQ(s.Com1Baud, 2);
    EXPECT_FALSE(s.RadioLB);
    EXPECT_TRUE(s.RadioKG);
    EXPECT_EQ(s.CustomName, "BAGS");
    // The file holds the text, the set holds its position in the list of resolutions.
    EXPECT_EQ(s.CustomResolution, 14); // "0.5"
    EXPECT_EQ(s.PrimaryUnits, 2);
    // The list depends on the primary unit read from the same section: "0.5" is at 7 for oz but at
    // 12 for kg. The number means nothing without the unit beside it.
    EXPECT_EQ(s.DivisionSize, 7); // "0.5" in the oz list
    // Network Type is a number in the file and a flag in the set; 1 selects Ethernet.
    EXPECT_TRUE(s.NEEthernet);
    EXPECT_EQ(s.Ticket[TicketCount].visible, 2);
    EXPECT_EQ(s.Ticket[TicketId].col, 40);
    // Only the lines found in the section are kept, in file order; the keys it lacks are not
    // filled in with defaults.
    EXPECT_EQ(s.TempCom1, (QStringList{"Stream Format=<G><U>", "Primary Units Token=oz"}));
    EXPECT_EQ(s.TempCom2, s.TempCom1); // no [Custom Output 2]: COM2 copies COM1
    // Everything else reads as the defaults.
    EXPECT_EQ(s.Com2Baud, 3);
    // The [Ticket Format] section is there, but it does not mention the height.
    EXPECT_EQ(s.EditHeight, "11.0");

    // Against a file that has only the Configuration keys.
    const ParameterSet other = parameterSetFromLines({"[Configuration]", "Com1 Baud=2", "lb Units=0", "kg Units=1",
                                                      "Custom Name=BAGS", "Custom Resolution=0.5",
                                                      "[Custom Output]", "Stream Format=<G><U>",
                                                      "Primary Units Token=oz"});
    // The Configuration and Custom Output lines are the same in both files and give nothing. A
    // setting that only one file has is compared with its default: other has no Primary Units, so
    // it reads as lb, and its default division size is shown from the lb list as 1.0.
    EXPECT_EQ(texts(diffParameterSets(other, s)),
              (QStringList{"Calibration / Primary Units: lb -> oz", "Calibration / Division Size: 1.0 -> 0.5",
                           "FieldBus / 4-20mA / FieldBus / Network: Field Bus -> Ethernet",
                           "Format Ticket / Count1 / Visible: NO -> CNT GR", "Format Ticket / ID / Left: 26 -> 40"}));
}

// A set keeps only that nothing in the list is selected, so the number written in the file is lost
// once it is read. Passing the files as well lets the comparison show, and tell apart, such
// values.
TEST(ParameterDiff, AStoredIndexOutsideItsListShowsAsStoredWhenTheFileIsAtHand)
{
    // The baud, the primary unit and the printer are positions outside their lists. The resolution
    // is looked up as text, and "1" is not the entry "1.0", so it is not found either.
    const QStringList seven = {"[Configuration]", "Com1 Baud=7", "Custom Resolution=1", "[Calibration]",
                               "Primary Units=9", "[Ticket]", "Printer=12"};
    // The same as the first apart from the baud, so exactly one difference may come out between
    // the two.
    const QStringList eight = {"[Configuration]", "Com1 Baud=8", "Custom Resolution=1", "[Calibration]",
                               "Primary Units=9", "[Ticket]", "Printer=12"};
    const ParameterSet defaults;
    const ParameterSet a = parameterSetFromLines(seven);
    const ParameterSet b = parameterSetFromLines(eight);
    // The files are built from the same lines as the sets; each file must be passed in the same
    // position as its set, a with fileA and b with fileB.
    const IniFile fileA = parameterFileFromLines(seven);
    const IniFile fileB = parameterFileFromLines(eight);
    // Stands beside the default set: a file with no keys, for which the values shown are still the
    // defaults.
    const IniFile empty = parameterFileFromLines({});

    // With the files, the stored values.
    EXPECT_EQ(texts(diffParameterSets(defaults, a, &empty, &fileA)),
              (QStringList{"Configuration / Custom Units Details / Resolution: 1.0 -> 1",
                           "Configuration / Com1 / Baud: 19200 -> 7", "Calibration / Primary Units: lb -> 9",
                           "Format Ticket / Printer: Citizens IDP 3550 -> 12"}));
    // Both bauds are outside the list and read alike in the sets, so the difference is found from
    // the stored texts alone. The three other values are outside too, but equal, and are not
    // reported.
    EXPECT_EQ(texts(diffParameterSets(a, b, &fileA, &fileB)), (QStringList{"Configuration / Com1 / Baud: 7 -> 8"}));
    // Without them, only that nothing is selected.
    EXPECT_EQ(texts(diffParameterSets(defaults, a)),
              (QStringList{"Configuration / Custom Units Details / Resolution: 1.0 -> (none)",
                           "Configuration / Com1 / Baud: 19200 -> (none)",
                           "Calibration / Primary Units: lb -> (none)",
                           "Format Ticket / Printer: Citizens IDP 3550 -> (none)"}));
    // Without the files 7 and 8 both count as nothing selected, and the sets are equal. A caller
    // that needs this difference must pass the files.
    EXPECT_TRUE(diffParameterSets(a, b).isEmpty());
}

// Parses the output again instead of comparing text, so spacing and the order of the keys are free
// to change.
TEST(ParameterDiff, JsonReadsBackAsTheDifferences)
{
    ParameterSet b = base();
    b.Com1Baud = 2;
    b.ScaleCapacity = QStringLiteral("60");
    put(b.TempCom1, "Poll Token=5");
    // Goes with the token above: the pair becomes a single entry, filed under the key "Poll
    // Token", with the code visible only in the value.
    put(b.TempCom1, "Poll Char Token=65");
    // The two names are labels for the sides and are passed through as given; nothing is opened
    // under them.
    const QByteArray json = differencesToJson(diffParameterSets(base(), b), QStringLiteral("SAVED/line1.dat"),
                                              QStringLiteral("/dev/ttyUSB0"));
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << json.constData();
    const QJsonObject root = doc.object();
    EXPECT_EQ(root.value("a").toString(), "SAVED/line1.dat");
    EXPECT_EQ(root.value("b").toString(), "/dev/ttyUSB0");
    // The fallback is the wrong answer, so a missing "equal" fails the test instead of passing as
    // false.
    EXPECT_EQ(root.value("equal").toBool(true), false);
    const QJsonArray list = root.value("differences").toArray();
    // Fatal on a mismatch, because expectEntry() reads the array by index.
    ASSERT_EQ(list.size(), 3);
    // Takes the seven fields in the order of SettingDifference. The index is printed with a
    // failure, since the line reported is the one inside the lambda and not that of the call.
    const auto expectEntry = [&](int i, const char* page, const char* group, const char* caption,
                                 const char* section, const char* key, const char* from, const char* to) {
        const QJsonObject o = list[i].toObject();
        EXPECT_EQ(o.value("page").toString(), page) << i;
        EXPECT_EQ(o.value("group").toString(), group) << i;
        EXPECT_EQ(o.value("caption").toString(), caption) << i;
        EXPECT_EQ(o.value("section").toString(), section) << i;
        EXPECT_EQ(o.value("key").toString(), key) << i;
        EXPECT_EQ(o.value("a").toString(), from) << i;
        EXPECT_EQ(o.value("b").toString(), to) << i;
    };
    expectEntry(0, "Configuration", "Com1", "Baud", "Configuration", "Com1 Baud", "19200", "9600");
    // The group without a title is an empty string here as well.
    expectEntry(1, "Calibration", "", "Scale Capacity", "Calibration", "Scale Capacity", "0", "60");
    // The page and the group stay separate, with the port as the first part of the group.
    expectEntry(2, "Custom Output", "COM1 / Tokens / Wrappers", "Poll", "Custom Output", "Poll Token", "CR",
                "User Defined Char [A] (65)");

    // No differences at all must still give a complete document, which a reader can handle in the
    // same way as any other.
    const QJsonDocument same = QJsonDocument::fromJson(differencesToJson({}, "a.dat", "b.dat"), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError);
    // Again the fallback is the wrong answer, this time false.
    EXPECT_EQ(same.object().value("equal").toBool(false), true);
    // Checked apart from the emptiness below, because toArray() on a missing or null value would
    // also give an empty array.
    EXPECT_TRUE(same.object().value("differences").isArray());
    EXPECT_TRUE(same.object().value("differences").toArray().isEmpty());
}

// The last argument says whether COM2's custom output takes part. The same two sets are compared
// with and without it.
TEST(ParameterDiff, OneCustomOutputLeavesCom2Out)
{
    ParameterSet b = base();
    put(b.TempCom1, "Net Token=N");
    put(b.TempCom2, "Net Token=NET");
    // A second change on COM2, on another tab than the first, so that leaving the port out is seen
    // to cover more than one of its groups.
    put(b.TempCom2, "Stream Format=<G>");
    // Belongs to the page after the custom output, which shows that the comparison goes on past
    // the port it skips.
    b.EditTop = QStringLiteral("1.0");
    // The two null pointers say that no files are at hand, as in the calls with only two sets.
    EXPECT_EQ(texts(diffParameterSets(base(), b, nullptr, nullptr, false)),
              (QStringList{"Custom Output / COM1 / Tokens / Mode / Net: NT -> N",
                           "Format Ticket / Margins / Top: 0.5 -> 1.0"}));
    // With COM2 included its lines come between those of COM1 and the ticket; the other lines are
    // unchanged. The tests that leave the argument out also expect lines for COM2.
    EXPECT_EQ(texts(diffParameterSets(base(), b, nullptr, nullptr, true)),
              (QStringList{"Custom Output / COM1 / Tokens / Mode / Net: NT -> N",
                           "Custom Output / COM2 / Build / Stream Format: <A><B><C><G><T> -> <G>",
                           "Custom Output / COM2 / Tokens / Mode / Net: NT -> NET",
                           "Format Ticket / Margins / Top: 0.5 -> 1.0"}));
}
