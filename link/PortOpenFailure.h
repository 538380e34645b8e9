#pragma once
// Why a serial port did not open, in one line: the device, the system's
// reason, and what the user can do about the two causes we can tell apart
// (no permission, another program holding the port). The window's message box
// and a terminal say the same, each with the step that fits where it is read.
#include <QString>

namespace dalmet {

class SerialPort;

enum class OpenAdvice {
    Window,   // the message box: what to do, then F2
    Terminal, // a command's error line: the command to run
};

QString portOpenFailureText(const SerialPort& port, OpenAdvice advice);

} // namespace dalmet
