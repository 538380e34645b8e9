// The bytes of each block and the loader's answers as the sender reads them.
#include "update/BslBlocks.h"
#include "update/BslReply.h"

#include <gtest/gtest.h>

using namespace dalmet;

namespace {

// Checks that the block builders append the right check byte to each body, and that the reply
// parser and the log formatters treat raw bytes as the sender needs. Blocks are compared as hex
// text because they hold control bytes that would not print legibly in a failure.
struct BlockCase {
    const char* name;
    QByteArray block;
    QByteArray expected;
};

TEST(BslBlocks, BlocksCarryTheirCheckByte)
{
    // The expected check bytes fit an XOR over the body with the top bit then set: CR LF alone
    // gives 0D ^ 0A = 07, sent as 87. The 02 stands in a literal of its own because a hex escape
    // would swallow the B after it.
    const BlockCase cases[] = {
        {"entry", bslBlock(bslEntryBody()), QByteArray("\x02" "BSL" "\x03" "\xDC")},
        {"end", bslBlock(bslEndBody()), QByteArray("\x04\x84")},
        {"line", bslBlock(bslLineBody(":00000001FF")), QByteArray(":00000001FF\r\n\xBC")},
        {"data line", bslBlock(bslLineBody(":10010000214601360121470136007EFE09D2190140")),
         QByteArray(":10010000214601360121470136007EFE09D2190140\r\n\xBE")},
        {"empty line", bslBlock(bslLineBody("")), QByteArray("\r\n\x87")},
    };
    for (const BlockCase& c : cases)
        EXPECT_EQ(c.block.toHex(), c.expected.toHex()) << c.name;
}

TEST(BslBlocks, CheckByteIsNeverAControlByte)
{
    // At 80 or above it cannot equal the 02, 03 or 04 used inside the blocks.
    for (int b = 0; b < 256; ++b)
        EXPECT_GE(bslCheckByte(QByteArray(1, char(b))), 0x80) << b;
}

struct ReplyCase {
    QByteArray reply;
    BslReplyKind kind;
};

TEST(BslReply, TheLastByteDecides)
{
    const ReplyCase cases[] = {
        {"", BslReplyKind::Incomplete},
        {"\x06", BslReplyKind::Ack},
        {"\x15", BslReplyKind::Nak},
        {"\r\x06", BslReplyKind::Ack},
        {"\x06\r", BslReplyKind::Incomplete},
        {"garbage\x15", BslReplyKind::Nak},
        {"\x15\x06", BslReplyKind::Ack},
        {"\x06\x15", BslReplyKind::Nak},
        {"x", BslReplyKind::Incomplete},
    };
    for (const ReplyCase& c : cases)
        EXPECT_EQ(analyseBslReply(c.reply), c.kind) << c.reply.toHex().constData();
}

TEST(BslReply, LogLines)
{
    EXPECT_EQ(bslSentLogLine(bslBlock(bslEntryBody()), 0xDC),
              QString::fromLatin1(">> \x02" "BSL" "\x03" "\xDC" "  <DC>"));
    EXPECT_EQ(bslSentLogLine(QByteArray("\x04\x84"), 0x84), QString::fromLatin1(">> \x04\x84  <84>"));
    EXPECT_EQ(bslUnknownReplyLogLine("\x06\r"), QStringLiteral("<< ??? - <06><0D>"));
    // FF must print as two digits, with no sign extension.
    EXPECT_EQ(bslUnknownReplyLogLine("a\xff"), QStringLiteral("<< ??? - <61><FF>"));
}

} // namespace
