#pragma once
// The serial port model over a device server on the network (QTcpSocket):
// raw TCP, where the server's line settings stay as they are, or Telnet with
// serial port control (RFC 2217), where every open sets the line from the
// port's settings and purges the server's buffers.
//
// open() is synchronous, as for a local port: it waits for the connection
// (and the server's answer to the option) in a local event loop that leaves
// out user input, so windows still repaint while a server is slow, for at
// most connectTimeoutMs() each. A connection that drops while open is a
// device lost (lineError), and the port then looks for the server in the
// background and emits lineBack() once it accepts connections again.
#include "platform/NetworkAddress.h"
#include "platform/SerialPort.h"
#include "platform/TelnetCodec.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <functional>
#include <map>

namespace dalmet {

constexpr int kNetworkConnectMs = 5000;
// Bytes the port holds for readers before it stops taking more from the
// network: a server that floods is slowed down by TCP itself, and nothing
// is lost. The socket itself holds at most kNetworkReadBuffer more.
constexpr int kNetworkMaxHeld = 1 << 20;
constexpr int kNetworkReadBuffer = 64 * 1024;
// A silent server is probed after kKeepAliveIdleS idle seconds, every
// kKeepAliveIntervalS, and given up after kKeepAliveProbes unanswered probes;
// bytes it leaves unacknowledged for kUnackedLimitMs end the connection too.
constexpr int kKeepAliveIdleS = 10;
constexpr int kKeepAliveIntervalS = 5;
constexpr int kKeepAliveProbes = 3;
constexpr int kUnackedLimitMs = 20000;

class NetworkSerialPort : public SerialPort {
    Q_OBJECT
public:
    explicit NetworkSerialPort(const NetworkAddress& address, QObject* parent = nullptr);
    ~NetworkSerialPort() override;

    NetworkAddress address() const { return address_; }
    QString deviceName() const override { return address_.url(); }
    int outBuffUsed() const override;

    // How long a connect, and the server's answer to the option, may take.
    void setConnectTimeoutMs(int ms) { connectTimeoutMs_ = ms; }
    int connectTimeoutMs() const { return connectTimeoutMs_; }

    // Sends the current line settings to the server now, while open (RFC 2217;
    // raw TCP has nothing to send). Every open does this by itself; settings
    // changed while open are sent by themselves too, together once the
    // caller is done changing them (or now, by this call).
    bool applyLineSettings();
    // The server's last answer to a command, as it sent it (empty: none yet).
    QByteArray lastAnswer(ComPortCommand c) const;

protected:
    bool openDevice(QString* error) override;
    void closeDevice() override;
    bool writeDevice(const QByteArray& bytes) override;
    bool flushDeviceInput() override;
    bool flushDeviceOutput() override;
    bool devicePresent(const QString& device) const override;
    void runReturnWatch(bool on) override;
    void lineSettingsChanged() override;

private:
    bool connectSocket(QString* error);
    bool negotiate(QString* error);
    // The RFC 2217 commands that set the line as the settings say.
    QByteArray lineSettings() const;
    // Runs a local event loop until done() holds or the time is up.
    bool waitFor(const std::function<bool()>& done, int ms);
    void onReadyRead();
    void onSocketGone();
    void take(const QByteArray& bytes, bool forTheLine);
    void startProbe() const;
    void dropProbe() const;
    QString connectFailure() const;

    NetworkAddress address_;
    QTcpSocket* socket_ = nullptr;
    TelnetCodec codec_;
    std::map<unsigned char, QByteArray> answers_;
    int connectTimeoutMs_ = kNetworkConnectMs;
    bool opening_ = false;
    QTimer* resume_ = nullptr; // looks again while readers are behind
    QTimer* lineChange_ = nullptr; // sends changed settings, once for a batch
    bool rawNoticeLogged_ = false;
    // The background look for a server that went away (devicePresent is
    // const in the interface; the look is not part of the port's state).
    mutable QPointer<QTcpSocket> probe_;
    mutable bool probeReached_ = false;
};

} // namespace dalmet
