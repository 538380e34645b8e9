/*
 * Runs ser2net as a child process between one serial device and a TCP port on 127.0.0.1. start()
 * picks the port and stores it with the mode, device and line settings; startOnPort() writes them
 * into a configuration file, launches the program and probes the port until it answers. restart()
 * repeats only that second half, so it relies on an earlier start() and on stop() having ended the
 * process. Failures return false with the reason in why, which must not be null.
 */
#include "sim/Ser2netServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QHostAddress>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace kx480 {

namespace {

constexpr int kDeadlineMs = 10000; // generous: the machine may be busy

QString ser2netProgram()
{
    const QString found = QStandardPaths::findExecutable(QStringLiteral("ser2net"));
    if (!found.isEmpty())
        return found;
    // An ordinary user's PATH often lacks the sbin folders, so they are searched by name.
    return QStandardPaths::findExecutable(QStringLiteral("ser2net"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
}

// Waits without blocking the caller's thread: a simulator served by the
// same event loop must go on answering while ser2net opens its device.
void pause(int ms)
{
    QDeadlineTimer until(ms);
    while (!until.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // processEvents() returns at once when nothing is pending; the sleep keeps the loop from
        // spinning.
        QThread::msleep(5);
    }
}

} // namespace

bool Ser2netServer::parseMode(const QString& text, Mode* mode)
{
    if (text == QLatin1String("raw"))
        *mode = Mode::Raw;
    else if (text == QLatin1String("rfc2217"))
        *mode = Mode::Rfc2217;
    else
        return false;
    return true;
}

QString Ser2netServer::urlFor(Mode mode) const
{
    return QStringLiteral("%1://127.0.0.1:%2").arg(mode == Mode::Raw ? "tcp" : "rfc2217").arg(port_);
}

bool Ser2netServer::start(Mode mode, const QString& device, const QString& lineSettings, QString* why)
{
    if (ser2netProgram().isEmpty()) {
        *why = QStringLiteral("ser2net is not installed (scripts/install-deps.sh brings it)");
        return false;
    }
    {
        // Port 0 asks the system for a free one. The temporary server gives it up at the end of
        // this block, so that ser2net can bind it.
        QTcpServer s;
        if (!s.listen(QHostAddress::LocalHost, 0)) {
            *why = s.errorString();
            return false;
        }
        port_ = s.serverPort();
    }
    mode_ = mode;
    device_ = device;
    lineSettings_ = lineSettings;
    return startOnPort(why);
}

bool Ser2netServer::restart(QString* why)
{
    return startOnPort(why);
}

bool Ser2netServer::startOnPort(QString* why)
{
    const QString accepter = mode_ == Mode::Raw ? QStringLiteral("tcp,127.0.0.1,%1").arg(port_)
                                                : QStringLiteral("telnet(rfc2217),tcp,127.0.0.1,%1").arg(port_);
    QFile config(dir_.filePath(QStringLiteral("ser2net.yaml")));
    if (!config.open(QIODevice::WriteOnly)) {
        *why = config.errorString();
        return false;
    }
    // The three values go in with one arg() call, so a "%1" inside a device path would not be
    // replaced in turn. kickolduser lets a new client take the place of a connected one.
    config.write(QStringLiteral("%YAML 1.1\n---\n"
                                "connection: &indicator\n"
                                "  accepter: %1\n"
                                "  connector: serialdev,%2,%3,local\n"
                                "  options:\n"
                                "    kickolduser: true\n")
                     .arg(accepter, device_, lineSettings_)
                     .toUtf8());
    // Closing writes out the buffered text before ser2net reads the file.
    config.close();
    // Error output joins the normal output, so readAll() below can put it into the failure
    // message.
    process_.setProcessChannelMode(QProcess::MergedChannels);
    // -n: foreground; -u: no UUCP lock files (none are needed for a
    // pseudo-terminal, and /var/lock is not everyone's).
    process_.start(ser2netProgram(), {QStringLiteral("-n"), QStringLiteral("-u"), QStringLiteral("-c"), config.fileName(),
                                      QStringLiteral("-P"), dir_.filePath(QStringLiteral("ser2net.pid"))});
    if (!process_.waitForStarted(kDeadlineMs)) {
        *why = process_.errorString();
        return false;
    }
    // Ready once it takes a connection.
    QDeadlineTimer deadline(kDeadlineMs);
    bool up = false;
    // Also ends when the process exits, so a rejected configuration fails early instead of using
    // up the whole deadline.
    while (!up && !deadline.hasExpired() && process_.state() == QProcess::Running) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, port_);
        up = probe.waitForConnected(200);
        probe.abort();
        if (!up)
            pause(50);
    }
    // The state is checked again, because a connection alone does not show that ser2net is the one
    // that answered.
    if (!up || process_.state() != QProcess::Running) {
        *why = QStringLiteral("ser2net did not start: ") + QString::fromLocal8Bit(process_.readAll());
        return false;
    }
    // Let it close the device the probe opened before the real client comes.
    pause(300);
    return true;
}

void Ser2netServer::stop()
{
    // Makes stop() harmless when nothing was started, as the destructor may call it then.
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.terminate();
    if (!process_.waitForFinished(kDeadlineMs)) {
        process_.kill();
        // Waits again so that the process is gone before restart() needs the same port.
        process_.waitForFinished(kDeadlineMs);
    }
}

} // namespace kx480
