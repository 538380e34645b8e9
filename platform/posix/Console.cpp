/*
 * Answers questions about the process's terminal, interruptions, memory and processor time. Once
 * countInterruptions() has run, SIGINT and SIGTERM no longer end the program by themselves: the
 * handler raises a counter and writes a byte to a pipe, whose notifier wakes the event loop, and
 * callers poll interruptions() for the count.
 */
#include "platform/Console.h"

#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace dalmet::console {

namespace {
std::atomic<int> gInterrupted{0};
// The handler may only write to a pipe; its byte wakes a waiting event loop.
int gWakePipe[2] = {-1, -1};

void countSignal(int)
{
    // write may change errno, which the interrupted code could be about to read.
    const int saved = errno;
    gInterrupted.fetch_add(1);
    if (gWakePipe[1] >= 0) {
        const char c = 1;
        [[maybe_unused]] const auto n = ::write(gWakePipe[1], &c, 1);
    }
    errno = saved;
}
} // namespace

bool isTerminal(Stream stream) { return ::isatty(stream == Stream::Output ? STDOUT_FILENO : STDERR_FILENO) == 1; }

void ignoreBrokenPipe() { ::signal(SIGPIPE, SIG_IGN); }

void countInterruptions()
{
    // A second call keeps the existing pipe and notifier. O_NONBLOCK stops a full pipe from
    // blocking the handler and lets the drain loop end.
    if (gWakePipe[0] < 0 && ::pipe2(gWakePipe, O_CLOEXEC | O_NONBLOCK) == 0) {
        auto* notifier = new QSocketNotifier(gWakePipe[0], QSocketNotifier::Read, QCoreApplication::instance());
        QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
            char buf[16];
            while (::read(gWakePipe[0], buf, sizeof buf) > 0) {
            }
        });
    }
    struct sigaction sa = {};
    sa.sa_handler = countSignal;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGINT, &sa, nullptr);
    ::sigaction(SIGTERM, &sa, nullptr);
}

int interruptions() { return gInterrupted.load(); }

void resetInterruptions() { gInterrupted.store(0); }

qint64 peakMemoryKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // A line such as "VmHWM: 5124 kB" gives 5124: the text after the six-character label, trimmed,
    // up to the first space.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

double processorTimeMs()
{
    timespec ts{};
    if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts) != 0)
        return -1;
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

} // namespace dalmet::console
