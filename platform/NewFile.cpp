#include "platform/NewFile.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dalmet {

namespace {

QString why(const QString& what, int err)
{
    return what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(err));
}

// The file system has no hard links (vfat, some network shares).
bool noLinks(int err) { return err == EPERM || err == ENOSYS || err == EOPNOTSUPP || err == EMLINK; }

} // namespace

NewFile::NewFile(const QString& folder)
    : folder_(QDir(folder).absolutePath())
{
}

NewFile::~NewFile()
{
    if (!tmp_.isEmpty() && !published_)
        ::unlink(tmp_.constData());
}

bool NewFile::write(const QByteArray& bytes, QString* error)
{
    tmp_ = QFile::encodeName(folder_ + QStringLiteral("/.new.XXXXXX"));
    const int fd = ::mkstemp(tmp_.data());
    if (fd < 0) {
        *error = why(QStringLiteral("Cannot create a file in %1").arg(folder_), errno);
        tmp_.clear();
        return false;
    }
    // As any new file of the user's: mkstemp's 0600 would hide it from a group.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);

    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    int err = 0;
    while (left > 0 && err == 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            err = n < 0 ? errno : ENOSPC;
            break;
        }
        data += n;
        left -= n;
    }
    if (err == 0 && ::fsync(fd) != 0 && errno != EINVAL)
        err = errno;
    if (::close(fd) != 0 && err == 0)
        err = errno;
    if (err != 0) {
        *error = why(QStringLiteral("Cannot write a file in %1").arg(folder_), err);
        return false;
    }
    written_ = true;
    return true;
}

NameClaim NewFile::publishAs(const QString& name, QString* error)
{
    if (!written_ || published_) {
        *error = QStringLiteral("nothing to publish as %1").arg(name);
        return NameClaim::Failed;
    }
    const QByteArray target = QFile::encodeName(folder_ + QLatin1Char('/') + name);
    const auto done = [&] {
        published_ = true;
        return NameClaim::Published;
    };
    const auto failed = [&](int err) {
        *error = why(QStringLiteral("Cannot write %1").arg(QString::fromLocal8Bit(target)), err);
        return NameClaim::Failed;
    };

    // A second name for the complete file: link() fails when the name exists.
    if (::link(tmp_.constData(), target.constData()) == 0) {
        ::unlink(tmp_.constData());
        return done();
    }
    if (errno == EEXIST)
        return NameClaim::Taken;
    if (!noLinks(errno))
        return failed(errno);

    // No hard links here: a rename that refuses to replace.
    if (::renameat2(AT_FDCWD, tmp_.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return done();
    if (errno == EEXIST)
        return NameClaim::Taken;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return failed(errno);

    // Neither: claim the name with an empty file of our own, then let the
    // complete file replace that one (and only that one).
    const int fd = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno == EEXIST ? NameClaim::Taken : failed(errno);
    ::close(fd);
    if (::rename(tmp_.constData(), target.constData()) != 0) {
        const int err = errno;
        ::unlink(target.constData());
        return failed(err);
    }
    return done();
}

bool syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace dalmet
