#pragma once
// A scripted serial port for tests: bytes are fed in by the test, writes are
// recorded, opening and flushing can be made to fail, and timer triggers are
// fired by hand instead of by the clock.
#include "platform/SerialPort.h"

#include <deque>
#include <set>

namespace dalmet {

class FakeSerialPort : public SerialPort {
    Q_OBJECT
public:
    using SerialPort::SerialPort;

    // Test controls.
    void feed(const QByteArray& bytes) { receive(bytes); }
    void failDevice(const QString& msg = QStringLiteral("device removed")) { deviceFailed(msg); }
    // A write already taken fails on its way out, as the real port reports it.
    void failLateWrite(const QString& msg = QStringLiteral("write error")) { lateWriteFailed(msg); }
    // The device is pulled out (the open port fails and the device is gone),
    // or comes back.
    void unplug()
    {
        present = false;
        deviceFailed(QStringLiteral("device removed"));
    }
    void plugIn() { present = true; }
    // One look for a lost device, as the port's watch does every kReturnCheckMs;
    // false when the port is not watching.
    bool lookForReturn();
    bool watchRunning() const { return watchRunning_; }
    // Fires an armed timer trigger now; false when it is not armed.
    bool fireTimer(quint16 handle);
    // Fires every armed timer trigger.
    void fireTimers();

    QByteArray written() const { return written_; }
    QByteArray takeWritten();
    int openCalls() const { return openCalls_; }

    // The next n opens fail (-1: every open fails), for this reason.
    int failOpens = 0;
    OpenFailure failReason = OpenFailure::Other;
    QString failText = QStringLiteral("cannot open");
    // Whether the device is there; opens fail while it is not.
    bool present = true;
    // Names the device the way a real port names its path.
    QString deviceName() const override { return QStringLiteral("/dev/fake%1").arg(portNumber()); }
    bool failWrites = false;
    bool failFlush = false;
    // Triggers fail to install once this many triggers exist (-1: never).
    int maxTriggers = -1;

protected:
    bool openDevice(QString* error) override;
    void closeDevice() override {}
    bool writeDevice(const QByteArray& bytes) override;
    bool flushDeviceInput() override { return !failFlush; }
    void armTimer(quint16 handle, int ms) override;
    void disarmTimer(quint16 handle) override;
    bool allowNewTrigger(int installed) const override { return maxTriggers < 0 || installed < maxTriggers; }
    bool devicePresent(const QString&) const override { return present; }
    void runReturnWatch(bool on) override { watchRunning_ = on; }

private:
    QByteArray written_;
    int openCalls_ = 0;
    bool watchRunning_ = false;
    std::set<quint16> armed_;
};

} // namespace dalmet
