// Which words of a command line name a serial device: the same rule on every
// system, so that "dalmet-cli diff --device COM3 a.dat" reads a device and a
// file wherever it runs.
#include "platform/SerialLine.h"

#include <gtest/gtest.h>

using namespace dalmet;

TEST(SerialDeviceWord, DevicesAndFilesAreToldApart)
{
    struct Case {
        const char* word;
        bool device;
    };
    const Case cases[] = {
        {"COM3", true},
        {"com3", true},
        {"COM12", true},
        {"\\\\.\\COM3", true},
        {"\\\\.\\COM12", true},
        {"/dev/ttyUSB0", true},
        {"/dev/serial/by-id/usb-FTDI_FT232R_A1B2-if00-port0", true},
        {"/dev/pts/4", true},
        {"tcp://192.168.1.50:4001", true},
        {"rfc2217://scale-7:2217", true},
        {"RFC2217://scale-7:2217", true},
        {"tcp.dat", false},
        {"rfc2217.dat", false},
        {"SAVED/tcp://x", false},
        {"a.dat", false},
        {"COM3.dat", false},
        {"COM", false},
        {"COM0", false},
        {"./COM3", false},
        {"SAVED/COM3", false},
        {"dev/ttyUSB0", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(looksLikeSerialDevice(QString::fromLatin1(c.word)), c.device) << c.word;
}
