#include "params/ParameterFile.h"

#include "params/CustomOutputLines.h"
#include "params/NumberText.h"
#include "params/ParameterLists.h"
#include "platform/IniFile.h"

#include <QFileInfo>
#include <exception>

namespace dalmet {

namespace {

const QString kConfiguration = QStringLiteral("Configuration");
const QString kCalibration = QStringLiteral("Calibration");
const QString kFieldBus = QStringLiteral("FieldBus");
const QString k420 = QStringLiteral("4to20ma");
const QString kTicketFormat = QStringLiteral("Ticket Format");
const QString kTicket = QStringLiteral("Ticket");
const QString kPageSize = QStringLiteral("Page Size");

// Runs one group of reads; a failure abandons the rest of that group only.
template <typename F>
bool guarded(F&& f)
{
    try {
        f();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

class Reader {
public:
    Reader(const IniFile& ini, const QString& section)
        : ini_(ini)
        , section_(section)
    {
    }
    void index(const char* key, int* field, const QStringList& items, int def) const
    {
        *field = lists::validIndex(items, ini_.readInteger(section_, QLatin1String(key), def));
    }
    void flag(const char* key, bool* field, bool def) const
    {
        *field = ini_.readBool(section_, QLatin1String(key), def);
    }
    void text(const char* key, QString* field, const char* def) const
    {
        *field = ini_.readString(section_, QLatin1String(key), QLatin1String(def));
    }
    // A list item stored as its text; no match selects nothing.
    void itemText(const char* key, int* field, const QStringList& items, const char* def) const
    {
        *field = lists::findText(items, ini_.readString(section_, QLatin1String(key), QLatin1String(def)));
    }
    int integer(const QString& key, int def) const { return ini_.readInteger(section_, key, def); }

private:
    const IniFile& ini_;
    QString section_;
};

class Writer {
public:
    Writer(IniFile& ini, const QString& section)
        : ini_(ini)
        , section_(section)
    {
    }
    // Only a value that selects an item is written; otherwise the file keeps its own.
    void index(const char* key, int value) const
    {
        if (value >= 0)
            ini_.writeInteger(section_, QLatin1String(key), value);
    }
    void integer(const QString& key, int value) const { ini_.writeInteger(section_, key, value); }
    void flag(const char* key, bool value) const { ini_.writeBool(section_, QLatin1String(key), value); }
    void text(const char* key, const QString& value) const { ini_.writeString(section_, QLatin1String(key), value); }
    void itemText(const char* key, int index, const QStringList& items) const
    {
        if (index >= 0 && index < items.size())
            ini_.writeString(section_, QLatin1String(key), items[index]);
    }
    void textIf(const char* key, const QString& value, bool valid) const
    {
        if (valid)
            text(key, value);
    }

private:
    IniFile& ini_;
    QString section_;
};

bool scaleCapacityValid(const QString& t) { return t.trimmed().isEmpty() || isDecimalNumber(t); }

bool weightLimitValid(const QString& t)
{
    double v = 0;
    return isDecimalNumber(t, &v) && v >= -9999;
}

bool setpointValid(const QString& t)
{
    long long v = 0;
    return isWholeNumber(t, &v) && v >= 0 && v <= 999999;
}

} // namespace

ParameterReadResult readParameters(const IniFile& ini, ParameterSet& s)
{
    ParameterReadResult result;
    const auto group = [&](auto&& f) {
        if (!guarded(f))
            result.complete = false;
    };

    group([&] {
        const Reader r(ini, kConfiguration);
        r.index("Time", &s.TimeEdit, lists::timeFormat(), 0);
        r.index("Display Rate", &s.DisplayRate, lists::displayRate(), 0);
        r.flag("lb Units", &s.RadioLB, true);
        r.flag("kg Units", &s.RadioKG, false);
        r.flag("gm Units", &s.RadioGM, false);
        r.flag("oz Units", &s.RadioOZ, false);
        r.flag("lb-oz Units", &s.RadioLBOZ, false);
        r.flag("Custom Units", &s.RadioCustom, false);
        r.text("Custom Name", &s.CustomName, "");
        r.text("Custom Factor", &s.CustomFactor, "0.0");
        r.itemText("Custom Resolution", &s.CustomResolution, lists::customResolution(), "1.0");
        r.index("Zero Range", &s.ZeroRange, lists::zeroRange(), 0);
        r.index("Sleep Mode", &s.SleepMode, lists::sleepMode(), 0);
        r.index("Backlight", &s.BackLight, lists::backlight(), 0);
        r.index("Time In Seconds", &s.TimeInSeconds, lists::timeInSeconds(), 0);
        r.index("Operating Mode", &s.OperatingMode, lists::operatingMode(), 0);
        r.index("Com1 Interface", &s.Interface1, lists::interface1(), 0);
        r.index("Com1 Mode", &s.PrintMode1, lists::printMode1(), 0);
        r.index("Com1 Baud", &s.Com1Baud, lists::baud(), 3);
        r.index("Com1 Parity", &s.Com1Parity, lists::parity(), 2);
        r.index("Com1 StopBits", &s.Com1StopBits, lists::stopBits(), 1);
        r.index("Com1 DataBits", &s.Com1DataBits, lists::dataBits(), 1);
        r.index("Com2 Interface", &s.Interface2, lists::interface2(), 0);
        r.index("Com2 Mode", &s.PrintMode2, lists::printMode2(), 0);
        r.index("Com2 Baud", &s.Com2Baud, lists::baud(), 3);
        r.index("Com2 Parity", &s.Com2Parity, lists::parity(), 2);
        r.index("Com2 StopBits", &s.Com2StopBits, lists::stopBits(), 1);
        r.index("Com2 DataBits", &s.Com2DataBits, lists::dataBits(), 1);
    });

    group([&] {
        const Reader r(ini, kCalibration);
        r.text("Scale Capacity", &s.ScaleCapacity, "0");
        r.index("Auto Zero Tracking", &s.AZTracking, lists::zeroTracking(), 3);
        r.index("Motion Band", &s.MotionBand, lists::zeroTracking(), 3);
        r.index("Digital Filter", &s.Filter, lists::digitalFilter(), 0);
        r.index("Auto Tare Mode", &s.AutoTareMode, lists::autoTare(), 1);
        r.index("Primary Units", &s.PrimaryUnits, lists::primaryUnits(), 0);
        // The stored unit number picks the division list even when it names
        // no unit (it is the lb list then).
        const int unit = r.integer(QStringLiteral("Primary Units"), 0);
        r.itemText("Division Size", &s.DivisionSize, lists::divisions(unit), "1.0");
    });

    group([&] {
        const Reader f(ini, kFieldBus);
        f.text("Node Address", &s.NEBusID, "0");
        f.index("Bus Baud Rate", &s.NEBusBaud, lists::busBaud(), 0);
        f.index("Bus Data Type", &s.NEBusType, lists::busDataType(), 0);
        f.index("Bus Endian", &s.NEBusEndian, lists::busEndian(), 0);
        f.flag("Network Type", &s.NEEthernet, false);
        const Reader m(ini, k420);
        m.index("420 Enabled", &s._4to20_Enabled, lists::enable420(), 0);
        m.text("Low Weight", &s._4to20_Low, "0");
        m.text("High Weight", &s._4to20_High, "0");
        m.index("420 Mode", &s._4to20_Mode, lists::mode420(), 0);
        m.text("Setpoint1", &s.Setpoint1, "0");
        m.text("Setpoint2", &s.Setpoint2, "0");
    });

    group([&] { customoutput::readCustomOutputs(ini, &s.TempCom1, &s.TempCom2); });

    group([&] {
        const Reader t(ini, kTicket);
        t.index("Printer", &s.Printer, lists::printer(), 0);
        t.index("Lines/Inch", &s.LinesPerInch, lists::linesPerInch(), 0);
        s.CharWidth = QString::number(t.integer(QStringLiteral("Char Width"), 12));
        t.index("Inhibit", &s.Inhibit, lists::inhibit(), 0);
        const Reader p(ini, kPageSize);
        p.text("Height", &s.EditHeight, "11.0");
        p.text("Width", &s.EditWidth, "8.5");
        p.text("Top Margin", &s.EditTop, "0.5");
        p.text("Left Margin", &s.EditLeft, "0.5");
        p.text("Bottom Margin", &s.EditBottom, "0.5");
        p.text("Right Margin", &s.EditRight, "0.5");
    });

    group([&] {
        const Reader r(ini, kTicketFormat);
        const ParameterSet defaults;
        for (int i = 0; i < kTicketFieldCount; ++i) {
            const QString name = ticketFieldNames()[i];
            TicketField& f = s.Ticket[size_t(i)];
            const TicketField& d = defaults.Ticket[size_t(i)];
            f.row = r.integer(name + QStringLiteral(" Row"), d.row);
            f.col = r.integer(name + QStringLiteral(" Col"), d.col);
            f.visible = r.integer(name + QStringLiteral(" Visible"), d.visible);
        }
    });

    return result;
}

ParameterReadResult readParameterFile(const QString& path, ParameterSet& set)
{
    IniFile ini(path);
    if (ini.loadFailed()) {
        // Nothing could be read: show the read defaults, say why.
        set = ParameterSet();
        ParameterReadResult r;
        r.complete = false;
        r.unreadable = true;
        r.error = ini.errorString();
        return r;
    }
    return readParameters(ini, set);
}

bool writeParameters(IniFile& ini, const ParameterSet& s)
{
    {
        const Writer w(ini, kConfiguration);
        w.index("Time", s.TimeEdit);
        w.index("Display Rate", s.DisplayRate);
        w.index("Zero Range", s.ZeroRange);
        w.index("Sleep Mode", s.SleepMode);
        w.index("Backlight", s.BackLight);
        w.index("Time In Seconds", s.TimeInSeconds);
        w.index("Operating Mode", s.OperatingMode);
        w.flag("lb Units", s.RadioLB);
        w.flag("kg Units", s.RadioKG);
        w.flag("gm Units", s.RadioGM);
        w.flag("oz Units", s.RadioOZ);
        w.flag("lb-oz Units", s.RadioLBOZ);
        w.flag("Custom Units", s.RadioCustom);
        w.text("Custom Name", s.CustomName);
        w.text("Custom Factor", s.CustomFactor);
        w.itemText("Custom Resolution", s.CustomResolution, lists::customResolution());
        w.index("Com1 Interface", s.Interface1);
        w.index("Com1 Mode", s.PrintMode1);
        w.index("Com1 Baud", s.Com1Baud);
        w.index("Com1 Parity", s.Com1Parity);
        w.index("Com1 StopBits", s.Com1StopBits);
        w.index("Com1 DataBits", s.Com1DataBits);
        w.index("Com2 Interface", s.Interface2);
        w.index("Com2 Mode", s.PrintMode2);
        w.index("Com2 Baud", s.Com2Baud);
        w.index("Com2 Parity", s.Com2Parity);
        w.index("Com2 StopBits", s.Com2StopBits);
        w.index("Com2 DataBits", s.Com2DataBits);
    }
    {
        const Writer w(ini, kCalibration);
        w.textIf("Scale Capacity", s.ScaleCapacity, scaleCapacityValid(s.ScaleCapacity));
        w.index("Primary Units", s.PrimaryUnits);
        w.index("Auto Zero Tracking", s.AZTracking);
        w.index("Motion Band", s.MotionBand);
        w.itemText("Division Size", s.DivisionSize, lists::divisions(s.PrimaryUnits));
        w.index("Digital Filter", s.Filter);
        w.index("Auto Tare Mode", s.AutoTareMode);
    }
    {
        const Writer w(ini, kFieldBus);
        w.text("Node Address", s.NEBusID);
        w.index("Bus Baud Rate", s.NEBusBaud);
        w.index("Bus Data Type", s.NEBusType);
        w.index("Bus Endian", s.NEBusEndian);
        w.flag("Network Type", s.NEEthernet);
    }
    {
        const Writer w(ini, k420);
        w.index("420 Enabled", s._4to20_Enabled);
        w.textIf("Low Weight", s._4to20_Low, weightLimitValid(s._4to20_Low));
        w.textIf("High Weight", s._4to20_High, weightLimitValid(s._4to20_High));
        w.index("420 Mode", s._4to20_Mode);
        w.textIf("Setpoint1", s.Setpoint1, setpointValid(s.Setpoint1));
        w.textIf("Setpoint2", s.Setpoint2, setpointValid(s.Setpoint2));
    }
    {
        const Writer w(ini, kTicketFormat);
        for (int i = 0; i < kTicketFieldCount; ++i) {
            const QString name = ticketFieldNames()[i];
            const TicketField& f = s.Ticket[size_t(i)];
            w.integer(name + QStringLiteral(" Visible"), ticketVisibleToWrite(i, f.visible));
            w.integer(name + QStringLiteral(" Row"), f.row);
            w.integer(name + QStringLiteral(" Col"), f.col);
        }
    }
    {
        const Writer w(ini, kTicket);
        w.index("Printer", s.Printer);
        // Lines/Inch is written also when nothing is selected.
        w.integer(QStringLiteral("Lines/Inch"), s.LinesPerInch);
        w.integer(QStringLiteral("Char Width"), leadingInteger(s.CharWidth.trimmed()));
        w.index("Inhibit", s.Inhibit);
    }
    {
        const Writer w(ini, kPageSize);
        w.text("Height", s.EditHeight);
        w.text("Width", s.EditWidth);
        w.text("Top Margin", s.EditTop);
        w.text("Left Margin", s.EditLeft);
        w.text("Bottom Margin", s.EditBottom);
        w.text("Right Margin", s.EditRight);
    }
    customoutput::saveCustomOutputs(ini, s.TempCom1, s.TempCom2);
    return !ini.writeRefused();
}

ParameterWriteResult writeParameterFile(const QString& path, const ParameterSet& set)
{
    ParameterWriteResult result;
    const QFileInfo info(path);
    if (info.exists() && (!info.isFile() || !info.isWritable())) {
        result.ok = false;
        result.error = info.isFile() ? QStringLiteral("The file is read-only.")
                                     : QStringLiteral("The name belongs to something that is not a file.");
        return result;
    }
    // Start from the file as it is on disk now, so that whatever it holds
    // besides our keys survives the save.
    IniFile ini(path);
    if (ini.loadFailed()) {
        result.ok = false;
        result.error = QStringLiteral("The existing file could not be read (%1), so it was not replaced.")
                           .arg(ini.errorString());
        return result;
    }
    try {
        if (!writeParameters(ini, set)) {
            // Nothing reaches the disk: a value that cannot be stored must not
            // leave the file without it, or with a line break that moves every
            // later key into a section of its own.
            result.ok = false;
            result.error = ini.errorString();
            return result;
        }
    } catch (const std::exception& e) {
        result.ok = false;
        result.error = QString::fromLocal8Bit(e.what());
        return result;
    }
    if (!ini.save()) {
        result.ok = false;
        result.error = ini.errorString();
    }
    return result;
}

} // namespace dalmet
