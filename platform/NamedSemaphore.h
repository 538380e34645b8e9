#pragma once
// A system-wide binary semaphore (count 1 of 1). Releasing a semaphore that is
// already free has no effect, so the count never exceeds 1.
#include <QString>

namespace dalmet {

class NamedSemaphore {
public:
    explicit NamedSemaphore(const QString& name);
    ~NamedSemaphore();
    NamedSemaphore(const NamedSemaphore&) = delete;
    NamedSemaphore& operator=(const NamedSemaphore&) = delete;

    // Creates it afresh (count 1). Call while holding the instance lock, so a
    // semaphore left taken by a crashed run is replaced, never inherited.
    bool create();
    bool isValid() const { return handle_ != nullptr; }
    // Takes it without waiting; false when it is already taken.
    bool tryAcquire();
    // Takes it, waiting at most ms milliseconds.
    bool acquire(int ms);
    void release();
    bool isFree() const;
    void close();

    // Removes a name from the system, so that a later create() makes a new
    // semaphore. Where names vanish with their last user it does nothing.
    static void removeName(const QString& name);

private:
    QString name_;
    void* handle_ = nullptr; // the system's semaphore
};

} // namespace dalmet
