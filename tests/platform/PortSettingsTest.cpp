/*
 * Checks how port settings travel between an INI file and PortSettings, and how list indexes, port
 * numbers and network keys become line settings and device paths. The PortIni tests put known
 * bytes into a file in a fresh temporary folder, or leave it absent, then load, save or look up
 * devices and compare the result. Where whole files are compared, section order, key order and
 * CRLF line ends count as much as the values. The plain tests at the number and index conversions
 * need no file.
 */
#include "link/PortSettings.h"
#include "platform/IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace dalmet;

namespace {
QByteArray readAll(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // Replaces the former contents entirely, which the tests that loop over several files in one
    // folder depend on.
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
}
} // namespace

class PortIni : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Only builds the name. The file is absent until a test or the loader writes it, and the
    // first-start test relies on that.
    QString path() const { return dir.filePath("Port.Ini"); }
};

TEST_F(PortIni, FirstStartCreatesTheFileWithTheDefaults)
{
    const PortSettings s = loadPortSettings(path());
    EXPECT_EQ(readAll(path()), QByteArray("[Scale Port]\r\nPort=0\r\nBaud=3\r\nParity=0\r\nData Bits=0\r\n"
                                          "Stop Bits=0\r\nMode=0\r\n[Advanced]\r\nVersion=0\r\nCustom Outputs=1\r\n"));
    EXPECT_EQ(s.comNo, "0");
    // The file holds zero-based list positions, not the values themselves: Baud=3 is the fourth
    // rate, 19200. QStringList::value gives an empty string for a bad index, so a wrong one fails
    // the comparison instead of stopping the run.
    EXPECT_EQ(baudItems().value(s.baud), "19200");
    EXPECT_EQ(parityItems().value(s.parity), "Even");
    EXPECT_EQ(dataBitsItems().value(s.dataBits), "8");
    EXPECT_EQ(stopBitsItems().value(s.stopBits), "1");
    EXPECT_EQ(modeItems().value(s.mode), "CONTINUOUS");
    EXPECT_EQ(s.appVersion, 0);
    EXPECT_EQ(s.customOutputs, 1);
}

TEST_F(PortIni, IndexesOutsideTheirListsSelectNothing)
{
    // Baud=9 lies past the seven rates and Parity=-1 before its list, so both load as -1, no
    // selection. Data Bits is left out on purpose: a missing key takes its default, 0, while a
    // number outside the list does not.
    writeAll(path(), "[Scale Port]\r\nPort=4\r\nBaud=9\r\nParity=-1\r\nStop Bits=1\r\nMode=1\r\n"
                     "[Advanced]\r\nVersion=2\r\nCustom Outputs=2\r\n");
    const PortSettings s = loadPortSettings(path());
    EXPECT_EQ(s.comNo, "4");
    EXPECT_EQ(s.baud, -1);
    EXPECT_EQ(s.parity, -1);
    EXPECT_EQ(s.dataBits, 0); // missing key: default
    EXPECT_EQ(s.stopBits, 1);
    EXPECT_EQ(s.mode, 1);
    EXPECT_EQ(s.appVersion, 0); // never read back
    EXPECT_EQ(s.customOutputs, 2);
    // The link runs at 19200 when the baud list has no selection.
    EXPECT_EQ(baudRateForIndex(s.baud), 19200);
}

TEST_F(PortIni, GarbageOrTruncatedFilesStillLoad)
{
    // The length is passed because the first text starts with a zero byte, where a constructor
    // without a length would stop. 11 covers its ten characters and the closing zero.
    const QByteArray files[] = {
        QByteArray("\x00\x01\xff\xfe[Scale", 11),
        QByteArray("[Scale Port]\r\nBaud=abc\r\nPort=\r\n"),
        QByteArray(100000, '\xaa'),
    };
    for (const QByteArray& bytes : files) {
        writeAll(path(), bytes);
        const PortSettings s = loadPortSettings(path());
        // Text that is no number counts like a missing key and gives the default 3, unlike Baud=9
        // above, which gives -1.
        EXPECT_EQ(s.baud, 3);
        EXPECT_EQ(leadingNumber(s.comNo), 0);
        EXPECT_EQ(readAll(path()), bytes) << "loading must not rewrite an existing file";
    }
}

TEST_F(PortIni, SaveWritesSelectedIndexesOnlyAndKeepsOtherKeys)
{
    // Baud=9 loads as -1, and saving skips a list without a selection, so the 9 stays in the file.
    // The port text "12x" is cut to its leading number, 12. Other is a key PortSettings does not
    // carry and must survive the save.
    writeAll(path(), "[Scale Port]\r\nPort=1\r\nBaud=9\r\n[Advanced]\r\nVersion=1\r\nCustom Outputs=2\r\nOther=x\r\n");
    PortSettings s = loadPortSettings(path());
    s.comNo = "12x";
    s.parity = 2;
    s.appVersion = 0;
    ASSERT_TRUE(savePortSettings(path(), s));
    IniFile ini(path());
    EXPECT_EQ(ini.readString("Scale Port", "Port", ""), "12");
    EXPECT_EQ(ini.readString("Scale Port", "Baud", ""), "9"); // no selection: unchanged
    EXPECT_EQ(ini.readString("Scale Port", "Parity", ""), "2");
    EXPECT_EQ(ini.readString("Advanced", "Version", ""), "0");
    EXPECT_EQ(ini.readString("Advanced", "Custom Outputs", ""), "2");
    EXPECT_EQ(ini.readString("Advanced", "Other", ""), "x");
}

// Digits count only from the very first character: a leading space, tab, sign or letter gives 0,
// while anything after the digits is ignored. So "7 " is 7 but " 7" is 0.
TEST(PortNumbers, LeadingDecimalNumberOfTheText)
{
    const struct {
        const char* text;
        int port;
    } cases[] = {{"0", 0},   {"", 0},     {"abc", 0}, {"3", 3},       {"12x", 12}, {" 7", 0},
                 {"7 ", 7},  {"x1", 0},   {"999", 999}, {"1234", 1234}, {"\t5", 0}, {"+3", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(leadingNumber(QString::fromLatin1(c.text)), c.port) << c.text;
}

TEST(PortLineSettings, ListIndexesMapOntoThePort)
{
    const int rates[] = {2400, 4800, 9600, 19200, 38400, 57600, 115200};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(baudRateForIndex(i), rates[i]);
    // Both ends just outside the list, -1 and 7, fall back to 19200, the rate that the default
    // index 3 also stands for.
    EXPECT_EQ(baudRateForIndex(-1), 19200);
    EXPECT_EQ(baudRateForIndex(7), 19200);
    EXPECT_EQ(parityForIndex(0), PortParity::Even);
    EXPECT_EQ(parityForIndex(1), PortParity::None);
    EXPECT_EQ(parityForIndex(2), PortParity::Odd);
    // No selection means no parity, although the default index 0 means Even. A fresh file
    // therefore runs with Even, and one with an index outside the list with None.
    EXPECT_EQ(parityForIndex(-1), PortParity::None);
    EXPECT_EQ(stopBitsForIndex(1), 2);
    EXPECT_EQ(stopBitsForIndex(0), 1);
    EXPECT_EQ(stopBitsForIndex(-1), 1);
}

TEST_F(PortIni, LongPortNumberIsReadWhole)
{
    writeAll(path(), "[Scale Port]\r\nPort=1234\r\n");
    const PortSettings s = loadPortSettings(path());
    EXPECT_EQ(s.comNo, "1234");
    EXPECT_EQ(leadingNumber(s.comNo), 1234);
}

TEST_F(PortIni, DevicesMapPortNumbersToPaths)
{
    // Loading first creates the file with its default sections, so the [Devices] section stored
    // below ends up last, as the final check expects.
    loadPortSettings(path());
    // Without a stored entry the device number is one less than the port number: port 1 is ttyS0,
    // port 2 is ttyS1. Port 0 has no device and gives an empty string.
    EXPECT_EQ(deviceForPort(path(), 1), "/dev/ttyS0");
    EXPECT_EQ(deviceForPort(path(), 0), "");
    storeDeviceForPort(path(), 1, "/dev/ttyUSB0");
    EXPECT_EQ(deviceForPort(path(), 1), "/dev/ttyUSB0");
    // The entry stored for port 1 leaves the other ports on their defaults.
    EXPECT_EQ(deviceForPort(path(), 2), "/dev/ttyS1");
    EXPECT_TRUE(readAll(path()).endsWith("[Devices]\r\nCOM1=/dev/ttyUSB0\r\n"));
}

TEST_F(PortIni, NetworkDeviceIsReadFromItsOwnSection)
{
    struct Case {
        const char* network;
        const char* device;
    };
    // Each case is the body of the [Network] section and the device that must come out of it. An
    // IPv6 host such as fe80::1 is put in square brackets, since its own colons could not be told
    // from the one before the port. The scheme comes out in lower case even where the file has
    // RFC2217.
    const Case cases[] = {
        {"Network=1\r\nHost=10.1.2.3\r\nTCP Port=4001\r\nProtocol=tcp\r\n", "tcp://10.1.2.3:4001"},
        {"Network=1\r\nHost=scale-7.plant\r\nTCP Port=2217\r\nProtocol=rfc2217\r\n", "rfc2217://scale-7.plant:2217"},
        {"Network=1\r\nHost=fe80::1\r\nTCP Port=2217\r\nProtocol=RFC2217\r\n", "rfc2217://[fe80::1]:2217"},
        // Without a protocol the line settings are asked for: a raw server says so.
        {"Network=1\r\nHost=10.1.2.3\r\nTCP Port=4001\r\n", "rfc2217://10.1.2.3:4001"},
        // A port out of range stays as kept, for the open to say what is wrong.
        {"Network=1\r\nHost=10.1.2.3\r\nTCP Port=70000\r\nProtocol=tcp\r\n", "tcp://10.1.2.3:70000"},
        // Not chosen: the serial device, as before.
        {"Network=0\r\nHost=10.1.2.3\r\nTCP Port=4001\r\nProtocol=tcp\r\n", "/dev/ttyUSB4"},
    };
    for (const Case& c : cases) {
        writeAll(path(), QByteArray("[Scale Port]\r\nPort=2\r\nBaud=2\r\n[Devices]\r\nCOM2=/dev/ttyUSB4\r\n[Network]\r\n")
                             + c.network);
        const PortSettings s = loadPortSettings(path());
        EXPECT_EQ(s.device, c.device) << c.network;
        // While the network is chosen, its address takes the place of the serial device for port 2
        // here as well. deviceForSerialPort below is the call that still returns the [Devices]
        // entry.
        EXPECT_EQ(deviceForPort(path(), 2), c.device) << c.network;
        // The serial keys keep their meaning beside it.
        EXPECT_EQ(s.comNo, "2") << c.network;
        EXPECT_EQ(baudItems().value(s.baud), "9600") << c.network;
        EXPECT_EQ(deviceForSerialPort(path(), 2), "/dev/ttyUSB4") << c.network;
    }
}

// One PortSettings goes through three saves: network never set, chosen, then switched off again.
// The whole file is compared after each, so an extra, lost or moved key shows up.
TEST_F(PortIni, NetworkKeysAreWrittenBesideThePortKeys)
{
    writeAll(path(), "[Scale Port]\r\nPort=2\r\nBaud=3\r\nParity=0\r\nData Bits=0\r\nStop Bits=0\r\nMode=0\r\n"
                     "[Advanced]\r\nVersion=0\r\nCustom Outputs=1\r\n");
    PortSettings s = loadPortSettings(path());
    EXPECT_FALSE(s.network.chosen);
    // A serial user's file gains nothing.
    ASSERT_TRUE(savePortSettings(path(), s));
    EXPECT_EQ(readAll(path()), QByteArray("[Scale Port]\r\nPort=2\r\nBaud=3\r\nParity=0\r\nData Bits=0\r\n"
                                          "Stop Bits=0\r\nMode=0\r\n[Advanced]\r\nVersion=0\r\nCustom Outputs=1\r\n"));

    s.network.chosen = true;
    s.network.host = QStringLiteral("10.1.2.3");
    s.network.tcpPort = 4001;
    s.network.protocol = NetworkProtocol::RawTcp;
    // The test sets device itself to match the network fields, yet no device appears in the saved
    // bytes; the [Network] keys carry the address.
    s.device = s.network.url();
    s.baud = 2;
    ASSERT_TRUE(savePortSettings(path(), s));
    EXPECT_EQ(readAll(path()), QByteArray("[Scale Port]\r\nPort=2\r\nBaud=2\r\nParity=0\r\nData Bits=0\r\n"
                                          "Stop Bits=0\r\nMode=0\r\n[Advanced]\r\nVersion=0\r\nCustom Outputs=1\r\n"
                                          "[Network]\r\nNetwork=1\r\nHost=10.1.2.3\r\nTCP Port=4001\r\nProtocol=tcp\r\n"));

    // Back to the serial port: the network is kept, switched off.
    s.network.chosen = false;
    // This is the default device for port 2, and the saved file has no [Devices] section for it.
    // The last load works it out again from Port=2, now that Network=0 no longer replaces it.
    s.device = QStringLiteral("/dev/ttyS1");
    ASSERT_TRUE(savePortSettings(path(), s));
    EXPECT_EQ(readAll(path()), QByteArray("[Scale Port]\r\nPort=2\r\nBaud=2\r\nParity=0\r\nData Bits=0\r\n"
                                          "Stop Bits=0\r\nMode=0\r\n[Advanced]\r\nVersion=0\r\nCustom Outputs=1\r\n"
                                          "[Network]\r\nNetwork=0\r\nHost=10.1.2.3\r\nTCP Port=4001\r\nProtocol=tcp\r\n"));
    EXPECT_EQ(loadPortSettings(path()).device, "/dev/ttyS1");
}
