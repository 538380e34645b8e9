#include "platform/ProcessStarter.h"

#include <QProcess>

namespace dalmet {

namespace {
ProcessStarter* current = nullptr;
} // namespace

bool DetachedProcessStarter::startDetached(const QString& program, const QStringList& arguments)
{
    // The child reports a failed exec back, so a program that is not
    // executable (or vanished) is a failure here, not a silent nothing.
    return QProcess::startDetached(program, arguments);
}

ProcessStarter& processStarter()
{
    static DetachedProcessStarter real;
    return current ? *current : real;
}

ProcessStarterGuard::ProcessStarterGuard(ProcessStarter* s)
    : previous_(current)
{
    current = s;
}

ProcessStarterGuard::~ProcessStarterGuard() { current = previous_; }

} // namespace dalmet
