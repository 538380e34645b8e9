/*
 * Translates between Port.Ini, the list indexes the port dialog works with, and the values the
 * serial port is configured with. Loading turns stored numbers into checked indexes and works out
 * the device; saving writes the indexes back, and the ...ForIndex functions turn them into line
 * settings when the link opens. The functions share no state except the file: each one that needs
 * it opens it by path, so a change counts for the others only once it is saved. A chosen network
 * device takes precedence over the serial mapping, which stays in the file.
 */
#include "link/PortSettings.h"

#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "platform/QtSerialPort.h"

#include <QFileInfo>

namespace dalmet {

namespace {
const QString kScale = QStringLiteral("Scale Port");
const QString kAdvanced = QStringLiteral("Advanced");
const QString kDevices = QStringLiteral("Devices");
const QString kNetwork = QStringLiteral("Network");
const QString kProtocolRaw = QStringLiteral("tcp");
const QString kProtocolTelnet = QStringLiteral("rfc2217");

// Without a [Network] section this gives not chosen, an empty host, port 0 and RFC 2217. Only a
// stored 1 counts as chosen.
NetworkDeviceChoice readNetworkDevice(IniFile& ini)
{
    NetworkDeviceChoice n;
    n.chosen = ini.readInteger(kNetwork, QStringLiteral("Network"), 0) == 1;
    n.host = ini.readString(kNetwork, QStringLiteral("Host"), QString()).trimmed();
    n.tcpPort = ini.readInteger(kNetwork, QStringLiteral("TCP Port"), 0);
    // Anything but raw asks for serial port control: a server that cannot
    // give it says so, where raw would run at whatever the server is set to.
    n.protocol = ini.readString(kNetwork, QStringLiteral("Protocol"), kProtocolTelnet).trimmed().compare(
                     kProtocolRaw, Qt::CaseInsensitive)
            == 0
        ? NetworkProtocol::RawTcp
        : NetworkProtocol::Rfc2217;
    return n;
}

// With the seven baud items a stored 7 becomes -1, which savePortSettings() then skips, so the odd
// value stays in the file until the user selects something.
int indexIn(const QStringList& items, int index) { return index >= 0 && index < items.size() ? index : -1; }
} // namespace

// Port.Ini stores the position in these lists, not the text. Reordering or inserting items would
// change the meaning of files already saved, and the order here must match the table in
// baudRateForIndex().
const QStringList& baudItems()
{
    static const QStringList l{"2400", "4800", "9600", "19200", "38400", "57600", "115200"};
    return l;
}
// parityForIndex() relies on this order: 0 Even, 1 None, 2 Odd.
const QStringList& parityItems()
{
    static const QStringList l{"Even", "None", "Odd"};
    return l;
}
const QStringList& dataBitsItems()
{
    static const QStringList l{"8"};
    return l;
}
const QStringList& stopBitsItems()
{
    static const QStringList l{"1", "2"};
    return l;
}
const QStringList& modeItems()
{
    static const QStringList l{"CONTINUOUS", "DEMAND"};
    return l;
}
const QStringList& appVersionItems()
{
    static const QStringList l{"KX470 Version 3.0", "KX470 Version 2.0", "KX470 Version 1.3"};
    return l;
}

QString portIniPath() { return programFile(QStringLiteral("Port.Ini")); }

// The defaults written for a missing file equal the initial values of PortSettings, so the
// untouched struct can be returned. Its device is empty then, as port 0 has none.
PortSettings loadPortSettings(const QString& path)
{
    PortSettings s;
    if (QFileInfo::exists(path)) {
        IniFile ini(path);
        s.comNo = ini.readString(kScale, QStringLiteral("Port"), QStringLiteral("0"));
        s.baud = indexIn(baudItems(), ini.readInteger(kScale, QStringLiteral("Baud"), 3));
        s.parity = indexIn(parityItems(), ini.readInteger(kScale, QStringLiteral("Parity"), 0));
        s.dataBits = indexIn(dataBitsItems(), ini.readInteger(kScale, QStringLiteral("Data Bits"), 0));
        s.stopBits = indexIn(stopBitsItems(), ini.readInteger(kScale, QStringLiteral("Stop Bits"), 0));
        s.mode = indexIn(modeItems(), ini.readInteger(kScale, QStringLiteral("Mode"), 0));
        s.appVersion = 0; // the stored value is never read back
        s.customOutputs = ini.readInteger(kAdvanced, QStringLiteral("Custom Outputs"), 1);
        s.network = readNetworkDevice(ini);
        // With a network device chosen, device holds its URL and not a serial path;
        // savePortSettings() has to allow for that.
        s.device = s.network.chosen ? s.network.url() : deviceForSerialPort(path, leadingNumber(s.comNo));
        return s;
    }
    IniFile ini(path);
    ini.writeInteger(kScale, QStringLiteral("Port"), 0);
    ini.writeInteger(kScale, QStringLiteral("Baud"), 3);
    ini.writeInteger(kScale, QStringLiteral("Parity"), 0);
    ini.writeInteger(kScale, QStringLiteral("Data Bits"), 0);
    ini.writeInteger(kScale, QStringLiteral("Stop Bits"), 0);
    ini.writeInteger(kScale, QStringLiteral("Mode"), 0);
    ini.writeInteger(kAdvanced, QStringLiteral("Version"), 0);
    ini.writeInteger(kAdvanced, QStringLiteral("Custom Outputs"), 1);
    ini.save();
    return s;
}

bool savePortSettings(const QString& path, const PortSettings& s)
{
    IniFile ini(path);
    // A file that could not be loaded is left alone rather than saved with only the keys set
    // below.
    if (ini.loadFailed())
        return false;
    ini.writeInteger(kScale, QStringLiteral("Port"), leadingNumber(s.comNo));
    // An index of -1 means no selection and must not reach the file.
    const auto put = [&](const QString& key, int index) {
        if (index >= 0)
            ini.writeInteger(kScale, key, index);
    };
    put(QStringLiteral("Baud"), s.baud);
    put(QStringLiteral("Parity"), s.parity);
    put(QStringLiteral("Data Bits"), s.dataBits);
    put(QStringLiteral("Stop Bits"), s.stopBits);
    put(QStringLiteral("Mode"), s.mode);
    if (s.appVersion >= 0)
        ini.writeInteger(kAdvanced, QStringLiteral("Version"), s.appVersion);
    // The network keys only once a network device was ever chosen: a serial
    // user's Port.Ini stays as it was.
    if (s.network.chosen || ini.valueExists(kNetwork, QStringLiteral("Network"))) {
        ini.writeInteger(kNetwork, QStringLiteral("Network"), s.network.chosen ? 1 : 0);
        ini.writeString(kNetwork, QStringLiteral("Host"), s.network.host.trimmed());
        ini.writeInteger(kNetwork, QStringLiteral("TCP Port"), s.network.tcpPort);
        ini.writeString(kNetwork, QStringLiteral("Protocol"),
                        s.network.protocol == NetworkProtocol::RawTcp ? kProtocolRaw : kProtocolTelnet);
        // Stop before the device mapping: s.device may be the network URL here, and storing it
        // under COM<n> would replace the serial device the user returns to when the network is
        // switched off.
        if (s.network.chosen)
            return ini.save();
    }
    // Keep a device mapping only where it differs from the default, or where
    // one was already stored.
    const int port = leadingNumber(s.comNo);
    // An existing mapping is overwritten even by the default. If COM3 was mapped to an adapter and
    // is set back to its default, skipping the write would leave the adapter in force.
    const QString deviceKey = QStringLiteral("COM%1").arg(port);
    if (port > 0 && !s.device.isEmpty()
        && (s.device != defaultDeviceForPort(port) || ini.valueExists(kDevices, deviceKey)))
        ini.writeString(kDevices, deviceKey, s.device);
    return ini.save();
}

// "12abc" gives 12 and "abc" gives 0. "70000" gives 0 too: the value passes 65535 at the fifth
// digit. Checking after each digit also keeps a long run of digits from overflowing.
int leadingNumber(const QString& text)
{
    // Only digits at the very start count: " 7" is not a port number.
    long long n = 0;
    int i = 0;
    const QString& t = text;
    // isDigit() also accepts digits of other scripts, for which subtracting '0' would give a wrong
    // value; the limit of 128 leaves only ASCII.
    while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128) {
        n = n * 10 + (t[i].unicode() - '0');
        if (n > 65535)
            return 0; // no such port
        ++i;
    }
    return int(n);
}

// No selection (-1) falls back to 19200, the rate of the default index 3.
int baudRateForIndex(int index)
{
    static const int rates[] = {2400, 4800, 9600, 19200, 38400, 57600, 115200};
    return index >= 0 && index < 7 ? rates[index] : 19200;
}

// No selection gives None here, although the default index 0 is Even.
PortParity parityForIndex(int index)
{
    return index == 0 ? PortParity::Even : index == 2 ? PortParity::Odd : PortParity::None;
}

int stopBitsForIndex(int index) { return index == 1 ? 2 : 1; }

QString NetworkDeviceChoice::url() const
{
    // The number as kept, in range or not: opening it says what is wrong.
    const QString h = host.trimmed();
    return (protocol == NetworkProtocol::RawTcp ? QStringLiteral("tcp://") : QStringLiteral("rfc2217://"))
        + (h.contains(QLatin1Char(':')) ? QLatin1Char('[') + h + QLatin1Char(']') : h) + QLatin1Char(':')
        + QString::number(tcpPort);
}

NetworkDeviceChoice loadNetworkDevice(const QString& portIni)
{
    IniFile ini(portIni);
    return readNetworkDevice(ini);
}

// The number is checked first, so port 0 gives no device even when a network device is chosen.
QString deviceForPort(const QString& portIni, int portNumber)
{
    if (portNumber <= 0)
        return {};
    if (const NetworkDeviceChoice n = loadNetworkDevice(portIni); n.chosen)
        return n.url();
    return deviceForSerialPort(portIni, portNumber);
}

// A blank mapping counts as none, so COM3 then falls back to /dev/ttyS2.
QString deviceForSerialPort(const QString& portIni, int portNumber)
{
    if (portNumber <= 0)
        return {};
    IniFile ini(portIni);
    const QString dev = ini.readString(kDevices, QStringLiteral("COM%1").arg(portNumber), QString()).trimmed();
    return dev.isEmpty() ? defaultDeviceForPort(portNumber) : dev;
}

// Unlike savePortSettings(), this stores the device even when it equals the default, and a failed
// load or save is not reported to the caller.
void storeDeviceForPort(const QString& portIni, int portNumber, const QString& device)
{
    if (portNumber <= 0)
        return;
    IniFile ini(portIni);
    if (ini.loadFailed())
        return;
    ini.writeString(kDevices, QStringLiteral("COM%1").arg(portNumber), device);
    ini.save();
}

} // namespace dalmet
