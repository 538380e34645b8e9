/*
 * Lets one holder at a time keep an exclusive flock on the file at path_. The open descriptor in
 * handle_ carries the lock, so it stays open until release(), and the kernel drops the lock if the
 * process dies.
 */
#include "platform/InstanceLock.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace dalmet {

InstanceLock::Result InstanceLock::acquire()
{
    if (handle_ >= 0)
        return Result::Acquired;
    const QByteArray p = QFile::encodeName(path_);
    const int fd = ::open(p.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        errno_ = errno;
        return Result::Error;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved before close, which may change errno.
        errno_ = errno;
        ::close(fd);
        return errno_ == EWOULDBLOCK ? Result::AlreadyRunning : Result::Error;
    }
    handle_ = fd;
    return Result::Acquired;
}

void InstanceLock::release()
{
    if (handle_ >= 0) {
        ::flock(int(handle_), LOCK_UN);
        ::close(int(handle_));
        handle_ = -1;
    }
}

} // namespace dalmet
