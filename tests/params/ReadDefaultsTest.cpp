// Every key of a parameter file: what a field reads as when the file lacks
// the key, and that the key, in its own section, is the one that sets the field.
#include "params/ParameterFile.h"
#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include <functional>

using namespace dalmet;

namespace {

using Field = std::function<QString(const ParameterSet&)>;

// Runs two tests over a table with one row per section and key, to pin down what readParameters
// does with each. A row carries a getter that turns one member of ParameterSet into text, so int,
// bool, string and ticket fields all go through the same comparison. read() parses bytes from
// memory, starts from a set whose values are shifted away from the defaults, and lets
// readParameters overwrite it. One test feeds files that lack the key and expects readDefault; the
// other feeds only that key and expects storedReads. Expected values are literals, so a default
// changed in the reader must be changed in its row too.
struct KeyCase {
    const char* section;
    const char* key;
    // Called on the set that read() returns. Its text is compared exactly with readDefault or
    // storedReads, so the form of a number matters as well as its value.
    Field field;
    const char* readDefault; // the field when the key is absent
    const char* stored;      // a value other than the default, as a file holds it
    // The same text as stored, except where the file holds a list item's text: Division Size
    // stored as 0.0005 reads as index 2.
    const char* storedReads; // the field after reading `stored`
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// KeyCase. Without it a failing row would be printed as the raw bytes of the struct instead of,
// for example, "[Ticket] Printer".
void PrintTo(const KeyCase& c, std::ostream* os) { *os << "[" << c.section << "] " << c.key; }

// Takes a pointer to member, not a value, because the rows are built before there is a
// ParameterSet to read. The lambda copies that pointer and applies it to whichever set it is given
// later.
Field number(int ParameterSet::*member)
{
    return [member](const ParameterSet& s) { return QString::number(s.*member); };
}
// A bool is compared as "1" or "0", the same form its key has in the file, so RadioLB being true
// matches a readDefault of "1".
Field flag(bool ParameterSet::*member)
{
    return [member](const ParameterSet& s) { return QString::number(int(s.*member)); };
}
// The string is passed on without conversion, so "11.0" and "11" count as different. These rows
// therefore also check that the reader keeps the text as the file had it.
Field text(QString ParameterSet::*member)
{
    return [member](const ParameterSet& s) { return s.*member; };
}
// The index is a position in ParameterSet::Ticket: the table uses 0 for Time up to 10 for ID.
// Reordering that array breaks the rows even if the keys stay the same.
Field ticketVisible(int i)
{
    // Shown as a number and not through a bool, since visible holds more than two states: the
    // Count and Accum rows store 2 and expect 2 back.
    return [i](const ParameterSet& s) { return QString::number(s.Ticket[size_t(i)].visible); };
}
Field ticketRow(int i)
{
    return [i](const ParameterSet& s) { return QString::number(s.Ticket[size_t(i)].row); };
}
Field ticketCol(int i)
{
    return [i](const ParameterSet& s) { return QString::number(s.Ticket[size_t(i)].col); };
}

// The argument is the whole text of a file, and an empty array stands for an empty file. No file
// on disk is involved, and each call builds a new set, so rows cannot affect each other.
ParameterSet read(const QByteArray& bytes)
{
    IniFile ini;
    ini.loadFromBytes(bytes);
    // Start from values unlike the read defaults, so a key the reader skips shows.
    ParameterSet s = factoryDefaults();
    // An absent Network Type must read as 0, so the field starts as true and has to be actively
    // cleared by the reader.
    s.NEEthernet = true;
    // No Ticket row has 2 or 99 as its default: visible defaults are 0 or 1, rows are 10 and
    // columns run from 6 to 26. A value left over from here therefore fails the absent-key test.
    for (TicketField& f : s.Ticket)
        f = {2, 99, 99};
    // Has to come after the assignments above, which would otherwise overwrite what was read from
    // the file.
    readParameters(ini, s);
    return s;
}

// Holds no state; it ties the two tests to the one table, so each row runs through both.
// GetParam() hands over the current row.
class ParameterFileKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(ParameterFileKeys, AnAbsentKeyReadsItsDefault)
{
    const KeyCase& c = GetParam();
    // Names the seven sections that the table uses, all empty. A section that is found but lacks
    // the key is a different path from a section that is not found, and both must end in the same
    // default.
    const QByteArray everySectionButNoKeys = "[Configuration]\r\n[Calibration]\r\n[FieldBus]\r\n[4to20ma]\r\n"
                                             "[Ticket Format]\r\n[Ticket]\r\n[Page Size]\r\n";
    EXPECT_EQ(c.field(read(everySectionButNoKeys)), QLatin1String(c.readDefault));
    // Empty input has no sections at all, yet it must give the default rather than leave the
    // starting value in place.
    EXPECT_EQ(c.field(read(QByteArray())), QLatin1String(c.readDefault));
    // The same key in another section is not it.
    EXPECT_EQ(c.field(read("[Elsewhere]\r\n" + QByteArray(c.key) + "=" + c.stored + "\r\n")),
              QLatin1String(c.readDefault));
}

TEST_P(ParameterFileKeys, TheKeyInItsSectionSetsTheField)
{
    const KeyCase& c = GetParam();
    // The QByteArray around the section is needed because two plain character pointers cannot be
    // added. The Custom Resolution row gives "[Configuration]", then "Custom Resolution=0.5", each
    // ended by CR LF.
    const QByteArray file = "[" + QByteArray(c.section) + "]\r\n" + c.key + "=" + c.stored + "\r\n";
    // With that file CustomResolution must be 14, the index of the item "0.5". The file's text is
    // printed on failure, so the input can be seen next to the wrong value.
    EXPECT_EQ(c.field(read(file)), QLatin1String(c.storedReads)) << file.constData();
}

// Indexes of list items where the file holds the item's text: "1.0" is item 13
// of the Custom Resolution list and item 12 of the lb division list.
INSTANTIATE_TEST_SUITE_P(
    EveryKey, ParameterFileKeys,
    ::testing::Values(
        KeyCase{"Configuration", "Time", number(&ParameterSet::TimeEdit), "0", "1", "1"},
        KeyCase{"Configuration", "Display Rate", number(&ParameterSet::DisplayRate), "0", "2", "2"},
        KeyCase{"Configuration", "Zero Range", number(&ParameterSet::ZeroRange), "0", "2", "2"},
        KeyCase{"Configuration", "Sleep Mode", number(&ParameterSet::SleepMode), "0", "6", "6"},
        KeyCase{"Configuration", "Backlight", number(&ParameterSet::BackLight), "0", "4", "4"},
        KeyCase{"Configuration", "Time In Seconds", number(&ParameterSet::TimeInSeconds), "0", "3", "3"},
        KeyCase{"Configuration", "Operating Mode", number(&ParameterSet::OperatingMode), "0", "5", "5"},
        KeyCase{"Configuration", "lb Units", flag(&ParameterSet::RadioLB), "1", "0", "0"},
        KeyCase{"Configuration", "kg Units", flag(&ParameterSet::RadioKG), "0", "1", "1"},
        KeyCase{"Configuration", "gm Units", flag(&ParameterSet::RadioGM), "0", "1", "1"},
        KeyCase{"Configuration", "oz Units", flag(&ParameterSet::RadioOZ), "0", "1", "1"},
        KeyCase{"Configuration", "lb-oz Units", flag(&ParameterSet::RadioLBOZ), "0", "1", "1"},
        KeyCase{"Configuration", "Custom Units", flag(&ParameterSet::RadioCustom), "0", "1", "1"},
        KeyCase{"Configuration", "Custom Name", text(&ParameterSet::CustomName), "", "Bins", "Bins"},
        KeyCase{"Configuration", "Custom Factor", text(&ParameterSet::CustomFactor), "0.0", "2.5", "2.5"},
        KeyCase{"Configuration", "Custom Resolution", number(&ParameterSet::CustomResolution), "13", "0.5", "14"},
        KeyCase{"Configuration", "Com1 Interface", number(&ParameterSet::Interface1), "0", "2", "2"},
        KeyCase{"Configuration", "Com1 Mode", number(&ParameterSet::PrintMode1), "0", "12", "12"},
        KeyCase{"Configuration", "Com1 Baud", number(&ParameterSet::Com1Baud), "3", "6", "6"},
        KeyCase{"Configuration", "Com1 Parity", number(&ParameterSet::Com1Parity), "2", "1", "1"},
        KeyCase{"Configuration", "Com1 StopBits", number(&ParameterSet::Com1StopBits), "1", "0", "0"},
        KeyCase{"Configuration", "Com1 DataBits", number(&ParameterSet::Com1DataBits), "1", "0", "0"},
        KeyCase{"Configuration", "Com2 Interface", number(&ParameterSet::Interface2), "0", "3", "3"},
        KeyCase{"Configuration", "Com2 Mode", number(&ParameterSet::PrintMode2), "0", "6", "6"},
        KeyCase{"Configuration", "Com2 Baud", number(&ParameterSet::Com2Baud), "3", "0", "0"},
        KeyCase{"Configuration", "Com2 Parity", number(&ParameterSet::Com2Parity), "2", "0", "0"},
        KeyCase{"Configuration", "Com2 StopBits", number(&ParameterSet::Com2StopBits), "1", "0", "0"},
        KeyCase{"Configuration", "Com2 DataBits", number(&ParameterSet::Com2DataBits), "1", "0", "0"},
        KeyCase{"Calibration", "Scale Capacity", text(&ParameterSet::ScaleCapacity), "0", "5000", "5000"},
        KeyCase{"Calibration", "Primary Units", number(&ParameterSet::PrimaryUnits), "0", "2", "2"},
        KeyCase{"Calibration", "Auto Zero Tracking", number(&ParameterSet::AZTracking), "3", "1", "1"},
        KeyCase{"Calibration", "Motion Band", number(&ParameterSet::MotionBand), "3", "0", "0"},
        KeyCase{"Calibration", "Division Size", number(&ParameterSet::DivisionSize), "12", "0.0005", "2"},
        KeyCase{"Calibration", "Digital Filter", number(&ParameterSet::Filter), "0", "3", "3"},
        KeyCase{"Calibration", "Auto Tare Mode", number(&ParameterSet::AutoTareMode), "1", "2", "2"},
        KeyCase{"FieldBus", "Node Address", text(&ParameterSet::NEBusID), "0", "12", "12"},
        KeyCase{"FieldBus", "Bus Baud Rate", number(&ParameterSet::NEBusBaud), "0", "3", "3"},
        KeyCase{"FieldBus", "Bus Data Type", number(&ParameterSet::NEBusType), "0", "2", "2"},
        KeyCase{"FieldBus", "Bus Endian", number(&ParameterSet::NEBusEndian), "0", "1", "1"},
        KeyCase{"FieldBus", "Network Type", flag(&ParameterSet::NEEthernet), "0", "1", "1"},
        KeyCase{"4to20ma", "420 Enabled", number(&ParameterSet::_4to20_Enabled), "0", "1", "1"},
        KeyCase{"4to20ma", "Low Weight", text(&ParameterSet::_4to20_Low), "0", "-5", "-5"},
        KeyCase{"4to20ma", "High Weight", text(&ParameterSet::_4to20_High), "0", "900", "900"},
        KeyCase{"4to20ma", "420 Mode", number(&ParameterSet::_4to20_Mode), "0", "1", "1"},
        KeyCase{"4to20ma", "Setpoint1", text(&ParameterSet::Setpoint1), "0", "15", "15"},
        KeyCase{"4to20ma", "Setpoint2", text(&ParameterSet::Setpoint2), "0", "16", "16"},
        KeyCase{"Ticket Format", "Time Visible", ticketVisible(0), "1", "0", "0"},
        KeyCase{"Ticket Format", "Time Row", ticketRow(0), "10", "3", "3"},
        KeyCase{"Ticket Format", "Time Col", ticketCol(0), "6", "40", "40"},
        KeyCase{"Ticket Format", "Date Visible", ticketVisible(1), "1", "0", "0"},
        KeyCase{"Ticket Format", "Date Row", ticketRow(1), "10", "3", "3"},
        KeyCase{"Ticket Format", "Date Col", ticketCol(1), "8", "40", "40"},
        KeyCase{"Ticket Format", "Gross Visible", ticketVisible(2), "1", "0", "0"},
        KeyCase{"Ticket Format", "Gross Row", ticketRow(2), "10", "3", "3"},
        KeyCase{"Ticket Format", "Gross Col", ticketCol(2), "10", "40", "40"},
        KeyCase{"Ticket Format", "Tare Visible", ticketVisible(3), "1", "0", "0"},
        KeyCase{"Ticket Format", "Tare Row", ticketRow(3), "10", "3", "3"},
        KeyCase{"Ticket Format", "Tare Col", ticketCol(3), "12", "40", "40"},
        KeyCase{"Ticket Format", "Net Visible", ticketVisible(4), "1", "0", "0"},
        KeyCase{"Ticket Format", "Net Row", ticketRow(4), "10", "3", "3"},
        KeyCase{"Ticket Format", "Net Col", ticketCol(4), "14", "40", "40"},
        KeyCase{"Ticket Format", "Count Visible", ticketVisible(5), "0", "2", "2"},
        KeyCase{"Ticket Format", "Count Row", ticketRow(5), "10", "3", "3"},
        KeyCase{"Ticket Format", "Count Col", ticketCol(5), "16", "40", "40"},
        KeyCase{"Ticket Format", "Accum Visible", ticketVisible(6), "0", "2", "2"},
        KeyCase{"Ticket Format", "Accum Row", ticketRow(6), "10", "3", "3"},
        KeyCase{"Ticket Format", "Accum Col", ticketCol(6), "18", "40", "40"},
        KeyCase{"Ticket Format", "Peak Visible", ticketVisible(7), "1", "0", "0"},
        KeyCase{"Ticket Format", "Peak Row", ticketRow(7), "10", "3", "3"},
        KeyCase{"Ticket Format", "Peak Col", ticketCol(7), "20", "40", "40"},
        KeyCase{"Ticket Format", "GR Acc Visible", ticketVisible(8), "0", "1", "1"},
        KeyCase{"Ticket Format", "GR Acc Row", ticketRow(8), "10", "3", "3"},
        KeyCase{"Ticket Format", "GR Acc Col", ticketCol(8), "22", "40", "40"},
        KeyCase{"Ticket Format", "NT Acc Visible", ticketVisible(9), "0", "1", "1"},
        KeyCase{"Ticket Format", "NT Acc Row", ticketRow(9), "10", "3", "3"},
        KeyCase{"Ticket Format", "NT Acc Col", ticketCol(9), "24", "40", "40"},
        KeyCase{"Ticket Format", "ID Visible", ticketVisible(10), "1", "0", "0"},
        KeyCase{"Ticket Format", "ID Row", ticketRow(10), "10", "3", "3"},
        KeyCase{"Ticket Format", "ID Col", ticketCol(10), "26", "40", "40"},
        KeyCase{"Ticket", "Printer", number(&ParameterSet::Printer), "0", "4", "4"},
        KeyCase{"Ticket", "Lines/Inch", number(&ParameterSet::LinesPerInch), "0", "2", "2"},
        KeyCase{"Ticket", "Char Width", text(&ParameterSet::CharWidth), "12", "10", "10"},
        KeyCase{"Ticket", "Inhibit", number(&ParameterSet::Inhibit), "0", "2", "2"},
        KeyCase{"Page Size", "Height", text(&ParameterSet::EditHeight), "11.0", "6.0", "6.0"},
        KeyCase{"Page Size", "Width", text(&ParameterSet::EditWidth), "8.5", "3.0", "3.0"},
        KeyCase{"Page Size", "Top Margin", text(&ParameterSet::EditTop), "0.5", "1.0", "1.0"},
        KeyCase{"Page Size", "Left Margin", text(&ParameterSet::EditLeft), "0.5", "0.25", "0.25"},
        KeyCase{"Page Size", "Bottom Margin", text(&ParameterSet::EditBottom), "0.5", "0.75", "0.75"},
        KeyCase{"Page Size", "Right Margin", text(&ParameterSet::EditRight), "0.5", "0.125", "0.125"}),
    [](const ::testing::TestParamInfo<KeyCase>& info) {
        // GoogleTest wants parameter names that are unique and free of blanks and punctuation, so
        // "Ticket" with "Lines/Inch" becomes "Ticket_Lines_Inch". Rows that differ only in
        // replaced characters would collide. The cast to unsigned char matters because
        // std::isalnum is undefined for negative values, which a plain char can have.
        std::string name = std::string(info.param.section) + "_" + info.param.key;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

} // namespace
