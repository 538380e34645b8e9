#include "sim/PtyDriver.h"

#include <QSocketNotifier>
#include <cerrno>
#include <ctime>
#include <unistd.h>

namespace kx480 {

namespace {
constexpr int kClockMs = 100;
constexpr int kPieceGapMs = 4;
} // namespace

qint64 monotonicNs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

PtyDriver::PtyDriver(QObject* parent)
    : QObject(parent)
{
    indicator_.setOutput([this](const QByteArray& b) { queueOutput(b); });
    frameTimer_.setTimerType(Qt::PreciseTimer);
    connect(&frameTimer_, &QTimer::timeout, this, [this] {
        if (boot_.ownsLine())
            return; // reloading firmware: no display
        if (beforeFrame)
            beforeFrame();
        indicator_.frameTick();
    });
    connect(&clockTimer_, &QTimer::timeout, this, [this] {
        const qint64 now = monotonicNs();
        indicator_.advance(int((now - lastAdvance_) / 1000000));
        lastAdvance_ = now;
        boot_.advance(now / 1000000);
    });
    pieceTimer_.setSingleShot(true);
    connect(&pieceTimer_, &QTimer::timeout, this, &PtyDriver::writeNext);
    setFrameRate(rate_);
}

PtyDriver::~PtyDriver() { stop(); }

bool PtyDriver::start()
{
    stop();
    if (!pty_.open())
        return false;
    notifier_ = new QSocketNotifier(pty_.masterFd(), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &PtyDriver::onReadable);
    lastAdvance_ = monotonicNs();
    frameTimer_.start();
    clockTimer_.start(kClockMs);
    return true;
}

void PtyDriver::stop()
{
    frameTimer_.stop();
    clockTimer_.stop();
    pieceTimer_.stop();
    pending_.clear();
    delete notifier_;
    notifier_ = nullptr;
    pty_.close();
}

void PtyDriver::setFrameRate(double perSecond)
{
    rate_ = perSecond > 0 ? perSecond : 1;
    frameTimer_.setInterval(std::max(1, int(1000.0 / rate_ + 0.5)));
}

void PtyDriver::onReadable()
{
    char buf[512];
    for (;;) {
        const ssize_t n = ::read(pty_.masterFd(), buf, sizeof buf);
        if (n > 0) {
            const QByteArray bytes(buf, int(n));
            Q_EMIT received(bytes);
            const BootLoader::Output out = boot_.feed(bytes, monotonicNs() / 1000000);
            if (!out.reply.isEmpty())
                writeNow(out.reply);
            if (boot_.lineDropped()) {
                stop(); // the line-drop fault: to the PC the device vanishes
                return;
            }
            if (!out.passThrough.isEmpty())
                indicator_.receive(out.passThrough);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // EAGAIN: all read. EIO or end of file cannot happen while we hold the
        // slave open; if it does, stop listening rather than spin on it.
        if (n == 0 || errno != EAGAIN)
            notifier_->setEnabled(false);
        return;
    }
}

void PtyDriver::queueOutput(const QByteArray& bytes)
{
    if (!running())
        return;
    if (!indicator_.faults().split && pending_.empty()) {
        writeNow(bytes);
        return;
    }
    // Split frames: each piece is its own write, a few ms apart, so the
    // reader sees the frame arrive in parts.
    pending_.push_back(bytes);
    if (!pieceTimer_.isActive())
        writeNext();
}

void PtyDriver::writeNext()
{
    if (pending_.empty())
        return;
    writeNow(pending_.front());
    pending_.pop_front();
    if (!pending_.empty())
        pieceTimer_.start(kPieceGapMs);
}

void PtyDriver::writeNow(const QByteArray& bytes)
{
    qsizetype off = 0;
    while (off < bytes.size()) {
        const ssize_t n = ::write(pty_.masterFd(), bytes.constData() + off, size_t(bytes.size() - off));
        if (n > 0) {
            off += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // Nobody reads the line and its buffer is full: the bytes are lost,
        // as they would be on a serial cable with no one listening.
        return;
    }
    if (afterEotWrite && bytes.endsWith(Indicator::kEot))
        afterEotWrite(bytes, monotonicNs());
}

} // namespace kx480
