#include "sim/DeviceName.h"

#include "sim/PtyDriver.h"

#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace kx480 {

namespace {
constexpr int kWatchMs = 100;
}

DeviceName::DeviceName(PtyDriver& driver, const QString& path, QObject* parent)
    : QObject(parent)
    , driver_(driver)
    , path_(path)
{
    connect(&vanishTimer_, &QTimer::timeout, this, &DeviceName::vanishNow);
    connect(&watchTimer_, &QTimer::timeout, this, &DeviceName::watch);
    watchTimer_.start(kWatchMs);
}

DeviceName::~DeviceName()
{
    // The name must not outlive the simulator: it would point at a terminal
    // that is handed to someone else.
    ::unlink(QFile::encodeName(path_).constData());
}

bool DeviceName::place()
{
    const QByteArray target = QFile::encodeName(driver_.devicePath());
    const QByteArray name = QFile::encodeName(path_);
    const QByteArray temporary = name + ".new";
    // A new link renamed over the old one: the name never points nowhere
    // while the device is there.
    ::unlink(temporary.constData());
    if (::symlink(target.constData(), temporary.constData()) != 0
        || ::rename(temporary.constData(), name.constData()) != 0) {
        error_ = QString::fromLocal8Bit(std::strerror(errno));
        ::unlink(temporary.constData());
        return false;
    }
    return true;
}

void DeviceName::setVanishing(int everyMs, int goneMs)
{
    everyMs_ = everyMs > 0 ? everyMs : 0;
    goneMs_ = goneMs > 0 ? goneMs : 0;
    if (everyMs_ > 0)
        vanishTimer_.start(everyMs_ + goneMs_);
    else
        vanishTimer_.stop();
}

void DeviceName::vanishNow()
{
    if (!driver_.running())
        return;
    ::unlink(QFile::encodeName(path_).constData());
    driver_.stop();
}

void DeviceName::watch()
{
    if (driver_.running()) {
        goneSinceMs_ = -1;
        return;
    }
    const qint64 now = monotonicNs() / 1000000;
    if (goneSinceMs_ < 0) {
        // Taken away, or gone by the loader's line-drop fault: the name goes too.
        ::unlink(QFile::encodeName(path_).constData());
        goneSinceMs_ = now;
        ++vanished_;
        say(QStringLiteral("device gone"));
        return;
    }
    if (now - goneSinceMs_ >= goneMs_)
        comeBack();
}

void DeviceName::comeBack()
{
    // The indicator powers up again: a loader left dead by its fault is not.
    BootLoader& boot = driver_.bootLoader();
    if (boot.lineDropped()) {
        BootLoader fresh;
        fresh.faults = boot.faults;
        fresh.faults.dropAtBlock = -1;
        fresh.reloadMs = boot.reloadMs;
        boot = fresh;
    }
    if (!driver_.start() || !place()) {
        say(QStringLiteral("device cannot come back: %1").arg(driver_.running() ? error_ : driver_.errorString()));
        goneSinceMs_ = monotonicNs() / 1000000; // try again later
        return;
    }
    ++returned_;
    say(QStringLiteral("device back on %1").arg(driver_.devicePath()));
}

void DeviceName::say(const QString& s)
{
    if (log)
        log(s);
}

} // namespace kx480
