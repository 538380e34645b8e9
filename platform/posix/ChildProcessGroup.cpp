/*
 * Gives a child process its own process group and sends it SIGINT on request.
 */
#include "platform/ChildProcessGroup.h"

#include <QProcess>
#include <csignal>
#include <unistd.h>

namespace dalmet {

void startInOwnProcessGroup(QProcess& process)
{
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
}

void interruptChild(QProcess& process)
{
    const qint64 pid = process.processId();
    // kill with pid 0 would signal the caller's own group instead of the child.
    if (pid > 0)
        ::kill(static_cast<pid_t>(pid), SIGINT);
}

} // namespace dalmet
