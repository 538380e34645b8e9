/*
 * Holds the fixed item texts that stored list numbers point into, and the two lookups that turn
 * file content into a list position. Each list is built on first use and shared by reference from
 * then on. Both lookups answer -1 for no match, which the rest of the parameter code treats as
 * nothing selected.
 */
#include "params/ParameterLists.h"

namespace dalmet::lists {

// Generates one accessor per list. The function-local static is initialised once, even with
// several threads, and the returned reference stays valid until the program's static objects are
// destroyed.
#define DALMET_LIST(name, ...)                     \
    const QStringList& name()                      \
    {                                              \
        static const QStringList items{__VA_ARGS__}; \
        return items;                              \
    }

// Inserting, removing or reordering items changes the meaning of numbers already saved; adding at
// the end does not. Similar lists do not share positions: "Polled" is 4 in printMode1 but 3 in
// printMode2.
DALMET_LIST(timeFormat, "24 hour", "12hr AM/PM")
DALMET_LIST(displayRate, "0.2", "0.4", "0.8")
DALMET_LIST(zeroRange, "USA", "Canada", "Disable Zero Switch")
DALMET_LIST(sleepMode, "OFF", "1 Minute", "2 Minutes", "5 Minutes", "10 Minutes", "20 Minutes", "30 Minutes")
DALMET_LIST(backlight, "Always Off", "Always On", "BL POS", "BL TR1", "BL TR2")
DALMET_LIST(timeInSeconds, "15", "30", "60", "300")
DALMET_LIST(operatingMode, "Standard", "Accumulation", "Piece Count", "Peak Hold Stable", "Peak Hold Unstable",
            "Piece Count & Total")
DALMET_LIST(customResolution, "20000.0", "10000.0", "5000.0", "2000.0", "1000.0", "500.0", "200.0", "100.0",
            "50.0", "20.0", "10.0", "5.0", "2.0", "1.0", "0.5", "0.2", "0.1", "0.05", "0.02", "0.01", "0.005",
            "0.002", "0.001", "0.0005", "0.0002", "0.0001", "0.00005")
DALMET_LIST(interface1, "OFF", "RS232", "RS485")
DALMET_LIST(interface2, "OFF", "RS232", "RS485", "20ma Current Loop")
DALMET_LIST(printMode1, "OFF", "button", "Automatic", "Continuous", "Polled", "rd410", "rd470", "rd520", "rd560",
            "rd610", "rd690", "PowerShip", "UPS")
DALMET_LIST(printMode2, "OFF", "Automatic", "Continuous", "Polled", "Remote Display", "PowerShip", "UPS")
DALMET_LIST(baud, "2400", "4800", "9600", "19200", "38400", "57600", "115200")
DALMET_LIST(parity, "None", "Odd", "Even")
DALMET_LIST(stopBits, "1", "2")
DALMET_LIST(dataBits, "7", "8")

DALMET_LIST(primaryUnits, "lb", "kg", "oz", "g")
DALMET_LIST(zeroTracking, "OFF", "0.5", "1", "3")
DALMET_LIST(digitalFilter, "Standard", "Fast", "Slow", "Animal")
DALMET_LIST(autoTare, "OFF", "ON", "On-CLR")
DALMET_LIST(lbDivisions, "0.0001", "0.0002", "0.0005", "0.001", "0.002", "0.005", "0.01", "0.02", "0.05", "0.1",
            "0.2", "0.5", "1.0", "2.0", "5.0", "10.0", "20.0", "50.0")
DALMET_LIST(kgDivisions, "0.00005", "0.0001", "0.0002", "0.0005", "0.001", "0.002", "0.005", "0.01", "0.02", "0.05",
            "0.1", "0.2", "0.5", "1.0", "2.0", "5.0", "10.0", "20.0")
DALMET_LIST(ozDivisions, "0.002", "0.005", "0.01", "0.02", "0.05", "0.1", "0.2", "0.5", "1.0", "2.0", "5.0", "10.0",
            "20.0", "50.0", "100.0", "200.0", "500.0", "1000.0")
DALMET_LIST(gmDivisions, "0.05", "0.1", "0.2", "0.5", "1.0", "2.0", "5.0", "10.0", "20.0", "50.0", "100.0", "200.0",
            "500.0", "1000.0", "2000.0", "5000.0", "10000.0", "20000.0")

DALMET_LIST(busBaud, "125 kbps", "250 kbps", "500 kbps", "Auto Baud")
DALMET_LIST(busDataType, "16-Bit Integer", "32-Bit Integer", "32-Bit Floating Pt")
DALMET_LIST(busEndian, "No Change", "Change Order")
DALMET_LIST(enable420, "NO", "YES")
DALMET_LIST(mode420, "GROSS", "NET")

DALMET_LIST(printer, "Citizens IDP 3550", "Okidata 186", "Okidata 420", "Epson TM-U295", "Epson U590")
DALMET_LIST(linesPerInch, "6", "8", "12")
DALMET_LIST(inhibit, "NONE", "HIGH", "LOW")

#undef DALMET_LIST

const QStringList& divisions(int primaryUnit)
{
    // The four lists have 18 items each, so an index valid for one unit is valid for the others
    // but selects another size: index 6 is 0.01 for lb, 0.005 for kg, 0.2 for oz and 5.0 for g.
    switch (primaryUnit) {
    case 1: return kgDivisions();
    case 2: return ozDivisions();
    case 3: return gmDivisions();
    default: return lbDivisions();
    }
}

int findText(const QStringList& items, const QString& text)
{
    // Compares whole texts, not numeric values, so "0.010" does not find "0.01". The first match
    // wins.
    for (int i = 0; i < items.size(); ++i)
        if (items[i].compare(text, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// With the three parity items, 2 stays 2, while 3 and -5 both give -1.
int validIndex(const QStringList& items, int index) { return index >= 0 && index < items.size() ? index : -1; }

} // namespace dalmet::lists
