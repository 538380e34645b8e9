#include "platform/NetworkAddress.h"

namespace dalmet {

namespace {
const QLatin1String kTcpScheme("tcp://");
const QLatin1String kRfc2217Scheme("rfc2217://");
} // namespace

QString NetworkAddress::hostAndPort() const
{
    const QString h = host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
    return h + QLatin1Char(':') + QString::number(port);
}

QString NetworkAddress::url() const
{
    return (protocol == NetworkProtocol::Rfc2217 ? QString(kRfc2217Scheme) : QString(kTcpScheme)) + hostAndPort();
}

bool isNetworkDevice(const QString& device)
{
    const QString d = device.trimmed();
    return d.startsWith(kTcpScheme, Qt::CaseInsensitive) || d.startsWith(kRfc2217Scheme, Qt::CaseInsensitive);
}

// error must not be null, as every failure writes through it; success leaves it untouched.
std::optional<NetworkAddress> parseNetworkAddress(const QString& device, QString* error)
{
    const QString d = device.trimmed();
    NetworkAddress a;
    QString rest;
    if (d.startsWith(kTcpScheme, Qt::CaseInsensitive)) {
        rest = d.mid(kTcpScheme.size());
    } else if (d.startsWith(kRfc2217Scheme, Qt::CaseInsensitive)) {
        a.protocol = NetworkProtocol::Rfc2217;
        rest = d.mid(kRfc2217Scheme.size());
    } else {
        *error = QStringLiteral("\"%1\" is not a network device: write tcp://HOST:PORT or rfc2217://HOST:PORT").arg(d);
        return std::nullopt;
    }
    if (rest.endsWith(QLatin1Char('/')))
        rest.chop(1);
    QString host;
    QString port;
    if (rest.startsWith(QLatin1Char('['))) {
        const qsizetype close = rest.indexOf(QLatin1Char(']'));
        if (close < 0) {
            *error = QStringLiteral("%1: the IPv6 address has no closing bracket").arg(d);
            return std::nullopt;
        }
        // For [::1]:4000 close is 4, so the host is the 3 characters ::1 and after is :4000.
        host = rest.mid(1, close - 1);
        const QString after = rest.mid(close + 1);
        if (!after.startsWith(QLatin1Char(':'))) {
            *error = QStringLiteral("%1: no port number (write HOST:PORT)").arg(d);
            return std::nullopt;
        }
        port = after.mid(1);
    } else {
        const qsizetype colon = rest.lastIndexOf(QLatin1Char(':'));
        if (colon < 0) {
            *error = QStringLiteral("%1: no port number (write HOST:PORT)").arg(d);
            return std::nullopt;
        }
        host = rest.left(colon);
        port = rest.mid(colon + 1);
        // Without brackets ::1:4000 could be a bare address or an address with a port, so a colon
        // left in the host is refused.
        if (host.contains(QLatin1Char(':'))) {
            *error = QStringLiteral("%1: write an IPv6 address in brackets, e.g. [::1]:PORT").arg(d);
            return std::nullopt;
        }
    }
    if (host.isEmpty()) {
        *error = QStringLiteral("%1: no host name").arg(d);
        return std::nullopt;
    }
    // Catches leftovers of a longer URL, such as user@host or host/path.
    for (const QChar c : host)
        if (c.isSpace() || c == QLatin1Char('/') || c == QLatin1Char('@')) {
            *error = QStringLiteral("%1: \"%2\" is not a host name").arg(d, host);
            return std::nullopt;
        }
    if (port.isEmpty()) {
        *error = QStringLiteral("%1: no port number (write HOST:PORT)").arg(d);
        return std::nullopt;
    }
    bool ok = false;
    const uint n = port.toUInt(&ok);
    // toUInt() skips surrounding spaces, so " 80" would pass without this digit check.
    for (const QChar c : port)
        if (!c.isDigit())
            ok = false;
    // An overflowing number has already cleared ok, and the range makes the quint16 cast below
    // lossless.
    if (!ok || n < 1 || n > 65535) {
        *error = QStringLiteral("%1: the port must be a number from 1 to 65535, not \"%2\"").arg(d, port);
        return std::nullopt;
    }
    a.host = host;
    a.port = quint16(n);
    return a;
}

} // namespace dalmet
