// The simulated bootstrap loader, byte by byte.
#include "sim/BootLoader.h"

#include <gtest/gtest.h>

using kx480::BootLoader;

namespace {

// Builds a block as the loader takes it: the body, then a check byte, which is the XOR of the body
// bytes with the top bit set. For STX "BSL" ETX the XOR is 0x5C, so the check byte is 0xDC; for a
// lone 0x04 it is 0x84.
QByteArray withCheck(const QByteArray& body)
{
    quint8 x = 0;
    for (char c : body)
        x ^= quint8(c);
    return body + QByteArray(1, char(x | 0x80));
}
// The literal stays in pieces because a hex escape takes in every hex digit after it, and the B of
// BSL is one.
const QByteArray kEntry = withCheck(QByteArray("\x02" "BSL" "\x03"));
const QByteArray kEnd = withCheck(QByteArray("\x04"));
QByteArray line(const QByteArray& text) { return withCheck(text + "\r\n"); }
const QByteArray kAck("\x06");
const QByteArray kNak("\x15");

TEST(BootLoader, NormalBytesGoToTheDisplayEngineUntilTheEntryBlock)
{
    BootLoader b;
    auto out = b.feed("\r?", 0);
    EXPECT_EQ(out.passThrough, QByteArray("\r?"));
    EXPECT_TRUE(out.reply.isEmpty());
    EXPECT_FALSE(b.ownsLine());

    // The entry block split across reads, with a line following in the same read.
    out = b.feed("z" + kEntry.left(3), 1);
    // A partial entry block is not held back: its bytes still reach the display engine, while the
    // loader remembers the match and completes it in the next read.
    EXPECT_EQ(out.passThrough, "z" + kEntry.left(3));
    EXPECT_FALSE(b.ownsLine());
    out = b.feed(kEntry.mid(3) + line(":00000001FF"), 2);
    EXPECT_TRUE(out.passThrough.isEmpty());
    EXPECT_EQ(out.reply, kAck + kAck);
    EXPECT_TRUE(b.ownsLine());
    EXPECT_EQ(b.lines(), QList<QByteArray>{":00000001FF"});
}

TEST(BootLoader, ChecksEveryBlockAndReloadsAfterTheEnd)
{
    BootLoader b;
    b.reloadMs = 3000;
    EXPECT_EQ(b.feed(kEntry, 0).reply, kAck);
    // Flipping the lowest bit of the check byte spoils the block but not its text. The refused
    // line must stay out of lines(), which later holds just one ":AA".
    QByteArray bad = line(":AA");
    bad[bad.size() - 1] = char(bad.back() ^ 0x01);
    EXPECT_EQ(b.feed(bad, 10).reply, kNak);
    EXPECT_EQ(b.badCheckBytes(), 1);
    // Fragments of a line are put together first.
    EXPECT_TRUE(b.feed(":A", 20).reply.isEmpty());
    EXPECT_EQ(b.feed(line(":AA").mid(2), 21).reply, kAck);
    EXPECT_EQ(b.feed(line(":BB"), 30).reply, kAck);
    EXPECT_EQ(b.feed(withCheck("\x04") .left(1), 40).reply, QByteArray());
    EXPECT_EQ(b.feed(kEnd.mid(1), 41).reply, kAck);
    EXPECT_EQ(b.lines(), (QList<QByteArray>{":AA", ":BB"}));
    EXPECT_EQ(b.mode(), BootLoader::Mode::Reloading);
    EXPECT_TRUE(b.feed("\r", 100).reply.isEmpty()) << "nobody answers while it reloads";
    // Times are absolute milliseconds. The reload counts from the check byte that completed the
    // end block at 41, not from its 0x04 at 40, so it ends at 41 + 3000 = 3041.
    EXPECT_FALSE(b.advance(3040));
    EXPECT_TRUE(b.advance(3041));
    EXPECT_EQ(b.mode(), BootLoader::Mode::Normal);
    EXPECT_EQ(b.reloads(), 1);
    EXPECT_EQ(b.feed("\r", 3100).passThrough, QByteArray("\r"));
}

TEST(BootLoader, RefusesBlocksThatDoNotFit)
{
    BootLoader b;
    b.feed(kEntry, 0);
    // The longest text taken is 257 characters: 259 bytes with CR LF, 260 with the check byte.
    EXPECT_EQ(b.feed(line(QByteArray(257, 'A')), 1).reply, kAck);
    EXPECT_EQ(b.feed(line(QByteArray(258, 'A')), 2).reply, kNak);
    // The check byte is right here, so the NAK is for the missing CR.
    EXPECT_EQ(b.feed(withCheck("no cr\n"), 3).reply, kNak);
    EXPECT_EQ(b.lines().size(), 1);
}

TEST(BootLoader, AnotherEntryBlockStartsAgain)
{
    BootLoader b;
    b.feed(kEntry, 0);
    b.feed(line(":AA"), 1);
    EXPECT_EQ(b.feed(kEntry, 2).reply, kAck);
    EXPECT_TRUE(b.lines().isEmpty());
    EXPECT_EQ(b.entryBlocks(), 2);
}

struct FaultCase {
    const char* name;
    std::function<void(BootLoader::Faults&)> set;
    // Replies to the entry block and three copies of one line.
    QList<QByteArray> replies;
};

TEST(BootLoader, Faults)
{
    // The entry block is block 0 and the first line block 1. A refused line keeps its number when
    // sent again: nakTimes[1] = 2 gives NAK, NAK, ACK. After a refused entry block the loader does
    // not own the line, so the copies get no reply.
    const FaultCase cases[] = {
        {"none", [](BootLoader::Faults&) {}, {kAck, kAck, kAck, kAck}},
        {"NAK block 1 twice", [](BootLoader::Faults& f) { f.nakTimes[1] = 2; }, {kAck, kNak, kNak, kAck}},
        {"silent once", [](BootLoader::Faults& f) { f.silentTimes[1] = 1; }, {kAck, "", kAck, kAck}},
        {"garbage before the ACK", [](BootLoader::Faults& f) { f.garbageBefore[1] = "\xF0\r"; },
         {kAck, "\xF0\r\x06", kAck, kAck}},
        {"CR ACK", [](BootLoader::Faults& f) { f.ack = "\r\x06"; }, {"\r\x06", "\r\x06", "\r\x06", "\r\x06"}},
        {"ACK CR", [](BootLoader::Faults& f) { f.ack = "\x06\r"; }, {"\x06\r", "\x06\r", "\x06\r", "\x06\r"}},
        {"NAK the entry", [](BootLoader::Faults& f) { f.nakTimes[0] = 1; }, {kNak, "", "", ""}},
        {"drop at block 1", [](BootLoader::Faults& f) { f.dropAtBlock = 1; }, {kAck, "", "", ""}},
    };
    for (const FaultCase& c : cases) {
        BootLoader b;
        c.set(b.faults);
        QList<QByteArray> replies{b.feed(kEntry, 0).reply};
        for (int i = 0; i < 3; ++i)
            replies << b.feed(line(":AA"), 10 * (i + 1)).reply;
        EXPECT_EQ(replies, c.replies) << c.name;
    }
    BootLoader dropped;
    dropped.faults.dropAtBlock = 2;
    // One read carries blocks 0, 1 and 2; the drop strikes at block 2, so ":AA" is kept and ":BB"
    // is not.
    dropped.feed(kEntry + line(":AA") + line(":BB"), 0);
    EXPECT_TRUE(dropped.lineDropped());
    EXPECT_EQ(dropped.lines().size(), 1);
}

} // namespace
