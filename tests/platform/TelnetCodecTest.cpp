// The Telnet side of a network serial line, byte by byte: what the server
// sends is split into the line's data, our answers and its COM-PORT-OPTION
// answers, however the bytes are cut into reads; what we send is escaped;
// and nothing the server sends makes us hold or send without bound.
#include "platform/TelnetCodec.h"

#include <gtest/gtest.h>
#include <initializer_list>

using namespace dalmet;

namespace telnet_codec_test {

// Checks TelnetCodec by comparing exact bytes. decode() splits what the server sends into line
// data, a reply to send back and COM-PORT-OPTION answers, and the codec object keeps its place in
// a half-read command, and which options it has dealt with, from one call to the next. Tests
// therefore start with a new codec and reuse it only where that memory is the point. The encoding
// calls are checked apart, as they need no earlier input.
QByteArray bytes(std::initializer_list<int> list)
{
    // The list holds ints so that tables can write 0xff plainly: where char is signed, a braced
    // list of chars would reject it as narrowing.
    QByteArray out;
    for (int b : list)
        out.append(char(b));
    return out;
}

// One read from the server and what must come of it: data for the line, reply for the server. No
// row holds a COM-PORT-OPTION answer, so the loop expects none.
struct DecodeCase {
    const char* name;
    QByteArray in;
    QByteArray data;
    QByteArray reply;
};

TEST(TelnetCodecDecode, SplitsDataAnswersAndCommands)
{
    // 0xff opens a command. The refusals mirror the request: WILL (0xfb) gets DONT (0xfe), DO
    // (0xfd) gets WONT (0xfc), with the same option byte after it.
    const DecodeCase cases[] = {
        {"plain bytes", bytes({0x02, 0x31, 0x0d}), bytes({0x02, 0x31, 0x0d}), {}},
        {"doubled 0xFF is one data byte", bytes({0x41, 0xff, 0xff, 0x42}), bytes({0x41, 0xff, 0x42}), {}},
        {"two doubled in a row", bytes({0xff, 0xff, 0xff, 0xff}), bytes({0xff, 0xff}), {}},
        {"NOP is dropped", bytes({0x41, 0xff, 0xf1, 0x42}), bytes({0x41, 0x42}), {}},
        {"WILL ECHO refused with DONT", bytes({0xff, 0xfb, 0x01, 0x41}), bytes({0x41}), bytes({0xff, 0xfe, 0x01})},
        {"DO BINARY refused with WONT", bytes({0xff, 0xfd, 0x00}), {}, bytes({0xff, 0xfc, 0x00})},
        {"WONT and DONT need no answer", bytes({0xff, 0xfc, 0x03, 0xff, 0xfe, 0x05}), {}, {}},
        {"other subnegotiation dropped", bytes({0x31, 0xff, 0xfa, 0x18, 0x01, 0xff, 0xf0, 0x32}), bytes({0x31, 0x32}), {}},
        {"CR NUL is data", bytes({0x0d, 0x00}), bytes({0x0d, 0x00}), {}},
    };
    for (const DecodeCase& c : cases) {
        // A new codec for each row, since an option refused once is not answered again and would
        // change a later row's reply.
        TelnetCodec codec;
        const TelnetCodec::Decoded d = codec.decode(c.in);
        // Hex text keeps NUL and control bytes readable when a comparison fails.
        EXPECT_EQ(d.data.toHex(' '), c.data.toHex(' ')) << c.name;
        EXPECT_EQ(d.reply.toHex(' '), c.reply.toHex(' ')) << c.name;
        EXPECT_TRUE(d.answers.empty()) << c.name;
    }
}

TEST(TelnetCodecDecode, SameResultWhateverTheReadBoundaries)
{
    // Data with 0xFF, a refusal, an answer to SET-BAUDRATE (101) of 9600
    // whose value holds no 0xFF, and an answer to SET-PARITY (103) whose
    // value is a doubled 0xFF.
    const QByteArray stream = bytes({0x41, 0xff, 0xff, 0x42, 0xff, 0xfb, 0x03, 0xff, 0xfa, 0x2c, 0x65, 0x00, 0x00,
                                     0x25, 0x80, 0xff, 0xf0, 0x43, 0xff, 0xfa, 0x2c, 0x67, 0xff, 0xff, 0xff, 0xf0,
                                     0xff, 0xff});
    const QByteArray wantData = bytes({0x41, 0xff, 0x42, 0x43, 0xff});
    const QByteArray wantReply = bytes({0xff, 0xfe, 0x03});
    // Tries each pair of cuts in the 28 bytes, 435 in all, so each command is split at each of its
    // bytes. Equal cuts or a cut at either end give empty pieces, which must change nothing.
    for (int cut = 0; cut <= stream.size(); ++cut) {
        for (int cut2 = cut; cut2 <= stream.size(); ++cut2) {
            // One codec takes all three pieces: a 0xff that ends one piece gets its meaning from
            // the first byte of the next.
            TelnetCodec codec;
            QByteArray data, reply;
            std::vector<ComPortAnswer> answers;
            for (const QByteArray& piece : {stream.left(cut), stream.mid(cut, cut2 - cut), stream.mid(cut2)}) {
                TelnetCodec::Decoded d = codec.decode(piece);
                data += d.data;
                reply += d.reply;
                // An answer comes out of the piece that completes it, so the answers are gathered
                // in order over the pieces.
                answers.insert(answers.end(), d.answers.begin(), d.answers.end());
            }
            ASSERT_EQ(data.toHex(' '), wantData.toHex(' ')) << "cut at " << cut << "," << cut2;
            ASSERT_EQ(reply.toHex(' '), wantReply.toHex(' ')) << "cut at " << cut << "," << cut2;
            // ASSERT, because the lines below index both answers.
            ASSERT_EQ(answers.size(), 2u) << "cut at " << cut << "," << cut2;
            // The server's code is reported as the command it answers, 100 lower: 0x65 is 101 and
            // gives 1, 0x67 is 103 and gives 3.
            EXPECT_EQ(answers[0].command, 1);
            // The value keeps its four bytes, highest first: 0x2580 is 9600.
            EXPECT_EQ(answers[0].value.toHex(' '), "00 00 25 80");
            EXPECT_EQ(answers[1].command, 3);
            EXPECT_EQ(answers[1].value.toHex(' '), "ff");
        }
    }
}

TEST(TelnetCodecEncode, CommandsAsOnTheWire)
{
    // Baud rates go out as four bytes, highest first: 115200 is 0x0001c200, sent as 00 01 c2 00.
    // offerComPort() is called on an object, not on the class, because it also moves the codec's
    // state to Asked.
    struct {
        const char* name;
        QByteArray got;
        QByteArray want;
    } cases[] = {
        {"offer", TelnetCodec().offerComPort(), bytes({0xff, 0xfb, 0x2c})},
        {"baud 9600", TelnetCodec::setBaudRate(9600), bytes({0xff, 0xfa, 0x2c, 0x01, 0x00, 0x00, 0x25, 0x80, 0xff, 0xf0})},
        {"baud 115200", TelnetCodec::setBaudRate(115200),
         bytes({0xff, 0xfa, 0x2c, 0x01, 0x00, 0x01, 0xc2, 0x00, 0xff, 0xf0})},
        // A value byte 0xFF is doubled inside the subnegotiation too.
        {"baud 0x0000FFFF", TelnetCodec::setBaudRate(65535),
         bytes({0xff, 0xfa, 0x2c, 0x01, 0x00, 0x00, 0xff, 0xff, 0xff, 0xff, 0xff, 0xf0})},
        {"8 data bits", TelnetCodec::setDataSize(8), bytes({0xff, 0xfa, 0x2c, 0x02, 0x08, 0xff, 0xf0})},
        {"parity none", TelnetCodec::setParity(comport::ParityNone), bytes({0xff, 0xfa, 0x2c, 0x03, 0x01, 0xff, 0xf0})},
        {"parity odd", TelnetCodec::setParity(comport::ParityOdd), bytes({0xff, 0xfa, 0x2c, 0x03, 0x02, 0xff, 0xf0})},
        {"parity even", TelnetCodec::setParity(comport::ParityEven), bytes({0xff, 0xfa, 0x2c, 0x03, 0x03, 0xff, 0xf0})},
        {"1 stop bit", TelnetCodec::setStopSize(comport::StopOne), bytes({0xff, 0xfa, 0x2c, 0x04, 0x01, 0xff, 0xf0})},
        {"2 stop bits", TelnetCodec::setStopSize(comport::StopTwo), bytes({0xff, 0xfa, 0x2c, 0x04, 0x02, 0xff, 0xf0})},
        {"no flow control", TelnetCodec::setNoFlowControl(), bytes({0xff, 0xfa, 0x2c, 0x05, 0x01, 0xff, 0xf0})},
        {"purge both", TelnetCodec::purge(comport::PurgeBoth), bytes({0xff, 0xfa, 0x2c, 0x0c, 0x03, 0xff, 0xf0})},
        {"purge receive", TelnetCodec::purge(comport::PurgeReceive), bytes({0xff, 0xfa, 0x2c, 0x0c, 0x01, 0xff, 0xf0})},
        {"data escaped", TelnetCodec::escape(bytes({0x01, 0xff, 0x02, 0xff, 0xff})),
         bytes({0x01, 0xff, 0xff, 0x02, 0xff, 0xff, 0xff, 0xff})},
        {"data without 0xFF as it is", TelnetCodec::escape(QByteArray("u\r")), QByteArray("u\r")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got.toHex(' '), c.want.toHex(' ')) << c.name;
}

// What the server sends after our offer, the state that must follow and the reply due. An accepted
// or refused offer needs no reply, or the two sides would go on confirming each other.
struct NegotiationCase {
    const char* name;
    QByteArray serverSays;
    TelnetCodec::ComPort after;
    QByteArray reply;
};

TEST(TelnetCodecComPort, TheServersAnswerToOurOffer)
{
    const NegotiationCase cases[] = {
        {"DO accepts", bytes({0xff, 0xfd, 0x2c}), TelnetCodec::ComPort::Accepted, {}},
        {"DONT refuses", bytes({0xff, 0xfe, 0x2c}), TelnetCodec::ComPort::Refused, {}},
        {"WONT refuses too", bytes({0xff, 0xfc, 0x2c}), TelnetCodec::ComPort::Refused, {}},
        {"other options leave it waiting", bytes({0xff, 0xfb, 0x01, 0xff, 0xfd, 0x03}), TelnetCodec::ComPort::Asked,
         bytes({0xff, 0xfe, 0x01, 0xff, 0xfc, 0x03})},
        // The server's own WILL 44 is not an answer: it is refused as any option.
        {"server WILL 44 is no answer", bytes({0xff, 0xfb, 0x2c}), TelnetCodec::ComPort::Asked, bytes({0xff, 0xfe, 0x2c})},
        {"accepted, then taken back", bytes({0xff, 0xfd, 0x2c, 0xff, 0xfe, 0x2c}), TelnetCodec::ComPort::Refused,
         bytes({0xff, 0xfc, 0x2c})},
    };
    for (const NegotiationCase& c : cases) {
        TelnetCodec codec;
        codec.offerComPort();
        // The offer alone decides nothing: the state stays at Asked until the server speaks.
        ASSERT_EQ(codec.comPort(), TelnetCodec::ComPort::Asked);
        const TelnetCodec::Decoded d = codec.decode(c.serverSays);
        EXPECT_EQ(codec.comPort(), c.after) << c.name;
        EXPECT_EQ(d.reply.toHex(' '), c.reply.toHex(' ')) << c.name;
    }
}

TEST(TelnetCodecComPort, ServerAsksFirstAndIsAnsweredOnce)
{
    TelnetCodec codec;
    // Nothing was offered here, so the request itself has to draw our WILL (0xfb). The same
    // request again gets silence, as the server already has its answer.
    const TelnetCodec::Decoded d = codec.decode(bytes({0xff, 0xfd, 0x2c}));
    EXPECT_EQ(codec.comPort(), TelnetCodec::ComPort::Accepted);
    EXPECT_EQ(d.reply.toHex(' '), "ff fb 2c");
    EXPECT_TRUE(codec.decode(bytes({0xff, 0xfd, 0x2c})).reply.isEmpty());
}

TEST(TelnetCodecBounds, NegotiationFloodIsAnsweredOncePerOption)
{
    // The same request a thousand times: one refusal, never a loop.
    TelnetCodec codec;
    QByteArray flood;
    // Two options alternate, so remembering only the last one refused would not stop the replies.
    // The 6000 bytes must draw just six.
    for (int i = 0; i < 1000; ++i)
        flood += bytes({0xff, 0xfb, 0x01, 0xff, 0xfd, 0x18});
    const TelnetCodec::Decoded d = codec.decode(flood);
    EXPECT_EQ(d.reply.toHex(' '), "ff fe 01 ff fc 18");
    EXPECT_TRUE(d.data.isEmpty());
}

TEST(TelnetCodecBounds, EndlessSubnegotiationIsCutAndDataFollowsItsEnd)
{
    TelnetCodec codec;
    // An answer to SET-BAUDRATE that never ends within the bound: dropped.
    QByteArray in = bytes({0xff, 0xfa, 0x2c, 0x65});
    in += QByteArray(100000, 'x');
    TelnetCodec::Decoded d = codec.decode(in);
    // The bytes past the bound are dropped, not passed on as line data, even though the end has
    // not arrived.
    EXPECT_TRUE(d.data.isEmpty());
    EXPECT_TRUE(d.answers.empty());
    // The codec is still inside the subnegotiation from the call before. Only the end mark 0xff
    // 0xf0 returns it to data, so just the two bytes after it come out.
    d = codec.decode(bytes({0xff, 0xf0, 0x41, 0x42}));
    EXPECT_EQ(d.data, "AB");
    EXPECT_TRUE(d.answers.empty());
    // Counted once for the whole subnegotiation, not for each byte or read over the bound.
    EXPECT_EQ(codec.overlongSubnegotiations(), 1);
    // The next well-formed answer is read again.
    d = codec.decode(bytes({0xff, 0xfa, 0x2c, 0x66, 0x08, 0xff, 0xf0}));
    ASSERT_EQ(d.answers.size(), 1u);
    // 0x66 is 102, the answer to command 2, with the single value byte 8.
    EXPECT_EQ(d.answers[0], (ComPortAnswer{2, bytes({0x08})}));
}

TEST(TelnetCodecBounds, SubnegotiationBrokenOffByACommand)
{
    // IAC WILL inside a subnegotiation: the server broke it off; the command
    // is taken and the data after it is data again.
    TelnetCodec codec;
    // The unfinished answer (0x65 and one value byte) is discarded, the WILL that cuts it short is
    // refused as usual, and 0x41 comes out as data.
    const TelnetCodec::Decoded d = codec.decode(bytes({0xff, 0xfa, 0x2c, 0x65, 0x00, 0xff, 0xfb, 0x01, 0x41}));
    EXPECT_EQ(d.data, "A");
    EXPECT_EQ(d.reply.toHex(' '), "ff fe 01");
    EXPECT_TRUE(d.answers.empty());
}

TEST(TelnetCodecBounds, ClientCommandsFromTheServerAreNoAnswers)
{
    TelnetCodec codec;
    // This carries code 1, the client's own request, where an answer would carry 101. It must be
    // swallowed whole: neither reported as an answer nor leaked into the data.
    const TelnetCodec::Decoded d = codec.decode(bytes({0xff, 0xfa, 0x2c, 0x01, 0x00, 0x00, 0x25, 0x80, 0xff, 0xf0}));
    EXPECT_TRUE(d.answers.empty());
    EXPECT_TRUE(d.data.isEmpty());
}

} // namespace telnet_codec_test
