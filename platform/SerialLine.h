#pragma once
// The serial line's OS half: what the port over QSerialPort asks the system
// about a device. One body per system (platform/posix/, platform/win/).
#include "platform/LowLatency.h"

#include <QString>

namespace dalmet {

// The device behind a port number when Port.Ini names none: /dev/ttyS<n-1>
// on Linux, COM<n> on Windows.
QString defaultDeviceForPort(int portNumber);

// Whether a device path is a pseudo-terminal (also through a symbolic link).
bool isPseudoTerminal(const QString& devicePath);

// Whether a device is there to be opened now: a USB adapter plugged in.
bool serialDevicePresent(const QString& device);

// The open line is really gone: hung up, or its device removed.
bool serialLineGone(SerialHandle handle, const QString& openedPath);

// What the system says of a device that refused to open with a permission
// error: not there, not ours to open, or ours (so another program holds it).
enum class DeviceAccess { Missing, Denied, Allowed };
DeviceAccess serialDeviceAccess(const QString& devicePath);

// Whether a command-line word names a serial device rather than a file, on
// every system: COM3, \\.\COM3, /dev/ttyUSB0, and a device server's
// tcp://HOST:PORT or rfc2217://HOST:PORT.
bool looksLikeSerialDevice(const QString& word);

} // namespace dalmet
