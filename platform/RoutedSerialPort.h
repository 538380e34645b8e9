#pragma once
// The port the station and the firmware update hold: it opens whatever the
// device behind its port number is, a local serial port or a device server
// on the network (tcp://, rfc2217://), and keeps its readers, triggers and
// timers across a change from one to the other. The transport for a device
// is made when an open first needs it and kept while the device stays the
// same; a local port keeps one QtSerialPort, as before.
#include "platform/SerialPort.h"

#include <functional>
#include <memory>

namespace dalmet {

class RoutedSerialPort : public SerialPort {
    Q_OBJECT
public:
    using DeviceResolver = std::function<QString(int portNumber)>;
    explicit RoutedSerialPort(QObject* parent = nullptr);
    ~RoutedSerialPort() override;

    void setDeviceResolver(DeviceResolver r) { resolver_ = std::move(r); }
    // The device the current port number names ("" for port 0).
    QString deviceName() const override;
    int outBuffUsed() const override;
    // The transport of the last open (null before the first).
    SerialPort* transport() const { return transport_.get(); }

protected:
    bool openDevice(QString* error) override;
    void closeDevice() override;
    bool writeDevice(const QByteArray& bytes) override;
    bool flushDeviceInput() override;
    bool flushDeviceOutput() override;
    void runReturnWatch(bool on) override;
    void lineSettingsChanged() override;

private:
    // A transport for the device, or null with *error saying why.
    std::unique_ptr<SerialPort> makeTransport(const QString& device, QString* error);
    void copySettings();

    DeviceResolver resolver_;
    std::unique_ptr<SerialPort> transport_;
    bool transportIsNetwork_ = false;
    QString networkDevice_; // the address the network transport was made for
    // A network open waits in an event loop: the transport must not be
    // replaced, nor opened twice, meanwhile.
    bool opening_ = false;
};

} // namespace dalmet
