// The network serial ports against a small device server of the test's own
// on 127.0.0.1: what goes on the wire at open and after, what the line
// receives, and that every way an open or a connection fails is told plainly,
// naming the host and port, within the time limit.
#include "platform/NetworkAddress.h"
#include "platform/NetworkSerialPort.h"
#include "platform/QtSerialPort.h"
#include "platform/RoutedSerialPort.h"
#include "platform/SerialPortFactory.h"

#include <QElapsedTimer>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>

using namespace dalmet;

namespace network_port_test {

constexpr int kDeadlineMs = 10000; // generous: the machine may be busy

// Takes ints so that values such as 0xff need no cast at the call, and keeps zero bytes, at which
// a plain string literal would be cut.
QByteArray bytes(std::initializer_list<int> list)
{
    QByteArray out;
    for (int b : list)
        out.append(char(b));
    return out;
}

// A device server that answers the COM-PORT-OPTION offer as told and keeps
// what it received.
class DeviceServer {
public:
    // The answers to the client's WILL: Accept sends DO (0xFD), Refuse sends DONT (0xFE),
    // RefuseWithWont sends WONT (0xFC), and Nothing stays silent.
    enum class Answer { Nothing, Accept, Refuse, RefuseWithWont };
    explicit DeviceServer(Answer a)
        : answer_(a)
    {
        // A new connection becomes the current client and empties received, so a test that opens
        // twice sees the bytes of the newer connection without those gathered before.
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                ++connections;
                client = s;
                answered_ = false;
                received.clear();
                QObject::connect(s, &QTcpSocket::readyRead, [this, s] {
                    received += s->readAll();
                    // FF FB 2C is IAC WILL COM-PORT-OPTION. The search runs over all bytes
                    // gathered so far because TCP may deliver the offer in pieces; answered_ then
                    // keeps later data from triggering a second answer.
                    if (!answered_ && received.contains(bytes({0xff, 0xfb, 0x2c}))) {
                        answered_ = true;
                        if (answer_ == Answer::Accept)
                            s->write(bytes({0xff, 0xfd, 0x2c}));
                        else if (answer_ == Answer::Refuse)
                            s->write(bytes({0xff, 0xfe, 0x2c}));
                        else if (answer_ == Answer::RefuseWithWont)
                            s->write(bytes({0xff, 0xfc, 0x2c}));
                    }
                });
            }
        });
        // Port 0 lets the system choose a free port, which port() and url() then report.
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost, 0));
    }
    quint16 port() const { return server_.serverPort(); }
    QString url(const char* scheme) const { return QStringLiteral("%1://127.0.0.1:%2").arg(QLatin1String(scheme)).arg(port()); }
    // Runs the event loop while waiting, which the server needs because it lives in the same
    // thread as the port under test. Only the end of the data is matched, so callers that care
    // about the rest compare the whole of received afterwards.
    bool waitForReceived(const QByteArray& tail)
    {
        return QTest::qWaitFor([&] { return received.endsWith(tail); }, kDeadlineMs);
    }

    QTcpServer server_;
    Answer answer_;
    bool answered_ = false;
    // The socket is a child of server_, as QTcpServer makes it, so destroying the DeviceServer
    // also ends the connection.
    QTcpSocket* client = nullptr;
    QByteArray received;
    int connections = 0;
};

// A malformed address fails the test through EXPECT_TRUE, and the default address then avoids
// reading an empty optional.
std::unique_ptr<NetworkSerialPort> portFor(const QString& url)
{
    QString error;
    const auto address = parseNetworkAddress(url, &error);
    EXPECT_TRUE(address.has_value()) << error.toStdString();
    auto port = std::make_unique<NetworkSerialPort>(address.value_or(NetworkAddress{}));
    port->setPortNumber(1);
    return port;
}

// Collects what a port reports. It drains the port at each Avail trigger, so a test that wants
// bytes to pile up in the port, or to read them itself, must do without it.
struct Listener {
    explicit Listener(SerialPort& port)
    {
        QObject::connect(&port, &SerialPort::trigger, [this, &port](TriggerKind kind, quint16, int count) {
            if (kind == TriggerKind::Avail)
                bytes += port.getBlock(count);
        });
        QObject::connect(&port, &SerialPort::lineError, [this](const QString& m) { lineErrors << m; });
        QObject::connect(&port, &SerialPort::lineBack, [this] { ++lineBacks; });
    }
    QByteArray bytes;
    QStringList lineErrors;
    int lineBacks = 0;
};

// A local port nobody listens on.
quint16 closedPort()
{
    // Binding first yields a number that was free a moment ago; closing it again means a connect
    // there is refused at once.
    QTcpServer s;
    EXPECT_TRUE(s.listen(QHostAddress::LocalHost, 0));
    const quint16 p = s.serverPort();
    s.close();
    return p;
}

TEST(NetworkAddressParse, WellFormedAddresses)
{
    struct {
        const char* text;
        NetworkProtocol protocol;
        const char* host;
        int port;
    } cases[] = {
        {"tcp://192.168.1.50:4001", NetworkProtocol::RawTcp, "192.168.1.50", 4001},
        {"rfc2217://scale-7.plant.local:2217", NetworkProtocol::Rfc2217, "scale-7.plant.local", 2217},
        {"RFC2217://localhost:1", NetworkProtocol::Rfc2217, "localhost", 1},
        {"  tcp://host:65535/ ", NetworkProtocol::RawTcp, "host", 65535},
        {"tcp://[::1]:7000", NetworkProtocol::RawTcp, "::1", 7000},
    };
    // The table also covers leniency: the scheme may be in capitals, blanks around the address and
    // a final slash are dropped, and the brackets of an IPv6 host are not part of the host.
    for (const auto& c : cases) {
        QString error;
        const auto a = parseNetworkAddress(QString::fromLatin1(c.text), &error);
        ASSERT_TRUE(a.has_value()) << c.text << ": " << error.toStdString();
        EXPECT_EQ(a->protocol, c.protocol) << c.text;
        EXPECT_EQ(a->host.toStdString(), c.host) << c.text;
        EXPECT_EQ(a->port, c.port) << c.text;
        EXPECT_TRUE(isNetworkDevice(QString::fromLatin1(c.text))) << c.text;
    }
    // url() puts the brackets back, since without them the port could not be told from the
    // address. The error pointer may be null.
    EXPECT_EQ(parseNetworkAddress(QStringLiteral("tcp://[::1]:7000"), nullptr)->url(), "tcp://[::1]:7000");
}

TEST(NetworkAddressParse, MalformedAddressesSayWhatIsWrong)
{
    struct {
        const char* text;
        const char* says;
    } cases[] = {
        {"tcp://192.168.1.50", "no port number"},
        {"tcp://192.168.1.50:", "no port number"},
        {"rfc2217://:4001", "no host name"},
        {"tcp://host:0", "from 1 to 65535"},
        {"tcp://host:65536", "from 1 to 65535"},
        {"tcp://host:40x1", "from 1 to 65535"},
        {"tcp://host:-5", "from 1 to 65535"},
        {"tcp://::1:7000", "in brackets"},
        {"tcp://[::1:7000", "closing bracket"},
        {"tcp://user@host:7000", "not a host name"},
        {"telnet://host:23", "not a network device"},
    };
    // A message must hold both the reason and the address as typed, so that the user can see which
    // entry is meant. The ends of the port range are tested just outside it, at 0 and 65536.
    for (const auto& c : cases) {
        QString error;
        EXPECT_FALSE(parseNetworkAddress(QString::fromLatin1(c.text), &error).has_value()) << c.text;
        EXPECT_TRUE(error.contains(QLatin1String(c.says))) << c.text << ": " << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.text).trimmed())) << c.text << ": " << error.toStdString();
    }
    EXPECT_FALSE(isNetworkDevice(QStringLiteral("/dev/ttyUSB0")));
}

TEST(SerialPortFactory, PicksTheTransportFromTheDevice)
{
    QString error;
    // The factory only picks and builds the port. Nothing is opened in this test, so the devices
    // need not exist.
    auto raw = makeSerialPort(QStringLiteral("tcp://10.0.0.9:4001"), &error);
    ASSERT_TRUE(raw);
    ASSERT_TRUE(qobject_cast<NetworkSerialPort*>(raw.get()));
    EXPECT_EQ(qobject_cast<NetworkSerialPort*>(raw.get())->address().protocol, NetworkProtocol::RawTcp);
    EXPECT_EQ(raw->deviceName(), "tcp://10.0.0.9:4001");

    auto telnet = makeSerialPort(QStringLiteral("rfc2217://10.0.0.9:2217"), &error);
    ASSERT_TRUE(telnet);
    EXPECT_EQ(qobject_cast<NetworkSerialPort*>(telnet.get())->address().protocol, NetworkProtocol::Rfc2217);

    auto local = makeSerialPort(QStringLiteral("/dev/ttyUSB3"), &error);
    ASSERT_TRUE(local);
    ASSERT_TRUE(qobject_cast<QtSerialPort*>(local.get()));
    EXPECT_EQ(local->deviceName(), "/dev/ttyUSB3");

    // An address that does not parse gives a null port with the reason in error, not a port that
    // fails later.
    EXPECT_FALSE(makeSerialPort(QStringLiteral("tcp://10.0.0.9"), &error));
    EXPECT_TRUE(error.contains(QLatin1String("no port number"))) << error.toStdString();
}

TEST(NetworkPortRaw, BytesBothWaysAsTheyAre)
{
    DeviceServer server(DeviceServer::Answer::Nothing);
    auto port = portFor(server.url("tcp"));
    Listener l(*port);
    ASSERT_TRUE(port->open()) << port->errorString().toStdString();
    // The system completes the connection before the server object has seen it, so open() can
    // return while client is still null. The wait lets the event loop deliver newConnection.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.client != nullptr; }, kDeadlineMs));
    // No Telnet on a raw line: 0xFF goes and comes as one byte.
    server.client->write(bytes({0x02, 0xff, 0x41, 0x0d}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return l.bytes.size() >= 4; }, kDeadlineMs));
    EXPECT_EQ(l.bytes.toHex(' '), "02 ff 41 0d");
    // The ending 75 FF 0D arrives as sent; on an RFC 2217 line the FF would be doubled.
    ASSERT_TRUE(port->putString(bytes({0x75, 0xff, 0x0d})));
    ASSERT_TRUE(server.waitForReceived(bytes({0x75, 0xff, 0x0d})));
    EXPECT_EQ(server.received.toHex(' '), "75 ff 0d");

    // Small writes go at once, and a dead peer is found even when idle.
    auto* socket = port->findChild<QTcpSocket*>(QStringLiteral("device"));
    // The socket is found by its object name "device", so renaming it in the port breaks this
    // test.
    ASSERT_TRUE(socket);
    EXPECT_EQ(socket->socketOption(QAbstractSocket::LowDelayOption).toInt(), 1);
    EXPECT_EQ(socket->socketOption(QAbstractSocket::KeepAliveOption).toInt(), 1);
    // A server that lost power is noticed in well under a minute: probes
    // after 10 idle seconds, every 5, three of them; unacknowledged bytes
    // end it after 20 s.
    const int fd = int(socket->socketDescriptor());
    // Asks the system itself for the value in force. The starting -1 remains if the call fails and
    // matches none of the expected numbers.
    const auto tcpOption = [fd](int name) {
        int v = -1;
        socklen_t len = sizeof v;
        ::getsockopt(fd, IPPROTO_TCP, name, &v, &len);
        return v;
    };
    // Idle time plus probes: 10 s + 3 x 5 s makes about 25 s until a silent peer is given up.
    EXPECT_EQ(tcpOption(TCP_KEEPIDLE), 10);
    EXPECT_EQ(tcpOption(TCP_KEEPINTVL), 5);
    EXPECT_EQ(tcpOption(TCP_KEEPCNT), 3);
    // This option is in milliseconds, unlike the keepalive times, which are in seconds.
    EXPECT_EQ(tcpOption(TCP_USER_TIMEOUT), 20000);
}

// Target of captureLog, which as a plain function cannot capture anything; null means nothing is
// kept.
QStringList* capturedLog = nullptr;
void captureLog(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    if (capturedLog && QLatin1String(context.category) == QLatin1String("dalmet.serial"))
        *capturedLog << message;
}

TEST(NetworkPortRaw, SaysOnceThatTheLineCannotBeSet)
{
    DeviceServer server(DeviceServer::Answer::Nothing);
    auto port = portFor(server.url("tcp"));
    QStringList log;
    capturedLog = &log;
    const QtMessageHandler previous = qInstallMessageHandler(captureLog);
    // The port object is the same for three opens, so the single line expected below shows that
    // the notice is given once per port and not once per open.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(port->open()) << port->errorString().toStdString();
        port->close();
    }
    // The handler goes before its target is cleared, and both before the local list is destroyed.
    qInstallMessageHandler(previous);
    capturedLog = nullptr;
    ASSERT_EQ(log.size(), 1) << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(log[0].contains(QStringLiteral("line settings"))) << log[0].toStdString();
    EXPECT_TRUE(log[0].contains(server.url("tcp"))) << log[0].toStdString();
}

TEST(NetworkPortBounds, AFloodWaitsForItsReadersAndLosesNothing)
{
    for (const char* scheme : {"tcp", "rfc2217"}) {
        DeviceServer server(DeviceServer::Answer::Accept);
        auto port = portFor(server.url(scheme));
        // No Listener is attached, because it would empty the port and the buffer would never
        // reach its limit.
        ASSERT_TRUE(port->open()) << scheme << ": " << port->errorString().toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.client != nullptr; }, kDeadlineMs));
        // Three megabytes that no one reads for a while (no 0xFF in them, so
        // they are the same on both kinds of line).
        QByteArray flood(3 << 20, '\0');
        // The pattern repeats every 61 bytes, which divides no power of two, so a lost or swapped
        // block of a usual buffer size would shift it and be seen. Its highest byte is 0x30 + 60 =
        // 0x6C, well below 0xFF.
        for (qsizetype i = 0; i < flood.size(); ++i)
            flood[i] = char('0' + i % 61);
        server.client->write(flood);
        ASSERT_TRUE(QTest::qWaitFor([&] { return port->inBuffUsed() >= (1 << 20); }, kDeadlineMs)) << scheme;
        // Gives a port that failed to stop reading the time to go over the limit.
        QTest::qWait(300);
        // One mebibyte plus one 64 KiB read of slack: 1,048,576 + 65,536 = 1,114,112 bytes, about
        // a third of the flood.
        EXPECT_LE(port->inBuffUsed(), (1 << 20) + 64 * 1024) << scheme;
        // Readers catch up: every byte arrives, in order.
        QByteArray got;
        // The condition itself does the reading: each pass empties the port, and the event loop
        // between passes lets it fetch more from the socket.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                got += port->getBlock(port->inBuffUsed());
                return got.size() >= flood.size();
            },
            kDeadlineMs))
            << scheme << ": " << got.size();
        // Compared as a plain truth value so that a failure does not print megabytes of data.
        EXPECT_TRUE(got == flood) << scheme;
    }
}

TEST(NetworkPortRfc2217, OpenSetsTheLineAndPurges)
{
    DeviceServer server(DeviceServer::Answer::Accept);
    auto port = portFor(server.url("rfc2217"));
    // The settings are made before open, so they must be sent by the open itself. The baud rate
    // travels as four bytes, highest first: 9600 is 0x2580, hence 00 00 25 80.
    port->setBaud(9600);
    port->setParity(PortParity::Even);
    port->setDataBits(8);
    port->setStopBits(1);
    ASSERT_TRUE(port->open()) << port->errorString().toStdString();
    const QByteArray want = bytes({
        0xff, 0xfb, 0x2c,                                           // WILL COM-PORT-OPTION
        0xff, 0xfa, 0x2c, 0x01, 0x00, 0x00, 0x25, 0x80, 0xff, 0xf0, // SET-BAUDRATE 9600
        0xff, 0xfa, 0x2c, 0x02, 0x08, 0xff, 0xf0,                   // SET-DATASIZE 8
        0xff, 0xfa, 0x2c, 0x03, 0x03, 0xff, 0xf0,                   // SET-PARITY EVEN
        0xff, 0xfa, 0x2c, 0x04, 0x01, 0xff, 0xf0,                   // SET-STOPSIZE 1
        0xff, 0xfa, 0x2c, 0x05, 0x01, 0xff, 0xf0,                   // SET-CONTROL no flow control
        0xff, 0xfa, 0x2c, 0x0c, 0x03, 0xff, 0xf0,                   // PURGE-DATA both
    });
    // The purge is the last command of the opening sequence, so its end marks the sequence as
    // complete.
    ASSERT_TRUE(server.waitForReceived(bytes({0x0c, 0x03, 0xff, 0xf0})));
    EXPECT_EQ(server.received.toHex(' '), want.toHex(' '));

    // A setting changed on the open port reaches the server.
    server.received.clear();
    port->setBaud(115200);
    port->setParity(PortParity::None);
    port->setStopBits(2);
    // The whole set is sent again, including the data size and flow control that did not change,
    // but without a new offer or purge: a purge here would throw away data of a running line.
    ASSERT_TRUE(port->applyLineSettings());
    const QByteArray changed = bytes({
        0xff, 0xfa, 0x2c, 0x01, 0x00, 0x01, 0xc2, 0x00, 0xff, 0xf0, // SET-BAUDRATE 115200
        0xff, 0xfa, 0x2c, 0x02, 0x08, 0xff, 0xf0,                   // SET-DATASIZE 8
        0xff, 0xfa, 0x2c, 0x03, 0x01, 0xff, 0xf0,                   // SET-PARITY NONE
        0xff, 0xfa, 0x2c, 0x04, 0x02, 0xff, 0xf0,                   // SET-STOPSIZE 2
        0xff, 0xfa, 0x2c, 0x05, 0x01, 0xff, 0xf0,                   // SET-CONTROL no flow control
    });
    ASSERT_TRUE(server.waitForReceived(bytes({0x05, 0x01, 0xff, 0xf0})));
    EXPECT_EQ(server.received.toHex(' '), changed.toHex(' '));
}

TEST(NetworkPortRfc2217, DataEscapedBothWaysAndAnswersRead)
{
    DeviceServer server(DeviceServer::Answer::Accept);
    auto port = portFor(server.url("rfc2217"));
    Listener l(*port);
    ASSERT_TRUE(port->open()) << port->errorString().toStdString();
    ASSERT_TRUE(server.waitForReceived(bytes({0x0c, 0x03, 0xff, 0xf0})));
    // Drops the opening sequence so that the comparison below covers the data alone.
    server.received.clear();

    // 0xFF starts a Telnet command, so as data it must be sent twice: three bytes become four on
    // the wire.
    ASSERT_TRUE(port->putString(bytes({0x41, 0xff, 0x42})));
    ASSERT_TRUE(server.waitForReceived(bytes({0x41, 0xff, 0xff, 0x42})));
    EXPECT_EQ(server.received.toHex(' '), "41 ff ff 42");

    // The answer to SET-BAUDRATE, a refusal-worthy offer and data with a
    // doubled 0xFF, in two pieces that cut the answer in half.
    server.client->write(bytes({0xff, 0xfa, 0x2c, 0x65, 0x00, 0x00}));
    server.client->flush();
    // Gives the port time to read the first piece alone, so that its parser has to carry a
    // half-finished answer over to the next read.
    QTest::qWait(20);
    // The rest of the value (00 00 4B 00 is 19200) and its end mark, then WILL ECHO, then the data
    // 31 FF FF 32.
    server.client->write(bytes({0x4b, 0x00, 0xff, 0xf0, 0xff, 0xfb, 0x01, 0x31, 0xff, 0xff, 0x32}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return l.bytes.size() >= 3; }, kDeadlineMs));
    // Commands and answers stay out of the data, and the doubled byte comes back as one.
    EXPECT_EQ(l.bytes.toHex(' '), "31 ff 32");
    EXPECT_EQ(port->lastAnswer(ComPortCommand::SetBaudRate).toHex(' '), "00 00 4b 00");
    // WILL ECHO is refused.
    ASSERT_TRUE(server.waitForReceived(bytes({0xff, 0xfe, 0x01})));
}

TEST(NetworkPortFailures, OpenFailuresNameHostPortAndReason)
{
    // These servers live outside the table because its texts use their port numbers and they must
    // keep listening through the whole loop.
    DeviceServer refusing(DeviceServer::Answer::Refuse);
    DeviceServer refusingWont(DeviceServer::Answer::RefuseWithWont);
    DeviceServer silent(DeviceServer::Answer::Nothing);
    const quint16 nobody = closedPort();
    struct {
        const char* name;
        QString url;
        int timeoutMs;
        QStringList says;
    } cases[] = {
        {"option refused", refusing.url("rfc2217"), kNetworkConnectMs,
         {QStringLiteral("127.0.0.1:%1 refused serial port control (RFC 2217)").arg(refusing.port()),
          QStringLiteral("tcp://127.0.0.1:%1").arg(refusing.port())}},
        {"option refused with WONT", refusingWont.url("rfc2217"), kNetworkConnectMs,
         {QStringLiteral("127.0.0.1:%1 refused serial port control (RFC 2217)").arg(refusingWont.port())}},
        {"option never answered", silent.url("rfc2217"), 300,
         {QStringLiteral("127.0.0.1:%1 did not answer").arg(silent.port()), QStringLiteral("within 0.3 s"),
          QStringLiteral("tcp://127.0.0.1:%1").arg(silent.port())}},
        {"connection refused", QStringLiteral("tcp://127.0.0.1:%1").arg(nobody), kNetworkConnectMs,
         {QStringLiteral("Cannot connect to 127.0.0.1:%1: connection refused").arg(nobody)}},
        {"connection refused (rfc2217)", QStringLiteral("rfc2217://127.0.0.1:%1").arg(nobody), kNetworkConnectMs,
         {QStringLiteral("Cannot connect to 127.0.0.1:%1: connection refused").arg(nobody)}},
        {"name not found", QStringLiteral("tcp://no-such-indicator.invalid:4001"), kNetworkConnectMs,
         {QStringLiteral("Cannot connect to no-such-indicator.invalid:4001: host name not found")}},
    };
    for (const auto& c : cases) {
        auto port = portFor(c.url);
        port->setConnectTimeoutMs(c.timeoutMs);
        QElapsedTimer t;
        t.start();
        // The call blocks until it succeeds or gives up, so the time taken can be measured around
        // it.
        EXPECT_FALSE(port->open()) << c.name;
        // The wait is bounded: one connect and one answer at most.
        EXPECT_LT(t.elapsed(), 2 * c.timeoutMs + 2000) << c.name;
        EXPECT_FALSE(port->isOpen()) << c.name;
        EXPECT_NE(port->openFailure(), OpenFailure::None) << c.name;
        for (const QString& s : c.says)
            EXPECT_TRUE(port->errorString().contains(s)) << c.name << ": " << port->errorString().toStdString()
                                                         << "\n  lacks: " << s.toStdString();
    }
}

// A listening socket that never accepts, its queue filled: a further
// connect is never answered (the kernel drops its SYN), as a host that is
// switched off or behind a firewall that drops.
class FullListener {
public:
    // Prepares the full queue in the constructor, so it takes up to 300 ms for the connect that
    // stays pending.
    FullListener()
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port in the address is still zero, so the system picks one, and getsockname below
        // fetches the number.
        EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        // A backlog of 0 asks for the shortest queue, but the system may still admit a few
        // connections, so the loop below finds the limit by trying.
        EXPECT_EQ(::listen(fd_, 0), 0);
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
        // Fill the queue until a connect stays pending.
        for (int i = 0; i < 8; ++i) {
            auto* s = new QTcpSocket();
            fillers.emplace_back(s);
            s->connectToHost(QHostAddress::LocalHost, port);
            // A local connect completes almost at once while there is room. The first one still
            // pending after 300 ms shows that the queue is full, and it is left as the last of the
            // fillers.
            if (!s->waitForConnected(300))
                break;
        }
    }
    ~FullListener() { ::close(fd_); }
    quint16 port = 0;
    // Kept open for the life of the object: closing them would end the attempts that fill the
    // queue.
    std::vector<std::unique_ptr<QTcpSocket>> fillers;

private:
    int fd_ = -1;
};

TEST(NetworkPortFailures, ConnectWithoutAnswerTimesOut)
{
    FullListener server;
    // If all eight fillers had connected, the queue would have had room and the test would prove
    // nothing about the time limit.
    ASSERT_NE(server.fillers.back()->state(), QAbstractSocket::ConnectedState) << "the queue did not fill";
    auto port = portFor(QStringLiteral("tcp://127.0.0.1:%1").arg(server.port));
    port->setConnectTimeoutMs(700);
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(port->open());
    const qint64 took = t.elapsed();
    // The lower bound shows that the port really waited; an immediate refusal would also make
    // open() fail.
    EXPECT_GE(took, 650); // Qt timers may fire a little early
    EXPECT_LT(took, 700 + 2000);
    EXPECT_EQ(port->errorString(), QStringLiteral("Cannot connect to 127.0.0.1:%1: no answer within 0.7 s").arg(server.port));
    EXPECT_EQ(port->openFailure(), OpenFailure::NoDevice);
}

TEST(NetworkPortFailures, AnOpenFromATimerWhileConnectingIsTurnedAway)
{
    // Timers run while an open waits (windows repaint); one that opens the
    // same port meanwhile must not start a second connection.
    DeviceServer silent(DeviceServer::Answer::Nothing);
    // The connection itself succeeds at once. What keeps open() waiting is the missing answer to
    // the option offer, which leaves the timer at 100 ms well inside the 600 ms.
    auto port = portFor(silent.url("rfc2217"));
    port->setConnectTimeoutMs(600);
    // Starts as true so that the check below also fails if the timer never ran.
    bool innerResult = true;
    QString innerError;
    // The error is copied inside the timer because the outer open() sets its own message when it
    // gives up.
    QTimer::singleShot(100, [&] {
        innerResult = port->open();
        innerError = port->errorString();
    });
    EXPECT_FALSE(port->open());
    EXPECT_FALSE(innerResult);
    EXPECT_EQ(innerError, QStringLiteral("Already connecting to 127.0.0.1:%1").arg(silent.port()));
    // The server's own count shows that no second connection was made.
    EXPECT_EQ(silent.connections, 1);
    // The outer attempt reports its own timeout; the message of the rejected inner one must not
    // remain.
    EXPECT_TRUE(port->errorString().contains(QLatin1String("did not answer"))) << port->errorString().toStdString();
}

TEST(NetworkPortFailures, ServerClosingIsADeviceLostThatComesBack)
{
    for (const char* scheme : {"tcp", "rfc2217"}) {
        DeviceServer server(DeviceServer::Answer::Accept);
        auto port = portFor(server.url(scheme));
        Listener l(*port);
        ASSERT_TRUE(port->open()) << scheme << ": " << port->errorString().toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.client != nullptr; }, kDeadlineMs));
        server.client->write("last words");
        // Pushes the bytes out before the close, so that data and end of connection reach the port
        // close together.
        server.client->flush();
        server.client->close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !l.lineErrors.isEmpty(); }, kDeadlineMs)) << scheme;
        EXPECT_FALSE(port->isOpen()) << scheme;
        EXPECT_EQ(l.lineErrors.size(), 1) << scheme;
        // value(0) gives an empty string for an empty list, so a missing error fails the
        // comparison instead of stopping the program.
        EXPECT_EQ(l.lineErrors.value(0),
                  QStringLiteral("Lost the connection to 127.0.0.1:%1: the server closed the connection").arg(server.port()))
            << scheme;
        // What came before the end is not lost.
        EXPECT_EQ(l.bytes, "last words") << scheme;
        EXPECT_TRUE(port->watchingForReturn()) << scheme;
        // The server still listens: the port finds it and says so.
        ASSERT_TRUE(QTest::qWaitFor([&] { return l.lineBacks > 0; }, kDeadlineMs)) << scheme;
        // The port only announces that the server can be reached; opening again is up to its user.
        // The successful open then ends the watch.
        ASSERT_TRUE(port->open()) << scheme << ": " << port->errorString().toStdString();
        EXPECT_FALSE(port->watchingForReturn()) << scheme;
    }
}

TEST(NetworkPortFailures, ServerGoneIsNotReportedBack)
{
    auto server = std::make_unique<DeviceServer>(DeviceServer::Answer::Nothing);
    // The number is noted while the server exists, because the same port must be taken again at
    // the end.
    const quint16 p = server->port();
    auto port = portFor(server->url("tcp"));
    Listener l(*port);
    ASSERT_TRUE(port->open());
    ASSERT_TRUE(QTest::qWaitFor([&] { return server->client != nullptr; }, kDeadlineMs));
    server.reset(); // the whole server goes, not only the connection
    ASSERT_TRUE(QTest::qWaitFor([&] { return !l.lineErrors.isEmpty(); }, kDeadlineMs));
    // Long enough for several return checks, each of which must find nobody listening.
    QTest::qWait(4 * kReturnCheckMs);
    EXPECT_EQ(l.lineBacks, 0);
    // It comes back on the same port.
    QTcpServer again;
    // A bare QTcpServer is enough: the port reports the return once something listens on the
    // address.
    ASSERT_TRUE(again.listen(QHostAddress::LocalHost, p));
    ASSERT_TRUE(QTest::qWaitFor([&] { return l.lineBacks > 0; }, kDeadlineMs));
}

TEST(NetworkPortRfc2217, SettingsChangedWhileOpenReachTheServerOnce)
{
    DeviceServer server(DeviceServer::Answer::Accept);
    auto port = portFor(server.url("rfc2217"));
    port->setBaud(9600);
    port->setParity(PortParity::Even);
    ASSERT_TRUE(port->open()) << port->errorString().toStdString();
    ASSERT_TRUE(server.waitForReceived(bytes({0x0c, 0x03, 0xff, 0xf0})));
    // Leaves only what the changes below cause.
    server.received.clear();

    // No call to send them: changing them is enough, and the batch goes as one.
    port->setBaud(4800);
    // The repeated value and the lack of an event loop between the setters are the point: three
    // calls must end up as one batch. 4800 is 0x12C0.
    port->setParity(PortParity::Odd);
    port->setParity(PortParity::Odd);
    const QByteArray changed = bytes({
        0xff, 0xfa, 0x2c, 0x01, 0x00, 0x00, 0x12, 0xc0, 0xff, 0xf0, // SET-BAUDRATE 4800
        0xff, 0xfa, 0x2c, 0x02, 0x08, 0xff, 0xf0,                   // SET-DATASIZE 8
        0xff, 0xfa, 0x2c, 0x03, 0x02, 0xff, 0xf0,                   // SET-PARITY ODD
        0xff, 0xfa, 0x2c, 0x04, 0x01, 0xff, 0xf0,                   // SET-STOPSIZE 1
        0xff, 0xfa, 0x2c, 0x05, 0x01, 0xff, 0xf0,                   // SET-CONTROL no flow control
    });
    ASSERT_TRUE(server.waitForReceived(bytes({0x05, 0x01, 0xff, 0xf0})));
    // The wait above ends with the first batch. This pause lets a second one arrive, and the exact
    // comparison would then fail.
    QTest::qWait(100);
    EXPECT_EQ(server.received.toHex(' '), changed.toHex(' '));
}

// The port the station holds, over whichever device its port number names.
TEST(RoutedPort, OpensTheTransportTheDeviceNames)
{
    DeviceServer telnet(DeviceServer::Answer::Accept);
    DeviceServer raw(DeviceServer::Answer::Nothing);
    QString device = telnet.url("rfc2217");
    RoutedSerialPort port;
    // The resolver holds a reference to device, so assigning to that variable later redirects the
    // next open without touching the port.
    port.setDeviceResolver([&device](int) { return device; });
    port.setPortNumber(1);
    port.setBaud(9600);
    Listener l(port);
    ASSERT_TRUE(port.open()) << port.errorString().toStdString();
    EXPECT_EQ(port.deviceName(), telnet.url("rfc2217"));
    ASSERT_TRUE(qobject_cast<NetworkSerialPort*>(port.transport()));
    ASSERT_TRUE(telnet.waitForReceived(bytes({0x0c, 0x03, 0xff, 0xf0})));
    telnet.received.clear();

    // Bytes both ways, and the data triggers of the port itself.
    const quint16 ready = port.addDataTrigger("ready");
    int readySeen = 0;
    QObject::connect(&port, &SerialPort::trigger, [&](TriggerKind k, quint16 h, int) {
        if (k == TriggerKind::Data && h == ready)
            ++readySeen;
    });
    ASSERT_TRUE(port.putString(bytes({0x05, 0xff})));
    ASSERT_TRUE(telnet.waitForReceived(bytes({0x05, 0xff, 0xff})));
    telnet.client->write("REA");
    telnet.client->flush();
    // Waiting for the first part alone makes sure that READY arrives in two reads, so the trigger
    // has to match across their border.
    ASSERT_TRUE(QTest::qWaitFor([&] { return l.bytes == "REA"; }, kDeadlineMs));
    telnet.client->write(bytes({'D', 'Y', 0xff, 0xff}));
    // Six bytes: the five letters and one 0xFF, which the server sent doubled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return l.bytes.size() == 6; }, kDeadlineMs));
    EXPECT_EQ(l.bytes.toHex(' '), bytes({'R', 'E', 'A', 'D', 'Y', 0xff}).toHex(' '));
    EXPECT_EQ(readySeen, 1);

    // A baud change on the open port reaches the server.
    telnet.received.clear();
    port.setBaud(115200);
    ASSERT_TRUE(telnet.waitForReceived(bytes({0x05, 0x01, 0xff, 0xf0})));
    // Checking the start shows that the new rate, 115200 or 0x1C200, leads the batch.
    EXPECT_TRUE(telnet.received.startsWith(bytes({0xff, 0xfa, 0x2c, 0x01, 0x00, 0x01, 0xc2, 0x00, 0xff, 0xf0})))
        << telnet.received.toHex(' ').toStdString();

    // Another device for the same port number: the next open goes there.
    port.close();
    device = raw.url("tcp");
    ASSERT_TRUE(port.open()) << port.errorString().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return raw.client != nullptr; }, kDeadlineMs));
    // The change of device must not contact the earlier server again.
    EXPECT_EQ(telnet.connections, 1);
    ASSERT_TRUE(port.putString(bytes({0x05, 0xff})));
    ASSERT_TRUE(raw.waitForReceived(bytes({0x05, 0xff})));
    // Exact equality shows both that 0xFF is no longer doubled and that no option offer came
    // before the data.
    EXPECT_EQ(raw.received.toHex(' '), bytes({0x05, 0xff}).toHex(' '));

    // And a local device is a local port again, with its own message.
    port.close();
    device = QStringLiteral("/dev/dalmet-no-such-port");
    EXPECT_FALSE(port.open());
    // The transport is chosen before the device is opened, so it is the local kind even though the
    // open fails.
    ASSERT_TRUE(qobject_cast<QtSerialPort*>(port.transport()));
    EXPECT_EQ(port.openFailure(), OpenFailure::NoDevice);

    // Fails while the address is being read, so the message comes from the parser and is handed on
    // through the routed port.
    device = QStringLiteral("tcp://127.0.0.1");
    EXPECT_FALSE(port.open());
    EXPECT_EQ(port.errorString(), "tcp://127.0.0.1: no port number (write HOST:PORT)");
}

TEST(RoutedPort, ServerClosingIsADeviceLostThatComesBack)
{
    DeviceServer server(DeviceServer::Answer::Accept);
    RoutedSerialPort port;
    // Copied into the resolver, so the same address is given at the second open.
    const QString url = server.url("rfc2217");
    port.setDeviceResolver([url](int) { return url; });
    port.setPortNumber(1);
    // Listens on the routed port and not on its transport: bytes, lineError and lineBack must all
    // be passed on.
    Listener l(port);
    ASSERT_TRUE(port.open()) << port.errorString().toStdString();
    ASSERT_TRUE(server.waitForReceived(bytes({0x0c, 0x03, 0xff, 0xf0})));
    server.client->write("last words");
    server.client->flush();
    server.client->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !l.lineErrors.isEmpty(); }, kDeadlineMs));
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(l.lineErrors,
              QStringList{QStringLiteral("Lost the connection to 127.0.0.1:%1: the server closed the connection").arg(server.port())});
    EXPECT_EQ(l.bytes, "last words");
    EXPECT_TRUE(port.watchingForReturn());
    ASSERT_TRUE(QTest::qWaitFor([&] { return l.lineBacks > 0; }, kDeadlineMs));
    // Opening again after the loss must work through the same routed port and end its watch.
    ASSERT_TRUE(port.open()) << port.errorString().toStdString();
    EXPECT_FALSE(port.watchingForReturn());
}

TEST(RoutedPort, AnOpenFromATimerWhileConnectingIsTurnedAway)
{
    DeviceServer silent(DeviceServer::Answer::Nothing);
    RoutedSerialPort port;
    const QString url = silent.url("rfc2217");
    port.setDeviceResolver([url](int) { return url; });
    port.setPortNumber(1);
    bool innerResult = true;
    QString innerError;
    // Noted inside the timer to compare afterwards. Replacing the transport during the wait would
    // take away the object whose open() is still running.
    SerialPort* transportMeanwhile = nullptr;
    QTimer::singleShot(100, [&] {
        qobject_cast<NetworkSerialPort*>(port.transport())->setConnectTimeoutMs(600);
        innerResult = port.open();
        innerError = port.errorString();
        transportMeanwhile = port.transport();
    });
    EXPECT_FALSE(port.open());
    EXPECT_FALSE(innerResult);
    EXPECT_EQ(innerError, QStringLiteral("Already connecting to 127.0.0.1:%1").arg(silent.port()));
    EXPECT_EQ(transportMeanwhile, port.transport());
    // The rejected open must not have reached the server either.
    EXPECT_EQ(silent.connections, 1);
}

} // namespace network_port_test
