// The real serial port class on pseudo-terminals: a momentary error keeps a
// healthy line, a line that is gone is given up and looked for again, and a
// port that does not open says why.
#include "platform/QtSerialPort.h"
#include "sim/Pty.h"

#include <QFile>
#include <QSerialPort>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <gtest/gtest.h>

using namespace dalmet;

namespace {

constexpr int kDeadlineMs = 10000; // generous: the machine may be busy

// Collects what the port hands on: bytes read, line errors, returns.
struct Listener {
    explicit Listener(SerialPort& port)
        : port_(port)
    {
        QObject::connect(&port, &SerialPort::trigger, [this](TriggerKind kind, quint16, int count) {
            if (kind == TriggerKind::Avail)
                bytes += port_.getBlock(count);
        });
        QObject::connect(&port, &SerialPort::lineError, [this] { ++lineErrors; });
        QObject::connect(&port, &SerialPort::lineBack, [this] { ++lineBacks; });
    }
    SerialPort& port_;
    QByteArray bytes;
    int lineErrors = 0;
    int lineBacks = 0;
};

QtSerialPort* portOn(const QString& device)
{
    auto* port = new QtSerialPort();
    port->setDeviceResolver([device](int) { return device; });
    port->setPortNumber(1);
    return port;
}

TEST(QtSerialPortLine, MomentaryResourceErrorKeepsTheLine)
{
    kx480::Pty pty;
    ASSERT_TRUE(pty.open()) << pty.errorString().toStdString();
    const QByteArray slave = QFile::encodeName(pty.slavePath());
    // Another reader on the same tty, woken before the port: it takes the
    // bytes, so the port's read finds none (EAGAIN, a resource error to
    // QSerialPort, which then stops watching the line).
    const int thief = ::open(slave.constData(), O_RDWR | O_NONBLOCK | O_NOCTTY);
    ASSERT_GE(thief, 0);
    auto* thiefNotifier = new QSocketNotifier(thief, QSocketNotifier::Read);
    QObject::connect(thiefNotifier, &QSocketNotifier::activated, [thief] {
        char b[64];
        while (::read(thief, b, sizeof b) > 0) {
        }
    });

    std::unique_ptr<QtSerialPort> port(portOn(pty.slavePath()));
    Listener heard(*port);
    ASSERT_TRUE(port->open()) << port->errorString().toStdString();
    auto* device = port->findChild<QSerialPort*>();
    ASSERT_NE(device, nullptr);
    int resourceErrors = 0;
    QObject::connect(device, &QSerialPort::errorOccurred, [&](QSerialPort::SerialPortError e) {
        if (e == QSerialPort::ResourceError)
            ++resourceErrors;
    });
    // A read that finds nothing is an error (not end-of-file) only when the
    // tty waits for at least one byte.
    termios t;
    ASSERT_EQ(::tcgetattr(thief, &t), 0);
    t.c_cc[VMIN] = 1;
    ASSERT_EQ(::tcsetattr(thief, TCSANOW, &t), 0);

    for (int round = 0; round < 20 && resourceErrors == 0; ++round) {
        ASSERT_EQ(::write(pty.masterFd(), "ab", 2), 2);
        QTest::qWait(50);
    }
    ASSERT_GT(resourceErrors, 0) << "the momentary error did not happen";
    delete thiefNotifier;
    ::close(thief);

    EXPECT_TRUE(port->isOpen());
    EXPECT_EQ(heard.lineErrors, 0);
    heard.bytes.clear();
    ASSERT_EQ(::write(pty.masterFd(), "hello", 5), 5);
    EXPECT_TRUE(QTest::qWaitFor([&] { return heard.bytes.endsWith("hello"); }, kDeadlineMs))
        << "the line still reads: " << heard.bytes.toStdString();
    EXPECT_TRUE(port->putString("ok"));
    char back[8] = {0};
    EXPECT_TRUE(QTest::qWaitFor([&] { return ::read(pty.masterFd(), back, sizeof back) == 2; }, kDeadlineMs));
    EXPECT_STREQ(back, "ok");
}

TEST(QtSerialPortLine, GoneLineIsGivenUpAndLookedForUntilItIsBack)
{
    // The device is reached through a link, as /dev/serial/by-id/ names are:
    // the link is there only while the adapter is plugged in.
    QTemporaryDir dir;
    const QString device = dir.filePath(QStringLiteral("usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0"));
    kx480::Pty pty;
    ASSERT_TRUE(pty.open());
    ASSERT_TRUE(QFile::link(pty.slavePath(), device));

    std::unique_ptr<QtSerialPort> port(portOn(device));
    Listener heard(*port);
    ASSERT_TRUE(port->open()) << port->errorString().toStdString();

    // Unplugged: the device goes, and udev takes its stable name away.
    pty.close();
    ASSERT_TRUE(QFile::remove(device));
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard.lineErrors == 1; }, kDeadlineMs));
    EXPECT_FALSE(port->isOpen());
    EXPECT_TRUE(port->watchingForReturn());
    EXPECT_EQ(port->lostDevice(), device);
    QTest::qWait(3 * kReturnCheckMs);
    EXPECT_EQ(heard.lineBacks, 0) << "not back while the device is away";

    kx480::Pty again;
    ASSERT_TRUE(again.open());
    ASSERT_TRUE(QFile::link(again.slavePath(), device));
    // Whoever listens reopens the port; then the watch ends.
    QObject::connect(port.get(), &SerialPort::lineBack, [&] { port->open(); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard.lineBacks > 0; }, kDeadlineMs));
    EXPECT_TRUE(port->isOpen());
    EXPECT_FALSE(port->watchingForReturn());
    ASSERT_EQ(::write(again.masterFd(), "kg", 2), 2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return heard.bytes == "kg"; }, kDeadlineMs));
}

TEST(QtSerialPortLine, PseudoTerminalNamedByNumberNeverComesBack)
{
    // Its number goes to whichever terminal opens next, maybe someone's login.
    kx480::Pty pty;
    ASSERT_TRUE(pty.open());
    const QString path = pty.slavePath();
    std::unique_ptr<QtSerialPort> port(portOn(path));
    Listener heard(*port);
    ASSERT_TRUE(port->open());
    pty.close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard.lineErrors == 1; }, kDeadlineMs));
    // Numbers are handed out lowest first: keep taking them until ours is
    // someone else's.
    std::vector<std::unique_ptr<kx480::Pty>> others;
    while (others.size() < 200 && (others.empty() || others.back()->slavePath() != path)) {
        others.push_back(std::make_unique<kx480::Pty>());
        ASSERT_TRUE(others.back()->open());
    }
    ASSERT_EQ(others.back()->slavePath(), path);
    QTest::qWait(3 * kReturnCheckMs);
    EXPECT_EQ(heard.lineBacks, 0);
    EXPECT_FALSE(port->isOpen());
}

TEST(QtSerialPortLine, PortThatNeverOpenedIsNotLookedFor)
{
    std::unique_ptr<QtSerialPort> port(portOn(QStringLiteral("/dev/ttyNoSuchDevice7")));
    EXPECT_FALSE(port->open());
    EXPECT_FALSE(port->watchingForReturn());
}

// Runs `open` in a child process as an unprivileged user (root opens
// anything, so a permission case needs one) and returns the failure reason.
int openAsNobody(const QString& device)
{
    const pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(100);
        std::unique_ptr<QtSerialPort> port(portOn(device));
        const bool opened = port->open();
        ::_exit(opened ? 101 : int(port->openFailure()));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(QtSerialPortOpen, RefusedPermissionIsToldFromABusyPort)
{
    kx480::Pty pty;
    ASSERT_TRUE(pty.open());
    const QByteArray slave = QFile::encodeName(pty.slavePath());

    ASSERT_EQ(::chmod(slave.constData(), 0), 0);
    EXPECT_EQ(openAsNobody(pty.slavePath()), int(OpenFailure::NoPermission)) << "mode 000";

    ASSERT_EQ(::chmod(slave.constData(), 0666), 0);
    EXPECT_EQ(openAsNobody(pty.slavePath()), 101) << "free and allowed: opens";
    {
        // Another program holds the port.
        std::unique_ptr<QtSerialPort> holder(portOn(pty.slavePath()));
        ASSERT_TRUE(holder->open());
        EXPECT_EQ(openAsNobody(pty.slavePath()), int(OpenFailure::Busy));
    }
    EXPECT_EQ(openAsNobody(QStringLiteral("/dev/ttyNoSuchDevice7")), int(OpenFailure::NoDevice));
    EXPECT_EQ(openAsNobody(QStringLiteral("/dev/null")), int(OpenFailure::Other)) << "not a tty";
}

TEST(QtSerialPortOpen, ReasonReachesTheCaller)
{
    std::unique_ptr<QtSerialPort> port(portOn(QStringLiteral("/dev/ttyNoSuchDevice7")));
    EXPECT_FALSE(port->open());
    EXPECT_EQ(port->openFailure(), OpenFailure::NoDevice);
    EXPECT_EQ(port->errorString(), "No such file or directory");
    EXPECT_EQ(port->deviceName(), "/dev/ttyNoSuchDevice7");
}

} // namespace
