#pragma once
// The simulator's PC-mode settings as words, for the command line and the
// console: the held set, the record count and the faults.
#include "sim/PtyDriver.h"

#include <QString>
#include <QStringList>

namespace kx480 {

// Applies a PC-mode command (words in lower case). Returns a null string
// when the words are not a PC-mode command, a reply otherwise ("? ..." for an
// error).
QString applyPcModeCommand(PtyDriver& driver, const QStringList& words);

QString pcModeHelp();

// The names of the PC-mode faults that are on, as the console sets them.
QStringList pcFaultsOn(const PcModeFaults& faults);

} // namespace kx480
