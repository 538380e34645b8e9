/*
 * Serves a BootLoader at the master end of a pseudo-terminal. start() opens the terminal, copies
 * the settings into the loader and starts the thread; run() then reads blocks, feeds them to the
 * loader and queues each reply until it is due. While the thread runs, loader_ and received_ are
 * shared with the callers and are touched only under mutex_, whereas the queue belongs to run()
 * alone.
 */
#include "sim/BootLoaderPort.h"

#include <cerrno>
#include <chrono>
#include <deque>
#include <poll.h>
#include <unistd.h>

namespace kx480 {

namespace {
qint64 nowUs()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

BootLoaderPort::~BootLoaderPort() { stop(); }

bool BootLoaderPort::start()
{
    if (!pty_.open()) {
        error_ = pty_.errorString();
        return false;
    }
    path_ = pty_.slavePath();
    // Copied before the thread exists, so no lock is needed; later changes to the public fields
    // wait for the next start(). Call stop() before starting again, as assigning to a joinable
    // std::thread ends the program.
    loader_.faults = faults;
    loader_.reloadMs = reloadMs;
    stop_ = false;
    thread_ = std::thread([this] { run(); });
    return true;
}

void BootLoaderPort::stop()
{
    // The order matters: the thread must have left run() before the terminal is closed, since it
    // still polls the descriptor.
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
    pty_.close();
}

void BootLoaderPort::run()
{
    struct Pending {
        qint64 dueUs;
        QByteArray bytes;
    };
    std::deque<Pending> outgoing;
    QByteArray unwritten;
    bool dropped = false;
    const int fd = pty_.masterFd();
    char buf[4096];

    while (!stop_) {
        const qint64 now = nowUs();
        // Answers that are due go out in order.
        while (!outgoing.empty() && outgoing.front().dueUs <= now) {
            unwritten += outgoing.front().bytes;
            outgoing.pop_front();
        }
        if (!unwritten.isEmpty() && !dropped) {
            // A write may take only part of the bytes; the rest stays in front for the next round.
            const ssize_t n = ::write(fd, unwritten.constData(), size_t(unwritten.size()));
            if (n > 0)
                unwritten.remove(0, n);
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Needed in rounds without input too, or a reload would not end until the next byte
            // came.
            loader_.advance(now / 1000);
        }

        // At most 20 ms, so that stop_ and a finished reload are noticed soon. The wait for a due
        // answer is rounded up: 300 us left gives 1 ms, not a busy loop at 0.
        int timeoutMs = 20;
        if (!outgoing.empty())
            timeoutMs = int(qBound<qint64>(qint64(0), (outgoing.front().dueUs - now + 999) / 1000, qint64(20)));
        if (!unwritten.isEmpty())
            timeoutMs = 1;
        pollfd p{fd, POLLIN, 0};
        // After a drop the descriptor is closed, so the thread only sleeps until stop().
        const int r = dropped ? (::usleep(timeoutMs * 1000), 0) : ::poll(&p, 1, timeoutMs);
        if (r <= 0 || !(p.revents & POLLIN))
            continue;
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0)
            continue;
        const QByteArray in(buf, int(n));
        QByteArray reply;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            received_ += in;
            reply = loader_.feed(in, nowUs() / 1000).reply;
            if (loader_.lineDropped() && !dropped) {
                // The line goes dead: the other end sees a hang-up.
                dropped = true;
                pty_.close();
            }
        }
        if (reply.isEmpty() || dropped)
            continue;
        // On a real line the block's last byte and then the answer take time.
        const qint64 lineUs = baud > 0 ? (qint64(in.size() + reply.size()) * 10 * 1000000) / baud : 0;
        // Ten bit times a byte: at 9600 baud, 12 bytes read and a one-byte answer wait 13 * 10 *
        // 1000000 / 9600 = 13541 us.
        outgoing.push_back({nowUs() + lineUs, reply});
    }
}

// Looks every 2 ms, and at least once even with a timeout of 0. The condition runs with mutex_
// held, so it must not call lines() or other locking methods of this port: std::mutex is not
// recursive.
bool BootLoaderPort::waitFor(const std::function<bool(const BootLoader&)>& condition, int timeoutMs) const
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (condition(loader_))
                return true;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void BootLoaderPort::inspect(const std::function<void(const BootLoader&)>& f) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    f(loader_);
}

QList<QByteArray> BootLoaderPort::lines() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    // The loader returns a reference; the copy is made while the lock is still held.
    return loader_.lines();
}

int BootLoaderPort::reloads() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return loader_.reloads();
}

QByteArray BootLoaderPort::received() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
}

} // namespace kx480
