#pragma once
// Where this system keeps what Dalmet shares with other programs. One body
// per system (platform/posix/, platform/win/).
#include <QString>

namespace dalmet {

// The folder of settings shared between programs of a user: $XDG_CONFIG_HOME
// (else ~/.config) on Linux, the user's application data folder on Windows.
QString sharedConfigFolder();

// The program that opens the operator's manual when no reader is set: it is
// given the manual's path as its one argument and opens it with the desktop's
// handler for PDF files (xdg-open; the Explorer on Windows).
QString defaultReaderPath();

} // namespace dalmet
