/*
 * Flushes an open file to disk through the Windows handle behind its C descriptor, reporting a
 * failure as false.
 */
#include "platform/DiskSync.h"

#include <io.h>
#include <windows.h>

namespace dalmet {

bool syncToDisk(QFileDevice& file)
{
    const int fd = file.handle();
    if (fd < 0)
        return false;
    const HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    return h != INVALID_HANDLE_VALUE && FlushFileBuffers(h);
}

} // namespace dalmet
