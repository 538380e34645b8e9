#include "platform/InstanceLock.h"

#include <windows.h>

namespace dalmet {

// A named mutex in the session's namespace: the system closes it when the
// process ends in any way, so a crash never blocks the next start.
InstanceLock::Result InstanceLock::acquire()
{
    if (handle_ != -1)
        return Result::Acquired;
    QString name = path_.section(QLatin1Char('/'), -1);
    name.replace(QLatin1Char('\\'), QLatin1Char('_'));
    const std::wstring wide = (QStringLiteral("Local\\") + name).toStdWString();
    HANDLE mutex = CreateMutexW(nullptr, FALSE, wide.c_str());
    if (!mutex) {
        errno_ = int(GetLastError());
        return Result::Error;
    }
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        errno_ = ERROR_ALREADY_EXISTS;
        CloseHandle(mutex);
        return Result::AlreadyRunning;
    }
    handle_ = reinterpret_cast<qintptr>(mutex);
    return Result::Acquired;
}

void InstanceLock::release()
{
    if (handle_ != -1) {
        CloseHandle(reinterpret_cast<HANDLE>(handle_));
        handle_ = -1;
    }
}

} // namespace dalmet
