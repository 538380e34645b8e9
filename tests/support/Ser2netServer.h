#pragma once
// ser2net as a test's device server (sim/Ser2netServer), at the line
// settings the tests' simulators use, and a free local port for servers of
// the tests' own.
#include "sim/Ser2netServer.h"

#include <QHostAddress>
#include <QTcpServer>
#include <gtest/gtest.h>

namespace testsupport {

inline quint16 freePort()
{
    QTcpServer s;
    EXPECT_TRUE(s.listen(QHostAddress::LocalHost, 0));
    return s.serverPort();
}

class DeviceServer : public kx480::Ser2netServer {
public:
    bool start(Mode mode, const QString& device, QString* why)
    {
        return Ser2netServer::start(mode, device, QStringLiteral("19200e81"), why);
    }
    QString url(Mode mode) const { return urlFor(mode); }
};

} // namespace testsupport
