/*
 * Turns SIGTERM and SIGINT into the requested() signal, carried from the handler to the event loop
 * by a pipe. The pipe and its notifier are shared by the whole process, so the first instance
 * takes them and another one created during its life stays inactive. Signals that arrive close
 * together may be drained at once and give a single requested().
 */
#include "platform/TerminationRequest.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace dalmet {

namespace {

// The handler may only write to a pipe; the notifier reads it on the UI thread.
int pipeFds[2] = {-1, -1};
QSocketNotifier* notifier = nullptr;

void onSignal(int)
{
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(pipeFds[1], &byte, 1);
    errno = saved;
}

void setHandler(void (*handler)(int))
{
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGINT, &sa, nullptr);
}

} // namespace

TerminationRequest::TerminationRequest(QObject* parent)
    : QObject(parent)
{
    if (pipeFds[0] >= 0 || ::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    notifier = new QSocketNotifier(pipeFds[0], QSocketNotifier::Read, this);
    active_ = true;
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        char buffer[16];
        while (::read(pipeFds[0], buffer, sizeof buffer) > 0) {
        }
        Q_EMIT requested();
    });
    setHandler(onSignal);
}

TerminationRequest::~TerminationRequest()
{
    if (!active_)
        return;
    // The default action comes back before the pipe closes, so that a later signal does not make
    // the handler write to a closed descriptor.
    setHandler(SIG_DFL);
    delete notifier;
    notifier = nullptr;
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    pipeFds[0] = pipeFds[1] = -1;
}

} // namespace dalmet
