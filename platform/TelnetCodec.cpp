/*
 * Splits a Telnet stream into plain data, replies owed to the server and COM port answers, and
 * builds the commands sent to it. decode() works byte by byte and keeps its state between calls,
 * so a sequence cut by a read boundary is completed by the next call. It passes negotiation to
 * verb() and finished blocks to endSubnegotiation(). Nothing is sent from here: the caller gets
 * the bytes to send, including those in Decoded::reply.
 */
#include "platform/TelnetCodec.h"

namespace dalmet {

namespace {
QByteArray telnetTriple(unsigned char a, unsigned char b, unsigned char c)
{
    QByteArray out(3, '\0');
    out[0] = char(a);
    out[1] = char(b);
    out[2] = char(c);
    return out;
}
} // namespace

QByteArray TelnetCodec::offerComPort()
{
    // A refused option may be offered again; one already accepted keeps its state, though the
    // offer is still returned.
    if (comPort_ == ComPort::NotAsked || comPort_ == ComPort::Refused)
        comPort_ = ComPort::Asked;
    return telnetTriple(telnet::IAC, telnet::WILL, telnet::ComPortOption);
}

TelnetCodec::Decoded TelnetCodec::decode(QByteArrayView bytes)
{
    Decoded out;
    out.data.reserve(bytes.size());
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        switch (state_) {
        case State::Data:
            // IAC (255) announces a command, and a data byte of that value comes doubled: 41 FF FF
            // 42 decodes to 41 FF 42.
            if (b == telnet::IAC)
                state_ = State::Iac;
            else
                out.data.append(ch);
            break;
        case State::Iac:
            // Must be tested before the range check below, which 255 would also pass. That leaves
            // 251 to 254 there: WILL, WONT, DO and DONT. SB is 250 and falls outside.
            if (b == telnet::IAC) {
                out.data.append(ch);
                state_ = State::Data;
            } else if (b >= telnet::WILL) {
                verb_ = b;
                state_ = State::Verb;
            } else if (b == telnet::SB) {
                state_ = State::SbOption;
            } else {
                // NOP, GA, a stray SE and the like: nothing to do.
                state_ = State::Data;
            }
            break;
        case State::Verb:
            verb(verb_, b, out.reply);
            state_ = State::Data;
            break;
        case State::SbOption:
            sbOption_ = b;
            sb_.clear();
            sbOverlong_ = false;
            state_ = State::SbData;
            break;
        case State::SbData:
            // Bytes over the limit are dropped, but the block is still followed to its end, so the
            // rest of it is not taken for data.
            if (b == telnet::IAC) {
                state_ = State::SbIac;
            } else if (sb_.size() < kMaxSubnegotiation) {
                sb_.append(ch);
            } else {
                sbOverlong_ = true;
            }
            break;
        case State::SbIac:
            if (b == telnet::IAC) {
                // A doubled IAC is one byte of the value and takes one place towards the limit.
                if (sb_.size() < kMaxSubnegotiation)
                    sb_.append(ch);
                else
                    sbOverlong_ = true;
                state_ = State::SbData;
            } else if (b == telnet::SE) {
                endSubnegotiation(out);
                state_ = State::Data;
            } else {
                // A command inside a subnegotiation: the server broke it off.
                // Drop what was collected and take the command as it is.
                sb_.clear();
                if (b >= telnet::WILL) {
                    verb_ = b;
                    state_ = State::Verb;
                } else if (b == telnet::SB) {
                    state_ = State::SbOption;
                } else {
                    state_ = State::Data;
                }
            }
            break;
        }
    }
    return out;
}

void TelnetCodec::verb(unsigned char v, unsigned char option, QByteArray& reply)
{
    if (option == telnet::ComPortOption) {
        switch (v) {
        case telnet::DO:
            // This DO answers our WILL and gets no reply. Without a prior offer the server is
            // asking first, so WILL is owed. After a refusal it gets WONT, once.
            if (comPort_ == ComPort::Asked) {
                comPort_ = ComPort::Accepted;
            } else if (comPort_ == ComPort::NotAsked) {
                comPort_ = ComPort::Accepted;
                reply += telnetTriple(telnet::IAC, telnet::WILL, telnet::ComPortOption);
            } else if (comPort_ == ComPort::Refused && !refusedDo_[option]) {
                refusedDo_[option] = true;
                reply += telnetTriple(telnet::IAC, telnet::WONT, telnet::ComPortOption);
            }
            return;
        case telnet::DONT:
            // Only an option in use needs the WONT as confirmation; a DONT that answers our offer
            // just settles it. If nothing was offered, the state stays NotAsked and a later DO can
            // still be accepted.
            if (comPort_ == ComPort::Accepted)
                reply += telnetTriple(telnet::IAC, telnet::WONT, telnet::ComPortOption);
            if (comPort_ != ComPort::NotAsked)
                comPort_ = ComPort::Refused;
            return;
        case telnet::WONT:
            // Not the answer to WILL, but a server that says it will not
            // do the option means no all the same.
            if (comPort_ == ComPort::Asked) {
                comPort_ = ComPort::Refused;
                return;
            }
            break;
        default:
            break; // the server's own WILL: as any other option
        }
    }
    // Each other option is refused once per direction, so the two sides cannot keep answering each
    // other. WONT and DONT get no reply, as they ask for nothing that is not already so.
    if (v == telnet::DO && !refusedDo_[option]) {
        refusedDo_[option] = true;
        reply += telnetTriple(telnet::IAC, telnet::WONT, option);
    } else if (v == telnet::WILL && !refusedWill_[option]) {
        refusedWill_[option] = true;
        reply += telnetTriple(telnet::IAC, telnet::DONT, option);
    }
}

void TelnetCodec::endSubnegotiation(Decoded& out)
{
    const bool overlong = sbOverlong_;
    sbOverlong_ = false;
    // Overlong blocks of any option are counted, and their cut-off value is never passed on as an
    // answer.
    if (overlong)
        ++overlong_;
    if (sbOption_ != telnet::ComPortOption || overlong || sb_.isEmpty())
        return;
    const auto code = static_cast<unsigned char>(sb_.at(0));
    // A server answers with the command's code plus the offset; in RFC 2217, code 101 answers
    // command 1, the baud rate. The offset is taken off again below, so answers carry the
    // command's own code.
    if (code < kServerAnswerOffset)
        return; // a client's command, not an answer
    out.answers.push_back({static_cast<unsigned char>(code - kServerAnswerOffset), sb_.mid(1)});
}

QByteArray TelnetCodec::escape(QByteArrayView data)
{
    QByteArray out;
    out.reserve(data.size());
    for (const char ch : data) {
        out.append(ch);
        if (static_cast<unsigned char>(ch) == telnet::IAC)
            out.append(ch);
    }
    return out;
}

QByteArray TelnetCodec::command(ComPortCommand c, QByteArrayView value)
{
    // Only the code and the value are escaped. The IAC bytes of the frame must stay single, or the
    // server would read them as data.
    QByteArray out = telnetTriple(telnet::IAC, telnet::SB, telnet::ComPortOption);
    out += escape(QByteArray(1, char(c)));
    out += escape(value);
    out += char(telnet::IAC);
    out += char(telnet::SE);
    return out;
}

QByteArray TelnetCodec::setBaudRate(quint32 baud)
{
    // Highest byte first: 19200 is 0x4B00 and goes out as 00 00 4B 00. A byte of FF in the rate is
    // doubled later by command().
    const char v[4] = {char(baud >> 24), char(baud >> 16), char(baud >> 8), char(baud)};
    return command(ComPortCommand::SetBaudRate, QByteArrayView(v, 4));
}

QByteArray TelnetCodec::setDataSize(int bits)
{
    return command(ComPortCommand::SetDataSize, QByteArray(1, char(bits)));
}

QByteArray TelnetCodec::setParity(unsigned char parity)
{
    return command(ComPortCommand::SetParity, QByteArray(1, char(parity)));
}

QByteArray TelnetCodec::setStopSize(unsigned char stop)
{
    return command(ComPortCommand::SetStopSize, QByteArray(1, char(stop)));
}

QByteArray TelnetCodec::setNoFlowControl()
{
    return command(ComPortCommand::SetControl, QByteArray(1, char(comport::NoFlowControl)));
}

QByteArray TelnetCodec::purge(unsigned char which)
{
    return command(ComPortCommand::PurgeData, QByteArray(1, char(which)));
}

} // namespace dalmet
