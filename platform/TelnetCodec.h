#pragma once
// The Telnet side of a network serial line, without any socket: bytes from
// the device server go in, and out come the line's data (0xFF undoubled),
// the negotiation answers to send back, and the server's COM-PORT-OPTION
// answers. Data for the line goes out escaped (0xFF doubled). The only
// option this side takes is COM-PORT-OPTION (44), offered with WILL; every
// other option the server asks for or offers is refused once (WONT/DONT).
//
// What a server can make us hold is bounded: a subnegotiation keeps at most
// kMaxSubnegotiation bytes (the rest is dropped and the answer ignored),
// each refusal is sent at most once per option, and what decode() returns
// is never longer than what it was given, plus at most the refusals.
#include <QByteArray>
#include <QByteArrayView>
#include <bitset>
#include <vector>

namespace dalmet {

namespace telnet {
constexpr unsigned char SE = 240;
constexpr unsigned char NOP = 241;
constexpr unsigned char SB = 250;
constexpr unsigned char WILL = 251;
constexpr unsigned char WONT = 252;
constexpr unsigned char DO = 253;
constexpr unsigned char DONT = 254;
constexpr unsigned char IAC = 255;
constexpr unsigned char ComPortOption = 44;
} // namespace telnet

// Client-to-server COM-PORT-OPTION commands; the server answers each with
// the same code plus 100.
enum class ComPortCommand : unsigned char {
    SetBaudRate = 1,
    SetDataSize = 2,
    SetParity = 3,
    SetStopSize = 4,
    SetControl = 5,
    NotifyLineState = 6,
    NotifyModemState = 7,
    PurgeData = 12,
};
constexpr unsigned char kServerAnswerOffset = 100;

// COM-PORT-OPTION values.
namespace comport {
constexpr unsigned char ParityNone = 1, ParityOdd = 2, ParityEven = 3;
constexpr unsigned char StopOne = 1, StopTwo = 2;
constexpr unsigned char NoFlowControl = 1;
constexpr unsigned char PurgeReceive = 1, PurgeTransmit = 2, PurgeBoth = 3;
} // namespace comport

// One answer of the server: the client command it answers (code - 100) and
// its value as sent (undoubled).
struct ComPortAnswer {
    unsigned char command = 0;
    QByteArray value;
    bool operator==(const ComPortAnswer&) const = default;
};

class TelnetCodec {
public:
    // Where the COM-PORT-OPTION stands between us and the server.
    enum class ComPort { NotAsked, Asked, Accepted, Refused };
    static constexpr int kMaxSubnegotiation = 64;

    struct Decoded {
        QByteArray data;  // the line's bytes
        QByteArray reply; // negotiation to send back to the server
        std::vector<ComPortAnswer> answers;
    };

    // IAC WILL COM-PORT-OPTION; the server is then waited for (DO or DONT).
    QByteArray offerComPort();
    Decoded decode(QByteArrayView bytes);
    ComPort comPort() const { return comPort_; }
    // Subnegotiations cut short because they ran over kMaxSubnegotiation.
    int overlongSubnegotiations() const { return overlong_; }

    // The line's bytes as they go on the wire (0xFF doubled).
    static QByteArray escape(QByteArrayView data);
    // IAC SB 44 command value IAC SE, the value escaped.
    static QByteArray command(ComPortCommand c, QByteArrayView value);
    static QByteArray setBaudRate(quint32 baud);
    static QByteArray setDataSize(int bits);
    static QByteArray setParity(unsigned char parity);
    static QByteArray setStopSize(unsigned char stop);
    static QByteArray setNoFlowControl();
    static QByteArray purge(unsigned char which);

private:
    enum class State { Data, Iac, Verb, SbOption, SbData, SbIac };
    void verb(unsigned char v, unsigned char option, QByteArray& reply);
    void endSubnegotiation(Decoded& out);

    State state_ = State::Data;
    unsigned char verb_ = 0;
    unsigned char sbOption_ = 0;
    QByteArray sb_;
    bool sbOverlong_ = false;
    int overlong_ = 0;
    ComPort comPort_ = ComPort::NotAsked;
    std::bitset<256> refusedDo_;   // options we answered WONT
    std::bitset<256> refusedWill_; // options we answered DONT
};

} // namespace dalmet
