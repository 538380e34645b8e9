#pragma once
// Settings of the simulated indicator as words, for the command line and for
// commands typed while it runs ("weight 12.5", "hold on", "mode demand", ...).
#include "sim/PtyDriver.h"

#include <QString>

namespace kx480 {

// Applies one command line; returns a reply for the operator, or an error
// text starting with "?" when the command was not understood.
QString applyCommand(PtyDriver& driver, const QString& line);

// A short description of the commands.
QString commandHelp();

// One line with the indicator's state.
QString statusLine(PtyDriver& driver);

} // namespace kx480
