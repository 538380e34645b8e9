#include "compare/SettingCaptions.h"

#include "customoutput/Wrappers.h"
#include "params/CustomOutputLines.h"
#include "params/ParameterLists.h"
#include "platform/IniFile.h"
#include "ticket/TicketFields.h"

namespace dalmet {

const QString kNoSelectionText = QStringLiteral("(none)");
const QString kEmptyText = QStringLiteral("(empty)");

SettingSource::SettingSource(const ParameterSet& set, const IniFile* file)
    : set_(set)
    , file_(file)
    , outputs_{customoutput::loadControls(set.TempCom1), customoutput::loadControls(set.TempCom2)}
{
}

QString SettingSource::stored(const QString& section, const QString& key) const
{
    if (!file_ || !file_->valueExists(section, key))
        return {};
    return file_->readString(section, key, QString()).trimmed();
}

namespace {

using namespace customoutput;
using Text = std::function<QString(const SettingSource&)>;

// Page captions as the tabs show them, without their access keys.
const QString kConfigurationPage = QStringLiteral("Configuration");
const QString kCalibrationPage = QStringLiteral("Calibration");
const QString kFieldBusPage = QStringLiteral("FieldBus / 4-20mA");
const QString kCustomOutputPage = QStringLiteral("Custom Output");
const QString kTicketPage = QStringLiteral("Format Ticket");

// A free text as typed; blanks around it would vanish in the line, so such a
// text is quoted.
QString shownText(const QString& t)
{
    if (t.isEmpty())
        return kEmptyText;
    if (t.front().isSpace() || t.back().isSpace())
        return QLatin1Char('"') + t + QLatin1Char('"');
    return t;
}

// An item of a list, or what the file stores when the index is outside it.
QString itemOrStored(const QStringList& items, int index, const QString& stored)
{
    if (index >= 0 && index < items.size())
        return items[index];
    return stored.isEmpty() ? kNoSelectionText : stored;
}

QString onOff(bool on) { return on ? QStringLiteral("on") : QStringLiteral("off"); }

class Table {
public:
    std::vector<SettingCaption> rows;

    void add(const QString& page, const QString& group, const char* caption, const QString& section,
             const QString& key, Text text)
    {
        rows.push_back({page, group, QLatin1String(caption), section, key, std::move(text)});
    }

    // A list whose index the file keeps.
    void list(const QString& page, const QString& group, const char* caption, const QString& section,
              const char* key, int ParameterSet::*field, const QStringList& (*items)())
    {
        const QString k = QLatin1String(key);
        add(page, group, caption, section, k, [=](const SettingSource& s) {
            return itemOrStored(items(), s.set().*field, s.stored(section, k));
        });
    }
    // A list whose item text the file keeps (Custom Resolution, Division Size).
    void itemText(const QString& page, const QString& group, const char* caption, const QString& section,
                  const char* key, std::function<QString(const ParameterSet&)> text)
    {
        const QString k = QLatin1String(key);
        add(page, group, caption, section, k, [=](const SettingSource& s) {
            const QString t = text(s.set());
            return t.isEmpty() ? itemOrStored({}, -1, s.stored(section, k)) : t;
        });
    }
    void flag(const QString& page, const QString& group, const char* caption, const QString& section,
              const char* key, bool ParameterSet::*field)
    {
        add(page, group, caption, section, QLatin1String(key),
            [=](const SettingSource& s) { return onOff(s.set().*field); });
    }
    void text(const QString& page, const QString& group, const char* caption, const QString& section,
              const char* key, QString ParameterSet::*field)
    {
        add(page, group, caption, section, QLatin1String(key),
            [=](const SettingSource& s) { return shownText(s.set().*field); });
    }
};

void configurationPage(Table& t)
{
    const QString& p = kConfigurationPage;
    const QString sec = QStringLiteral("Configuration");

    const QString params = QStringLiteral("Params");
    t.list(p, params, "Time", sec, "Time", &ParameterSet::TimeEdit, lists::timeFormat);
    t.list(p, params, "Display Rate", sec, "Display Rate", &ParameterSet::DisplayRate, lists::displayRate);
    t.list(p, params, "Zero Range", sec, "Zero Range", &ParameterSet::ZeroRange, lists::zeroRange);
    t.list(p, params, "Sleep Mode", sec, "Sleep Mode", &ParameterSet::SleepMode, lists::sleepMode);
    t.list(p, params, "Backlight", sec, "Backlight", &ParameterSet::BackLight, lists::backlight);
    t.list(p, params, "Time in Seconds", sec, "Time In Seconds", &ParameterSet::TimeInSeconds,
           lists::timeInSeconds);
    t.list(p, params, "Operating Mode", sec, "Operating Mode", &ParameterSet::OperatingMode,
           lists::operatingMode);

    const QString units = QStringLiteral("Units");
    t.flag(p, units, "lb", sec, "lb Units", &ParameterSet::RadioLB);
    t.flag(p, units, "oz", sec, "oz Units", &ParameterSet::RadioOZ);
    t.flag(p, units, "lb-oz", sec, "lb-oz Units", &ParameterSet::RadioLBOZ);
    t.flag(p, units, "kg", sec, "kg Units", &ParameterSet::RadioKG);
    t.flag(p, units, "gm", sec, "gm Units", &ParameterSet::RadioGM);
    t.flag(p, units, "Custom", sec, "Custom Units", &ParameterSet::RadioCustom);

    const QString custom = QStringLiteral("Custom Units Details");
    t.text(p, custom, "Name", sec, "Custom Name", &ParameterSet::CustomName);
    t.text(p, custom, "Factor", sec, "Custom Factor", &ParameterSet::CustomFactor);
    t.itemText(p, custom, "Resolution", sec, "Custom Resolution", [](const ParameterSet& s) {
        return lists::validIndex(lists::customResolution(), s.CustomResolution) >= 0
                   ? lists::customResolution()[s.CustomResolution]
                   : QString();
    });

    struct Port {
        const char* group;
        const char* prefix;
        int ParameterSet::*interface;
        int ParameterSet::*mode;
        int ParameterSet::*baud;
        int ParameterSet::*dataBits;
        int ParameterSet::*parity;
        int ParameterSet::*stopBits;
        const QStringList& (*interfaces)();
        const QStringList& (*modes)();
    };
    const Port ports[] = {
        {"Com1", "Com1", &ParameterSet::Interface1, &ParameterSet::PrintMode1, &ParameterSet::Com1Baud,
         &ParameterSet::Com1DataBits, &ParameterSet::Com1Parity, &ParameterSet::Com1StopBits, lists::interface1,
         lists::printMode1},
        {"Com2", "Com2", &ParameterSet::Interface2, &ParameterSet::PrintMode2, &ParameterSet::Com2Baud,
         &ParameterSet::Com2DataBits, &ParameterSet::Com2Parity, &ParameterSet::Com2StopBits, lists::interface2,
         lists::printMode2},
    };
    for (const Port& port : ports) {
        const QString g = QLatin1String(port.group);
        const auto key = [&](const char* name) {
            return QString(QLatin1String(port.prefix) + QLatin1Char(' ') + QLatin1String(name));
        };
        const auto list = [&](const char* caption, const char* name, int ParameterSet::*field,
                              const QStringList& (*items)()) {
            const QString k = key(name);
            t.add(p, g, caption, sec, k, [=](const SettingSource& s) {
                return itemOrStored(items(), s.set().*field, s.stored(sec, k));
            });
        };
        list("Interface", "Interface", port.interface, port.interfaces);
        list("Print Mode", "Mode", port.mode, port.modes);
        list("Baud", "Baud", port.baud, lists::baud);
        list("Data Bits", "DataBits", port.dataBits, lists::dataBits);
        list("Parity", "Parity", port.parity, lists::parity);
        list("Stop Bits", "StopBits", port.stopBits, lists::stopBits);
    }
}

void calibrationPage(Table& t)
{
    const QString& p = kCalibrationPage;
    const QString sec = QStringLiteral("Calibration");
    const QString none; // the page's one group has no title
    t.text(p, none, "Scale Capacity", sec, "Scale Capacity", &ParameterSet::ScaleCapacity);
    t.list(p, none, "Primary Units", sec, "Primary Units", &ParameterSet::PrimaryUnits, lists::primaryUnits);
    t.list(p, none, "Auto Zero Tracking", sec, "Auto Zero Tracking", &ParameterSet::AZTracking,
           lists::zeroTracking);
    t.list(p, none, "Motion Band", sec, "Motion Band", &ParameterSet::MotionBand, lists::zeroTracking);
    // The same index is a different size in each unit's list: the text shown
    // is what counts.
    t.itemText(p, none, "Division Size", sec, "Division Size", [](const ParameterSet& s) {
        const QStringList& items = lists::divisions(s.PrimaryUnits);
        return lists::validIndex(items, s.DivisionSize) >= 0 ? items[s.DivisionSize] : QString();
    });
    t.list(p, none, "Digital Filter", sec, "Digital Filter", &ParameterSet::Filter, lists::digitalFilter);
    t.list(p, none, "Auto Tare", sec, "Auto Tare Mode", &ParameterSet::AutoTareMode, lists::autoTare);
}

void fieldBusPage(Table& t)
{
    const QString& p = kFieldBusPage;
    const QString bus = QStringLiteral("FieldBus");
    const QString busSec = QStringLiteral("FieldBus");
    t.text(p, bus, "Node Address", busSec, "Node Address", &ParameterSet::NEBusID);
    t.list(p, bus, "Baud Rate", busSec, "Bus Baud Rate", &ParameterSet::NEBusBaud, lists::busBaud);
    t.list(p, bus, "Data Type", busSec, "Bus Data Type", &ParameterSet::NEBusType, lists::busDataType);
    t.list(p, bus, "Endian", busSec, "Bus Endian", &ParameterSet::NEBusEndian, lists::busEndian);
    // Two option buttons under the title " Network ": named by that title,
    // valued by the chosen button's caption.
    t.add(p, bus, "Network", busSec, QStringLiteral("Network Type"), [](const SettingSource& s) {
        return s.set().NEEthernet ? QStringLiteral("Ethernet") : QStringLiteral("Field Bus");
    });

    const QString ma = QStringLiteral("4-20mA");
    const QString maSec = QStringLiteral("4to20ma");
    t.list(p, ma, "Enable 4-20mA", maSec, "420 Enabled", &ParameterSet::_4to20_Enabled, lists::enable420);
    t.text(p, ma, "Low Weight", maSec, "Low Weight", &ParameterSet::_4to20_Low);
    t.text(p, ma, "High Weight", maSec, "High Weight", &ParameterSet::_4to20_High);
    t.list(p, ma, "Mode", maSec, "420 Mode", &ParameterSet::_4to20_Mode, lists::mode420);

    const QString sp = QStringLiteral("Setpoints");
    t.text(p, sp, "Setpoint 1", maSec, "Setpoint1", &ParameterSet::Setpoint1);
    t.text(p, sp, "Setpoint 2", maSec, "Setpoint2", &ParameterSet::Setpoint2);
}

// A list of the Custom Output page: its item, or the stored value when the
// index names none.
QString outputItem(const QStringList& items, int index, const QStringList& lines, const QString& key)
{
    return itemOrStored(items, index, value(lines, key).trimmed());
}

QString wrapperText(const SettingSource& s, int port, Wrapper w)
{
    const OutputControls& c = s.output(port);
    const int index = c.wrapper[size_t(w)];
    QString text = outputItem(wrapperItems(w), index, s.outputLines(port), wrapperKey(w));
    if (index == userDefinedIndex(w)) {
        // The character box beside the list shows the user's character.
        const int code = c.code[size_t(w)];
        const QString caption = charCaption(code);
        text += caption.isEmpty() ? QStringLiteral(" (%1)").arg(code) : QStringLiteral(" %1 (%2)").arg(caption).arg(code);
    }
    return text;
}

void customOutputPort(Table& t, int port)
{
    const QString& p = kCustomOutputPage;
    const QString sec = port == 2 ? kSection2 : kSection1;
    const QString com = port == 2 ? QStringLiteral("COM2") : QStringLiteral("COM1");
    const auto group = [&](const char* tab, const char* title = nullptr) {
        QString g = com + QStringLiteral(" / ") + QLatin1String(tab);
        if (title)
            g += QStringLiteral(" / ") + QLatin1String(title);
        return g;
    };
    const auto list = [&](const QString& g, const char* caption, const char* key, int OutputControls::*field,
                          const QStringList& (*items)()) {
        const QString k = QLatin1String(key);
        t.add(p, g, caption, sec, k, [=](const SettingSource& s) {
            return outputItem(items(), s.output(port).*field, s.outputLines(port), k);
        });
    };
    const auto text = [&](const QString& g, const char* caption, const QString& key,
                          std::function<QString(const OutputControls&)> field) {
        t.add(p, g, caption, sec, key, [=](const SettingSource& s) { return shownText(field(s.output(port))); });
    };

    // Build: the item grid, which stands for the stream format.
    t.add(p, group("Build"), "Stream Format", sec, QStringLiteral("Stream Format"), [=](const SettingSource& s) {
        return shownText(value(s.outputLines(port), QStringLiteral("Stream Format")));
    });

    // Settings
    const QString settings = group("Settings");
    list(settings, "Checksum", "Checksum", &OutputControls::checksum, noYesItems);
    list(settings, "Delimited", "Delimited", &OutputControls::delimited, noYesItems);
    list(settings, "Hardware Hand Shaking", "Hardware Handshaking", &OutputControls::handshaking, handshakingItems);

    // Tokens
    const QString wrappers = group("Tokens", "Wrappers");
    const std::pair<const char*, Wrapper> wrapperRows[] = {
        {"Poll", Wrapper::Poll}, {"Start", Wrapper::Start}, {"Stop", Wrapper::Stop}, {"Block", Wrapper::Block}};
    for (const auto& [caption, w] : wrapperRows) {
        t.add(p, wrappers, caption, sec, wrapperKey(w), [=, w = w](const SettingSource& s) {
            return wrapperText(s, port, w);
        });
        if (w == Wrapper::Poll)
            text(wrappers, "Poll String", QStringLiteral("Poll String"),
                 [](const OutputControls& c) { return c.pollString; });
    }
    const auto token = [&](const QString& g, const char* caption, int which) {
        text(g, caption, tokenKey(which), [which](const OutputControls& c) { return c.tokens[size_t(which)]; });
    };
    const QString units = group("Tokens", "Units");
    token(units, "Primary", PrimaryToken);
    token(units, "Secondary", SecondaryToken);
    const QString mode = group("Tokens", "Mode");
    token(mode, "Gross", GrossToken);
    token(mode, "Tare", TareToken);
    token(mode, "Net", NetToken);
    const QString status = group("Tokens", "Status");
    token(status, "Motion", MotionToken);
    token(status, "Capacity", CapacityToken);
    token(status, "OK", OkToken);
    token(status, "Invalid", InvalidToken);

    // Weights
    const QString weight = group("Weights", "Weight");
    text(weight, "Weight Digits", QStringLiteral("Weight Digits"),
         [](const OutputControls& c) { return c.weightDigits; });
    list(weight, "Leading Zeroes", "Leading Zeroes", &OutputControls::leadingZeroes, noYesItems);
    list(weight, "Justify", "Justify", &OutputControls::justify, justifyItems);
    list(weight, "Decimal Point", "Decimal Point", &OutputControls::decimalPoint, decimalPointItems);
    text(weight, "Fixed Decimals", QStringLiteral("Fixed Decimal Places"),
         [](const OutputControls& c) { return c.fixedDecimals; });
    const QString polarity = group("Weights", "Polarity");
    t.add(p, polarity, "Include Polarity", sec, QStringLiteral("Include Polarity"),
          [=](const SettingSource& s) { return onOff(s.output(port).includePolarity); });
    list(polarity, "Positive", "Positive Polarity Token", &OutputControls::positiveToken, positiveTokenItems);
    list(polarity, "Negative", "Negative Polarity Token", &OutputControls::negativeToken, negativeTokenItems);
}

// The grid's word for a Visible value; a value the grid cannot show (it
// shows "NO" or "YES" for it) follows in brackets, since the file and the
// indicator still hold it.
QString visibleText(int field, int visible)
{
    const QString word = ticketChoiceText(field, visible);
    if (ticketVisibleToWrite(field, visible) != visible)
        return QStringLiteral("%1 (%2)").arg(word).arg(visible);
    return word;
}

void ticketPage(Table& t)
{
    const QString& p = kTicketPage;

    // The printer groups stand at the top of the page, the field grid below.
    const QString ticket = QStringLiteral("Ticket");
    // The printer list has no label of its own: the group's title names it.
    t.list(p, QString(), "Printer", ticket, "Printer", &ParameterSet::Printer, lists::printer);
    const QString printer = QStringLiteral("Printer");
    t.list(p, printer, "Lines/Inch", ticket, "Lines/Inch", &ParameterSet::LinesPerInch, lists::linesPerInch);
    t.text(p, printer, "Char Width", ticket, "Char Width", &ParameterSet::CharWidth);
    t.list(p, printer, "Inhibit", ticket, "Inhibit", &ParameterSet::Inhibit, lists::inhibit);

    const QString pageSize = QStringLiteral("Page Size");
    const QString size = QStringLiteral("Ticket Size");
    t.text(p, size, "Height", pageSize, "Height", &ParameterSet::EditHeight);
    t.text(p, size, "Width", pageSize, "Width", &ParameterSet::EditWidth);
    const QString margins = QStringLiteral("Margins");
    t.text(p, margins, "Top", pageSize, "Top Margin", &ParameterSet::EditTop);
    t.text(p, margins, "Left", pageSize, "Left Margin", &ParameterSet::EditLeft);
    t.text(p, margins, "Bottom", pageSize, "Bottom Margin", &ParameterSet::EditBottom);
    t.text(p, margins, "Right", pageSize, "Right Margin", &ParameterSet::EditRight);

    // The field grid: a column per field under its heading, rows Visible, Top, Left.
    const QString format = QStringLiteral("Ticket Format");
    for (int f = 0; f < kTicketFieldCount; ++f) {
        const QString g = ticket::heading(f + 1);
        const QString name = ticketFieldNames()[f];
        t.add(p, g, "Visible", format, name + QStringLiteral(" Visible"), [f](const SettingSource& s) {
            return visibleText(f, s.set().Ticket[size_t(f)].visible);
        });
        t.add(p, g, "Top", format, name + QStringLiteral(" Row"),
              [f](const SettingSource& s) { return QString::number(s.set().Ticket[size_t(f)].row); });
        t.add(p, g, "Left", format, name + QStringLiteral(" Col"),
              [f](const SettingSource& s) { return QString::number(s.set().Ticket[size_t(f)].col); });
    }
}

std::vector<SettingCaption> buildTable()
{
    Table t;
    configurationPage(t);
    calibrationPage(t);
    fieldBusPage(t);
    customOutputPort(t, 1);
    customOutputPort(t, 2);
    ticketPage(t);
    return std::move(t.rows);
}

} // namespace

const std::vector<SettingCaption>& settingCaptions()
{
    static const std::vector<SettingCaption> table = buildTable();
    return table;
}

} // namespace dalmet
