// The network serial ports through a real device server: Debian's ser2net
// serves the simulated KX480's pseudo-terminal on 127.0.0.1, in raw mode and
// with serial port control (RFC 2217). Each test starts ser2net with a
// configuration of its own on a free local port and stops it at the end.
// Also the simulator's own raw TCP device (kx480sim --listen).
#include "platform/NetworkAddress.h"
#include "platform/NetworkSerialPort.h"
#include "platform/Prompter.h"
#include "sim/PtyDriver.h"
#include "sim/SampleUpdateFile.h"
#include "ui/ComPorts.h"
#include "ui/KeyArea.h"
#include "ui/Forms.h"
#include "ui/Main.h"
#include "support/Ser2netServer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QUuid>
#include <gtest/gtest.h>
#include <memory>

using namespace dalmet;

namespace ser2net_test {

constexpr int kDeadlineMs = 10000; // generous: the machine may be busy
// What the simulator shows for 12.5 kg in pounds, as a frame of the display stream.
const QByteArray kFrame("  27.56 LB GR    \x04");

using testsupport::DeviceServer;
using testsupport::freePort;

struct Listener {
    explicit Listener(SerialPort& port)
    {
        QObject::connect(&port, &SerialPort::trigger, [this, &port](TriggerKind kind, quint16, int count) {
            if (kind == TriggerKind::Avail)
                bytes += port.getBlock(count);
        });
        QObject::connect(&port, &SerialPort::lineError, [this](const QString& m) { lineErrors << m; });
    }
    QByteArray bytes;
    QStringList lineErrors;
};

std::unique_ptr<NetworkSerialPort> portFor(const QString& url)
{
    QString error;
    const auto address = parseNetworkAddress(url, &error);
    EXPECT_TRUE(address.has_value()) << error.toStdString();
    auto port = std::make_unique<NetworkSerialPort>(address.value_or(NetworkAddress{}));
    port->setPortNumber(1);
    return port;
}

class OverSer2net : public ::testing::TestWithParam<DeviceServer::Mode> {
protected:
    void SetUp() override
    {
        sim.indicator().setWeightKg(12.5);
        sim.indicator().setUnit(kx480::Unit::Lb);
        sim.setFrameRate(20);
        ASSERT_TRUE(sim.start()) << sim.errorString().toStdString();
        QObject::connect(&sim, &kx480::PtyDriver::received, [this](const QByteArray& b) { simReceived += b; });
        QString why;
        ASSERT_TRUE(server.start(GetParam(), sim.devicePath(), &why)) << why.toStdString();
    }
    kx480::PtyDriver sim;
    QByteArray simReceived;
    DeviceServer server;
};

TEST_P(OverSer2net, FramesArriveAndBytesReachTheIndicator)
{
    auto port = portFor(server.url(GetParam()));
    Listener l(*port);
    ASSERT_TRUE(port->open()) << port->errorString().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return l.bytes.count(kFrame) >= 3; }, kDeadlineMs)) << l.bytes.toStdString();
    // Nothing but frames: no Telnet bytes leak into the line.
    const qsizetype first = l.bytes.indexOf(kFrame);
    const QByteArray whole = l.bytes.mid(first, l.bytes.lastIndexOf(kFrame) + kFrame.size() - first);
    EXPECT_EQ(QByteArray(whole).replace(kFrame, ""), "");

    // Every byte value crosses as it is, 0xFF, CR and NUL among them.
    const QByteArray sent("Z\xff\r\0\nY\xff\xff", 8);
    ASSERT_TRUE(port->putString(sent));
    ASSERT_TRUE(QTest::qWaitFor([&] { return simReceived.size() >= sent.size(); }, kDeadlineMs));
    QTest::qWait(100); // anything extra would show now
    EXPECT_EQ(simReceived.toHex(' '), sent.toHex(' '));
}

TEST_P(OverSer2net, ServerGoingAwayIsADeviceLost)
{
    auto port = portFor(server.url(GetParam()));
    Listener l(*port);
    ASSERT_TRUE(port->open()) << port->errorString().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return l.bytes.contains(kFrame); }, kDeadlineMs));
    server.stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !l.lineErrors.isEmpty(); }, kDeadlineMs));
    EXPECT_FALSE(port->isOpen());
    EXPECT_TRUE(l.lineErrors.value(0).startsWith(QStringLiteral("Lost the connection to 127.0.0.1:%1").arg(server.port())))
        << l.lineErrors.value(0).toStdString();
    EXPECT_TRUE(port->watchingForReturn());
}

// The main window with "Network device" chosen in its port dialog (the live
// weight and a key over the device server, as over a local port, and the
// server going away then coming back), the link open.
struct NetworkWindow {
    NetworkWindow(const DeviceServer& server, DeviceServer::Mode mode)
    {
        MainFormOptions o;
        o.semaphoreName = QStringLiteral("dalmet-e2e-net-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        form = std::make_unique<TMainForm>(o);
        auto* ports = new TComForm(form->station, form.get());
        connectPortDialog(*form, *ports);
        ports->show();
        QTest::mouseClick(ports->NetworkChoice, Qt::LeftButton);
        QTest::keyClicks(ports->Host, QStringLiteral("127.0.0.1"));
        QTest::keyClicks(ports->TcpPort, QString::number(server.port()));
        ports->Protocol->setCurrentIndex(mode == DeviceServer::Mode::Raw ? 1 : 0);
        ports->hide();
        form->showPortDialog = [this] { ++dialogs; };
        form->PollTimer->start();
        QTest::qWaitFor([&] { return form->state.Connected || !form->state.AutoConnectPending; }, kDeadlineMs);
    }
    ScriptedPrompter prompts;
    PrompterGuard guard{&prompts};
    std::unique_ptr<TMainForm> form;
    int dialogs = 0;
};

TEST_P(OverSer2net, TheWindowRunsOverTheChosenNetworkDevice)
{
    NetworkWindow w(server, GetParam());
    TMainForm* form = w.form.get();
    ASSERT_TRUE(form->state.Connected) << form->ComPort->errorString().toStdString();
    EXPECT_EQ(form->ComPort->deviceName(), server.url(GetParam()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->Weight->text() == "  27.56"; }, kDeadlineMs))
        << form->Weight->text().toStdString();

    QTest::mouseClick(form->UnitsButton, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return sim.indicator().counters().keys == "U"; }, kDeadlineMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->Weight->text() == "  12.50"; }, kDeadlineMs))
        << form->Weight->text().toStdString();

    server.stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->ConnectedLabel->text() == "Not Connected."; }, kDeadlineMs));
    EXPECT_EQ(form->Weight->text(), "------");
    QString why;
    ASSERT_TRUE(server.restart(&why)) << why.toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->Weight->text() == "  12.50"; }, 3 * kDeadlineMs))
        << "the link comes back by itself: " << form->Weight->text().toStdString();
    EXPECT_EQ(w.dialogs, 0);
    EXPECT_TRUE(w.prompts.texts().isEmpty()) << w.prompts.texts().join("|").toStdString();
}

// The firmware update opens its own port on the same device: over the
// network too, after which the link takes the line back.
TEST_P(OverSer2net, FirmwareUpdateOverTheNetworkDevice)
{
    NetworkWindow w(server, GetParam());
    TMainForm* form = w.form.get();
    ASSERT_TRUE(form->state.Connected) << form->ComPort->errorString().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->Weight->text() == "  27.56"; }, kDeadlineMs));
    sim.bootLoader().reloadMs = 300;
    const QByteArray hex = kx480::sampleUpdateFile(40);
    QTemporaryDir dir;
    const QString file = dir.filePath("kx480.hex");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(hex);
    f.close();
    w.prompts.files.push_back(file);

    form->F3UpdateButtonClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->CloseUpdate->isVisibleTo(form); }, 60000))
        << form->ScanLabel->text().toStdString();
    EXPECT_EQ(form->ScanLabel->text(), "Transfer Complete!!");
    EXPECT_EQ(form->ScalePort->deviceName(), server.url(GetParam()));
    QList<QByteArray> expected = hex.split('\n');
    expected.removeLast();
    for (QByteArray& l : expected)
        l.chop(1); // the CR: lines reach the loader without their line end
    EXPECT_EQ(sim.bootLoader().lines(), expected);

    form->Weight->clear();
    QTest::keyClick(form, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->state.Connected && form->Weight->text() == "  27.56"; }, kDeadlineMs))
        << form->Weight->text().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Modes, OverSer2net, ::testing::Values(DeviceServer::Mode::Raw, DeviceServer::Mode::Rfc2217),
                         [](const auto& info) {
                             return info.param == DeviceServer::Mode::Raw ? std::string("Raw") : std::string("Rfc2217");
                         });

class Rfc2217OverSer2net : public OverSer2net {};

TEST_P(Rfc2217OverSer2net, LineSpeedReachesTheTerminal)
{
    auto port = portFor(server.url(DeviceServer::Mode::Rfc2217));
    Listener l(*port);
    port->setBaud(9600);
    ASSERT_TRUE(port->open()) << port->errorString().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return sim.terminalBaud() == 9600; }, kDeadlineMs)) << sim.terminalBaud();
    // The server confirms it: 9600 as four bytes, most significant first.
    EXPECT_TRUE(QTest::qWaitFor([&] { return port->lastAnswer(ComPortCommand::SetBaudRate).toHex(' ') == "00 00 25 80"; },
                                kDeadlineMs));

    // A change on the open port.
    port->setBaud(115200);
    ASSERT_TRUE(port->applyLineSettings());
    EXPECT_TRUE(QTest::qWaitFor([&] { return sim.terminalBaud() == 115200; }, kDeadlineMs)) << sim.terminalBaud();

    // And at the next open.
    port->close();
    port->setBaud(38400);
    QTest::qWait(300); // ser2net lets the old connection go first
    ASSERT_TRUE(port->open()) << port->errorString().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return sim.terminalBaud() == 38400; }, kDeadlineMs)) << sim.terminalBaud();
    ASSERT_TRUE(QTest::qWaitFor([&] { return l.bytes.contains(kFrame); }, kDeadlineMs));
}

INSTANTIATE_TEST_SUITE_P(Telnet, Rfc2217OverSer2net, ::testing::Values(DeviceServer::Mode::Rfc2217));

class RawOverSer2net : public OverSer2net {};

TEST_P(RawOverSer2net, AskingARawServerForControlSaysHowToConnect)
{
    // A raw server takes the offer for data and never answers it.
    auto port = portFor(QStringLiteral("rfc2217://127.0.0.1:%1").arg(server.port()));
    port->setConnectTimeoutMs(500);
    EXPECT_FALSE(port->open());
    EXPECT_TRUE(port->errorString().contains(QStringLiteral("did not answer")));
    EXPECT_TRUE(port->errorString().contains(QStringLiteral("tcp://127.0.0.1:%1").arg(server.port())))
        << port->errorString().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Plain, RawOverSer2net, ::testing::Values(DeviceServer::Mode::Raw));

TEST(SimulatorListening, ServesTheIndicatorOverTcp)
{
    QProcess sim;
    sim.start(QStringLiteral(DALMET_BINARY_DIR "/kx480sim"),
              {QStringLiteral("--listen"), QStringLiteral("0"), QStringLiteral("--weight"), QStringLiteral("12.5")});
    ASSERT_TRUE(sim.waitForStarted(kDeadlineMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sim.canReadLine(); }, kDeadlineMs)) << sim.readAllStandardError().toStdString();
    const QString url = QString::fromLatin1(sim.readLine()).trimmed();
    ASSERT_TRUE(url.startsWith(QLatin1String("tcp://127.0.0.1:"))) << url.toStdString();

    auto port = portFor(url);
    Listener l(*port);
    ASSERT_TRUE(port->open()) << port->errorString().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return l.bytes.count(kFrame) >= 2; }, kDeadlineMs)) << l.bytes.toStdString();
    ASSERT_TRUE(port->putString("Q"));
    QByteArray log;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            log += sim.readAllStandardError();
            return log.contains("kx480sim: received Q");
        },
        kDeadlineMs))
        << log.toStdString();

    // A second client takes the line over; the first is let go.
    auto second = portFor(url);
    Listener l2(*second);
    ASSERT_TRUE(second->open()) << second->errorString().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return l2.bytes.contains(kFrame); }, kDeadlineMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !l.lineErrors.isEmpty(); }, kDeadlineMs));

    sim.write("quit\n");
    if (!sim.waitForFinished(kDeadlineMs))
        sim.kill();
}

} // namespace ser2net_test
