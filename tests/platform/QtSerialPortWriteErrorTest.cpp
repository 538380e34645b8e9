// The real port reports a failed write after write() has returned: it must
// reach the port's listeners as a failed write, and keep the line open.
#include "platform/QtSerialPort.h"
#include "sim/Pty.h"

#include <QSerialPort>
#include <gtest/gtest.h>

using namespace dalmet;

namespace {

TEST(QtSerialPortWriteError, LateWriteErrorIsReportedAndKeepsTheLine)
{
    kx480::Pty pty;
    ASSERT_TRUE(pty.open()) << pty.errorString().toStdString();
    QtSerialPort port;
    const QString device = pty.slavePath();
    port.setDeviceResolver([device](int) { return device; });
    port.setPortNumber(1);
    ASSERT_TRUE(port.open()) << port.errorString().toStdString();
    int failed = 0, lost = 0, wrote = 0;
    QObject::connect(&port, &SerialPort::writeFailed, [&] { ++failed; });
    QObject::connect(&port, &SerialPort::lineError, [&] { ++lost; });
    QObject::connect(&port, &SerialPort::wrote, [&](int n) { wrote += n; });

    ASSERT_TRUE(port.putString("Z"));
    EXPECT_EQ(wrote, 1);
    auto* qport = port.findChild<QSerialPort*>();
    ASSERT_NE(qport, nullptr);
    Q_EMIT qport->errorOccurred(QSerialPort::WriteError);

    EXPECT_EQ(failed, 1);
    EXPECT_EQ(lost, 0);
    EXPECT_TRUE(port.isOpen());
}

} // namespace
