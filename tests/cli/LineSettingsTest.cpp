// The line a headless command opens: Port.Ini as the windowed program reads
// it, with the command line's settings over it, and Port.Ini left alone.
#include "station/LineSettings.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace dalmet;

namespace {
// Returns void because ASSERT_TRUE can only be used in such a function; it leaves this helper
// alone, so the calling test runs on after a failed open. The file is opened without
// QIODevice::Text, so "\r\n" reaches the disk as given, and it is closed when f goes out of scope,
// before the caller reads it.
void writeFile(const QString& path, const QByteArray& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}
} // namespace

TEST(LineSettings, NoPortIniAndNoDeviceSelectsNoPort)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("Port.Ini"));
    const LineSetup l = resolveLine(ini, {});
    EXPECT_TRUE(l.error.startsWith(QStringLiteral("No Communications Port Selected: "))) << qPrintable(l.error);
    EXPECT_TRUE(l.error.contains(ini));
    // The temporary folder starts empty, so a file here could only have come from resolveLine.
    EXPECT_FALSE(QFileInfo::exists(ini)) << "only the port dialog writes Port.Ini";
}

TEST(LineSettings, ADeviceAloneOpensWithTheDefaultSettings)
{
    QTemporaryDir dir;
    LineOverrides o;
    o.device = QStringLiteral("/dev/pts/7");
    const LineSetup l = resolveLine(dir.filePath(QStringLiteral("Port.Ini")), o);
    EXPECT_EQ(l.error, QString());
    // Baud, parity and mode below are indexes into lists, not the values themselves.
    EXPECT_EQ(l.portNumber, 1);
    EXPECT_EQ(l.settings.device, QStringLiteral("/dev/pts/7"));
    EXPECT_EQ(l.settings.baud, 3);   // "19200"
    EXPECT_EQ(l.settings.parity, 0); // "Even"
    EXPECT_EQ(l.settings.mode, 0);   // "CONTINUOUS"
}

TEST(LineSettings, PortIniGivesTheLineAndOptionsGoOverIt)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("Port.Ini"));
    // The numbers under [Scale Port] are list indexes, so Baud=6 means 115200. Port=2 picks the
    // COM2 entry under [Devices].
    const QByteArray text = "[Scale Port]\r\nPort=2\r\nBaud=6\r\nParity=1\r\nData Bits=0\r\nStop Bits=0\r\nMode=1\r\n"
                            "[Devices]\r\nCOM2=/dev/ttyUSB5\r\n";
    writeFile(ini, text);

    const LineSetup plain = resolveLine(ini, {});
    EXPECT_EQ(plain.error, QString());
    EXPECT_EQ(plain.portNumber, 2);
    EXPECT_EQ(plain.settings.device, QStringLiteral("/dev/ttyUSB5"));
    EXPECT_EQ(plain.settings.baud, 6);   // "115200"
    EXPECT_EQ(plain.settings.parity, 1); // "None"
    EXPECT_EQ(plain.settings.mode, 1);   // "DEMAND"

    // The overrides give the baud as a number, while the expected fields are indexes: 9600 must
    // come out as 2. An empty member leaves the file's value, but a given 0 counts, so the third
    // row's mode 0 replaces the file's 1.
    struct Case {
        LineOverrides o;
        const char* device;
        int baud, parity, mode;
    };
    const Case cases[] = {
        {{QStringLiteral("/dev/ttyUSB9"), {}, {}, {}}, "/dev/ttyUSB9", 6, 1, 1},
        {{QString(), 9600, {}, {}}, "/dev/ttyUSB5", 2, 1, 1},
        {{QString(), 2400, PortParity::Even, 0}, "/dev/ttyUSB5", 0, 0, 0},
        {{QString(), 57600, PortParity::Odd, {}}, "/dev/ttyUSB5", 5, 2, 1},
    };
    for (const Case& c : cases) {
        const LineSetup l = resolveLine(ini, c.o);
        EXPECT_EQ(l.error, QString());
        EXPECT_EQ(l.portNumber, 2) << "the port number stays Port.Ini's";
        EXPECT_EQ(l.settings.device, QLatin1String(c.device));
        EXPECT_EQ(l.settings.baud, c.baud);
        EXPECT_EQ(l.settings.parity, c.parity);
        EXPECT_EQ(l.settings.mode, c.mode);
    }

    // Read after all the cases, so a write by any one of them would show here.
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), text) << "the command line's settings are not stored";
}

TEST(LineSettings, PortZeroInPortIniSelectsNoPortUnlessADeviceIsGiven)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("Port.Ini"));
    // Baud=2 differs from the default index 3, so the last check proves that the file is still
    // read when its port is 0.
    writeFile(ini, "[Scale Port]\r\nPort=0\r\nBaud=2\r\n");
    EXPECT_FALSE(resolveLine(ini, {}).error.isEmpty());
    LineOverrides o;
    o.device = QStringLiteral("/dev/ttyS3");
    const LineSetup l = resolveLine(ini, o);
    EXPECT_EQ(l.error, QString());
    EXPECT_EQ(l.settings.device, QStringLiteral("/dev/ttyS3"));
    EXPECT_EQ(l.settings.baud, 2); // "9600" from the file
}
