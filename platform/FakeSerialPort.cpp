/*
 * Plays a serial device from plain members that a test sets: opens are counted and refused as
 * scripted, written bytes pile up until taken, and armed timer handles wait in a set until fired.
 */
#include "platform/FakeSerialPort.h"

namespace dalmet {

bool FakeSerialPort::openDevice(QString* error)
{
    ++openCalls_;
    if (portNumber() <= 0) {
        *error = QStringLiteral("No port selected");
        return false;
    }
    if (!present) {
        *error = QStringLiteral("No such file or directory");
        setOpenFailure(OpenFailure::NoDevice);
        return false;
    }
    if (failOpens != 0) {
        // A positive count runs down, so 2 refuses two opens and lets the third through; -1 stays
        // as it is.
        if (failOpens > 0)
            --failOpens;
        *error = failText;
        setOpenFailure(failReason);
        return false;
    }
    return true;
}

bool FakeSerialPort::lookForReturn()
{
    if (!watchRunning_)
        return false;
    checkForReturn();
    return true;
}

bool FakeSerialPort::writeDevice(const QByteArray& bytes)
{
    if (failWrites)
        return false;
    written_ += bytes;
    return true;
}

QByteArray FakeSerialPort::takeWritten()
{
    QByteArray out = written_;
    written_.clear();
    return out;
}

void FakeSerialPort::armTimer(quint16 handle, int) { armed_.insert(handle); }

void FakeSerialPort::disarmTimer(quint16 handle) { armed_.erase(handle); }

bool FakeSerialPort::fireTimer(quint16 handle)
{
    if (!armed_.count(handle))
        return false;
    // Disarmed before the expiry is reported, so that a handle armed again during the report stays
    // armed.
    armed_.erase(handle);
    timerExpired(handle);
    return true;
}

void FakeSerialPort::fireTimers()
{
    // Works on a copy because fireTimer() erases from armed_ during the loop.
    const std::set<quint16> now = armed_;
    for (quint16 h : now)
        fireTimer(h);
}

} // namespace dalmet
