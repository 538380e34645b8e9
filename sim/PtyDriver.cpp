#include "sim/PtyDriver.h"

#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <ctime>
#include <unistd.h>

namespace kx480 {

namespace {
constexpr int kClockMs = 100;
constexpr int kPieceGapMs = 4;
constexpr int kApartGapMs = 15; // long enough for the PC to read each piece on its own
constexpr int kBitsPerByte = 10;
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
    // A split frame leaves in pieces a few ms apart, so the reader sees it in parts.
    indicator_.setOutput([this](const QByteArray& b) { queueOutput(b, indicator_.faults().split ? kPieceGapMs : 0); });
    pcMode_.sendApart = [this](const QByteArray& b) { queueOutput(b, kApartGapMs); };
    pcMode_.sendAfter = [this](const QByteArray& b, int gapMs) { queueOutput(b, gapMs); };
    indicator_.addModeEntry("pcmode", [this] { return enterPcMode(indicator_, pcMode_); });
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
    outTimer_.setSingleShot(true);
    outTimer_.setTimerType(Qt::PreciseTimer);
    connect(&outTimer_, &QTimer::timeout, this, &PtyDriver::pumpOutput);
    inTimer_.setSingleShot(true);
    inTimer_.setTimerType(Qt::PreciseTimer);
    connect(&inTimer_, &QTimer::timeout, this, &PtyDriver::deliverArrivals);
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
    outTimer_.stop();
    inTimer_.stop();
    out_.clear();
    in_.clear();
    segmentStartNs_ = -1;
    delete notifier_;
    notifier_ = nullptr;
    pty_.close();
}

void PtyDriver::setFrameRate(double perSecond)
{
    rate_ = perSecond > 0 ? perSecond : 1;
    frameTimer_.setInterval(std::max(1, int(1000.0 / rate_ + 0.5)));
}

qint64 PtyDriver::byteNs() const
{
    return paced_ && baud_ > 0 ? qint64(kBitsPerByte) * 1000000000 / baud_ : 0;
}

void PtyDriver::onReadable()
{
    char buf[512];
    for (;;) {
        const ssize_t n = ::read(pty_.masterFd(), buf, sizeof buf);
        if (n > 0) {
            const QByteArray bytes(buf, int(n));
            bytesReceived_ += n;
            const qint64 perByte = byteNs();
            if (perByte == 0 && in_.empty()) {
                take(bytes, monotonicNs());
                if (!running())
                    return;
                continue;
            }
            // On a paced line the bytes are there only when the line has carried them.
            inFreeNs_ = std::max(monotonicNs(), inFreeNs_) + perByte * n;
            in_.push_back({inFreeNs_, bytes});
            if (!inTimer_.isActive())
                deliverArrivals();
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

void PtyDriver::deliverArrivals()
{
    while (!in_.empty()) {
        const qint64 now = monotonicNs();
        if (in_.front().dueNs > now) {
            inTimer_.start(int((in_.front().dueNs - now + 999999) / 1000000));
            return;
        }
        const Arrival arrival = in_.front();
        in_.pop_front();
        take(arrival.bytes, arrival.dueNs);
        if (!running())
            return;
    }
}

void PtyDriver::take(const QByteArray& bytes, qint64 carriedNs)
{
    if (onLineBytes)
        onLineBytes(false, bytes.size(), carriedNs);
    Q_EMIT received(bytes);
    const BootLoader::Output out = boot_.feed(bytes, monotonicNs() / 1000000);
    if (boot_.lineDropped()) {
        // The line-drop fault: what the loader answered before it goes out at
        // once, then to the PC the device vanishes.
        if (!out.reply.isEmpty())
            writeNow(out.reply);
        stop();
        return;
    }
    // The loader's answers take their time on a paced line like every other byte.
    if (!out.reply.isEmpty())
        queueOutput(out.reply, 0);
    if (!out.passThrough.isEmpty())
        indicator_.receive(out.passThrough);
}

void PtyDriver::queueOutput(const QByteArray& bytes, int gapMs)
{
    if (!running() || bytes.isEmpty())
        return;
    if (byteNs() == 0 && gapMs == 0 && out_.empty()) {
        writeNow(bytes);
        lineFreeNs_ = monotonicNs();
        return;
    }
    out_.push_back({bytes, gapMs});
    if (!outTimer_.isActive())
        pumpOutput();
}

void PtyDriver::pumpOutput()
{
    const qint64 perByte = byteNs();
    while (!out_.empty()) {
        const qint64 now = monotonicNs();
        Segment& seg = out_.front();
        if (segmentStartNs_ < 0)
            segmentStartNs_ = std::max(now, lineFreeNs_ + qint64(seg.gapMs) * 1000000);
        if (now < segmentStartNs_) {
            outTimer_.start(int((segmentStartNs_ - now + 999999) / 1000000));
            return;
        }
        // The bytes whose last bit has left by now (all of them on an unpaced line).
        const qsizetype done =
            perByte == 0 ? seg.bytes.size() : qsizetype(std::min<qint64>((now - segmentStartNs_) / perByte, seg.bytes.size()));
        if (done > 0) {
            writeNow(seg.bytes.left(done));
            if (!running())
                return;
            seg.bytes.remove(0, done);
            segmentStartNs_ = perByte == 0 ? now : segmentStartNs_ + perByte * done;
        }
        if (seg.bytes.isEmpty()) {
            lineFreeNs_ = segmentStartNs_;
            segmentStartNs_ = -1;
            out_.pop_front();
            continue;
        }
        outTimer_.start(int((segmentStartNs_ + perByte - now + 999999) / 1000000));
        return;
    }
}

void PtyDriver::writeNow(const QByteArray& bytes)
{
    bytesSent_ += bytes.size();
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
    if (onLineBytes)
        onLineBytes(true, off, monotonicNs());
    if (afterEotWrite && bytes.endsWith(Indicator::kEot))
        afterEotWrite(bytes, monotonicNs());
}

} // namespace kx480
