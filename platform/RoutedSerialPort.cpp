/*
 * Keeps one lasting port in front of a transport that can be replaced. Bytes the transport has
 * buffered are drained into this port's own input, where this port's triggers are matched; writes,
 * flushes and settings go the other way. openDevice() decides whether the transport it holds still
 * fits, wires up a new one if not, then copies the settings and opens it. A failure reported by
 * the transport closes this port too, and the transport's own watch then looks for the device on
 * behalf of both.
 */
#include "platform/RoutedSerialPort.h"

#include "platform/NetworkAddress.h"
#include "platform/NetworkSerialPort.h"
#include "platform/QtSerialPort.h"
#include "platform/SerialLine.h"

namespace dalmet {

RoutedSerialPort::RoutedSerialPort(QObject* parent)
    : SerialPort(parent)
{
}

RoutedSerialPort::~RoutedSerialPort()
{
    // As a member, transport_ is destroyed after this body, so its signals are cut off first; one
    // sent while it goes would otherwise reach a half-destroyed port.
    if (transport_)
        transport_->disconnect(this);
}

QString RoutedSerialPort::deviceName() const
{
    if (portNumber() <= 0)
        return {};
    return resolver_ ? resolver_(portNumber()) : defaultDeviceForPort(portNumber());
}

int RoutedSerialPort::outBuffUsed() const { return transport_ ? transport_->outBuffUsed() : 0; }

std::unique_ptr<SerialPort> RoutedSerialPort::makeTransport(const QString& device, QString* error)
{
    if (isNetworkDevice(device)) {
        const auto address = parseNetworkAddress(device, error);
        if (!address)
            return nullptr;
        return std::make_unique<NetworkSerialPort>(*address);
    }
    auto local = std::make_unique<QtSerialPort>();
    // resolver_ is read at each call, so a resolver set after the transport was made still counts.
    // The captured pointer stays valid because this port owns the transport.
    local->setDeviceResolver([this](int n) {
        if (n <= 0)
            return QString();
        return resolver_ ? resolver_(n) : defaultDeviceForPort(n);
    });
    return local;
}

void RoutedSerialPort::copySettings()
{
    transport_->setPortNumber(portNumber());
    transport_->setBaud(baud());
    transport_->setParity(parity());
    transport_->setDataBits(dataBits());
    transport_->setStopBits(stopBits());
}

bool RoutedSerialPort::openDevice(QString* error)
{
    // open_ is still false while a network open waits, so a second open() does get this far.
    if (opening_) {
        QString unused;
        const auto address = parseNetworkAddress(networkDevice_, &unused);
        *error = QStringLiteral("Already connecting to %1").arg(address ? address->hostAndPort() : deviceName());
        setOpenFailure(OpenFailure::Busy);
        return false;
    }
    const QString device = deviceName();
    const bool network = portNumber() > 0 && isNetworkDevice(device);
    // A local transport resolves its device from the port number, so moving from local port 1 to 2
    // keeps it. A network transport is bound to one address and is remade when that changes.
    const bool fits = transport_ && network == transportIsNetwork_ && (!network || device == networkDevice_);
    if (!fits) {
        auto made = makeTransport(device, error);
        if (!made) {
            setOpenFailure(OpenFailure::NoDevice);
            return false;
        }
        if (transport_)
            transport_->disconnect(this);
        transport_ = std::move(made);
        transportIsNetwork_ = network;
        networkDevice_ = network ? device : QString();
        SerialPort* t = transport_.get();
        connect(t, &SerialPort::trigger, this, [this, t](TriggerKind kind, quint16, int) {
            if (kind == TriggerKind::Avail)
                receive(t->getBlock(t->inBuffUsed()));
        });
        connect(t, &SerialPort::lineError, this, [this](const QString& message) { deviceFailed(message); });
        connect(t, &SerialPort::writeFailed, this, [this](const QString& message) { lateWriteFailed(message); });
        // The transport looks for its own lost device; the news is ours.
        connect(t, &SerialPort::lineBack, this, [this] {
            if (!isOpen() && watchingForReturn())
                Q_EMIT lineBack();
        });
    }
    copySettings();
    opening_ = true;
    const bool ok = transport_->open();
    opening_ = false;
    if (!ok) {
        *error = transport_->errorString();
        setOpenFailure(transport_->openFailure());
        return false;
    }
    return true;
}

void RoutedSerialPort::closeDevice()
{
    if (transport_)
        transport_->close();
}

bool RoutedSerialPort::writeDevice(const QByteArray& bytes) { return transport_ && transport_->putString(bytes); }

bool RoutedSerialPort::flushDeviceInput() { return transport_ && transport_->flushInBuffer(); }

bool RoutedSerialPort::flushDeviceOutput() { return transport_ && transport_->flushOutBuffer(); }

void RoutedSerialPort::runReturnWatch(bool on)
{
    // The transport's own watch (started when it failed) does the looking.
    if (!on && transport_)
        transport_->stopWatchingForReturn();
}

void RoutedSerialPort::lineSettingsChanged()
{
    // The transport's setters pass over equal values, so a change from 19200 to 9600 baud reaches
    // its line once, for the baud alone.
    if (transport_ && transport_->isOpen())
        copySettings();
}

} // namespace dalmet
