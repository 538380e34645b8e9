#pragma once
// ser2net as a test's device server: Debian's ser2net in the foreground,
// serving one device on a free local port of 127.0.0.1, in raw mode or with
// serial port control (RFC 2217), with a configuration of the test's own.
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace testsupport {

constexpr int kServerDeadlineMs = 10000; // generous: the machine may be busy

inline quint16 freePort()
{
    QTcpServer s;
    EXPECT_TRUE(s.listen(QHostAddress::LocalHost, 0));
    return s.serverPort();
}

inline QString ser2netProgram()
{
    const QString found = QStandardPaths::findExecutable(QStringLiteral("ser2net"));
    if (!found.isEmpty())
        return found;
    return QStandardPaths::findExecutable(QStringLiteral("ser2net"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
}

class DeviceServer {
public:
    enum class Mode { Raw, Rfc2217 };
    ~DeviceServer() { stop(); }

    bool start(Mode mode, const QString& device, QString* why)
    {
        const QString program = ser2netProgram();
        if (program.isEmpty()) {
            *why = QStringLiteral("ser2net is not installed (scripts/install-deps.sh brings it)");
            return false;
        }
        port_ = freePort();
        mode_ = mode;
        device_ = device;
        return startOnPort(why);
    }
    // Starts it again as before, on the same port, after stop().
    bool restart(QString* why) { return startOnPort(why); }

private:
    bool startOnPort(QString* why)
    {
        const Mode mode = mode_;
        const QString device = device_;
        const QString program = ser2netProgram();
        const QString accepter = mode == Mode::Raw ? QStringLiteral("tcp,127.0.0.1,%1").arg(port_)
                                                   : QStringLiteral("telnet(rfc2217),tcp,127.0.0.1,%1").arg(port_);
        QFile config(dir_.filePath(QStringLiteral("ser2net.yaml")));
        if (!config.open(QIODevice::WriteOnly)) {
            *why = config.errorString();
            return false;
        }
        config.write(QStringLiteral("%YAML 1.1\n---\n"
                                    "connection: &indicator\n"
                                    "  accepter: %1\n"
                                    "  connector: serialdev,%2,19200e81,local\n"
                                    "  options:\n"
                                    "    kickolduser: true\n")
                         .arg(accepter, device)
                         .toUtf8());
        config.close();
        process_.setProcessChannelMode(QProcess::MergedChannels);
        // -n: foreground; -u: no UUCP lock files (none are needed for a
        // pseudo-terminal, and /var/lock is not everyone's).
        process_.start(program, {QStringLiteral("-n"), QStringLiteral("-u"), QStringLiteral("-c"), config.fileName(),
                                 QStringLiteral("-P"), dir_.filePath(QStringLiteral("ser2net.pid"))});
        if (!process_.waitForStarted(kServerDeadlineMs)) {
            *why = process_.errorString();
            return false;
        }
        // Ready once it takes a connection.
        const bool up = QTest::qWaitFor(
            [&] {
                if (process_.state() != QProcess::Running)
                    return true;
                QTcpSocket probe;
                probe.connectToHost(QHostAddress::LocalHost, port_);
                const bool ok = probe.waitForConnected(200);
                probe.abort();
                return ok;
            },
            kServerDeadlineMs);
        if (!up || process_.state() != QProcess::Running) {
            *why = QStringLiteral("ser2net did not start: ") + QString::fromLocal8Bit(process_.readAll());
            return false;
        }
        // Let it close the device the probe opened before the real client comes.
        QTest::qWait(200);
        return true;
    }

public:
    void stop()
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.terminate();
        if (!process_.waitForFinished(kServerDeadlineMs)) {
            process_.kill();
            process_.waitForFinished(kServerDeadlineMs);
        }
    }
    QString url(Mode mode) const
    {
        return QStringLiteral("%1://127.0.0.1:%2").arg(mode == Mode::Raw ? "tcp" : "rfc2217").arg(port_);
    }
    quint16 port() const { return port_; }

private:
    QTemporaryDir dir_;
    QProcess process_;
    quint16 port_ = 0;
    Mode mode_ = Mode::Raw;
    QString device_;
};

} // namespace testsupport
