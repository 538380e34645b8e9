#pragma once
// The KX480's bootstrap loader, byte by byte: bytes from the line go in,
// reply bytes come out, and the caller supplies the time. In normal
// operation every byte is left to the display engine; the entry block
// (STX "BSL" ETX check) switches the indicator into loader mode, where the
// loader owns the line until the end block has been taken and the reload is
// over. Faults can be switched on to exercise a sender's error handling.
#include <QByteArray>
#include <QList>
#include <QtGlobal>
#include <map>

namespace kx480 {

class BootLoader {
public:
    enum class Mode {
        Normal,    // the display engine runs; bytes pass through
        Loader,    // blocks are taken and answered
        Reloading, // the end block was taken; back to Normal at reloadDoneAt()
        Dropped,   // the line went dead (fault): nothing is answered
    };

    // Faults. Blocks are numbered from the entry block (0): line i is block
    // i + 1, the end block follows the last line. Resends of a block keep its
    // number.
    struct Faults {
        std::map<int, int> nakTimes;      // block -> how many of its copies are refused
        std::map<int, int> silentTimes;   // block -> how many of its copies get no answer
        std::map<int, QByteArray> garbageBefore; // block -> bytes sent before its ACK
        QByteArray ack = QByteArray(1, 0x06);    // e.g. "\r\x06" or "\x06\r"
        int dropAtBlock = -1;             // the line drops when this block arrives
    };

    struct Output {
        QByteArray reply;       // to send back on the line
        QByteArray passThrough; // for the display engine (normal operation only)
    };

    static constexpr qint64 kDefaultReloadMs = 3000;

    Faults faults;
    qint64 reloadMs = kDefaultReloadMs;

    // Takes bytes from the line at time now (milliseconds, any origin).
    Output feed(const QByteArray& bytes, qint64 nowMs);
    // Lets time pass: a finished reload returns to normal operation.
    // True when that happened in this call.
    bool advance(qint64 nowMs);

    Mode mode() const { return mode_; }
    // The display engine must stay quiet while this is true.
    bool ownsLine() const { return mode_ == Mode::Loader || mode_ == Mode::Reloading; }
    bool lineDropped() const { return mode_ == Mode::Dropped; }
    qint64 reloadDoneAt() const { return reloadDoneAt_; }

    // What the loader took in the last (or current) loader session.
    const QList<QByteArray>& lines() const { return lines_; }
    int entryBlocks() const { return entryBlocks_; }
    int blocksAcked() const { return blocksAcked_; }
    int naksSent() const { return naks_; }
    int badCheckBytes() const { return badChecks_; }
    // Completed reloads since creation.
    int reloads() const { return reloads_; }

private:
    QByteArray answer(bool good);
    QByteArray takeBlock(const QByteArray& body, quint8 check);
    void scanForEntry(const QByteArray& bytes, QByteArray* reply);

    Mode mode_ = Mode::Normal;
    QByteArray pending_; // loader mode: bytes of an incomplete block
    QByteArray scan_;    // normal mode: tail kept to find an entry block split across reads
    QList<QByteArray> lines_;
    int block_ = 0;      // number of the block awaited
    std::map<int, int> copies_; // block -> copies seen
    int entryBlocks_ = 0;
    int blocksAcked_ = 0;
    int naks_ = 0;
    int badChecks_ = 0;
    int reloads_ = 0;
    qint64 reloadDoneAt_ = 0;
    bool endPending_ = false;
};

} // namespace kx480
