#pragma once
// The simulated bootstrap loader's faults and state as words, for the
// console: a loader that refuses blocks, one that never answers, a line
// that drops, and how long the reload takes.
#include "sim/PtyDriver.h"

#include <QString>
#include <QStringList>

namespace kx480 {

// Applies a loader command (words in lower case, the first "loader").
// Returns a null string when the words are not a loader command, a reply
// otherwise ("? ..." for an error).
QString applyBootLoaderCommand(PtyDriver& driver, const QStringList& words);

QString bootLoaderHelp();

// The loader faults still to come: "loader-nak 5" (every copy), "loader-nak
// 5x1" (the next one), "loader-silent ...", "loader-drop 7".
QStringList loaderFaultsOn(const BootLoader::Faults& faults);

} // namespace kx480
