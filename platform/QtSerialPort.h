#pragma once
// The serial port model over a real device (QSerialPort). The port number is
// turned into a device path by a resolver (Port.Ini's [Devices] mapping).
#include "platform/LowLatency.h"
#include "platform/SerialLine.h"
#include "platform/SerialPort.h"

#include <QSerialPort>
#include <QSet>
#include <functional>

namespace dalmet {

class QtSerialPort : public SerialPort {
    Q_OBJECT
public:
    using DeviceResolver = std::function<QString(int portNumber)>;
    explicit QtSerialPort(QObject* parent = nullptr);
    ~QtSerialPort() override;

    void setDeviceResolver(DeviceResolver r) { resolver_ = std::move(r); }
    QString devicePath() const;
    QString deviceName() const override { return devicePath(); }
    int outBuffUsed() const override;
    // Every open asks the driver for low latency through this request
    // (requestLowLatency unless a test puts a stand-in in).
    void setLowLatencyRequest(LowLatencyRequest r) { lowLatency_ = std::move(r); }
    // Whether the driver took the request at the last open.
    bool lowLatency() const { return lowLatencyGranted_; }

protected:
    bool openDevice(QString* error) override;
    void closeDevice() override;
    bool writeDevice(const QByteArray& bytes) override;
    bool flushDeviceInput() override;
    bool flushDeviceOutput() override;
    bool devicePresent(const QString& device) const override;

private:
    void onReadyRead();
    void onError(QSerialPort::SerialPortError e);
    // The line is really gone: hung up, or its device node removed.
    bool lineGone() const;
    void askForLowLatency(const QString& path);

    // Errors in a row without a byte moving in between before a line that
    // still looks healthy is given up (it would only keep waking us).
    static constexpr int kMaxFailedReads = 20;
    QSerialPort port_; // a child, so tests can watch its errors
    QString openedPath_;
    int failedReads_ = 0;
    DeviceResolver resolver_;
    LowLatencyRequest lowLatency_ = requestLowLatency;
    bool lowLatencyGranted_ = false;
    QSet<QString> refusalLogged_; // devices whose refusal is in the debug log
};

// Why a device could not be opened, from QSerialPort's error and what the
// system says about the device now: a refused permission and a port that
// another program holds both reach QSerialPort as a permission error.
OpenFailure classifyOpenFailure(QSerialPort::SerialPortError error, const QString& devicePath);

} // namespace dalmet
