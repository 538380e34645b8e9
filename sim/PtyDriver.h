#pragma once
// Runs an Indicator on a pseudo-terminal: bytes the PC writes to the slave
// side go to the engine, the engine's output is written to the master side,
// and timers drive the display stream and the passing of time.
#include "sim/BootLoader.h"
#include "sim/Indicator.h"
#include "sim/PcMode.h"
#include "sim/Pty.h"

#include <QObject>
#include <QTimer>
#include <deque>
#include <functional>

class QSocketNotifier;

namespace kx480 {

class PtyDriver : public QObject {
    Q_OBJECT
public:
    explicit PtyDriver(QObject* parent = nullptr);
    ~PtyDriver() override;

    // Opens a new pseudo-terminal and starts the stream. False with
    // errorString() on failure.
    bool start();
    // Closes the pseudo-terminal: to the PC the device vanishes.
    void stop();
    bool running() const { return pty_.masterFd() >= 0; }
    QString devicePath() const { return pty_.slavePath(); }
    QString errorString() const { return pty_.errorString(); }
    // The speed the PC side set on the terminal (not the simulated rate).
    int terminalBaud() const { return pty_.lineBaud(); }

    Indicator& indicator() { return indicator_; }
    // The bootstrap loader: it takes the line over when an entry block
    // arrives, and while it holds it the display stream is quiet.
    BootLoader& bootLoader() { return boot_; }
    // Display frames per second in CONTINUOUS mode.
    void setFrameRate(double perSecond);
    double frameRate() const { return rate_; }
    // PC mode: the parameter set the indicator holds and its faults.
    PcModeConfig& pcMode() { return pcMode_; }
    // The line rate. A pseudo-terminal has none of its own; with pacing on,
    // bytes both ways take as long as they would at this rate (10 bits a
    // byte), so a slow line can be simulated.
    void setBaud(int baud) { baud_ = baud; }
    int baud() const { return baud_; }
    void setPaced(bool on) { paced_ = on; }
    bool paced() const { return paced_; }
    // Bytes written to the PC and taken from it, for benchmarks.
    qint64 bytesSent() const { return bytesSent_; }
    qint64 bytesReceived() const { return bytesReceived_; }

    // Called before each frame tick (benchmarks set the weight here) and after
    // each write that ended with an EOT (with the monotonic time of the write).
    std::function<void()> beforeFrame;
    std::function<void(const QByteArray& written, qint64 monotonicNs)> afterEotWrite;
    // Called after every write to the PC (with the monotonic time of the
    // write) and every arrival from it (with the time the line had carried
    // the bytes): the line's timeline, for benchmarks.
    std::function<void(bool toPc, qsizetype count, qint64 monotonicNs)> onLineBytes;

Q_SIGNALS:
    // Bytes that arrived from the PC.
    void received(const QByteArray& bytes);

private:
    struct Segment {
        QByteArray bytes;
        int gapMs = 0; // idle time on the line before it
    };
    struct Arrival {
        qint64 dueNs;
        QByteArray bytes;
    };
    void onReadable();
    // carriedNs: when the line had carried the bytes.
    void take(const QByteArray& bytes, qint64 carriedNs);
    void deliverArrivals();
    void queueOutput(const QByteArray& bytes, int gapMs);
    void pumpOutput();
    void writeNow(const QByteArray& bytes);
    qint64 byteNs() const;

    Pty pty_;
    Indicator indicator_;
    BootLoader boot_;
    QSocketNotifier* notifier_ = nullptr;
    QTimer frameTimer_;
    QTimer clockTimer_;
    QTimer outTimer_; // releases queued output when its time has come
    QTimer inTimer_;  // hands paced input to the indicator
    std::deque<Segment> out_;
    qint64 segmentStartNs_ = -1; // the front segment's next byte starts then
    qint64 lineFreeNs_ = 0;      // the PC-bound line has sent everything by then
    std::deque<Arrival> in_;
    qint64 inFreeNs_ = 0;
    PcModeConfig pcMode_;
    double rate_ = 10;
    int baud_ = 19200;
    bool paced_ = false;
    qint64 lastAdvance_ = 0;
    qint64 bytesSent_ = 0;
    qint64 bytesReceived_ = 0;
};

qint64 monotonicNs();

} // namespace kx480
