// The port dialog's Device list and port number as the user works them.
#include "link/PortSettings.h"
#include "platform/FakeSerialPort.h"
#include "platform/IniFile.h"
#include "ui/ComPorts.h"
#include "ui/Main.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace dalmet;

namespace {

// A real TComForm is driven with key presses and mouse clicks over a fixed device list, and then
// the tests check what it shows, which device it would open and what it leaves in Port.Ini. The
// fixture starts each test without that file and builds the main form whose station the dialog
// works on. Tests that need earlier settings write them before showDialog(), and those that check
// saved settings close the dialog before reading the file.
const QString kFtdi = QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0");
const QString kProlific = QStringLiteral("/dev/serial/by-id/usb-Prolific_PL2303-if00-port0");

struct PortDialog : ::testing::Test {
    void SetUp() override
    {
        // The file outlasts a test, so it goes before the main form is built; otherwise the port
        // or mappings saved by one test would show up in the next.
        QFile::remove(portIniPath());
        MainFormOptions o;
        o.comPort = new FakeSerialPort();
        o.waiter = &waiter;
        // The process id keeps test programs that run at the same time from sharing a semaphore.
        o.semaphoreName = QStringLiteral("dalmet-ui-ports-%1").arg(QCoreApplication::applicationPid());
        main = std::make_unique<TMainForm>(o);
    }
    // A dialog over a fixed list of detected devices, shown as the user sees it.
    std::unique_ptr<TComForm> showDialog()
    {
        auto dialog = std::make_unique<TComForm>(main->station, main.get());
        // Set before show(), so that the list holds these three entries and not the devices of the
        // machine running the tests.
        dialog->listDevices = [] {
            // The order matters: pickFtdi() counts on the FTDI adapter being the second entry.
            return QList<SerialDeviceChoice>{{kProlific, QStringLiteral("ttyUSB0")},
                                             {kFtdi, QStringLiteral("ttyUSB1")},
                                             {QStringLiteral("/dev/ttyS0"), QStringLiteral("ttyS0")}};
        };
        // show() returns at once, unlike exec(), so the test can go on to work the dialog.
        dialog->show();
        return dialog;
    }
    // Selecting the old text first makes the digits replace it; typed after it, they would run
    // into the 3-character limit. The helpers are static so that the parameter table, which has no
    // fixture object, can call them.
    static void typePortNumber(TComForm& d, const char* number)
    {
        d.ComNo->setFocus();
        d.ComNo->selectAll();
        QTest::keyClicks(d.ComNo, QString::fromLatin1(number));
    }
    // Picks the FTDI adapter from the list with the keyboard.
    static void pickFtdi(TComForm& d)
    {
        d.Device->setFocus();
        // A known starting point: one Down from entry 0 lands on entry 1. The key press matters,
        // as Qt reports it as the user's choice through activated(), which setCurrentIndex() does
        // not emit.
        d.Device->setCurrentIndex(0);
        QTest::keyClick(d.Device, Qt::Key_Down);
    }
    static void typeDevice(TComForm& d, const QString& path)
    {
        d.Device->setFocus();
        d.Device->lineEdit()->selectAll();
        QTest::keyClicks(d.Device->lineEdit(), path);
    }
    // Declared before main and so destroyed after it, as main is given a pointer to this waiter.
    InstantWaiter waiter;
    std::unique_ptr<TMainForm> main;
};

TEST_F(PortDialog, ListOffersStableNamesWithTheShortNameBeside)
{
    auto d = showDialog();
    ASSERT_EQ(d->Device->count(), 3);
    EXPECT_EQ(d->Device->itemText(0), kProlific + "  (ttyUSB0)");
    EXPECT_EQ(d->Device->itemText(1), kFtdi + "  (ttyUSB1)");
    // The short name is left out where the path is only /dev/ plus that name.
    EXPECT_EQ(d->Device->itemText(2), "/dev/ttyS0");
    pickFtdi(*d);
    EXPECT_EQ(d->Device->currentText(), kFtdi) << "the edit holds the device alone";
}

// The device and the port number may be given in either order.
struct OrderCase {
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // or underscores.
    const char* name;
    std::function<void(TComForm&)> first;
    std::function<void(TComForm&)> second;
};
class PortDialogOrder : public PortDialog, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(PortDialogOrder, PickedDeviceGoesWithTheTypedNumber)
{
    auto d = showDialog();
    GetParam().first(*d);
    GetParam().second(*d);
    EXPECT_EQ(d->ComNo->text(), "2");
    EXPECT_EQ(d->chosenDevice(), kFtdi);
    // Asked before the dialog closes, so the answer comes from what it shows and not from
    // Port.Ini.
    EXPECT_EQ(d->deviceForPort(2), kFtdi) << "the link opens the picked device";
    d->CloseButtonClick();
    // Opened only after the close, which writes both the port number and the COM2 mapping.
    IniFile ini(portIniPath());
    EXPECT_EQ(ini.readString("Scale Port", "Port", ""), "2");
    EXPECT_EQ(ini.readString("Devices", "COM2", ""), kFtdi);
}

// Every case must end with the FTDI adapter on port 2. The last one types the whole list text,
// short name included, and still has to give the bare path.
INSTANTIATE_TEST_SUITE_P(
    Either, PortDialogOrder,
    ::testing::Values(
        OrderCase{"DeviceThenNumber", [](TComForm& d) { PortDialog::pickFtdi(d); },
                  [](TComForm& d) { PortDialog::typePortNumber(d, "2"); }},
        OrderCase{"NumberThenDevice", [](TComForm& d) { PortDialog::typePortNumber(d, "2"); },
                  [](TComForm& d) { PortDialog::pickFtdi(d); }},
        OrderCase{"TypedDeviceThenNumber", [](TComForm& d) { PortDialog::typeDevice(d, kFtdi); },
                  [](TComForm& d) { PortDialog::typePortNumber(d, "2"); }},
        OrderCase{"ListTextTypedThenNumber",
                  [](TComForm& d) { PortDialog::typeDevice(d, kFtdi + "  (ttyUSB1)"); },
                  [](TComForm& d) { PortDialog::typePortNumber(d, "2"); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PortDialog, NumberAloneShowsItsMapping)
{
    storeDeviceForPort(portIniPath(), 4, kProlific);
    auto d = showDialog();
    typePortNumber(*d, "4");
    EXPECT_EQ(d->Device->currentText(), kProlific);
    // A device shown because of a mapping is not a pick, so the next number replaces it. Port 3
    // has no mapping and falls back to the serial port numbered one lower, /dev/ttyS2.
    typePortNumber(*d, "3");
    EXPECT_EQ(d->Device->currentText(), "/dev/ttyS2");
}

TEST_F(PortDialog, PickLastsOnlyWhileTheDialogIsShown)
{
    auto d = showDialog();
    pickFtdi(*d);
    // The same dialog object is shown again, so the pick has to be dropped between visits; if it
    // were kept, typing 3 would leave the FTDI path in place.
    d->reject();
    d->show();
    typePortNumber(*d, "3");
    EXPECT_EQ(d->Device->currentText(), "/dev/ttyS2") << "a new visit starts from the mappings";
}

TEST_F(PortDialog, TypedPathWithoutStableNameIsKeptAsTyped)
{
    auto d = showDialog();
    typePortNumber(*d, "5");
    // Typed by hand and not a device here: kept as typed.
    typeDevice(*d, QStringLiteral("/dev/ttyUSB9"));
    EXPECT_EQ(d->settings().device, "/dev/ttyUSB9");
}

TEST_F(PortDialog, LongPortNumberFromPortIniIsShownWhole)
{
    QFile f(portIniPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Four digits, one more than can be typed, so loading must not cut the number to 123.
    f.write("[Scale Port]\r\nPort=1234\r\n");
    f.close();
    auto d = showDialog();
    EXPECT_EQ(d->ComNo->text(), "1234");
    EXPECT_EQ(leadingNumber(d->settings().comNo), 1234);

    // The 3-character limit still holds for typing.
    d->ComNo->setFocus();
    // Moves the cursor to the end without selecting, so the 5 would be added to the number and not
    // replace it.
    d->ComNo->end(false);
    QTest::keyClick(d->ComNo, Qt::Key_5);
    EXPECT_EQ(d->ComNo->text(), "1234") << "no character can be added past the limit";
    // Two deletions leave 12, which has room for one more character: of 567 only the 5 gets in.
    QTest::keyClick(d->ComNo, Qt::Key_Backspace);
    QTest::keyClick(d->ComNo, Qt::Key_Backspace);
    QTest::keyClicks(d->ComNo, QStringLiteral("567"));
    EXPECT_EQ(d->ComNo->text(), "125");
}

TEST_F(PortDialog, TypingStopsAtThreeCharacters)
{
    auto d = showDialog();
    typePortNumber(*d, "12345");
    EXPECT_EQ(d->ComNo->text(), "123");
}

// The user picks a device server instead of a serial port; Port.Ini keeps it
// in keys of its own, and the port keys stay as they were.
TEST_F(PortDialog, NetworkDeviceChosenWithAClickIsSavedAndReadBack)
{
    auto d = showDialog();
    // With no Port.Ini the dialog starts on the serial port.
    EXPECT_TRUE(d->SerialChoice->isChecked());
    EXPECT_TRUE(d->Device->isVisible());
    // isVisible() is true only while the dialog itself is shown too, so these checks depend on
    // showDialog() having called show().
    EXPECT_FALSE(d->Host->isVisible());
    EXPECT_FALSE(d->TcpPort->isVisible());
    EXPECT_FALSE(d->Protocol->isVisible());

    QTest::mouseClick(d->NetworkChoice, Qt::LeftButton);
    ASSERT_TRUE(d->NetworkChoice->isChecked());
    EXPECT_FALSE(d->Device->isVisible());
    EXPECT_TRUE(d->Host->isVisible());
    EXPECT_TRUE(d->TcpPort->isVisible());
    EXPECT_TRUE(d->Protocol->isVisible());
    EXPECT_EQ(d->ComNo->text(), "1") << "the link opens only with a port number";
    QTest::keyClicks(d->Host, QStringLiteral("10.1.2.3"));
    // The x is refused, as the field takes digits only.
    QTest::keyClicks(d->TcpPort, QStringLiteral("4001x"));
    EXPECT_EQ(d->TcpPort->text(), "4001");
    EXPECT_EQ(d->Protocol->currentText(), "RFC 2217");
    d->Protocol->setFocus();
    QTest::keyClick(d->Protocol, Qt::Key_Down);
    EXPECT_EQ(d->Protocol->currentText(), "Raw TCP");
    // The link and the update open what the dialog shows, before it is saved.
    EXPECT_EQ(d->deviceForPort(1), "tcp://10.1.2.3:4001");
    QTest::mouseClick(d->CloseButton, Qt::LeftButton);

    {
        IniFile ini(portIniPath());
        EXPECT_EQ(ini.readString("Network", "Network", ""), "1");
        EXPECT_EQ(ini.readString("Network", "Host", ""), "10.1.2.3");
        EXPECT_EQ(ini.readString("Network", "TCP Port", ""), "4001");
        // Saved as the short word that also starts the address, not as the text in the list.
        EXPECT_EQ(ini.readString("Network", "Protocol", ""), "tcp");
        EXPECT_EQ(ini.readString("Scale Port", "Port", ""), "1");
        EXPECT_EQ(ini.readString("Scale Port", "Baud", ""), "3");
        // With no mapping stored for port 1, going back to the serial port below finds the default
        // /dev/ttyS0.
        EXPECT_FALSE(ini.valueExists("Devices", "COM1")) << "the address is no serial device";
    }

    auto again = showDialog();
    EXPECT_TRUE(again->NetworkChoice->isChecked());
    EXPECT_EQ(again->Host->text(), "10.1.2.3");
    EXPECT_EQ(again->TcpPort->text(), "4001");
    EXPECT_EQ(again->Protocol->currentText(), "Raw TCP");
    EXPECT_TRUE(again->Host->isVisible());
    EXPECT_EQ(again->deviceForPort(1), "tcp://10.1.2.3:4001");
    // The free function reads Port.Ini, the dialog's method what is on screen. They agree here,
    // part when the choice is clicked back to serial, and agree again once the dialog is closed.
    EXPECT_EQ(deviceForPort(portIniPath(), 1), "tcp://10.1.2.3:4001");

    // Back to the serial port with a click: its device again.
    QTest::mouseClick(again->SerialChoice, Qt::LeftButton);
    EXPECT_TRUE(again->Device->isVisible());
    EXPECT_FALSE(again->Host->isVisible());
    EXPECT_EQ(again->deviceForPort(1), "/dev/ttyS0");
    QTest::mouseClick(again->CloseButton, Qt::LeftButton);
    EXPECT_EQ(deviceForPort(portIniPath(), 1), "/dev/ttyS0");
}

TEST_F(PortDialog, PortIniWithoutNetworkKeysReadsAsBefore)
{
    QFile f(portIniPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Scale Port]\r\nPort=3\r\nBaud=2\r\nParity=1\r\nData Bits=0\r\nStop Bits=1\r\nMode=1\r\n"
            "[Advanced]\r\nVersion=0\r\nCustom Outputs=1\r\n"
            "[Devices]\r\nCOM3=/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0\r\n");
    // Closing flushes the text to disk before the dialog reads it.
    f.close();
    auto d = showDialog();
    EXPECT_TRUE(d->SerialChoice->isChecked());
    EXPECT_FALSE(d->Host->isVisible());
    EXPECT_EQ(d->ComNo->text(), "3");
    EXPECT_EQ(d->Device->currentText(), kFtdi);
    EXPECT_EQ(d->BaudRate->currentText(), "9600");
    EXPECT_EQ(d->Parity->currentText(), "None");
    // The file holds a code and not the count itself: Stop Bits=1 shows as 2.
    EXPECT_EQ(d->StopBits->currentText(), "2");
    EXPECT_EQ(d->Mode->currentText(), "DEMAND");
    EXPECT_EQ(d->deviceForPort(3), kFtdi);
    QTest::mouseClick(d->CloseButton, Qt::LeftButton);
    QFile saved(portIniPath());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // Compared byte for byte: saving an unchanged serial setup must keep the key order and the
    // CRLF line ends, and must not add a [Network] section.
    EXPECT_EQ(saved.readAll(), QByteArray("[Scale Port]\r\nPort=3\r\nBaud=2\r\nParity=1\r\nData Bits=0\r\nStop Bits=1\r\n"
                                          "Mode=1\r\n[Advanced]\r\nVersion=0\r\nCustom Outputs=1\r\n"
                                          "[Devices]\r\nCOM3=/dev/serial/by-id/"
                                          "usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0\r\n"));
}

} // namespace
