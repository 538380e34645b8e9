#pragma once
// A device on the network, as the user writes it: tcp://HOST:PORT (raw
// bytes) or rfc2217://HOST:PORT (Telnet with serial port control). A host
// may be a name, an IPv4 address or an IPv6 address in brackets.
#include <QString>
#include <optional>

namespace dalmet {

enum class NetworkProtocol { RawTcp, Rfc2217 };

struct NetworkAddress {
    NetworkProtocol protocol = NetworkProtocol::RawTcp;
    QString host;
    quint16 port = 0;
    // The address written back as the user would write it.
    QString url() const;
    // host:port, the IPv6 host in brackets.
    QString hostAndPort() const;
};

// Whether the text is meant as a network device (it starts with one of the
// schemes), well formed or not.
bool isNetworkDevice(const QString& device);
// The address, or nothing with *error saying what is wrong with the text.
std::optional<NetworkAddress> parseNetworkAddress(const QString& device, QString* error);

} // namespace dalmet
