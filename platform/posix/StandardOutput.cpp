#include "platform/StandardOutput.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace dalmet {

qint64 StandardOutput::writeData(const char* data, qint64 size)
{
    // After a failure nothing more goes out: a row after a lost one would
    // leave a hole that looks whole.
    if (!failure_.isEmpty())
        return -1;
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::write(STDOUT_FILENO, data + done, size_t(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : ENOSPC;
            readerGone_ = error == EPIPE;
            failure_ = QString::fromLocal8Bit(std::strerror(error));
            setErrorString(failure_);
            return -1;
        }
        done += n;
    }
    return done;
}

} // namespace dalmet
