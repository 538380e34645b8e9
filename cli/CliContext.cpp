#include "cli/CliContext.h"

#include "platform/StandardOutput.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace dalmet::cli {

namespace {
std::atomic<int> gInterrupted{0};
int gWakePipe[2] = {-1, -1};

void onSignal(int)
{
    gInterrupted.fetch_add(1);
    if (gWakePipe[1] >= 0) {
        const char c = 1;
        [[maybe_unused]] const auto n = ::write(gWakePipe[1], &c, 1);
    }
}
} // namespace

void CliContext::error(const QString& message) const
{
    if (!err)
        return;
    *err << "dalmet-cli: " << message << '\n';
    err->flush();
}

void CliContext::print(const QString& line) const
{
    if (!out)
        return;
    *out << line << '\n';
    out->flush();
}

bool CliContext::outputFailed() const { return out && out->status() == QTextStream::WriteFailed; }

int CliContext::outputFailureExit() const
{
    if (outDevice && outDevice->readerGone())
        return kExitOk;
    const QString reason = outDevice ? outDevice->failure() : QString();
    error(QStringLiteral("writing the output failed: %1")
              .arg(reason.isEmpty() ? QStringLiteral("the output did not take it") : reason));
    return kExitLine;
}

bool interrupted() { return gInterrupted.load() > 0; }
int interruptions() { return gInterrupted.load(); }
void resetInterrupted() { gInterrupted.store(0); }

void installInterruptHandlers()
{
    if (gWakePipe[0] < 0 && ::pipe(gWakePipe) == 0) {
        for (int fd : gWakePipe)
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        // The signal's byte wakes a waiting event loop, so a wait notices it at once.
        auto* notifier = new QSocketNotifier(gWakePipe[0], QSocketNotifier::Read, QCoreApplication::instance());
        QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
            char buf[16];
            while (::read(gWakePipe[0], buf, sizeof buf) > 0) {
            }
        });
    }
    struct sigaction sa = {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGINT, &sa, nullptr);
    ::sigaction(SIGTERM, &sa, nullptr);
}

} // namespace dalmet::cli
