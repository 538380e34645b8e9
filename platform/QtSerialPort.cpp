#include "platform/QtSerialPort.h"

#include <poll.h>

#include <QFileInfo>


namespace dalmet {

bool isPseudoTerminal(const QString& devicePath)
{
    const QString real = QFileInfo(devicePath).canonicalFilePath();
    return (real.isEmpty() ? devicePath : real).startsWith(QLatin1String("/dev/pts/"));
}

QString defaultDeviceForPort(int portNumber)
{
    return QStringLiteral("/dev/ttyS%1").arg(portNumber - 1);
}

QtSerialPort::QtSerialPort(QObject* parent)
    : SerialPort(parent)
{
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
        return false;
    }
    port_.setPortName(path);
    if (!port_.open(QIODevice::ReadWrite)) {
        *error = port_.errorString();
        return false;
    }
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
        port_.close();
        return false;
    }
    return true;
}

void QtSerialPort::closeDevice()
{
    if (port_.isOpen())
        port_.close();
}

bool QtSerialPort::writeDevice(const QByteArray& bytes)
{
    if (!port_.isOpen())
        return false;
    return port_.write(bytes) == bytes.size();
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
    const QByteArray bytes = port_.readAll();
    if (!bytes.isEmpty())
        failedReads_ = 0;
    receive(bytes);
}

void QtSerialPort::onError(QSerialPort::SerialPortError e)
{
    if (e == QSerialPort::NoError || !isOpen())
        return;
    // A vanished device (USB adapter pulled, pty peer gone) surfaces as a
    // resource error. QSerialPort already retries EAGAIN itself, so a resource
    // error here means the line is gone: give it up instead of spinning on it.
    if (e == QSerialPort::ResourceError || e == QSerialPort::PermissionError) {
        const QString msg = port_.errorString();
        port_.clearError();
        deviceFailed(msg);
        return;
    }
    // A read that returns nothing although the line said it was readable: a
    // hung-up tty (pty peer gone) reads end-of-file this way, with a stale
    // errno, and would wake us again at once. Give the line up when it has
    // hung up, or when such reads keep coming without a byte in between.
    if (e == QSerialPort::ReadError) {
        const QString msg = port_.errorString();
        port_.clearError();
        if (lineHungUp() || ++failedReads_ >= kMaxFailedReads)
            deviceFailed(msg.isEmpty() ? QStringLiteral("the line hung up") : msg);
    }
}

bool QtSerialPort::lineHungUp() const
{
    const int fd = int(port_.handle());
    if (fd < 0)
        return true;
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL));
}

} // namespace dalmet
