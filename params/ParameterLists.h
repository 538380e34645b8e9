#pragma once
// The item lists behind the parameter file's index keys. A stored index is a
// position in one of these lists, so their order is part of the file format.
#include <QStringList>

namespace dalmet::lists {

// [Configuration]
const QStringList& timeFormat();      // "24 hour", "12hr AM/PM"
const QStringList& displayRate();
const QStringList& zeroRange();
const QStringList& sleepMode();
const QStringList& backlight();
const QStringList& timeInSeconds();
const QStringList& operatingMode();
const QStringList& customResolution(); // 27 items, largest first
const QStringList& interface1();
const QStringList& interface2();
const QStringList& printMode1();       // KX480Mode1List
const QStringList& printMode2();       // KX480Mode2List
const QStringList& baud();
const QStringList& parity();
const QStringList& stopBits();
const QStringList& dataBits();

// [Calibration]
const QStringList& primaryUnits();     // "lb", "kg", "oz", "g"
const QStringList& zeroTracking();     // also Motion Band
const QStringList& digitalFilter();
const QStringList& autoTare();
// The Division Size list of a primary unit: 1 kg, 2 oz, 3 g, anything else lb.
const QStringList& divisions(int primaryUnit);
const QStringList& lbDivisions();
const QStringList& kgDivisions();
const QStringList& ozDivisions();
const QStringList& gmDivisions();

// [FieldBus] and [4to20ma]
const QStringList& busBaud();
const QStringList& busDataType();
const QStringList& busEndian();
const QStringList& enable420();
const QStringList& mode420();

// [Ticket]
const QStringList& printer();
const QStringList& linesPerInch();
const QStringList& inhibit();

// The position of text in items, letter case ignored; -1 when absent.
int findText(const QStringList& items, const QString& text);
// index when it selects an item of items, else -1.
int validIndex(const QStringList& items, int index);

} // namespace dalmet::lists
