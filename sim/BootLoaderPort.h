#pragma once
// The simulated bootstrap loader on a pseudo-terminal, served by a thread of
// its own: the program under test opens devicePath() like a serial device.
// With a baud rate set, every answer is held back for as long as the block
// and the answer would take on a real line at that rate.
#include "sim/BootLoader.h"
#include "sim/Pty.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace kx480 {

class BootLoaderPort {
public:
    BootLoaderPort() = default;
    ~BootLoaderPort();
    BootLoaderPort(const BootLoaderPort&) = delete;
    BootLoaderPort& operator=(const BootLoaderPort&) = delete;

    // Set before start().
    BootLoader::Faults faults;
    qint64 reloadMs = BootLoader::kDefaultReloadMs;
    int baud = 0; // 0: answer at once

    bool start();
    void stop();
    QString devicePath() const { return path_; }
    QString errorString() const { return error_; }

    // Waits until the condition holds for the loader (checked under its lock)
    // or the time runs out; true when it held.
    bool waitFor(const std::function<bool(const BootLoader&)>& condition, int timeoutMs) const;
    // Runs f on the loader under its lock.
    void inspect(const std::function<void(const BootLoader&)>& f) const;
    QList<QByteArray> lines() const;
    int reloads() const;
    // Every byte that reached the loader's end of the line.
    QByteArray received() const;

private:
    void run();

    Pty pty_;
    BootLoader loader_;
    mutable std::mutex mutex_;
    QByteArray received_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    QString error_;
    QString path_;
};

} // namespace kx480
