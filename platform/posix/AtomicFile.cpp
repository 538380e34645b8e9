#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dalmet {

namespace {

// The file system has no hard links (vfat, some network shares).
bool noLinks(int err) { return err == EPERM || err == ENOSYS || err == EOPNOTSUPP || err == EMLINK; }

QString systemText(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

} // namespace

AtomicFile::~AtomicFile()
{
    if (!tmp_.isEmpty() && !named_)
        ::unlink(tmp_.constData());
}

QString AtomicFile::reason() const { return systemText(errno_); }

bool AtomicFile::write(const QByteArray& bytes, const QString& modeOf)
{
    if (!tmp_.isEmpty())
        return fail(Step::Create, EEXIST); // one text per temporary file
    tmp_ = QFile::encodeName(folder_ + QStringLiteral("/.") + stem_ + QStringLiteral(".XXXXXX"));
    const int fd = ::mkstemp(tmp_.data());
    if (fd < 0) {
        const int err = errno;
        tmp_.clear();
        return fail(Step::Create, err);
    }
    // mkstemp's 0600 would hide the file from a group: the replaced file's
    // permissions, else a new file's.
    struct stat st;
    if (!modeOf.isEmpty() && ::stat(QFile::encodeName(modeOf).constData(), &st) == 0) {
        ::fchmod(fd, st.st_mode & 07777);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }

    // Every write's result counts: a disk that fills up half-way fails here,
    // before anything has the target's name.
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    int err = 0;
    while (left > 0) {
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
    // EINVAL: a file system that cannot sync has nothing more to put on the disk.
    if (err == 0 && ::fsync(fd) != 0 && errno != EINVAL)
        err = errno;
    if (::close(fd) != 0 && err == 0)
        err = errno;
    if (err != 0)
        return fail(Step::Write, err); // the destructor removes the partial file
    written_ = true;
    return true;
}

bool AtomicFile::replace(const QString& target)
{
    if (!written_ || named_)
        return fail(Step::Name, ENOENT);
    if (::rename(tmp_.constData(), QFile::encodeName(target).constData()) != 0)
        return fail(Step::Name, errno);
    named_ = true;
    syncFolder(QFileInfo(target).absolutePath());
    return true;
}

NameClaim AtomicFile::publishNew(const QString& target)
{
    if (!written_ || named_) {
        fail(Step::Name, ENOENT);
        return NameClaim::Failed;
    }
    const QByteArray name = QFile::encodeName(target);
    const auto done = [&] {
        named_ = true;
        syncFolder(QFileInfo(target).absolutePath());
        return NameClaim::Published;
    };
    const auto failed = [&](int err) {
        fail(Step::Name, err);
        return NameClaim::Failed;
    };

    // A second name for the complete file: link() fails when the name exists.
    if (::link(tmp_.constData(), name.constData()) == 0) {
        ::unlink(tmp_.constData());
        return done();
    }
    if (errno == EEXIST)
        return NameClaim::Taken;
    if (!noLinks(errno))
        return failed(errno);

    // No hard links here: a rename that refuses to replace.
    if (::renameat2(AT_FDCWD, tmp_.constData(), AT_FDCWD, name.constData(), RENAME_NOREPLACE) == 0)
        return done();
    if (errno == EEXIST)
        return NameClaim::Taken;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return failed(errno);

    // Neither: claim the name with an empty file of our own, then let the
    // complete file replace that one (and only that one).
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno == EEXIST ? NameClaim::Taken : failed(errno);
    ::close(fd);
    if (::rename(tmp_.constData(), name.constData()) != 0) {
        const int err = errno;
        ::unlink(name.constData());
        return failed(err);
    }
    return done();
}

bool renameReplacing(const QString& from, const QString& to, QString* reason)
{
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    if (reason)
        *reason = systemText(errno);
    return false;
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
