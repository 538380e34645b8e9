#pragma once
// The simulated indicator as a raw TCP device of its own, as an indicator
// with a network option is: a server on 127.0.0.1 whose client talks to the
// same terminal line the pseudo-terminal serves. One client at a time; a new
// client takes the line over from the old one (a PC that reconnects after a
// drop must not find its stale connection in the way).
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

class QSocketNotifier;


namespace kx480 {

class PtyDriver;

class TcpListener : public QObject {
    Q_OBJECT
public:
    explicit TcpListener(PtyDriver& driver, QObject* parent = nullptr);
    ~TcpListener() override;

    // Listens on 127.0.0.1:port (0: a free port). False with errorString().
    bool listen(quint16 port);
    quint16 port() const { return server_.serverPort(); }
    QString errorString() const { return error_; }
    bool hasClient() const { return client_ != nullptr; }

private:
    void onNewConnection();
    void onClientBytes();
    void onTerminalReadable();
    void dropClient();
    void closeTerminal();

    PtyDriver& driver_;
    QTcpServer server_;
    QPointer<QTcpSocket> client_;
    int fd_ = -1; // the terminal, opened as the PC opens it
    QSocketNotifier* notifier_ = nullptr;
    QString error_;
};

} // namespace kx480
