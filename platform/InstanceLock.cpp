#include "platform/InstanceLock.h"

#include <QDir>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace dalmet {

QString InstanceLock::runtimeFolder()
{
    const QByteArray rt = qgetenv("XDG_RUNTIME_DIR");
    if (!rt.isEmpty() && QDir(QString::fromLocal8Bit(rt)).exists())
        return QString::fromLocal8Bit(rt);
    return QDir::tempPath();
}

InstanceLock::InstanceLock(const QString& name)
    : path_(runtimeFolder() + QLatin1Char('/') + name)
{
}

InstanceLock::~InstanceLock() { release(); }

InstanceLock::Result InstanceLock::acquire()
{
    if (fd_ >= 0)
        return Result::Acquired;
    const QByteArray p = QFile::encodeName(path_);
    fd_ = ::open(p.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) {
        errno_ = errno;
        return Result::Error;
    }
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        errno_ = errno;
        ::close(fd_);
        fd_ = -1;
        return errno_ == EWOULDBLOCK ? Result::AlreadyRunning : Result::Error;
    }
    return Result::Acquired;
}

void InstanceLock::release()
{
    if (fd_ >= 0) {
        ::flock(fd_, LOCK_UN);
        ::close(fd_);
        fd_ = -1;
    }
}

} // namespace dalmet
