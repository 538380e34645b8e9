// Where a time is the behaviour of the port model, the time itself: a timer
// trigger runs out after its ticks of 55 ms, and a device lost while open is
// looked for every 500 ms.
#include "platform/SerialPort.h"

#include <QTimer>
#include <gtest/gtest.h>

using namespace dalmet;

namespace {

// The port model's own timers, over a device that does nothing.
class QuietPort : public SerialPort {
public:
    void lose() { deviceFailed(QStringLiteral("gone")); }
    QTimer* timer() const { return findChild<QTimer*>(); }

protected:
    bool openDevice(QString*) override { return true; }
    void closeDevice() override {}
    bool writeDevice(const QByteArray&) override { return true; }
};

TEST(SerialPortTiming, TimerTriggerRunsOutAfterItsTicksOf55Ms)
{
    struct Case {
        int ticks;
        int ms;
    } cases[] = {{1, 55}, {20, 1100}, {0, 55}}; // 0 ticks counts as one
    for (const Case& c : cases) {
        QuietPort port;
        port.setPortNumber(1);
        ASSERT_TRUE(port.open());
        const quint16 h = port.addTimerTrigger();
        ASSERT_NE(h, 0);
        ASSERT_TRUE(port.setTimerTrigger(h, c.ticks, true));
        ASSERT_NE(port.timer(), nullptr);
        EXPECT_EQ(port.timer()->interval(), c.ms) << c.ticks;
        EXPECT_TRUE(port.timer()->isSingleShot()) << "it fires once";
        EXPECT_TRUE(port.timer()->isActive());
    }
}

TEST(SerialPortTiming, LostDeviceIsLookedForEvery500Ms)
{
    QuietPort port;
    port.setPortNumber(1);
    ASSERT_TRUE(port.open());
    ASSERT_EQ(port.timer(), nullptr);
    port.lose();
    ASSERT_NE(port.timer(), nullptr);
    EXPECT_EQ(port.timer()->interval(), 500);
    EXPECT_FALSE(port.timer()->isSingleShot());
    EXPECT_TRUE(port.timer()->isActive());
    port.stopWatchingForReturn();
    EXPECT_FALSE(port.timer()->isActive());
}

} // namespace
