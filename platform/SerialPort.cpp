/*
 * Holds the part of a port that does not depend on the device: input buffer, triggers, open state
 * and the watch for a lost device. Subclasses open, write and close the device and push arriving
 * bytes into receive(), which stores them, looks for trigger texts and then signals. A device
 * failure enters through deviceFailed(), which closes the port and starts the watch;
 * checkForReturn() then emits lineBack() until an open succeeds or the watch is stopped. Triggers
 * can be installed only while the port is open, but they outlast a close.
 */
#include "platform/SerialPort.h"

#include <QTimer>
#include <vector>

namespace dalmet {

namespace {
// Changes only the letters A to Z, byte for byte, so other bytes and the length stay as they were;
// receive() counts positions in the result.
QByteArray folded(QByteArray s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return s;
}
} // namespace

SerialPort::SerialPort(QObject* parent)
    : QObject(parent)
{
    qRegisterMetaType<dalmet::TriggerKind>();
}

SerialPort::~SerialPort() = default;

bool SerialPort::open()
{
    if (open_)
        return true;
    error_.clear();
    // Cleared first, so that a reason set by openDevice() can be told from none at all; none
    // becomes Other.
    failure_ = OpenFailure::None;
    if (!openDevice(&error_)) {
        if (failure_ == OpenFailure::None)
            failure_ = OpenFailure::Other;
        // Asked for another device: the lost one is no longer wanted.
        if (watchingForReturn() && deviceName() != lostDevice_)
            stopWatchingForReturn();
        return false;
    }
    stopWatchingForReturn();
    open_ = true;
    // Unread input is dropped here and not in close(), so bytes that came before a close can still
    // be read after it.
    input_.clear();
    matchTail_.clear();
    return true;
}

void SerialPort::close()
{
    if (!open_)
        return;
    // Set before the device is closed: receive() and deviceFailed() then ignore whatever it still
    // reports on the way down, and a nested close() returns at once.
    open_ = false;
    for (auto& [h, t] : triggers_)
        if (t.isTimer && t.armed) {
            t.armed = false;
            disarmTimer(h);
        }
    closeDevice();
}

bool SerialPort::flushInBuffer()
{
    if (!open_)
        return false;
    input_.clear();
    return flushDeviceInput();
}

bool SerialPort::flushOutBuffer()
{
    if (!open_)
        return false;
    return flushDeviceOutput();
}

bool SerialPort::getChar(char* c)
{
    if (input_.isEmpty())
        return false;
    *c = input_.at(0);
    input_.remove(0, 1);
    return true;
}

QByteArray SerialPort::getBlock(int n)
{
    if (n <= 0)
        return {};
    const QByteArray out = input_.left(n);
    input_.remove(0, out.size());
    return out;
}

bool SerialPort::putChar(char c) { return putString(QByteArray(1, c)); }

bool SerialPort::putString(const QByteArray& bytes)
{
    if (!open_)
        return false;
    if (!writeDevice(bytes))
        return false;
    if (!bytes.isEmpty())
        Q_EMIT wrote(int(bytes.size()));
    return true;
}

quint16 SerialPort::newHandle()
{
    // Counts on from the last handle, going from 65535 past 0 to 1, so a removed handle is not
    // given out again until the count comes round to it.
    for (int tries = 0; tries < 65535; ++tries) {
        lastHandle_ = quint16(lastHandle_ + 1);
        if (lastHandle_ != 0 && !triggers_.count(lastHandle_))
            return lastHandle_;
    }
    return 0;
}

quint16 SerialPort::addDataTrigger(const QByteArray& text)
{
    if (!open_ || text.isEmpty() || !allowNewTrigger(int(triggers_.size())))
        return 0;
    const quint16 h = newHandle();
    if (h == 0)
        return 0;
    Trigger t;
    t.text = folded(text);
    triggers_[h] = t;
    return h;
}

quint16 SerialPort::addTimerTrigger()
{
    if (!open_ || !allowNewTrigger(int(triggers_.size())))
        return 0;
    const quint16 h = newHandle();
    if (h == 0)
        return 0;
    Trigger t;
    t.isTimer = true;
    triggers_[h] = t;
    return h;
}

bool SerialPort::setTimerTrigger(quint16 handle, int ticks, bool enable)
{
    auto it = triggers_.find(handle);
    if (it == triggers_.end() || !it->second.isTimer)
        return false;
    if (enable) {
        it->second.armed = true;
        // Three ticks run for 165 ms; zero or fewer count as one tick.
        armTimer(handle, qMax(1, ticks) * kTickMs);
    } else if (it->second.armed) {
        it->second.armed = false;
        disarmTimer(handle);
    }
    return true;
}

void SerialPort::removeTrigger(quint16 handle)
{
    auto it = triggers_.find(handle);
    if (it == triggers_.end())
        return;
    if (it->second.isTimer && it->second.armed)
        disarmTimer(handle);
    delete it->second.timer;
    triggers_.erase(it);
}

bool SerialPort::isTimerArmed(quint16 handle) const
{
    auto it = triggers_.find(handle);
    return it != triggers_.end() && it->second.isTimer && it->second.armed;
}

void SerialPort::armTimer(quint16 handle, int ms)
{
    Trigger& t = triggers_[handle];
    if (!t.timer) {
        t.timer = new QTimer(this);
        t.timer->setSingleShot(true);
        connect(t.timer, &QTimer::timeout, this, [this, handle] { timerExpired(handle); });
    }
    t.timer->start(ms);
}

void SerialPort::disarmTimer(quint16 handle)
{
    auto it = triggers_.find(handle);
    if (it != triggers_.end() && it->second.timer)
        it->second.timer->stop();
}

void SerialPort::timerExpired(quint16 handle)
{
    auto it = triggers_.find(handle);
    if (it == triggers_.end() || !it->second.armed || !open_)
        return;
    // Cleared before the signal, so a listener can arm the same trigger again from its handler.
    it->second.armed = false;
    Q_EMIT trigger(TriggerKind::Timer, handle, 0);
}

void SerialPort::receive(const QByteArray& bytes)
{
    if (!open_ || bytes.isEmpty())
        return;
    input_.append(bytes);

    // Find data-trigger matches that end inside the new bytes, using the tail
    // of earlier bytes so a text split across two reads still matches.
    std::vector<quint16> matched;
    // Starts at 1 so that the tail kept below is empty when there are no data triggers.
    qsizetype longest = 1;
    for (const auto& [h, t] : triggers_)
        if (!t.isTimer)
            longest = qMax(longest, t.text.size());
    const QByteArray window = matchTail_ + folded(bytes);
    const qsizetype newStart = matchTail_.size();
    for (const auto& [h, t] : triggers_) {
        if (t.isTimer)
            continue;
        // Starts at the first place where a match would end in the new bytes. For the text "ready"
        // with "rea" in the tail and "dy" arriving, newStart is 3, from is clamped from -1 to 0,
        // and the match at 0 ends at 5, beyond 3.
        qsizetype from = qMax<qsizetype>(0, newStart - t.text.size() + 1);
        qsizetype at;
        while ((at = window.indexOf(t.text, from)) >= 0) {
            if (at + t.text.size() > newStart)
                matched.push_back(h);
            // One step on, not past the match, so overlapping matches count: "aa" is found twice
            // in "aaa".
            from = at + 1;
        }
    }
    matchTail_ = window.right(longest - 1);

    // The signals wait until the search is over because a listener may add or remove triggers,
    // which would disturb the loop over the map. A listener may also close the port, hence the
    // check each time.
    for (quint16 h : matched) {
        if (!open_)
            return;
        Q_EMIT trigger(TriggerKind::Data, h, 0);
    }
    // Comes after the data triggers, and only if their listeners left something unread; the count
    // includes older unread bytes.
    if (open_ && !input_.isEmpty())
        Q_EMIT trigger(TriggerKind::Avail, 0, int(input_.size()));
}

void SerialPort::deviceFailed(const QString& message)
{
    if (!open_)
        return;
    const QString device = deviceName();
    close();
    lostDevice_ = device;
    // The watch starts before lineError() goes out, since a listener may reopen the port at once
    // and that open must find a watch to stop.
    runReturnWatch(true);
    Q_EMIT lineError(message);
}

void SerialPort::stopWatchingForReturn()
{
    if (!watchingForReturn())
        return;
    lostDevice_.clear();
    runReturnWatch(false);
}

void SerialPort::runReturnWatch(bool on)
{
    if (!on) {
        if (returnWatch_)
            returnWatch_->stop();
        return;
    }
    if (!returnWatch_) {
        returnWatch_ = new QTimer(this);
        returnWatch_->setInterval(kReturnCheckMs);
        connect(returnWatch_, &QTimer::timeout, this, &SerialPort::checkForReturn);
    }
    returnWatch_->start();
}

void SerialPort::checkForReturn()
{
    if (open_ || !watchingForReturn() || !devicePresent(lostDevice_))
        return;
    // Whoever listens may reopen the port now, which ends the watch.
    Q_EMIT lineBack();
}

} // namespace dalmet
