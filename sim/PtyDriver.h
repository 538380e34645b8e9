#pragma once
// Runs an Indicator on a pseudo-terminal: bytes the PC writes to the slave
// side go to the engine, the engine's output is written to the master side,
// and timers drive the display stream and the passing of time.
#include "sim/BootLoader.h"
#include "sim/Indicator.h"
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

    Indicator& indicator() { return indicator_; }
    // The bootstrap loader: it takes the line over when an entry block
    // arrives, and while it holds it the display stream is quiet.
    BootLoader& bootLoader() { return boot_; }
    // Display frames per second in CONTINUOUS mode.
    void setFrameRate(double perSecond);
    double frameRate() const { return rate_; }
    // The line rate, for the status only: a pseudo-terminal has none.
    void setBaud(int baud) { baud_ = baud; }
    int baud() const { return baud_; }

    // Called before each frame tick (benchmarks set the weight here) and after
    // each write that ended with an EOT (with the monotonic time of the write).
    std::function<void()> beforeFrame;
    std::function<void(const QByteArray& written, qint64 monotonicNs)> afterEotWrite;

Q_SIGNALS:
    // Bytes that arrived from the PC.
    void received(const QByteArray& bytes);

private:
    void onReadable();
    void queueOutput(const QByteArray& bytes);
    void writeNext();
    void writeNow(const QByteArray& bytes);

    Pty pty_;
    Indicator indicator_;
    BootLoader boot_;
    QSocketNotifier* notifier_ = nullptr;
    QTimer frameTimer_;
    QTimer clockTimer_;
    QTimer pieceTimer_; // spaces out the pieces of a split frame
    std::deque<QByteArray> pending_;
    double rate_ = 10;
    int baud_ = 19200;
    qint64 lastAdvance_ = 0;
};

qint64 monotonicNs();

} // namespace kx480
