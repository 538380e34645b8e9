#pragma once
// The serial port model over a real device (QSerialPort). The port number is
// turned into a device path by a resolver (Port.Ini's [Devices] mapping).
#include "platform/SerialPort.h"

#include <QSerialPort>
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
    int outBuffUsed() const override;

protected:
    bool openDevice(QString* error) override;
    void closeDevice() override;
    bool writeDevice(const QByteArray& bytes) override;
    bool flushDeviceInput() override;
    bool flushDeviceOutput() override;

private:
    void onReadyRead();
    void onError(QSerialPort::SerialPortError e);
    bool lineHungUp() const;

    static constexpr int kMaxFailedReads = 20;
    QSerialPort port_;
    int failedReads_ = 0;
    DeviceResolver resolver_;
};

// Whether a device path is a pseudo-terminal (also through a symbolic link).
bool isPseudoTerminal(const QString& devicePath);

// Default mapping of a port number to a device when Port.Ini names none.
QString defaultDeviceForPort(int portNumber);

} // namespace dalmet
