#include "transfer/UploadStore.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dalmet::transfer {

namespace {

QString why(const QString& what, int err)
{
    return what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(err));
}

bool writeAll(int fd, const QByteArray& bytes, int* err)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            *err = n < 0 ? errno : ENOSPC;
            return false;
        }
        data += n;
        left -= n;
    }
    if (::fsync(fd) != 0 && errno != EINVAL) {
        *err = errno;
        return false;
    }
    return true;
}

} // namespace

StoreResult storeParameterLines(const QString& path, const QStringList& lines)
{
    StoreResult r;
    QByteArray text;
    for (const QString& line : lines)
        text += line.toLatin1() + "\r\n";

    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) {
        r.error = QStringLiteral("%1 is not a file").arg(path);
        return r;
    }
    const QByteArray target = QFile::encodeName(info.absoluteFilePath());
    const QByteArray backup = target + ".bak";
    QByteArray tmp = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName()
                                       + QStringLiteral(".XXXXXX"));

    // 1. The new text, complete, in a temporary file beside the target.
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0) {
        r.error = why(QStringLiteral("Cannot create a file in %1").arg(info.absolutePath()), errno);
        return r;
    }
    struct stat st;
    if (::stat(target.constData(), &st) == 0) {
        ::fchmod(fd, st.st_mode & 07777);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
    int err = 0;
    const bool written = writeAll(fd, text, &err);
    if (::close(fd) != 0 && written)
        err = errno;
    if (!written || err != 0) {
        ::unlink(tmp.constData());
        r.error = why(QStringLiteral("Cannot write %1").arg(path), err);
        return r;
    }

    // 2. The old file becomes the backup (an older backup is replaced).
    if (::access(target.constData(), F_OK) == 0) {
        if (::rename(target.constData(), backup.constData()) != 0) {
            const int e = errno;
            ::unlink(tmp.constData());
            r.error = why(QStringLiteral("Cannot keep %1 as %1.bak").arg(path), e);
            return r;
        }
        r.backedUp = true;
    }

    // 3. The new file takes the name.
    if (::rename(tmp.constData(), target.constData()) != 0) {
        const int e = errno;
        if (r.backedUp)
            ::rename(backup.constData(), target.constData()); // the old file back in place
        ::unlink(tmp.constData());
        r.backedUp = false;
        r.error = why(QStringLiteral("Cannot write %1").arg(path), e);
        return r;
    }
    r.ok = true;
    return r;
}

} // namespace dalmet::transfer
