#pragma once
// Putting what was written to a file on the disk: a row that a program has
// handed to the system survives the program, but only a sync makes it
// survive the PC losing power.
#include <QFileDevice>

namespace dalmet {

// Asks the system to write the open file's data to the disk (fsync). False
// when the system refuses.
bool syncToDisk(QFileDevice& file);

} // namespace dalmet
