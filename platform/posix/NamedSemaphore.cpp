/*
 * Wraps a POSIX named semaphore used as a lock with one unit: create() makes it free, the acquire
 * calls take the unit and release() puts it back. While handle_ is null, before create() succeeds
 * or after close(), the acquire calls fail and release() does nothing.
 */
#include "platform/NamedSemaphore.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <semaphore.h>

namespace dalmet {

namespace {
QByteArray posixName(const QString& name)
{
    // POSIX names start with one slash and hold no other.
    QByteArray n = name.toLatin1();
    n.replace('/', '_');
    return '/' + n;
}
sem_t* sem(void* handle) { return static_cast<sem_t*>(handle); }
} // namespace

bool NamedSemaphore::create()
{
    close();
    // A semaphore's name outlives its process, so one left behind would make O_EXCL fail.
    removeName(name_);
    const QByteArray n = posixName(name_);
    sem_t* s = sem_open(n.constData(), O_CREAT | O_EXCL, 0600, 1);
    if (s == SEM_FAILED)
        return false;
    handle_ = s;
    return true;
}

bool NamedSemaphore::tryAcquire()
{
    if (!handle_)
        return false;
    while (sem_trywait(sem(handle_)) != 0)
        if (errno != EINTR)
            return false;
    return true;
}

bool NamedSemaphore::acquire(int ms)
{
    if (!handle_)
        return false;
    // sem_timedwait takes an absolute time: 1500 ms from 10.7 s gives 11 s and 1.2e9 ns, which the
    // carry turns into 12.2 s.
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    ts.tv_sec += ms / 1000;
    ts.tv_nsec += long(ms % 1000) * 1000000L;
    if (ts.tv_nsec >= 1000000000L) {
        ts.tv_sec += 1;
        ts.tv_nsec -= 1000000000L;
    }
    while (sem_timedwait(sem(handle_), &ts) != 0)
        if (errno != EINTR)
            return false;
    return true;
}

void NamedSemaphore::release()
{
    if (!handle_)
        return;
    int value = 0;
    // Posting a semaphore that is already free would raise it to 2 and let two holders in.
    if (sem_getvalue(sem(handle_), &value) == 0 && value >= 1)
        return;
    sem_post(sem(handle_));
}

bool NamedSemaphore::isFree() const
{
    int value = 0;
    return handle_ && sem_getvalue(sem(handle_), &value) == 0 && value >= 1;
}

void NamedSemaphore::close()
{
    if (handle_) {
        sem_close(sem(handle_));
        handle_ = nullptr;
    }
}

void NamedSemaphore::removeName(const QString& name) { sem_unlink(posixName(name).constData()); }

} // namespace dalmet
