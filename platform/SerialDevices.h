#pragma once
// The serial devices the port dialog offers. A USB adapter's short name
// (ttyUSB0) depends on the order adapters were plugged in; its name under
// /dev/serial/by-id/ (maker, model, serial number) does not, so that is the
// name offered and stored.
#include <QList>
#include <QString>
#include <QStringList>

namespace dalmet {

inline const QString& byIdFolder()
{
    static const QString f = QStringLiteral("/dev/serial/by-id");
    return f;
}

struct SerialDeviceChoice {
    QString device;    // the stable name where there is one, else the path
    QString shortName; // the kernel's name, e.g. "ttyUSB0"
    // What the list shows: the device, with the short name beside it when the
    // device is a stable name.
    QString displayText() const;
};

// The stable name of a device: the /dev/serial/by-id/ link that leads to it,
// else the device as given. A name that already is such a link stays as is.
QString stableDeviceName(const QString& device, const QString& folder = byIdFolder());

// The choices for the given device paths (the system's serial ports) and the
// links in the by-id folder: each device once, by its stable name; stable
// names first, then the rest, each part sorted.
QList<SerialDeviceChoice> serialDeviceChoices(const QStringList& systemLocations,
                                              const QString& folder = byIdFolder());

// The system's serial ports (QSerialPortInfo) as choices.
QList<SerialDeviceChoice> detectedSerialDevices();

} // namespace dalmet
