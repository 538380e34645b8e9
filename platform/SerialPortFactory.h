#pragma once
// The transport for a device as the user wrote it: tcp://HOST:PORT and
// rfc2217://HOST:PORT go over the network, anything else is a local serial
// device path.
#include "platform/SerialPort.h"

#include <memory>

namespace dalmet {

// A port for the device, not yet open, with port number 1 (settings as the
// caller sets them). Nothing, with *error saying what is wrong, for a
// network address that is not well formed.
std::unique_ptr<SerialPort> makeSerialPort(const QString& device, QString* error);

} // namespace dalmet
