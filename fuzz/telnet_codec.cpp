// Fuzzes the Telnet side of a network serial line: arbitrary bytes from a
// device server, cut into arbitrary reads. What comes out must stay within
// what went in (plus one refusal per option and verb), the same bytes must
// decode the same whatever the cuts, and the line's data escaped again must
// decode back to itself.
#include "platform/TelnetCodec.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

#define check(cond)                                                          \
    do {                                                                     \
        if (!(cond)) {                                                       \
            std::fprintf(stderr, "broken: %s\n", #cond);                     \
            std::abort();                                                    \
        }                                                                    \
    } while (0)

// Refusals: at most one WONT and one DONT per option, 3 bytes each, and the
// WILL/WONT of the option itself as the server turns it on and off.
constexpr qsizetype kMaxRefusalBytes = 2 * 256 * 3;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the read length; the rest is the server's stream.
    const size_t piece = 1 + data[0] % 64;
    const QByteArrayView stream(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    dalmet::TelnetCodec whole;
    whole.offerComPort();
    const dalmet::TelnetCodec::Decoded once = whole.decode(stream);

    dalmet::TelnetCodec cut;
    cut.offerComPort();
    QByteArray data2;
    QByteArray reply2;
    size_t answers2 = 0;
    for (qsizetype at = 0; at < stream.size(); at += qsizetype(piece)) {
        const dalmet::TelnetCodec::Decoded d = cut.decode(stream.sliced(at, qMin<qsizetype>(piece, stream.size() - at)));
        check(d.data.size() <= qsizetype(piece));
        data2 += d.data;
        reply2 += d.reply;
        answers2 += d.answers.size();
        for (const auto& a : d.answers)
            check(a.value.size() < dalmet::TelnetCodec::kMaxSubnegotiation);
    }
    check(once.data == data2);
    check(once.answers.size() == answers2);
    check(whole.comPort() == cut.comPort());
    check(once.data.size() <= stream.size());
    // Only the option itself may be answered more than once (it can be taken
    // back and given again), each time for bytes the server sent.
    check(once.reply.size() <= kMaxRefusalBytes + stream.size());

    // Our own escaping survives the way back.
    dalmet::TelnetCodec back;
    const dalmet::TelnetCodec::Decoded again = back.decode(dalmet::TelnetCodec::escape(once.data));
    check(again.data == once.data);
    check(again.reply.isEmpty());
    check(again.answers.empty());
    return 0;
}
