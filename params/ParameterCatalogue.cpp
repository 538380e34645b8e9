/*
 * Builds one table whose rows tie a file key to a ParameterSet member, an editor control, a place
 * on a page and a position in a record. buildCatalogue fills it through the Rows helper, and
 * catalogue() builds it on first use and hands out the same table afterwards. The functions at the
 * end read and write a set's values through a row, so their callers need not name the members. Row
 * order matters: Division Size is looked up in a list that Primary Units selects, so the unit must
 * be set first.
 */
#include "params/ParameterCatalogue.h"

#include "params/NumberText.h"
#include "params/ParameterLists.h"

namespace dalmet::params {

namespace {

using C = FieldCode;

// Where a record carries a parameter.
struct Wire {
    Record record;
    int position;
    FieldCode code;
};
// For parameters that travel in no record. Position 0 marks them, since the positions of the other
// rows start at 1; the record named here is only a filler.
constexpr Wire kNoRecord{Record::TAD, 0, FieldCode::Text};

// An empty capacity passes, unlike an empty weight limit or setpoint.
bool scaleCapacityWritable(const QString& t) { return t.trimmed().isEmpty() || isDecimalNumber(t); }

bool weightLimitWritable(const QString& t)
{
    double v = 0;
    // v is filled only when the text is a number, so the order of the two tests matters. "-9999"
    // passes and "-9999.5" does not; there is no upper limit.
    return isDecimalNumber(t, &v) && v >= -9999;
}

bool setpointWritable(const QString& t)
{
    long long v = 0;
    // Only whole numbers from 0 to 999999 pass: "1500" does, while "1500.0", "-1" and an empty
    // text do not.
    return isWholeNumber(t, &v) && v >= 0 && v <= 999999;
}

// The stored unit number picks the division list, also one that names no
// unit (the lb list then).
const QStringList& divisionsOfSet(const ParameterSet& s) { return lists::divisions(s.PrimaryUnits); }

// Rows are added under the section, page and group set last.
class Rows {
public:
    std::vector<Parameter> rows;

    // Only the pointers are kept, here and in the rows, so the texts must live as long as the
    // table; string literals do.
    void at(const char* section, const char* page, const char* group)
    {
        section_ = section;
        page_ = page;
        group_ = group;
    }
    // Changes the group alone; section and page stay as at() set them.
    void group(const char* group) { group_ = group; }

    // Adds a parameter chosen from a list; its member is an int index into items. stored tells
    // whether the file holds that index or the text of the item, and def and factory must be in
    // the same form.
    void list(const char* key, const char* def, const char* factory, Field field, const char* control,
              ItemList items, const char* caption, Wire wire, int place = 0, Stored stored = Stored::Index)
    {
        add({section_, key, stored, def, factory, nullptr, field, control, items, page_, group_, caption, place,
             nullptr, nullptr, wire.record, wire.position, wire.code});
    }
    // Adds an on/off parameter whose member is a bool. It has no item list, so ItemList::of gives
    // an empty one for it; off and on are the words for its two states.
    void flag(const char* key, const char* def, const char* factory, Field field, const char* control,
              const char* caption, Wire wire, int place = 0, const char* off = "off", const char* on = "on")
    {
        add({section_, key, Stored::Flag, def, factory, nullptr, field, control, {}, page_, group_, caption, place,
             off, on, wire.record, wire.position, wire.code});
    }
    // Adds a parameter whose member is a QString. writable is the check for the typed text, and
    // null means that the row carries none.
    void text(const char* key, const char* def, const char* factory, Field field, const char* control,
              const char* caption, Wire wire, bool (*writable)(const QString&) = nullptr,
              Stored stored = Stored::Text)
    {
        add({section_, key, stored, def, factory, writable, field, control, {}, page_, group_, caption, 0, nullptr,
             nullptr, wire.record, wire.position, wire.code});
    }

private:
    void add(Parameter p) { rows.push_back(p); }
    const char* section_ = "";
    const char* page_ = "";
    const char* group_ = "";
};

// The field and the editor control that shows it share one name.
#define FIELD(name) &ParameterSet::name, #name

// Rows appear in the table in the order of the calls below. That order is separate from the
// position in a record and from the place within a group, so moving a row changes neither of
// those.
std::vector<Parameter> buildCatalogue()
{
    Rows r;
    // Holds the function, not a list: the divisions are looked up for the set at hand each time,
    // so they follow a change of its Primary Units.
    const ItemList divisions{&divisionsOfSet};

    r.at("Configuration", "Configuration", "Params");
    // FIELD(TimeEdit) supplies two arguments, &ParameterSet::TimeEdit and "TimeEdit", so renaming
    // the member also renames the control it is tied to. The last braces place the value first in
    // the CFG record.
    r.list("Time", "0", "1", FIELD(TimeEdit), lists::timeFormat, "Time", {Record::CFG, 1, C::Number});
    r.list("Display Rate", "0", "1", FIELD(DisplayRate), lists::displayRate, "Display Rate",
           {Record::CFG, 2, C::IndexPlusOne});
    r.list("Zero Range", "0", "0", FIELD(ZeroRange), lists::zeroRange, "Zero Range", {Record::CFG, 12, C::Number});
    r.list("Sleep Mode", "0", "0", FIELD(SleepMode), lists::sleepMode, "Sleep Mode",
           {Record::CFG, 13, C::IndexPlusOne});
    r.list("Backlight", "0", "2", FIELD(BackLight), lists::backlight, "Backlight", {Record::CFG, 14, C::IndexPlusOne});
    r.list("Time In Seconds", "0", "2", FIELD(TimeInSeconds), lists::timeInSeconds, "Time in Seconds",
           {Record::CFG, 15, C::IndexPlusOne});
    r.list("Operating Mode", "0", "0", FIELD(OperatingMode), lists::operatingMode, "Operating Mode",
           {Record::CFG, 16, C::IndexPlusOne});
    // The unit boxes stand in two columns: lb, oz, lb-oz, then kg, gm, Custom.
    r.group("Units");
    // The last number is the place in the group, not in the record: oz is sixth in the record but
    // second on the page, and kg is fourth in both.
    r.flag("lb Units", "1", "1", FIELD(RadioLB), "lb", {Record::CFG, 3, C::Flag}, 1);
    r.flag("kg Units", "0", "1", FIELD(RadioKG), "kg", {Record::CFG, 4, C::Flag}, 4);
    r.flag("gm Units", "0", "0", FIELD(RadioGM), "gm", {Record::CFG, 5, C::Flag}, 5);
    r.flag("oz Units", "0", "0", FIELD(RadioOZ), "oz", {Record::CFG, 6, C::Flag}, 2);
    r.flag("lb-oz Units", "0", "0", FIELD(RadioLBOZ), "lb-oz", {Record::CFG, 7, C::Flag}, 3);
    r.flag("Custom Units", "0", "0", FIELD(RadioCustom), "Custom", {Record::CFG, 8, C::Flag}, 6);
    r.group("Custom Units Details");
    r.text("Custom Name", "", "Barrels", FIELD(CustomName), "Name", {Record::CFG, 9, C::Quoted});
    r.text("Custom Factor", "0.0", "1.0", FIELD(CustomFactor), "Factor", {Record::CFG, 10, C::TrimmedText});
    // Stored as the item's text, so "1.0" here is a resolution to be found in the list and not an
    // index.
    r.list("Custom Resolution", "1.0", "1.0", FIELD(CustomResolution), lists::customResolution, "Resolution",
           {Record::CFG, 11, C::Resolution}, 0, Stored::ItemText);
    // Each port's group shows Interface, Print Mode, Baud, Data Bits, Parity, Stop Bits.
    r.group("Com1");
    r.list("Com1 Interface", "0", "1", FIELD(Interface1), lists::interface1, "Interface",
           {Record::CFG, 17, C::IndexPlusOne}, 1);
    r.list("Com1 Mode", "0", "1", FIELD(PrintMode1), lists::printMode1, "Print Mode",
           {Record::CFG, 18, C::IndexPlusOne}, 2);
    r.list("Com1 Baud", "3", "2", FIELD(Com1Baud), lists::baud, "Baud", {Record::CFG, 19, C::IndexPlusOne}, 3);
    // Record order and page order differ for the ports: parity comes before data bits in the
    // record, at 20 and 22, but after them on the page, at 5 and 4.
    r.list("Com1 Parity", "2", "0", FIELD(Com1Parity), lists::parity, "Parity", {Record::CFG, 20, C::IndexPlusOne},
           5);
    r.list("Com1 StopBits", "1", "0", FIELD(Com1StopBits), lists::stopBits, "Stop Bits",
           {Record::CFG, 21, C::IndexPlusOne}, 6);
    r.list("Com1 DataBits", "1", "1", FIELD(Com1DataBits), lists::dataBits, "Data Bits",
           {Record::CFG, 22, C::IndexPlusOne}, 4);
    r.group("Com2");
    r.list("Com2 Interface", "0", "0", FIELD(Interface2), lists::interface2, "Interface",
           {Record::CFG, 23, C::IndexPlusOne}, 1);
    // The two ports have interface and print mode lists of their own but share those for baud,
    // parity, stop bits and data bits, so a change to a shared list reaches both.
    r.list("Com2 Mode", "0", "0", FIELD(PrintMode2), lists::printMode2, "Print Mode",
           {Record::CFG, 24, C::IndexPlusOne}, 2);
    r.list("Com2 Baud", "3", "2", FIELD(Com2Baud), lists::baud, "Baud", {Record::CFG, 25, C::IndexPlusOne}, 3);
    r.list("Com2 Parity", "2", "0", FIELD(Com2Parity), lists::parity, "Parity", {Record::CFG, 26, C::IndexPlusOne},
           5);
    r.list("Com2 StopBits", "1", "1", FIELD(Com2StopBits), lists::stopBits, "Stop Bits",
           {Record::CFG, 27, C::IndexPlusOne}, 6);
    r.list("Com2 DataBits", "1", "1", FIELD(Com2DataBits), lists::dataBits, "Data Bits",
           {Record::CFG, 28, C::IndexPlusOne}, 4);

    r.at("Calibration", "Calibration", "");
    r.text("Scale Capacity", "0", "5000", FIELD(ScaleCapacity), "Scale Capacity", {Record::CAL, 1, C::TrimmedText},
           scaleCapacityWritable);
    r.list("Primary Units", "0", "0", FIELD(PrimaryUnits), lists::primaryUnits, "Primary Units",
           {Record::CAL, 2, C::IndexPlusOne});
    r.list("Auto Zero Tracking", "3", "3", FIELD(AZTracking), lists::zeroTracking, "Auto Zero Tracking",
           {Record::CAL, 3, C::IndexPlusOne});
    // Uses the same list as Auto Zero Tracking, so a change to its items shows in both parameters.
    r.list("Motion Band", "3", "3", FIELD(MotionBand), lists::zeroTracking, "Motion Band",
           {Record::CAL, 4, C::IndexPlusOne});
    // The same index is a different size in each unit's list, so the file
    // keeps the size; Primary Units comes first to pick the list.
    r.list("Division Size", "1.0", "1.0", FIELD(DivisionSize), divisions, "Division Size",
           {Record::CAL, 5, C::Resolution}, 0, Stored::ItemText);
    r.list("Digital Filter", "0", "0", FIELD(Filter), lists::digitalFilter, "Digital Filter",
           {Record::CAL, 6, C::IndexPlusOne});
    r.list("Auto Tare Mode", "1", "1", FIELD(AutoTareMode), lists::autoTare, "Auto Tare",
           {Record::CAL, 7, C::IndexPlusOne});

    r.at("FieldBus", "FieldBus / 4-20mA", "FieldBus");
    r.text("Node Address", "0", "1", FIELD(NEBusID), "Node Address", {Record::ANY, 1, C::Text});
    r.list("Bus Baud Rate", "0", "0", FIELD(NEBusBaud), lists::busBaud, "Baud Rate", {Record::ANY, 2, C::IndexPlusOne});
    r.list("Bus Data Type", "0", "0", FIELD(NEBusType), lists::busDataType, "Data Type",
           {Record::ANY, 3, C::IndexPlusOne});
    r.list("Bus Endian", "0", "0", FIELD(NEBusEndian), lists::busEndian, "Endian", {Record::ANY, 4, C::IndexPlusOne});
    // Two option buttons under the title " Network "; a new set keeps the
    // network it had.
    r.flag("Network Type", "0", nullptr, FIELD(NEEthernet), "Network", {Record::ANY, 5, C::Flag}, 0, "Field Bus",
           "Ethernet");

    r.at("4to20ma", "FieldBus / 4-20mA", "4-20mA");
    // This row comes first on the page although its value is fourth in the record; the two weights
    // and the mode take positions 1 to 3.
    r.list("420 Enabled", "0", "0", FIELD(_4to20_Enabled), lists::enable420, "Enable 4-20mA",
           {Record::R420, 4, C::IndexPlusOne});
    r.text("Low Weight", "0", "0", FIELD(_4to20_Low), "Low Weight", {Record::R420, 1, C::TrimmedText},
           weightLimitWritable);
    r.text("High Weight", "0", "5000", FIELD(_4to20_High), "High Weight", {Record::R420, 2, C::TrimmedText},
           weightLimitWritable);
    r.list("420 Mode", "0", "0", FIELD(_4to20_Mode), lists::mode420, "Mode", {Record::R420, 3, C::IndexPlusOne});
    r.group("Setpoints");
    // The setpoints are a group of their own on the page but travel in the same record as the
    // 4-20mA values, at positions 5 and 6.
    r.text("Setpoint1", "0", "0", FIELD(Setpoint1), "Setpoint 1", {Record::R420, 5, C::TrimmedText},
           setpointWritable);
    r.text("Setpoint2", "0", "0", FIELD(Setpoint2), "Setpoint 2", {Record::R420, 6, C::TrimmedText},
           setpointWritable);

    // The printer list has no label of its own: its group's title names it.
    r.at("Ticket", "Format Ticket", "");
    r.list("Printer", "0", "0", FIELD(Printer), lists::printer, "Printer", {Record::PRN, 1, C::IndexPlusOne});
    r.group("Printer");
    // setFromStored treats IndexAlways exactly like Index, so reading this row works as for other
    // lists.
    r.list("Lines/Inch", "0", "0", FIELD(LinesPerInch), lists::linesPerInch, "Lines/Inch",
           {Record::PRN, 2, C::IndexPlusOne}, 0, Stored::IndexAlways);
    // The member is text, but the stored form is a whole number: setFromStored turns "012" into
    // "12", and a text that is no integer, such as "12.5", into "0".
    r.text("Char Width", "12", "12", FIELD(CharWidth), "Char Width", {Record::PRN, 3, C::Text}, nullptr,
           Stored::Number);
    r.list("Inhibit", "0", "0", FIELD(Inhibit), lists::inhibit, "Inhibit", {Record::PRN, 4, C::IndexPlusOne});

    // No record carries the page size: an upload keeps the editor's.
    r.at("Page Size", "Format Ticket", "Ticket Size");
    // The page sizes and margins are kept as typed, with no check attached to their rows.
    r.text("Height", "11.0", "6.0", FIELD(EditHeight), "Height", kNoRecord);
    r.text("Width", "8.5", "3.0", FIELD(EditWidth), "Width", kNoRecord);
    r.group("Margins");
    r.text("Top Margin", "0.5", "1.375", FIELD(EditTop), "Top", kNoRecord);
    r.text("Left Margin", "0.5", "0.125", FIELD(EditLeft), "Left", kNoRecord);
    r.text("Bottom Margin", "0.5", "0.0", FIELD(EditBottom), "Bottom", kNoRecord);
    r.text("Right Margin", "0.5", "0.125", FIELD(EditRight), "Right", kNoRecord);

    // rows is a member of r and not a local variable itself, so without std::move the whole vector
    // would be copied here.
    return std::move(r.rows);
}

#undef FIELD

// Gives the row's member pointer as type T. std::get throws std::bad_variant_access when the row
// holds another type, so a caller must first know whether the row is an index, a flag or a text.
template <typename T>
T ParameterSet::*memberOf(const Parameter& p)
{
    return std::get<T ParameterSet::*>(p.field);
}

} // namespace

// A list that depends on the set takes precedence over a fixed one. With neither, as for flags and
// texts, the result is a shared empty list; it is static so that the returned reference stays
// valid.
const QStringList& ItemList::of(const ParameterSet& set) const
{
    static const QStringList none;
    if (bySet)
        return bySet(set);
    return fixed ? fixed() : none;
}

const std::vector<Parameter>& catalogue()
{
    // Built once, on the first call, and const from then on, so references and pointers to its
    // rows stay valid while the program runs.
    static const std::vector<Parameter> rows = buildCatalogue();
    return rows;
}

const QStringList& pageNames()
{
    // These texts must match the page names given to at() in buildCatalogue. "Custom Output" has
    // no rows in the table.
    static const QStringList names{"Configuration", "Calibration", "FieldBus / 4-20mA", "Custom Output",
                                   "Format Ticket"};
    return names;
}

// These six accessors go through memberOf, so each works only for rows whose member has its type:
// int for lists, bool for flags, QString for texts.
int indexOf(const ParameterSet& set, const Parameter& p) { return set.*memberOf<int>(p); }
bool flagOf(const ParameterSet& set, const Parameter& p) { return set.*memberOf<bool>(p); }
QString textOf(const ParameterSet& set, const Parameter& p) { return set.*memberOf<QString>(p); }
void setIndex(ParameterSet& set, const Parameter& p, int index) { set.*memberOf<int>(p) = index; }
void setFlag(ParameterSet& set, const Parameter& p, bool on) { set.*memberOf<bool>(p) = on; }
void setText(ParameterSet& set, const Parameter& p, const QString& text) { set.*memberOf<QString>(p) = text; }

void copyValue(ParameterSet& to, const ParameterSet& from, const Parameter& p)
{
    // Works for a member of whichever type, since visit picks the pointer the row holds. An index
    // is copied as a number, so a Division Size means the same size only when both sets have the
    // same Primary Units.
    std::visit([&](auto member) { to.*member = from.*member; }, p.field);
}

// Converts a stored text to the form the row's member has and puts it into the set. Rows whose
// list depends on the set need the deciding value in place first: Division Size is searched in the
// list of the Primary Units that the set holds at this moment.
void setFromStored(ParameterSet& set, const Parameter& p, const QString& stored)
{
    switch (p.stored) {
    case Stored::Index:
    // toInt gives 0 for text that is no integer, so such text is treated as index 0 before
    // validIndex checks it against the list.
    case Stored::IndexAlways: setIndex(set, p, lists::validIndex(p.items.of(set), stored.toInt())); break;
    // Any integer other than 0 means on, so "2" is on, while "yes" reads as 0 and is off.
    case Stored::Flag: setFlag(set, p, stored.toInt() != 0); break;
    case Stored::Text: setText(set, p, stored); break;
    case Stored::ItemText: setIndex(set, p, lists::findText(p.items.of(set), stored)); break;
    case Stored::Number: setText(set, p, QString::number(stored.toInt())); break;
    }
}

} // namespace dalmet::params
