#pragma once
// The list of indicators fleet works on: one a line, a name and a device (a
// local port or a network URL), then line settings if the line needs its own
// (--baud, --parity, --mode). '#' starts a comment; blank lines are allowed.
//
//   # hall 2
//   silo-1   /dev/ttyUSB0                 --baud 9600
//   silo-2   rfc2217://10.4.0.21:4001     --baud 19200 --parity even
#include <QList>
#include <QString>
#include <QStringList>

namespace dalmet::cli {

struct FleetIndicator {
    QString name;            // letters, digits, '-', '_' and '.'; names its files
    QString device;
    QStringList lineOptions; // as written, checked
    int lineNumber = 0;
};

struct FleetList {
    QList<FleetIndicator> indicators;
    // Empty when usable; else "line N: what is wrong" (the first fault).
    QString error;
};

// The list in a text.
FleetList parseFleetList(const QString& text);

// The list in a file; the error names the file.
FleetList readFleetFile(const QString& path);

} // namespace dalmet::cli
