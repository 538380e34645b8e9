/*
 * Cuts the incoming byte stream into blocks and answers them. In normal operation feed() passes
 * bytes on while searching them for the entry block; once that is complete, everything from it on
 * goes to pending_ and each whole block is handed to takeBlock(), which picks silence, NAK or ACK.
 * An acknowledged end block starts the reload. Nothing here keeps a clock, so the reload ends only
 * when advance() or feed() is called with a late enough time.
 */
#include "sim/BootLoader.h"

namespace kx480 {

namespace {
constexpr char STX = 0x02;
constexpr char ETX = 0x03;
constexpr char EOT = 0x04;
constexpr char ACK = 0x06;
constexpr char NAK = 0x15;
constexpr char CR = 0x0D;
constexpr char LF = 0x0A;
// The loader's block buffer: 257 characters, CR, LF and the check byte.
constexpr int kMaxBlock = 260;

const QByteArray& entryBody()
{
    static const QByteArray b = QByteArray(1, STX) + "BSL" + QByteArray(1, ETX);
    return b;
}

// XOR of all bytes with the top bit set, so the check byte is never a control character such as
// EOT or LF. The entry block 02 42 53 4C 03 gives 5C, sent as DC.
quint8 checkOf(const QByteArray& body)
{
    quint8 x = 0;
    for (char c : body)
        x ^= quint8(c);
    return quint8(x | 0x80);
}
} // namespace

bool BootLoader::advance(qint64 nowMs)
{
    if (mode_ == Mode::Reloading && nowMs >= reloadDoneAt_) {
        mode_ = Mode::Normal;
        scan_.clear();
        ++reloads_;
        return true;
    }
    return false;
}

QByteArray BootLoader::takeBlock(const QByteArray& body, quint8 check)
{
    // Counted before any fault is looked at, as the limits below are in copies: for a line with
    // silent 1 and nak 2, copy 1 gets no answer, copies 2 and 3 a NAK, and copy 4 an ACK if its
    // check byte fits.
    const int copy = ++copies_[block_];
    if (faults.dropAtBlock == block_) {
        mode_ = Mode::Dropped;
        pending_.clear();
        return {};
    }
    const int silent = faults.silentTimes.count(block_) ? faults.silentTimes.at(block_) : 0;
    if (copy <= silent)
        return {};
    const int naks = faults.nakTimes.count(block_) ? faults.nakTimes.at(block_) : 0;
    if (copy <= silent + naks || checkOf(body) != check) {
        if (checkOf(body) != check)
            ++badChecks_;
        ++naks_;
        return QByteArray(1, NAK);
    }
    QByteArray reply;
    if (faults.garbageBefore.count(block_))
        reply = faults.garbageBefore.at(block_);
    reply += faults.ack;
    ++blocksAcked_;
    // Only an acknowledged block moves the number on, so a refused or ignored one is awaited again
    // under the same number.
    ++block_;
    return reply;
}

BootLoader::Output BootLoader::feed(const QByteArray& bytes, qint64 nowMs)
{
    // A reload that is due by now must end first, or these bytes would be swallowed as sent to a
    // busy loader.
    advance(nowMs);
    Output out;
    if (bytes.isEmpty())
        return out;

    if (mode_ == Mode::Normal) {
        const QByteArray window = scan_ + bytes;
        const qsizetype at = window.indexOf(entryBody());
        if (at < 0 || at + entryBody().size() >= window.size()) {
            // No complete entry block yet (its check byte may still be on its way).
            out.passThrough = bytes;
            // Keeps the part from a found STX on, or else the last five bytes, enough to join an
            // entry block split across reads.
            scan_ = window.right(at >= 0 ? window.size() - at : entryBody().size());
            return out;
        }
        // The match may begin in the kept tail, whose bytes were passed through earlier. With 3
        // bytes kept, a match at 5 passes 2 new bytes on; a match at 0 gives -3 and passes none.
        const qsizetype startInBytes = at - scan_.size();
        out.passThrough = startInBytes > 0 ? bytes.left(startInBytes) : QByteArray();
        scan_.clear();
        mode_ = Mode::Loader;
        pending_ = window.mid(at);
        // Fall through: the entry block and whatever follows it are the loader's.
    } else if (mode_ == Mode::Loader) {
        pending_ += bytes;
    } else {
        return out; // reloading or dropped: nobody answers
    }

    while (mode_ == Mode::Loader && !pending_.isEmpty()) {
        if (pending_.startsWith(entryBody())) {
            if (pending_.size() < entryBody().size() + 1)
                break;
            // A new session: the sender starts over from the entry block.
            lines_.clear();
            copies_.clear();
            block_ = 0;
            ++entryBlocks_;
            const quint8 check = quint8(pending_.at(entryBody().size()));
            pending_.remove(0, entryBody().size() + 1);
            const QByteArray reply = takeBlock(entryBody(), check);
            out.reply += reply;
            // A refused entry block leaves the indicator as it was.
            if (reply == QByteArray(1, NAK)) {
                mode_ = Mode::Normal;
                pending_.clear();
            }
            continue;
        }
        if (pending_.at(0) == EOT) {
            if (pending_.size() < 2)
                break;
            const quint8 check = quint8(pending_.at(1));
            pending_.remove(0, 2);
            // The count tells whether the block was taken; the reply cannot, since a fault may
            // change the ACK or put bytes before it.
            const int before = blocksAcked_;
            out.reply += takeBlock(QByteArray(1, EOT), check);
            if (blocksAcked_ > before) {
                mode_ = Mode::Reloading;
                reloadDoneAt_ = nowMs + reloadMs;
                pending_.clear();
            }
            continue;
        }
        const qsizetype lf = pending_.indexOf(LF);
        if (lf < 0 || lf + 1 >= pending_.size()) {
            if (pending_.size() > kMaxBlock) {
                // Longer than the loader's buffer: refused whole.
                ++naks_;
                out.reply += QByteArray(1, NAK);
                pending_.clear();
            }
            break;
        }
        const QByteArray body = pending_.left(lf + 1);
        const quint8 check = quint8(pending_.at(lf + 1));
        pending_.remove(0, lf + 2);
        // At most 259 bytes here: 257 characters, CR and LF; the check byte is the 260th. A
        // malformed block never reaches takeBlock(), so it uses up no copy of a fault.
        if (body.size() < 2 || body.at(body.size() - 2) != CR || body.size() > kMaxBlock - 1) {
            ++naks_;
            out.reply += QByteArray(1, NAK);
            continue;
        }
        const int before = blocksAcked_;
        out.reply += takeBlock(body, check);
        if (blocksAcked_ > before)
            lines_.append(body.left(body.size() - 2));
    }
    return out;
}

} // namespace kx480
