#pragma once
// The operator's manual, 48207.PDF in the program folder, opened in the PDF
// reader of ReaderSettings. The installed copy is placed in the program folder
// when it is missing there.
#include <QString>
#include <QStringList>

namespace dalmet {

class ReaderSettings;

// The manual in the program folder.
QString manualPath();

// Where an installed manual may be, in the order they are tried: next to an
// installed program (../share/dalmet), the build tree (docs/), the system's
// data folders.
QStringList installedManualCandidates();

// Copies the first readable candidate into the program folder when the manual
// is missing there. True when the program folder holds the manual afterwards.
bool placeManual(const QStringList& candidates = installedManualCandidates());

// The about box's Operators Manual button: asks for a reader when none is
// recorded, then starts it with the manual's path as its one argument. A
// manual missing from the program folder is first placed there from sources.
void openOperatorsManual(ReaderSettings& reader, const QStringList& sources = installedManualCandidates());

} // namespace dalmet
