/*
 * Flushes an open file to disk with fsync, reporting a failure as false.
 */
#include "platform/DiskSync.h"

#include <unistd.h>

namespace dalmet {

bool syncToDisk(QFileDevice& file)
{
    const int fd = file.handle();
    return fd >= 0 && ::fsync(fd) == 0;
}

} // namespace dalmet
