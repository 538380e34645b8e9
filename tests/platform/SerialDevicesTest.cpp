// The Device list's choices: stable /dev/serial/by-id/ names first, with the
// kernel's short name beside them.
#include "platform/SerialDevices.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace dalmet;

namespace {

// A fake /dev: device nodes as plain files, and a by-id folder of links.
class FakeDev : public ::testing::Test {
protected:
    // Builds a small device folder in a temporary directory and passes its by-id folder to
    // stableDeviceName() and serialDeviceChoices(), so the results do not depend on the machine's
    // own devices. Two of the four nodes have a link, two have none, which gives the tests both
    // kinds of name. Tests change the folder or the list of paths and compare the names that come
    // out.
    void SetUp() override
    {
        ASSERT_TRUE(QDir(dev.path()).mkpath(QStringLiteral("serial/by-id")));
        for (const char* node : {"ttyUSB0", "ttyUSB1", "ttyS0", "ttyACM0"}) {
            QFile f(dev.filePath(QString::fromLatin1(node)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        // The links sort the other way round from their nodes: the first by name leads to ttyUSB1,
        // the second to ttyUSB0. An order taken from the short names would therefore show.
        link("usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0", "../../ttyUSB1");
        link("usb-Prolific_PL2303-if00-port0", "../../ttyUSB0");
    }
    void link(const char* name, const char* target)
    {
        // The target is stored as relative text and resolved from the link's own folder:
        // "../../ttyUSB1" climbs from by-id over serial to the top folder.
        ASSERT_TRUE(QFile::link(QString::fromLatin1(target), byId() + QLatin1Char('/') + QString::fromLatin1(name)));
    }
    QString byId() const { return dev.filePath(QStringLiteral("serial/by-id")); }
    QString node(const char* name) const { return dev.filePath(QString::fromLatin1(name)); }
    QTemporaryDir dev;
};

TEST_F(FakeDev, ShortNamesBecomeTheirStableNames)
{
    const struct {
        QString device;
        QString stable;
    } cases[] = {
        {node("ttyUSB1"), byId() + "/usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0"},
        {node("ttyUSB0"), byId() + "/usb-Prolific_PL2303-if00-port0"},
        {byId() + "/usb-Prolific_PL2303-if00-port0", byId() + "/usb-Prolific_PL2303-if00-port0"},
        {node("ttyS0"), node("ttyS0")},          // no stable name: the path
        {node("ttyUSB7"), node("ttyUSB7")},      // not there: kept as typed
        {"/dev/pts/3", "/dev/pts/3"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stableDeviceName(c.device, byId()), c.stable) << c.device.toStdString();
}

TEST_F(FakeDev, ChoicesListEachDeviceOnceByItsStableName)
{
    // The paths go in unsorted, so the expected order must come from the function: linked devices
    // by stable name, then the others by path, ttyACM0 before ttyS0.
    const QList<SerialDeviceChoice> choices =
        serialDeviceChoices({node("ttyUSB0"), node("ttyS0"), node("ttyUSB1"), node("ttyACM0")}, byId());
    QStringList shown;
    for (const SerialDeviceChoice& c : choices)
        shown << c.displayText();
    const QStringList expected{
        byId() + "/usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0  (ttyUSB1)",
        byId() + "/usb-Prolific_PL2303-if00-port0  (ttyUSB0)",
        node("ttyACM0"),
        node("ttyS0"),
    };
    EXPECT_EQ(shown, expected);
    ASSERT_EQ(choices.size(), 4);
    EXPECT_EQ(choices[0].device, byId() + "/usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0");
    EXPECT_EQ(choices[0].shortName, "ttyUSB1");
}

TEST_F(FakeDev, NoByIdFolderListsThePaths)
{
    const QList<SerialDeviceChoice> choices =
        serialDeviceChoices({node("ttyS0"), node("ttyUSB0")}, dev.filePath(QStringLiteral("nothing")));
    ASSERT_EQ(choices.size(), 2);
    EXPECT_EQ(choices[0].displayText(), node("ttyS0"));
    EXPECT_EQ(choices[1].displayText(), node("ttyUSB0"));
}

TEST_F(FakeDev, AdapterPulledLeavesADanglingLinkOutOfTheList)
{
    // The link stays behind and now points to nothing. The list must follow the paths passed in,
    // not the links found in the folder.
    ASSERT_TRUE(QFile::remove(node("ttyUSB1")));
    const QList<SerialDeviceChoice> choices = serialDeviceChoices({node("ttyUSB0")}, byId());
    ASSERT_EQ(choices.size(), 1);
    EXPECT_EQ(choices[0].device, byId() + "/usb-Prolific_PL2303-if00-port0");
}

} // namespace
