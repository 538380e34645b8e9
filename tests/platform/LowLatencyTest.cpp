// Every open asks the driver for low latency; a driver that refuses leaves a
// working line and one line in the debug log, however often it is reopened.
#include "platform/LowLatency.h"
#include "platform/QtSerialPort.h"
#include "sim/Pty.h"

#include <QLoggingCategory>
#include <QTest>
#include <unistd.h>
#include <gtest/gtest.h>

using namespace dalmet;

namespace {

constexpr int kDeadlineMs = 10000; // generous: the machine may be busy

// A Qt message handler is a plain function without a context argument, so the list to fill is
// reached through this global. It is null while no DebugLog exists, and it has room for one
// DebugLog at a time.
QStringList* g_logged = nullptr;

// While installed, this swallows the messages it does not keep; nothing is passed on to the
// previous handler.
void keepSerialDebug(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (g_logged && type == QtDebugMsg && QByteArray(context.category) == "dalmet.serial")
        g_logged->append(text);
}

// Turns the serial debug log on and collects its lines for one test.
class DebugLog {
public:
    DebugLog()
    {
        // The target is set before the handler goes in, and the destructor removes the handler
        // before clearing it, so the handler never runs with a stale list.
        g_logged = &lines;
        QLoggingCategory::setFilterRules(QStringLiteral("dalmet.serial.debug=true"));
        previous_ = qInstallMessageHandler(keepSerialDebug);
    }
    ~DebugLog()
    {
        qInstallMessageHandler(previous_);
        QLoggingCategory::setFilterRules(QString());
        g_logged = nullptr;
    }
    QStringList lines;

private:
    QtMessageHandler previous_ = nullptr;
};

} // namespace

TEST(LowLatency, EveryOpenAsksAndARefusalIsToldOnce)
{
    struct Case {
        const char* name;
        bool granted;
        int loggedLines; // after three opens
    };
    const Case cases[] = {
        {"driver takes it", true, 0},
        {"driver refuses", false, 1},
    };
    for (const Case& c : cases) {
        kx480::Pty pty;
        ASSERT_TRUE(pty.open()) << pty.errorString().toStdString();
        // A new log for each case starts the count at zero. It is declared before the port and so
        // outlives it, catching lines logged while the port is destroyed.
        DebugLog log;
        QtSerialPort port;
        port.setDeviceResolver([&](int) { return pty.slavePath(); });
        port.setPortNumber(1);
        QList<int> asked;
        // Replaces the real request: it notes the descriptor and answers as the case says, without
        // touching the driver.
        port.setLowLatencyRequest([&](int fd) {
            asked << fd;
            return c.granted ? LowLatencyReply{true, {}} : LowLatencyReply{false, QStringLiteral("Inappropriate ioctl")};
        });
        for (int open = 0; open < 3; ++open) {
            ASSERT_TRUE(port.open()) << c.name << port.errorString().toStdString();
            EXPECT_EQ(port.lowLatency(), c.granted) << c.name;
            // The line works either way.
            const QByteArray sent = "abc" + QByteArray::number(open);
            // The text differs for each open (abc0, abc1, abc2), so bytes left over from an
            // earlier open would be noticed.
            ASSERT_EQ(::write(pty.masterFd(), sent.constData(), size_t(sent.size())), sent.size());
            EXPECT_TRUE(QTest::qWaitFor([&] { return port.inBuffUsed() >= sent.size(); }, kDeadlineMs)) << c.name;
            EXPECT_EQ(port.getBlock(port.inBuffUsed()), sent) << c.name;
            port.close();
        }
        ASSERT_EQ(asked.size(), 3) << c.name;
        for (int fd : asked)
            EXPECT_GE(fd, 0) << c.name << ": asked without an open descriptor";
        // Three refusals must give one line, so the port has to remember across close and open
        // that it has told this.
        ASSERT_EQ(log.lines.size(), c.loggedLines) << c.name << log.lines.join('\n').toStdString();
        if (c.loggedLines) {
            EXPECT_TRUE(log.lines[0].contains(pty.slavePath())) << log.lines[0].toStdString();
            EXPECT_TRUE(log.lines[0].contains("Inappropriate ioctl")) << log.lines[0].toStdString();
        }
    }
}

TEST(LowLatency, APseudoTerminalRefusesTheRealRequestAndStillOpens)
{
    kx480::Pty pty;
    ASSERT_TRUE(pty.open()) << pty.errorString().toStdString();
    DebugLog log;
    // No request is injected here, so the port uses its real one on the pseudo terminal.
    QtSerialPort port;
    port.setDeviceResolver([&](int) { return pty.slavePath(); });
    port.setPortNumber(1);
    ASSERT_TRUE(port.open()) << port.errorString().toStdString();
    EXPECT_FALSE(port.lowLatency());
    ASSERT_EQ(log.lines.size(), 1);
    EXPECT_TRUE(log.lines[0].contains(pty.slavePath())) << log.lines[0].toStdString();

    // An invalid descriptor is refused with a reason, like any other failure.
    const LowLatencyReply closed = requestLowLatency(-1);
    EXPECT_FALSE(closed.granted);
    EXPECT_FALSE(closed.reason.isEmpty());
}
