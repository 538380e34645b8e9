// The low-latency request's own steps, against a driver that records what it
// is told: the flags written, the read-back, and each refusal.
#include "platform/LowLatency.h"

#include <QList>
#include <gtest/gtest.h>

using namespace dalmet;

namespace {

// ASYNC_LOW_LATENCY in <linux/serial.h>: bit 13.
constexpr int kLowLatencyBit = 0x2000;

struct FakeDriver {
    int flags = 0;
    bool keepsFlag = true;    // a driver may take the write and drop the bit
    int failReadNumber = 0;   // 1: the first read fails, 2: the read-back fails
    bool failWrite = false;
    int reads = 0;
    QList<int> written;

    SerialFlagsDriver driver()
    {
        SerialFlagsDriver d;
        d.read = [this](int* out, QString* reason) {
            if (++reads == failReadNumber) {
                *reason = QStringLiteral("Inappropriate ioctl for device");
                return false;
            }
            *out = flags;
            return true;
        };
        d.write = [this](int value, QString* reason) {
            written << value;
            if (failWrite) {
                *reason = QStringLiteral("Operation not permitted");
                return false;
            }
            flags = keepsFlag ? value : value & ~kLowLatencyBit;
            return true;
        };
        return d;
    }
};

} // namespace

TEST(LowLatencyRequest, SetsTheBitKeepsTheOtherFlagsAndReadsItBack)
{
    FakeDriver fake;
    fake.flags = 0x0040 | 0x0001; // flags the driver had: they must go back as they were
    const LowLatencyReply reply = requestLowLatencyThrough(fake.driver());
    EXPECT_TRUE(reply.granted);
    EXPECT_TRUE(reply.reason.isEmpty());
    ASSERT_EQ(fake.written.size(), 1);
    EXPECT_EQ(fake.written[0], 0x0041 | kLowLatencyBit);
    EXPECT_EQ(fake.reads, 2) << "the flag is read back after the write";
}

TEST(LowLatencyRequest, AFlagAlreadySetIsNotWrittenAgain)
{
    FakeDriver fake;
    fake.flags = kLowLatencyBit | 0x0040;
    EXPECT_TRUE(requestLowLatencyThrough(fake.driver()).granted);
    EXPECT_TRUE(fake.written.isEmpty());
}

TEST(LowLatencyRequest, EachRefusalIsReportedWithItsReason)
{
    struct Case {
        const char* name;
        int failRead;
        bool failWrite;
        bool keepsFlag;
        const char* reason;
    };
    const Case cases[] = {
        {"the first read refused", 1, false, true, "Inappropriate ioctl for device"},
        {"the write refused", 0, true, true, "Operation not permitted"},
        {"the read-back refused", 2, false, true, "Inappropriate ioctl for device"},
        {"the driver drops the bit", 0, false, false, "the driver does not keep the low latency flag"},
    };
    for (const Case& c : cases) {
        FakeDriver fake;
        fake.failReadNumber = c.failRead;
        fake.failWrite = c.failWrite;
        fake.keepsFlag = c.keepsFlag;
        const LowLatencyReply reply = requestLowLatencyThrough(fake.driver());
        EXPECT_FALSE(reply.granted) << c.name;
        EXPECT_EQ(reply.reason.toStdString(), c.reason) << c.name;
    }
}
