#include "sim/TcpListener.h"

#include "sim/PtyDriver.h"

#include <QFile>
#include <QSocketNotifier>
#include <QTcpSocket>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace kx480 {

TcpListener::TcpListener(PtyDriver& driver, QObject* parent)
    : QObject(parent)
    , driver_(driver)
{
    connect(&server_, &QTcpServer::newConnection, this, &TcpListener::onNewConnection);
}

TcpListener::~TcpListener()
{
    dropClient();
}

bool TcpListener::listen(quint16 port)
{
    if (!server_.listen(QHostAddress::LocalHost, port)) {
        error_ = server_.errorString();
        return false;
    }
    return true;
}

void TcpListener::onNewConnection()
{
    while (QTcpSocket* s = server_.nextPendingConnection()) {
        // The newest client wins; the old one must let go of fd_ and notifier_ before they are set
        // again.
        dropClient();
        const QByteArray path = QFile::encodeName(driver_.devicePath());
        // The path is empty while the driver is not running, and the client is then turned away.
        // O_NONBLOCK lets the read loop end with EAGAIN once the terminal is drained.
        fd_ = path.isEmpty() ? -1 : ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd_ < 0) {
            s->abort();
            s->deleteLater();
            continue;
        }
        client_ = s;
        // Small answers such as a lone ACK leave at once instead of waiting to be joined with
        // later bytes.
        s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        connect(s, &QTcpSocket::readyRead, this, &TcpListener::onClientBytes);
        connect(s, &QTcpSocket::disconnected, this, &TcpListener::dropClient);
        notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, &TcpListener::onTerminalReadable);
    }
}

void TcpListener::onClientBytes()
{
    if (!client_ || fd_ < 0)
        return;
    const QByteArray bytes = client_->readAll();
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN) {
            // The terminal's buffer is full for a moment: wait for room.
            pollfd p{fd_, POLLOUT, 0};
            ::poll(&p, 1, 100);
            continue;
        }
        dropClient(); // the terminal is gone
        return;
    }
}

void TcpListener::onTerminalReadable()
{
    char buf[1024];
    for (;;) {
        const ssize_t n = ::read(fd_, buf, sizeof buf);
        if (n > 0) {
            if (client_)
                client_->write(buf, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN)
            return;
        // The terminal closed (the device vanished): so does the connection.
        dropClient();
        return;
    }
}

void TcpListener::closeTerminal()
{
    // The notifier goes before the descriptor it watches is closed.
    delete notifier_;
    notifier_ = nullptr;
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

void TcpListener::dropClient()
{
    closeTerminal();
    if (client_) {
        QTcpSocket* s = client_;
        // Cleared and disconnected from this object first, since disconnectFromHost() can emit
        // disconnected at once and bring control back here. deleteLater() is needed because the
        // socket's own signal may be what called this.
        client_ = nullptr;
        s->disconnect(this);
        s->disconnectFromHost();
        s->deleteLater();
    }
}

} // namespace kx480
