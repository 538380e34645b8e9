#include "platform/NamedSemaphore.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>

namespace dalmet {

namespace {
QByteArray posixName(const QString& name)
{
    // POSIX names start with one slash and hold no other.
    QByteArray n = name.toLatin1();
    n.replace('/', '_');
    return '/' + n;
}
} // namespace

NamedSemaphore::NamedSemaphore(const QString& name)
    : name_(name)
{
}

NamedSemaphore::~NamedSemaphore() { close(); }

bool NamedSemaphore::create()
{
    close();
    const QByteArray n = posixName(name_);
    sem_unlink(n.constData());
    sem_t* s = sem_open(n.constData(), O_CREAT | O_EXCL, 0600, 1);
    if (s == SEM_FAILED)
        return false;
    sem_ = s;
    return true;
}

bool NamedSemaphore::tryAcquire()
{
    if (!sem_)
        return false;
    while (sem_trywait(sem_) != 0)
        if (errno != EINTR)
            return false;
    return true;
}

bool NamedSemaphore::acquire(int ms)
{
    if (!sem_)
        return false;
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    ts.tv_sec += ms / 1000;
    ts.tv_nsec += long(ms % 1000) * 1000000L;
    if (ts.tv_nsec >= 1000000000L) {
        ts.tv_sec += 1;
        ts.tv_nsec -= 1000000000L;
    }
    while (sem_timedwait(sem_, &ts) != 0)
        if (errno != EINTR)
            return false;
    return true;
}

void NamedSemaphore::release()
{
    if (!sem_)
        return;
    int value = 0;
    if (sem_getvalue(sem_, &value) == 0 && value >= 1)
        return;
    sem_post(sem_);
}

bool NamedSemaphore::isFree() const
{
    int value = 0;
    return sem_ && sem_getvalue(sem_, &value) == 0 && value >= 1;
}

void NamedSemaphore::close()
{
    if (sem_) {
        sem_close(sem_);
        sem_ = nullptr;
    }
}

} // namespace dalmet
