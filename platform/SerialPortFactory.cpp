/*
 * Turns a device name into a closed port: a network address must parse, while a local name need
 * only be non-blank and is not looked for here.
 */
#include "platform/SerialPortFactory.h"

#include "platform/NetworkAddress.h"
#include "platform/NetworkSerialPort.h"
#include "platform/QtSerialPort.h"

namespace dalmet {

std::unique_ptr<SerialPort> makeSerialPort(const QString& device, QString* error)
{
    std::unique_ptr<SerialPort> port;
    if (isNetworkDevice(device)) {
        const auto address = parseNetworkAddress(device, error);
        if (!address)
            return nullptr;
        port = std::make_unique<NetworkSerialPort>(*address);
    } else {
        if (device.trimmed().isEmpty()) {
            *error = QStringLiteral("No device given");
            return nullptr;
        }
        auto local = std::make_unique<QtSerialPort>();
        // Ignores the port number, so the number set below does not change which device is opened.
        local->setDeviceResolver([device](int) { return device; });
        port = std::move(local);
    }
    port->setPortNumber(1);
    return port;
}

} // namespace dalmet
