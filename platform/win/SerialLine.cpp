#include "platform/SerialLine.h"

#include <QSerialPortInfo>

#include <windows.h>

namespace dalmet {

namespace {
// "\\.\COM12" and "COM12" name the same port.
QString portName(const QString& device)
{
    return device.startsWith(QLatin1String("\\\\.\\")) ? device.mid(4) : device;
}
} // namespace

QString defaultDeviceForPort(int portNumber) { return QStringLiteral("COM%1").arg(portNumber); }

bool isPseudoTerminal(const QString&) { return false; }

bool serialDevicePresent(const QString& device)
{
    // A COM port is not a file: the system's port list says whether it is there.
    const QString name = portName(device);
    if (name.isEmpty())
        return false;
    const auto ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo& info : ports)
        if (info.portName().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool serialLineGone(SerialHandle handle, const QString& openedPath)
{
    if (reinterpret_cast<HANDLE>(handle) == INVALID_HANDLE_VALUE || handle == 0)
        return true;
    return !openedPath.isEmpty() && !serialDevicePresent(openedPath);
}

DeviceAccess serialDeviceAccess(const QString& devicePath)
{
    // Windows opens a COM port for one program at a time and refuses the
    // rest with "access denied": a port that is there is held by another.
    return serialDevicePresent(devicePath) ? DeviceAccess::Allowed : DeviceAccess::Missing;
}

} // namespace dalmet
