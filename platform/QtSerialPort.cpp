#include "platform/QtSerialPort.h"

#include "platform/LogCategories.h"

#include <QMetaObject>

namespace dalmet {

OpenFailure classifyOpenFailure(QSerialPort::SerialPortError error, const QString& devicePath)
{
    switch (error) {
    case QSerialPort::NoError:
        return OpenFailure::None;
    case QSerialPort::DeviceNotFoundError:
        return OpenFailure::NoDevice;
    case QSerialPort::PermissionError:
        switch (serialDeviceAccess(devicePath)) {
        case DeviceAccess::Missing:
            return OpenFailure::NoDevice;
        case DeviceAccess::Denied:
            return OpenFailure::NoPermission;
        case DeviceAccess::Allowed:
            return OpenFailure::Busy;
        }
        return OpenFailure::Other;
    default:
        return OpenFailure::Other;
    }
}

QtSerialPort::QtSerialPort(QObject* parent)
    : SerialPort(parent)
{
    port_.setParent(this);
    port_.setObjectName(QStringLiteral("device"));
    connect(&port_, &QSerialPort::readyRead, this, &QtSerialPort::onReadyRead);
    connect(&port_, &QSerialPort::errorOccurred, this, &QtSerialPort::onError);
}

QtSerialPort::~QtSerialPort()
{
    if (port_.isOpen())
        port_.close();
}

QString QtSerialPort::devicePath() const
{
    if (portNumber() <= 0)
        return {};
    return resolver_ ? resolver_(portNumber()) : defaultDeviceForPort(portNumber());
}

int QtSerialPort::outBuffUsed() const { return int(port_.bytesToWrite()); }

bool QtSerialPort::openDevice(QString* error)
{
    failedReads_ = 0;
    const QString path = devicePath();
    if (path.isEmpty()) {
        *error = QStringLiteral("No port selected");
        setOpenFailure(OpenFailure::NoDevice);
        return false;
    }
    port_.setPortName(path);
    if (!port_.open(QIODevice::ReadWrite)) {
        *error = port_.errorString();
        setOpenFailure(classifyOpenFailure(port_.error(), path));
        port_.clearError();
        return false;
    }
    openedPath_ = path;
    const QSerialPort::Parity wanted = parity() == PortParity::Even ? QSerialPort::EvenParity
        : parity() == PortParity::Odd                                 ? QSerialPort::OddParity
                                                                      : QSerialPort::NoParity;
    // A pseudo-terminal (the simulated indicator) has no line and refuses a
    // parity setting; there parity means nothing, so it is left as it is.
    const bool parityOk = port_.setParity(wanted) || isPseudoTerminal(path);
    if (parityOk)
        port_.clearError();
    const bool ok = parityOk && port_.setBaudRate(baud()) && port_.setDataBits(QSerialPort::Data8)
        && port_.setStopBits(stopBits() == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop)
        && port_.setFlowControl(QSerialPort::NoFlowControl);
    if (!ok) {
        *error = port_.errorString();
        setOpenFailure(OpenFailure::Other);
        port_.close();
        return false;
    }
    askForLowLatency(path);
    return true;
}

void QtSerialPort::askForLowLatency(const QString& path)
{
    // A refusal costs only speed, so the line carries on; it is told once
    // per device, not at every reopen of a line that comes and goes.
    const LowLatencyReply reply = lowLatency_ ? lowLatency_(SerialHandle(port_.handle())) : LowLatencyReply{};
    lowLatencyGranted_ = reply.granted;
    if (!reply.granted && !refusalLogged_.contains(path)) {
        refusalLogged_.insert(path);
        qCDebug(lcSerial).noquote() << path << "keeps its own latency; low latency refused:" << reply.reason;
    }
}

bool QtSerialPort::devicePresent(const QString& device) const { return serialDevicePresent(device); }

void QtSerialPort::closeDevice()
{
    if (port_.isOpen())
        port_.close();
}

bool QtSerialPort::writeDevice(const QByteArray& bytes)
{
    if (!port_.isOpen())
        return false;
    const bool written = port_.write(bytes) == bytes.size();
    if (written)
        failedReads_ = 0;
    return written;
}

bool QtSerialPort::flushDeviceInput()
{
    if (!port_.isOpen())
        return false;
    port_.readAll();
    return port_.clear(QSerialPort::Input);
}

bool QtSerialPort::flushDeviceOutput()
{
    return port_.isOpen() && port_.clear(QSerialPort::Output);
}

void QtSerialPort::onReadyRead()
{
    if (!port_.isOpen())
        return;
    const QByteArray bytes = port_.readAll();
    if (!bytes.isEmpty())
        failedReads_ = 0;
    receive(bytes);
}

void QtSerialPort::onError(QSerialPort::SerialPortError e)
{
    if (e == QSerialPort::NoError || !isOpen())
        return;
    const QString msg = port_.errorString();
    // A removed device or a hung-up line (USB adapter pulled, pty peer gone)
    // surfaces as a resource or read error; so does a momentary EAGAIN (a
    // read that found the bytes gone, a full output buffer) on a healthy
    // line. Only a line that is really gone is given up.
    if (e == QSerialPort::ResourceError || e == QSerialPort::ReadError) {
        port_.clearError();
        // A hung-up tty reads end-of-file with a stale errno and wakes us at
        // once again, so errors that keep coming without a byte in between
        // give the line up too.
        if (lineGone() || ++failedReads_ >= kMaxFailedReads) {
            deviceFailed(msg.isEmpty() ? QStringLiteral("the line hung up") : msg);
            return;
        }
        // QSerialPort stops watching the line after a resource error; a read
        // starts it again (and takes whatever has arrived meanwhile).
        QMetaObject::invokeMethod(this, &QtSerialPort::onReadyRead, Qt::QueuedConnection);
        return;
    }
    if (e == QSerialPort::WriteError) {
        // The write call returned long ago: say so to whoever sent the bytes.
        port_.clearError();
        lateWriteFailed(msg.isEmpty() ? QStringLiteral("write error") : msg);
        return;
    }
    if (e == QSerialPort::PermissionError) {
        port_.clearError();
        deviceFailed(msg);
    }
}

bool QtSerialPort::lineGone() const
{
    return serialLineGone(SerialHandle(port_.handle()), openedPath_);
}

} // namespace dalmet
