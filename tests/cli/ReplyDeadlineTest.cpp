// The headless transfer's wait for an answer: its limit counts from when the
// PC's last byte has left the line, worked out from the byte count and the
// line's character format, and only answers restart it.
#include "station/ReplyDeadline.h"

#include <gtest/gtest.h>

namespace {

using namespace dalmet;

TEST(ReplyDeadline, LineTimeFromBytesAndCharacterFormat)
{
    struct Case {
        const char* name;
        qint64 bytes;
        LineTiming line;
        qint64 ms;
    } cases[] = {
        // 11 bits a character: start, 8 data, parity, stop.
        {"2400Even", 1000, {2400, 8, PortParity::Even, 1}, 4584}, // 11,000 bits: 4583.3 ms
        {"9600None", 960, {9600, 8, PortParity::None, 1}, 1000},  // 10 bits a character
        {"19200TwoStop", 192, {19200, 8, PortParity::None, 2}, 110},
        {"OneByteRoundsUp", 1, {115200, 8, PortParity::None, 1}, 1},
        {"Nothing", 0, {2400, 8, PortParity::Even, 1}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lineTimeMs(c.bytes, c.line), c.ms) << c.name;
}

TEST(ReplyDeadline, CountsFromTheLastByteOnTheLine)
{
    const LineTiming slow{2400, 8, PortParity::Even, 1};
    ReplyDeadline d(5000);
    d.start(0);
    d.sent(100, 1000, slow); // on the line until 4684
    EXPECT_EQ(d.lineFreeAtMs(), 4684);
    EXPECT_FALSE(d.expired(5100)) << "the text is still leaving";
    EXPECT_FALSE(d.expired(9683));
    EXPECT_TRUE(d.expired(9684));
}

TEST(ReplyDeadline, WritesQueueBehindEachOther)
{
    const LineTiming line{9600, 8, PortParity::None, 1};
    ReplyDeadline d(5000);
    d.start(0);
    d.sent(0, 480, line);   // 500 ms
    d.sent(100, 480, line); // after the first: until 1000
    EXPECT_EQ(d.lineFreeAtMs(), 1000);
    d.sent(3000, 96, line); // the line was free again: 3000 + 100
    EXPECT_EQ(d.lineFreeAtMs(), 3100);
}

TEST(ReplyDeadline, AnAnswerRestartsTheLimit)
{
    ReplyDeadline d(5000);
    d.start(1000);
    EXPECT_FALSE(d.expired(5999));
    EXPECT_TRUE(d.expired(6000));
    d.answered(5500);
    EXPECT_FALSE(d.expired(10499));
    EXPECT_TRUE(d.expired(10500));
}

} // namespace
