#pragma once
// The link's serial settings as kept in Port.Ini and shown in the port
// settings dialog. List settings are item indexes, -1 when nothing is
// selected (a stored index outside its list).
#include <QString>
#include <QStringList>

#include "platform/NetworkAddress.h"
#include "platform/SerialPort.h"

namespace dalmet {

// A device server chosen instead of a local serial port, kept in Port.Ini's
// [Network] section beside the port keys (which keep their meaning: a
// program that knows only those still finds the port number and the line).
struct NetworkDeviceChoice {
    bool chosen = false;
    QString host;
    int tcpPort = 0;
    NetworkProtocol protocol = NetworkProtocol::Rfc2217;
    // tcp://HOST:PORT or rfc2217://HOST:PORT, as the port opens it.
    QString url() const;
};

struct PortSettings {
    QString comNo = QStringLiteral("0");
    int baud = 3;     // "19200"
    int parity = 0;   // "Even"
    int dataBits = 0; // "8"
    int stopBits = 0; // "1"
    int mode = 0;     // "CONTINUOUS"
    int appVersion = 0;
    int customOutputs = 1;
    // The device behind the port number: the network device when chosen,
    // else [Devices] COM<n>, else the default.
    QString device;
    NetworkDeviceChoice network;
};

const QStringList& baudItems();
const QStringList& parityItems();
const QStringList& dataBitsItems();
const QStringList& stopBitsItems();
const QStringList& modeItems();
const QStringList& appVersionItems();

QString portIniPath();

// Reads Port.Ini, or creates it with the defaults when it does not exist.
// Read and write errors are ignored: what could be read is returned.
PortSettings loadPortSettings(const QString& path);
// Writes the dialog's settings; lists without a selection leave their key
// unchanged, Custom Outputs is never written. Errors are ignored (returns false).
bool savePortSettings(const QString& path, const PortSettings& s);

// The decimal number at the start of the text; 0 when there is none.
int leadingNumber(const QString& text);
// What the port is configured with for the given settings.
int baudRateForIndex(int index);
PortParity parityForIndex(int index);
int stopBitsForIndex(int index);

// Port.Ini's [Network] section; not chosen when there is none.
NetworkDeviceChoice loadNetworkDevice(const QString& portIni);
// The device behind a port number: the network device when chosen, else
// Port.Ini [Devices] COM<n>, else /dev/ttyS<n-1>.
QString deviceForPort(const QString& portIni, int portNumber);
// The serial device alone: [Devices] COM<n>, else the default.
QString deviceForSerialPort(const QString& portIni, int portNumber);
void storeDeviceForPort(const QString& portIni, int portNumber, const QString& device);

} // namespace dalmet
