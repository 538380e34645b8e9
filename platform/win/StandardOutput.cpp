#include "platform/StandardOutput.h"

#include <windows.h>

namespace dalmet {

namespace {
QString systemReason(DWORD error)
{
    wchar_t* text = nullptr;
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                                       | FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, error, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    const QString reason = n ? QString::fromWCharArray(text, int(n)).trimmed() : QStringLiteral("error %1").arg(error);
    LocalFree(text);
    return reason;
}
} // namespace

qint64 StandardOutput::writeData(const char* data, qint64 size)
{
    // After a failure nothing more goes out: a row after a lost one would
    // leave a hole that looks whole.
    if (!failure_.isEmpty())
        return -1;
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    qint64 done = 0;
    while (done < size) {
        DWORD n = 0;
        const DWORD chunk = DWORD(qMin<qint64>(size - done, 1 << 20));
        if (!WriteFile(out, data + done, chunk, &n, nullptr) || n == 0) {
            const DWORD error = n == 0 && GetLastError() == ERROR_SUCCESS ? ERROR_DISK_FULL : GetLastError();
            // A pipe whose reader has gone: how a script stops a stream.
            readerGone_ = error == ERROR_BROKEN_PIPE || error == ERROR_NO_DATA;
            failure_ = systemReason(error);
            setErrorString(failure_);
            return -1;
        }
        done += n;
    }
    return done;
}

} // namespace dalmet
