#pragma once
// Debian's ser2net between a benchmark's simulator and Dalmet: in the
// foreground, serving one pseudo-terminal on a free port of 127.0.0.1, in
// raw mode or with serial port control (RFC 2217).
#include <QDeadlineTimer>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

namespace bench {

class Ser2netPeer {
public:
    enum class Mode { Raw, Rfc2217 };

    ~Ser2netPeer() { stop(); }

    // Reads "raw" or "rfc2217"; false for anything else.
    static bool parseMode(const QString& text, Mode* mode)
    {
        if (text == QLatin1String("raw"))
            *mode = Mode::Raw;
        else if (text == QLatin1String("rfc2217"))
            *mode = Mode::Rfc2217;
        else
            return false;
        return true;
    }
    static const char* modeName(Mode mode) { return mode == Mode::Raw ? "raw" : "rfc2217"; }

    // lineSettings is ser2net's own for the device ("115200e81"): the only
    // ones in raw mode, replaced by the client's over RFC 2217.
    bool start(Mode mode, const QString& device, const QString& lineSettings, QString* why)
    {
        QString program = QStandardPaths::findExecutable(QStringLiteral("ser2net"));
        if (program.isEmpty())
            program = QStandardPaths::findExecutable(QStringLiteral("ser2net"),
                                                     {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
        if (program.isEmpty()) {
            *why = QStringLiteral("ser2net is not installed (Debian package ser2net)");
            return false;
        }
        {
            QTcpServer s;
            if (!s.listen(QHostAddress::LocalHost, 0)) {
                *why = s.errorString();
                return false;
            }
            port_ = s.serverPort();
        }
        mode_ = mode;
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
                                    "  connector: serialdev,%2,%3,local\n"
                                    "  options:\n"
                                    "    kickolduser: true\n")
                         .arg(accepter, device, lineSettings)
                         .toUtf8());
        config.close();
        process_.setProcessChannelMode(QProcess::MergedChannels);
        // -n: foreground; -u: no lock files, a pseudo-terminal needs none.
        process_.start(program, {QStringLiteral("-n"), QStringLiteral("-u"), QStringLiteral("-c"), config.fileName(),
                                 QStringLiteral("-P"), dir_.filePath(QStringLiteral("ser2net.pid"))});
        if (!process_.waitForStarted(10000)) {
            *why = process_.errorString();
            return false;
        }
        // Ready once it takes a connection (generous: the machine may be busy).
        QDeadlineTimer deadline(10000);
        bool up = false;
        while (!up && !deadline.hasExpired() && process_.state() == QProcess::Running) {
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, port_);
            up = probe.waitForConnected(200);
            probe.abort();
            if (!up)
                QThread::msleep(50);
        }
        if (!up || process_.state() != QProcess::Running) {
            *why = QStringLiteral("ser2net did not start: ") + QString::fromLocal8Bit(process_.readAll());
            return false;
        }
        // Let it close the device the probe opened before the real client comes.
        QThread::msleep(300);
        return true;
    }

    void stop()
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.terminate();
        if (!process_.waitForFinished(10000)) {
            process_.kill();
            process_.waitForFinished(10000);
        }
    }

    quint16 port() const { return port_; }
    QString url() const
    {
        return QStringLiteral("%1://127.0.0.1:%2").arg(mode_ == Mode::Raw ? "tcp" : "rfc2217").arg(port_);
    }

private:
    QTemporaryDir dir_;
    QProcess process_;
    quint16 port_ = 0;
    Mode mode_ = Mode::Raw;
};

} // namespace bench
