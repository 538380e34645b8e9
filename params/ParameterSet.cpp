#include "params/ParameterSet.h"

#include "params/CustomOutputLines.h"
#include "params/ParameterLists.h"

namespace dalmet {

const QStringList& ticketFieldNames()
{
    static const QStringList names{"Time", "Date", "Gross", "Tare", "Net", "Count",
                                   "Accum", "Peak", "GR Acc", "NT Acc", "ID"};
    return names;
}

QString ticketChoiceText(int field, int visible)
{
    if (field == TicketCount || field == TicketAccum) {
        if (visible == 1)
            return QStringLiteral("PIECE");
        if (visible == 2)
            return field == TicketCount ? QStringLiteral("CNT GR") : QStringLiteral("CNT NT");
        return QStringLiteral("NO");
    }
    return visible != 0 ? QStringLiteral("YES") : QStringLiteral("NO");
}

int ticketVisibleToWrite(int field, int visible)
{
    if (field == TicketCount || field == TicketAccum)
        return visible == 1 || visible == 2 ? visible : 0;
    return visible != 0 ? 1 : 0;
}

ParameterSet::ParameterSet()
{
    // Read defaults of the ticket layout: all on line 10, columns 6, 8, ... 26;
    // Count, Accum, GR Acc and NT Acc not printed.
    for (int i = 0; i < kTicketFieldCount; ++i) {
        Ticket[size_t(i)].row = 10;
        Ticket[size_t(i)].col = 6 + 2 * i;
        Ticket[size_t(i)].visible = 1;
    }
    Ticket[TicketCount].visible = 0;
    Ticket[TicketAccum].visible = 0;
    Ticket[TicketGrAcc].visible = 0;
    Ticket[TicketNtAcc].visible = 0;
}

void applyFactoryDefaults(ParameterSet& s)
{
    const bool ethernet = s.NEEthernet;
    s = ParameterSet();
    s.NEEthernet = ethernet;

    // Every list starts at its first item ...
    for (int* index : {&s.TimeEdit, &s.DisplayRate, &s.ZeroRange, &s.SleepMode, &s.BackLight, &s.TimeInSeconds,
                       &s.OperatingMode, &s.CustomResolution, &s.Interface1, &s.PrintMode1, &s.Com1Baud,
                       &s.Com1Parity, &s.Com1StopBits, &s.Com1DataBits, &s.Interface2, &s.PrintMode2, &s.Com2Baud,
                       &s.Com2Parity, &s.Com2StopBits, &s.Com2DataBits, &s.PrimaryUnits, &s.AZTracking,
                       &s.MotionBand, &s.DivisionSize, &s.Filter, &s.AutoTareMode, &s.NEBusBaud, &s.NEBusType,
                       &s.NEBusEndian, &s._4to20_Enabled, &s._4to20_Mode, &s.Printer, &s.LinesPerInch, &s.Inhibit})
        *index = 0;

    // ... then these differ.
    s.TimeEdit = 1;      // "12hr AM/PM"
    s.DisplayRate = 1;   // "0.4"
    s.BackLight = 2;     // "BL POS"
    s.TimeInSeconds = 2; // "60"
    s.CustomName = QStringLiteral("Barrels");
    s.CustomFactor = QStringLiteral("1.0");
    s.CustomResolution = 13; // "1.0"
    s.Interface1 = 1;        // "RS232"
    s.PrintMode1 = 1;        // "button"
    s.Com1Baud = 2;          // "9600"
    s.Com1StopBits = 0;      // "1"
    s.Com1DataBits = 1;      // "8"
    s.PrintMode2 = 0;        // "OFF"
    s.Com2Baud = 2;          // "9600"
    s.Com2StopBits = 1;      // "2"
    s.Com2DataBits = 1;      // "8"
    s.ScaleCapacity = QStringLiteral("5000");
    s.AZTracking = 3;
    s.MotionBand = 3;
    s.DivisionSize = 12; // "1.0" in the lb list
    s.AutoTareMode = 1;  // "ON"
    s.NEBusID = QStringLiteral("1");
    s._4to20_Low = QStringLiteral("0");
    s._4to20_High = QStringLiteral("5000");
    s.Setpoint1 = QStringLiteral("0");
    s.Setpoint2 = QStringLiteral("0");
    s.CharWidth = QStringLiteral("12");

    for (int i = 0; i < kTicketFieldCount; ++i) {
        TicketField& f = s.Ticket[size_t(i)];
        f.row = 10 + 2 * i;
        f.col = 8;
        f.visible = i < 5 ? 1 : 0;
    }

    // The first printer's paper.
    s.EditHeight = QStringLiteral("6.0");
    s.EditWidth = QStringLiteral("3.0");
    s.EditTop = QStringLiteral("1.375");
    s.EditLeft = QStringLiteral("0.125");
    s.EditRight = QStringLiteral("0.125");
    s.EditBottom = QStringLiteral("0.0");

    s.RadioLB = true;
    s.RadioKG = true;
    s.RadioOZ = false;
    s.RadioLBOZ = false;
    s.RadioGM = false;
    s.RadioCustom = false;

    s.TempCom1 = customoutput::makerTemplateLines();
    s.TempCom2 = customoutput::makerTemplateLines();
}

ParameterSet factoryDefaults()
{
    ParameterSet s;
    applyFactoryDefaults(s);
    return s;
}

} // namespace dalmet
