/*
 * Carries a serial port over a TCP socket. openDevice() connects and, for RFC 2217, negotiates,
 * both in a local event loop, then sends the line settings and a purge. Received bytes pass
 * through take(), which separates Telnet commands from line data in RFC 2217 mode and hands on the
 * data when it belongs to the open line. Changed settings are gathered by a timer into one send.
 * While the port looks for a lost server, devicePresent() answers from a separate probe socket.
 * Between connections socket_ is null, so methods that can run then test it first.
 */
#include "platform/NetworkSerialPort.h"

#include "platform/LogCategories.h"

#include "platform/SocketTuning.h"

#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>

namespace dalmet {

namespace {
// Whole seconds print without decimals, others with one: 5000 gives 5, 1500 gives 1.5.
QString secondsText(int ms)
{
    return ms % 1000 == 0 ? QString::number(ms / 1000) : QString::number(ms / 1000.0, 'f', 1);
}

// Lets a socket finish sending what it holds, then goes.
void retireSocket(QTcpSocket* s)
{
    if (!s)
        return;
    // Cuts the signals to the port, so the old connection can no longer reach its handlers; the
    // connections made below serve only deletion.
    s->disconnect();
    if (s->state() == QAbstractSocket::UnconnectedState) {
        s->deleteLater();
        return;
    }
    QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
    // Several of these paths may run for one socket; repeated deleteLater() calls still delete it
    // once.
    QObject::connect(s, &QTcpSocket::errorOccurred, s, &QObject::deleteLater);
    // A server that stops reading must not keep it forever.
    QTimer::singleShot(kNetworkConnectMs, s, [s] {
        // With s as the timer's context, this does not run once the socket is deleted.
        s->abort();
        s->deleteLater();
    });
    // Closes after the pending bytes are written. The socket is still a child of the port, so
    // destroying the port ends it sooner.
    s->disconnectFromHost();
}
} // namespace

NetworkSerialPort::NetworkSerialPort(const NetworkAddress& address, QObject* parent)
    : SerialPort(parent)
    , address_(address)
{
    resume_ = new QTimer(this);
    resume_->setSingleShot(true);
    resume_->setInterval(kTickMs);
    connect(resume_, &QTimer::timeout, this, &NetworkSerialPort::onReadyRead);
    lineChange_ = new QTimer(this);
    lineChange_->setSingleShot(true);
    // Zero means as soon as the event loop runs again, so changes made in one go share a send.
    lineChange_->setInterval(0);
    connect(lineChange_, &QTimer::timeout, this, &NetworkSerialPort::applyLineSettings);
}

NetworkSerialPort::~NetworkSerialPort()
{
    dropProbe();
    if (socket_) {
        // Disconnected first, so that abort() cannot call handlers of an object being destroyed.
        // Unsent bytes are dropped here, unlike in closeDevice().
        socket_->disconnect();
        socket_->abort();
        delete socket_;
    }
}

// Counts bytes as they go on the wire, so RFC 2217 commands and escapes are included.
int NetworkSerialPort::outBuffUsed() const { return socket_ ? int(socket_->bytesToWrite()) : 0; }

// The result is done() asked once more at the end, not the way the loop ended, so a success that
// coincides with the time limit still counts. socket_ must be set.
bool NetworkSerialPort::waitFor(const std::function<bool()>& done, int ms)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    const auto check = [&] {
        if (done())
            loop.quit();
    };
    QTcpSocket* s = socket_;
    connect(s, &QTcpSocket::connected, &loop, check);
    // Queued, so the check runs after the direct readyRead handlers: onReadyRead() has then
    // decoded the bytes that done() asks about.
    connect(s, &QTcpSocket::readyRead, &loop, check, Qt::QueuedConnection);
    connect(s, &QTcpSocket::errorOccurred, &loop, &QEventLoop::quit);
    // A failed or closed connection ends the wait early instead of using up the whole time limit.
    connect(s, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
    limit.start(ms);
    // User input waits: a click must not start another open meanwhile.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return done();
}

QString NetworkSerialPort::connectFailure() const
{
    switch (socket_->error()) {
    case QAbstractSocket::ConnectionRefusedError:
        return QStringLiteral("connection refused (is the device server running, and on this port?)");
    case QAbstractSocket::HostNotFoundError:
        return QStringLiteral("host name not found");
    case QAbstractSocket::NetworkError:
        return QStringLiteral("unreachable (%1)").arg(socket_->errorString().toLower());
    case QAbstractSocket::SocketTimeoutError:
        return QStringLiteral("no answer within %1 s").arg(secondsText(connectTimeoutMs_));
    case QAbstractSocket::RemoteHostClosedError:
        return QStringLiteral("the server closed the connection at once");
    default:
        return socket_->errorString();
    }
}

// On failure socket_ stays set, because the error text and openDevice()'s cleanup still need it.
bool NetworkSerialPort::connectSocket(QString* error)
{
    socket_ = new QTcpSocket(this);
    socket_->setObjectName(QStringLiteral("device"));
    // A full buffer makes the socket stop reading, which lets TCP hold the sender back.
    socket_->setReadBufferSize(kNetworkReadBuffer);
    socket_->connectToHost(address_.host, address_.port);
    const bool up = waitFor([this] { return socket_->state() == QAbstractSocket::ConnectedState; }, connectTimeoutMs_);
    if (up) {
        // Commands are a few bytes: they go at once. A server that vanished
        // without a word is found even on an idle line.
        socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        socket_->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
        shortenDeadPeerTimes(socket_->socketDescriptor(),
                             {kKeepAliveIdleS, kKeepAliveIntervalS, kKeepAliveProbes, kUnackedLimitMs});
        return true;
    }
    // UnknownSocketError is what error() gives before anything has failed. With the socket still
    // looking up or connecting, it means our own time limit ran out.
    const bool timedOut = socket_->error() == QAbstractSocket::UnknownSocketError
        && socket_->state() != QAbstractSocket::UnconnectedState;
    *error = QStringLiteral("Cannot connect to %1: %2")
                 .arg(address_.hostAndPort(),
                      timedOut ? QStringLiteral("no answer within %1 s").arg(secondsText(connectTimeoutMs_))
                               : connectFailure());
    return false;
}

bool NetworkSerialPort::negotiate(QString* error)
{
    socket_->write(codec_.offerComPort());
    // The reply reaches codec_ through onReadyRead(), so openDevice() must have connected that
    // handler and set opening_ before this wait.
    const bool answered = waitFor([this] { return codec_.comPort() != TelnetCodec::ComPort::Asked; }, connectTimeoutMs_);
    if (codec_.comPort() == TelnetCodec::ComPort::Accepted)
        return true;
    const QString raw = QStringLiteral("tcp://") + address_.hostAndPort();
    // A dropped connection also leaves the request unanswered, so it is tested before the time
    // limit to get its own message.
    if (codec_.comPort() == TelnetCodec::ComPort::Refused)
        *error = QStringLiteral("The device server at %1 refused serial port control (RFC 2217), so the line "
                                "settings cannot be set. If its line is set up by hand, connect in raw mode: %2")
                     .arg(address_.hostAndPort(), raw);
    else if (socket_->state() != QAbstractSocket::ConnectedState)
        *error = QStringLiteral("The device server at %1 closed the connection before it took serial port "
                                "control (RFC 2217)")
                     .arg(address_.hostAndPort());
    else if (!answered)
        *error = QStringLiteral("The device server at %1 did not answer the request for serial port control "
                                "(RFC 2217) within %2 s. If it serves raw TCP, connect in raw mode: %3")
                     .arg(address_.hostAndPort(), secondsText(connectTimeoutMs_), raw);
    return false;
}

bool NetworkSerialPort::openDevice(QString* error)
{
    // The waits below run an event loop, from which a timer or handler could call open again. This
    // turns the second call away before it replaces the socket in use.
    if (opening_) {
        *error = QStringLiteral("Already connecting to %1").arg(address_.hostAndPort());
        setOpenFailure(OpenFailure::Busy);
        return false;
    }
    opening_ = true;
    dropProbe();
    retireSocket(socket_);
    socket_ = nullptr;
    // Telnet state belongs to one connection: an Accepted left from the last one would end
    // negotiate() before the new server had answered.
    codec_ = TelnetCodec();
    answers_.clear();

    bool ok = connectSocket(error);
    if (ok) {
        connect(socket_, &QTcpSocket::readyRead, this, &NetworkSerialPort::onReadyRead);
        connect(socket_, &QTcpSocket::disconnected, this, &NetworkSerialPort::onSocketGone);
        connect(socket_, &QTcpSocket::errorOccurred, this, &NetworkSerialPort::onSocketGone);
        if (address_.protocol == NetworkProtocol::Rfc2217) {
            ok = negotiate(error);
            if (!ok)
                setOpenFailure(OpenFailure::Other);
        }
    } else {
        setOpenFailure(OpenFailure::NoDevice);
    }
    opening_ = false;
    if (!ok) {
        // The port's handlers are detached before abort() closes the socket and signals it.
        socket_->disconnect(this);
        socket_->abort();
        socket_->deleteLater();
        socket_ = nullptr;
        return false;
    }
    // The settings are written directly, since applyLineSettings() sends nothing until the port
    // counts as open.
    if (address_.protocol == NetworkProtocol::Rfc2217) {
        // Set the line, then drop what either side of the server still holds
        // from before: the line starts clean, as a freshly opened port does.
        socket_->write(lineSettings() + TelnetCodec::purge(comport::PurgeBoth));
    } else if (!rawNoticeLogged_) {
        // The flag lasts as long as the object, so reopening does not repeat the notice.
        rawNoticeLogged_ = true;
        qCInfo(lcSerial).noquote() << deviceName()
                                   << "is raw TCP: the line settings (baud, parity, stop bits) cannot be set from "
                                      "here; the device server's own settings apply";
    }
    // Whatever came with the connection belongs to no one yet; bytes from
    // now on are read once the port counts as open.
    QMetaObject::invokeMethod(this, &NetworkSerialPort::onReadyRead, Qt::QueuedConnection);
    return true;
}

// While the port is closed the timer still fires, but applyLineSettings() then sends nothing; the
// next open sends the settings.
void NetworkSerialPort::lineSettingsChanged()
{
    // Callers set baud, parity and stop bits one after another: the server
    // gets the whole line once, when they are done.
    if (address_.protocol == NetworkProtocol::Rfc2217)
        lineChange_->start();
}

bool NetworkSerialPort::applyLineSettings()
{
    // A direct call takes the place of the pending timed one, so the same settings do not go out
    // twice.
    lineChange_->stop();
    if (!isOpen() || !socket_)
        return false;
    if (address_.protocol != NetworkProtocol::Rfc2217)
        return true;
    const QByteArray settings = lineSettings();
    // True means the socket took the bytes, not that the server applied them; its answers arrive
    // later in answers_.
    return socket_->write(settings) == settings.size();
}

QByteArray NetworkSerialPort::lineSettings() const
{
    // Parity other than even or odd is sent as none, and below, stop bits other than 2 are sent as
    // one.
    const unsigned char parityValue = parity() == PortParity::Even ? comport::ParityEven
        : parity() == PortParity::Odd                             ? comport::ParityOdd
                                                                  : comport::ParityNone;
    // Without qMax a negative rate would wrap: -1 would go out as 4294967295.
    return TelnetCodec::setBaudRate(quint32(qMax(0, baud()))) + TelnetCodec::setDataSize(dataBits())
        + TelnetCodec::setParity(parityValue)
        + TelnetCodec::setStopSize(stopBits() == 2 ? comport::StopTwo : comport::StopOne)
        + TelnetCodec::setNoFlowControl();
}

QByteArray NetworkSerialPort::lastAnswer(ComPortCommand c) const
{
    const auto it = answers_.find(static_cast<unsigned char>(c));
    return it == answers_.end() ? QByteArray() : it->second;
}

// Stopping the timers keeps a delayed read or send from running after the close, while
// retireSocket() lets bytes already written go out.
void NetworkSerialPort::closeDevice()
{
    resume_->stop();
    lineChange_->stop();
    retireSocket(socket_);
    socket_ = nullptr;
}

bool NetworkSerialPort::writeDevice(const QByteArray& bytes)
{
    if (!socket_ || socket_->state() != QAbstractSocket::ConnectedState)
        return false;
    // Telnet uses byte 255 to start a command, so a data byte of that value must be doubled on the
    // wire. The result is therefore compared with the escaped length.
    const QByteArray wire = address_.protocol == NetworkProtocol::Rfc2217 ? TelnetCodec::escape(bytes) : bytes;
    return socket_->write(wire) == wire.size();
}

bool NetworkSerialPort::flushDeviceInput()
{
    if (!socket_)
        return false;
    // The line data is dropped, but the bytes still go through the codec: they may hold answers or
    // part of a Telnet command, and skipping them would put it out of step.
    take(socket_->readAll(), false);
    if (address_.protocol == NetworkProtocol::Rfc2217)
        socket_->write(TelnetCodec::purge(comport::PurgeReceive));
    return true;
}

// Only the server's buffer is purged. Bytes still in the socket go out ahead of the purge command,
// and raw TCP returns true with nothing sent.
bool NetworkSerialPort::flushDeviceOutput()
{
    if (!socket_)
        return false;
    if (address_.protocol == NetworkProtocol::Rfc2217)
        socket_->write(TelnetCodec::purge(comport::PurgeTransmit));
    return true;
}

// Besides readyRead, the resume_ timer and a queued call from openDevice() lead here, because
// readyRead is not repeated for bytes already waiting in the socket.
void NetworkSerialPort::onReadyRead()
{
    if (!socket_)
        return;
    // While the option is negotiated the answers are needed; the line's
    // bytes before the purge are stale and go.
    if (!isOpen() && !(opening_ && address_.protocol == NetworkProtocol::Rfc2217))
        return;
    // The limit is tested before reading, so a port holding 1048575 bytes still takes one whole
    // readAll().
    if (isOpen() && inBuffUsed() >= kNetworkMaxHeld) {
        // Readers are behind: leave the bytes with TCP until they catch up.
        resume_->start();
        return;
    }
    // During negotiation isOpen() is false, so the codec sees the bytes but their line data is
    // dropped.
    take(socket_->readAll(), isOpen());
}

void NetworkSerialPort::take(const QByteArray& bytes, bool forTheLine)
{
    if (bytes.isEmpty())
        return;
    if (address_.protocol != NetworkProtocol::Rfc2217) {
        if (forTheLine)
            receive(bytes);
        return;
    }
    // Taken before decode(), so that below only a change from Accepted to Refused within these
    // bytes counts as a loss; a refusal while opening is left to negotiate().
    const bool wasAccepted = codec_.comPort() == TelnetCodec::ComPort::Accepted;
    TelnetCodec::Decoded d = codec_.decode(bytes);
    if (!d.reply.isEmpty())
        socket_->write(d.reply);
    for (const ComPortAnswer& a : d.answers) {
        if (a.command == static_cast<unsigned char>(ComPortCommand::SetBaudRate) && a.value.size() == 4) {
            // The rate comes high byte first: 00 00 4B 00 is 19200. The uchar casts keep bytes
            // above 127 from turning negative.
            const quint32 got = (quint32(uchar(a.value[0])) << 24) | (quint32(uchar(a.value[1])) << 16)
                | (quint32(uchar(a.value[2])) << 8) | quint32(uchar(a.value[3]));
            if (got != 0 && got != quint32(baud()))
                qCWarning(lcSerial).noquote() << deviceName() << "runs its line at" << got << "baud, not" << baud();
        }
        answers_[a.command] = a.value;
    }
    // Data goes out before the refusal is handled, so bytes that came with it are not lost.
    if (forTheLine)
        receive(d.data);
    if (wasAccepted && codec_.comPort() == TelnetCodec::ComPort::Refused && isOpen())
        deviceFailed(QStringLiteral("The device server at %1 gave up serial port control (RFC 2217)")
                         .arg(address_.hostAndPort()));
}

// Both disconnected and errorOccurred lead here, also during negotiation, when the port is not yet
// open and negotiate() reports the failure itself.
void NetworkSerialPort::onSocketGone()
{
    if (!isOpen() || !socket_)
        return;
    // Bytes that came with the end still belong to the line.
    take(socket_->readAll(), true);
    // Asked again because handling the last bytes may have ended with the port closed, for
    // instance by a refusal in take().
    if (!isOpen())
        return;
    const QString why = socket_->error() == QAbstractSocket::RemoteHostClosedError
            || socket_->state() == QAbstractSocket::UnconnectedState
        ? QStringLiteral("the server closed the connection")
        : socket_->errorString();
    deviceFailed(QStringLiteral("Lost the connection to %1: %2").arg(address_.hostAndPort(), why));
}

void NetworkSerialPort::runReturnWatch(bool on)
{
    if (!on)
        dropProbe();
    SerialPort::runReturnWatch(on);
}

// Answers without blocking: one call starts a probe and returns false, and a later one returns
// true if the probe got through. Clearing probeReached_ uses up that success, so the next search
// needs a new probe.
bool NetworkSerialPort::devicePresent(const QString& device) const
{
    if (device != deviceName())
        return false;
    if (probeReached_) {
        probeReached_ = false;
        return true;
    }
    // probe_ turns null when its socket is deleted, so one probe runs at a time and a failed one
    // makes way for the next call's.
    if (!probe_)
        startProbe();
    return false;
}

void NetworkSerialPort::startProbe() const
{
    // The server is there when it takes a connection; the probe lets go at
    // once, and the reopen makes the real one.
    auto* probe = new QTcpSocket(const_cast<NetworkSerialPort*>(this));
    probe_ = probe;
    connect(probe, &QTcpSocket::connected, this, [this, probe] {
        probeReached_ = true;
        probe->disconnect(this);
        probe->abort();
        probe->deleteLater();
    });
    connect(probe, &QTcpSocket::errorOccurred, probe, [probe] { probe->deleteLater(); });
    QTimer::singleShot(connectTimeoutMs_, probe, [probe] {
        // The probe is the timer's context, so this is skipped if the probe has already gone.
        probe->abort();
        probe->deleteLater();
    });
    probe->connectToHost(address_.host, address_.port);
}

void NetworkSerialPort::dropProbe() const
{
    // Cleared along with the socket, so an old success cannot answer for a later search.
    probeReached_ = false;
    if (probe_) {
        probe_->disconnect();
        probe_->abort();
        probe_->deleteLater();
        probe_ = nullptr;
    }
}

} // namespace dalmet
