#include "platform/NamedSemaphore.h"

#include <windows.h>

namespace dalmet {

namespace {
// The session's own namespace: another user's Dalmet is not ours to block.
std::wstring localName(const QString& name)
{
    QString n = name;
    n.replace(QLatin1Char('\\'), QLatin1Char('_'));
    return (QStringLiteral("Local\\") + n).toStdWString();
}
HANDLE sem(void* handle) { return static_cast<HANDLE>(handle); }
} // namespace

bool NamedSemaphore::create()
{
    close();
    // A named semaphore lives only while a handle to it is open, so a crashed
    // run leaves none behind; one that exists now belongs to a running process.
    HANDLE s = CreateSemaphoreW(nullptr, 1, 1, localName(name_).c_str());
    if (!s)
        return false;
    handle_ = s;
    return true;
}

bool NamedSemaphore::tryAcquire() { return handle_ && WaitForSingleObject(sem(handle_), 0) == WAIT_OBJECT_0; }

bool NamedSemaphore::acquire(int ms)
{
    return handle_ && WaitForSingleObject(sem(handle_), DWORD(ms < 0 ? 0 : ms)) == WAIT_OBJECT_0;
}

void NamedSemaphore::release()
{
    // At its maximum of 1 the system refuses the release: a free semaphore stays free.
    if (handle_)
        ReleaseSemaphore(sem(handle_), 1, nullptr);
}

bool NamedSemaphore::isFree() const
{
    if (!handle_ || WaitForSingleObject(sem(handle_), 0) != WAIT_OBJECT_0)
        return false;
    ReleaseSemaphore(sem(handle_), 1, nullptr);
    return true;
}

void NamedSemaphore::close()
{
    if (handle_) {
        CloseHandle(sem(handle_));
        handle_ = nullptr;
    }
}

void NamedSemaphore::removeName(const QString&) { }

} // namespace dalmet
