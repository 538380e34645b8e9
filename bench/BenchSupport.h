#pragma once
// What the benchmarks against the simulator share: a clock, the simulator on
// a thread of its own with its line paced at the rate, the loader's reply
// round trip on a raw line, and a median.
#include "sim/PtyDriver.h"

#include <QByteArray>
#include <QMetaObject>
#include <QSemaphore>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <poll.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace bench {

constexpr double kTickSeconds = 0.1; // the ParameterTimer's interval
constexpr int kBitsPerByte = 10;     // start, 8 data bits, stop

inline double nowSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

inline double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The simulator on its own thread, paced at the rate, so the program's waits
// never hold it up; its display nearly quiet, as the display is not measured.
class PacedSimThread : public QThread {
public:
    explicit PacedSimThread(int baud)
        : baud_(baud)
    {
    }
    QString devicePath() const { return path_; }
    bool started() const { return ok_; }
    void waitReady() { ready_.acquire(); }
    // Bytes the simulator sent and received so far.
    std::pair<qint64, qint64> bytes()
    {
        std::pair<qint64, qint64> b;
        QMetaObject::invokeMethod(
            sim_, [&] { b = {sim_->bytesSent(), sim_->bytesReceived()}; }, Qt::BlockingQueuedConnection);
        return b;
    }

protected:
    void run() override
    {
        kx480::PtyDriver sim;
        sim.setBaud(baud_);
        sim.setPaced(true);
        sim.setFrameRate(0.2);
        ok_ = sim.start();
        path_ = sim.devicePath();
        sim_ = &sim;
        ready_.release();
        if (ok_)
            exec();
        sim_ = nullptr;
    }

private:
    int baud_;
    QString path_;
    bool ok_ = false;
    kx480::PtyDriver* sim_ = nullptr;
    QSemaphore ready_;
};

// Sends one block on a raw line and waits for the loader's ACK; the seconds
// taken, or -1 when it did not come within 5 s.
inline double roundTrip(int fd, const QByteArray& block)
{
    const double t0 = nowSeconds();
    if (::write(fd, block.constData(), size_t(block.size())) != block.size())
        return -1;
    char c = 0;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 5000) <= 0)
            return -1;
        if (::read(fd, &c, 1) == 1 && c == 0x06)
            return nowSeconds() - t0;
    }
}

} // namespace bench
