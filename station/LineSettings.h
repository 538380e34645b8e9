#pragma once
// The line a headless program uses: Port.Ini's settings, as the windowed
// program reads them, with settings given on the command line put over
// them. Nothing is written to Port.Ini.
#include "link/PortSettings.h"

#include <optional>

namespace dalmet {

struct LineOverrides {
    QString device;                    // a device path; empty: Port.Ini's
    std::optional<int> baud;           // a rate of baudItems()
    std::optional<PortParity> parity;
    std::optional<int> mode;           // 0 CONTINUOUS, 1 DEMAND
};

struct LineSetup {
    // What the link reads as the port dialog's settings; settings.device is
    // the device that opens.
    PortSettings settings;
    int portNumber = 0;
    // Empty when the line can be opened; else why not (no port selected).
    QString error;
};

LineSetup resolveLine(const QString& portIni, const LineOverrides& overrides);

} // namespace dalmet
