#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <windows.h>

namespace dalmet {

namespace {

std::wstring wide(const QString& path) { return QDir::toNativeSeparators(path).toStdWString(); }

QString systemText(int err)
{
    wchar_t* text = nullptr;
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                                       | FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, DWORD(err), 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    const QString reason = n ? QString::fromWCharArray(text, int(n)).trimmed() : QStringLiteral("error %1").arg(err);
    LocalFree(text);
    return reason;
}

} // namespace

AtomicFile::~AtomicFile()
{
    if (!tmp_.isEmpty() && !named_)
        DeleteFileW(wide(QString::fromUtf8(tmp_)).c_str());
}

QString AtomicFile::reason() const { return systemText(errno_); }

bool AtomicFile::write(const QByteArray& bytes, const QString&)
{
    if (!tmp_.isEmpty())
        return fail(Step::Create, ERROR_ALREADY_EXISTS); // one text per temporary file
    // A name of our own beside the target; CREATE_NEW never opens another's.
    HANDLE h = INVALID_HANDLE_VALUE;
    QString path;
    for (int attempt = 0; attempt < 100 && h == INVALID_HANDLE_VALUE; ++attempt) {
        path = folder_ + QStringLiteral("/.") + stem_ + QLatin1Char('.')
            + QString::number(QRandomGenerator::global()->generate(), 36);
        // The folder's permissions pass on to the new file, as a replaced
        // file's would on this system.
        h = CreateFileW(wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr);
        if (h == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS)
            return fail(Step::Create, int(GetLastError()));
    }
    if (h == INVALID_HANDLE_VALUE)
        return fail(Step::Create, ERROR_FILE_EXISTS);
    tmp_ = path.toUtf8();

    // Every write's result counts: a disk that fills up half-way fails here,
    // before anything has the target's name.
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    DWORD err = 0;
    while (left > 0 && err == 0) {
        DWORD n = 0;
        const DWORD chunk = DWORD(qMin<qsizetype>(left, 1 << 20));
        if (!WriteFile(h, data, chunk, &n, nullptr))
            err = GetLastError();
        else if (n == 0)
            err = ERROR_DISK_FULL;
        data += n;
        left -= n;
    }
    if (err == 0 && !FlushFileBuffers(h))
        err = GetLastError();
    if (!CloseHandle(h) && err == 0)
        err = GetLastError();
    if (err != 0)
        return fail(Step::Write, int(err)); // the destructor removes the partial file
    written_ = true;
    return true;
}

bool AtomicFile::replace(const QString& target)
{
    if (!written_ || named_)
        return fail(Step::Name, ERROR_FILE_NOT_FOUND);
    // Unlike rename(2), MoveFileEx replaces only when told to.
    if (!MoveFileExW(wide(QString::fromUtf8(tmp_)).c_str(), wide(target).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return fail(Step::Name, int(GetLastError()));
    named_ = true;
    return true;
}

NameClaim AtomicFile::publishNew(const QString& target)
{
    if (!written_ || named_) {
        fail(Step::Name, ERROR_FILE_NOT_FOUND);
        return NameClaim::Failed;
    }
    // Without MOVEFILE_REPLACE_EXISTING the move refuses a name that is held.
    if (MoveFileExW(wide(QString::fromUtf8(tmp_)).c_str(), wide(target).c_str(), MOVEFILE_WRITE_THROUGH)) {
        named_ = true;
        return NameClaim::Published;
    }
    const DWORD err = GetLastError();
    if (err == ERROR_ALREADY_EXISTS || err == ERROR_FILE_EXISTS)
        return NameClaim::Taken;
    fail(Step::Name, int(err));
    return NameClaim::Failed;
}

bool renameReplacing(const QString& from, const QString& to, QString* reason)
{
    if (MoveFileExW(wide(from).c_str(), wide(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    if (reason)
        *reason = systemText(int(GetLastError()));
    return false;
}

// MOVEFILE_WRITE_THROUGH has put the new name on the disk already.
bool syncFolder(const QString&) { return true; }

} // namespace dalmet
