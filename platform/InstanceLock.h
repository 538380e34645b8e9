#pragma once
// One running copy per user session: an exclusive lock on a file in the
// runtime folder. The system drops the lock when the process ends in any way
// (even kill -9), so a crash never blocks the next start.
#include <QString>
#include <QtGlobal>

namespace dalmet {

class InstanceLock {
public:
    enum class Result { Acquired, AlreadyRunning, Error };

    explicit InstanceLock(const QString& name);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    Result acquire();
    void release();
    // The system's error number when acquire() returned Error.
    int errorNumber() const { return errno_; }
    QString lockPath() const { return path_; }

    // The folder where lock files live: $XDG_RUNTIME_DIR, else the temp folder.
    static QString runtimeFolder();

private:
    QString path_;
    qintptr handle_ = -1; // the locked file (a descriptor) or the mutex (a HANDLE)
    int errno_ = 0;
};

} // namespace dalmet
