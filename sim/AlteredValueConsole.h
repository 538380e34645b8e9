#pragma once
// The altered-value fault as a console command and a command-line option:
// "alter-value CFG 19 4" keeps [CFG]'s 19th field as 4 after each download;
// "alter-value off" ends it.
#include "sim/PtyDriver.h"

#include <QString>

namespace kx480 {

// Applies the command when line (as typed, letter case kept) is one. Null
// when it is not; otherwise the reply ("? ..." for an error).
QString applyAlteredValueCommand(PtyDriver& driver, const QString& line);

QString alteredValueHelp();

} // namespace kx480
