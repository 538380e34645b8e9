#pragma once
// dalmet-cli and kx480sim as the processes a technician runs: the simulator
// on a pseudo-terminal, dalmet-cli with --device on it and its own empty
// program folder. Each run's standard output, standard error and exit code.
#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <grp.h>
#include <unistd.h>

namespace stationtest {

inline const QString kCli = QStringLiteral(DALMET_BINARY_DIR "/dalmet-cli");
inline const QString kSimulator = QStringLiteral(DALMET_BINARY_DIR "/kx480sim");
constexpr int kRunLimitMs = 60000; // generous: the machine may be busy

struct CliRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Lines of a text, without the last empty one.
inline QStringList linesOf(const QString& text)
{
    QStringList l = text.split(QLatin1Char('\n'));
    if (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l;
}

class Simulator {
public:
    // Starts kx480sim with its options; device() is its pseudo-terminal, or
    // with --listen its tcp:// address.
    bool start(const QStringList& options = {})
    {
        p_.setProgram(kSimulator);
        p_.setArguments(QStringList{QStringLiteral("--quiet")} + options);
        p_.start();
        if (!p_.waitForStarted(10000))
            return false;
        QElapsedTimer t;
        t.start();
        while (!p_.canReadLine() && t.elapsed() < 10000)
            p_.waitForReadyRead(100);
        device_ = QString::fromLocal8Bit(p_.readLine()).trimmed();
        return device_.startsWith(QLatin1String("/dev/")) || device_.startsWith(QLatin1String("tcp://"));
    }
    ~Simulator()
    {
        if (p_.state() == QProcess::NotRunning)
            return;
        p_.write("quit\n");
        if (!p_.waitForFinished(3000)) {
            p_.kill();
            p_.waitForFinished(3000);
        }
    }
    QString device() const { return device_; }
    // Ends the simulator: to dalmet-cli its device vanishes.
    void stop()
    {
        p_.kill();
        p_.waitForFinished(3000);
    }
    // A console command; its answer and everything the simulator said since
    // are in log().
    void command(const QString& line) { p_.write(line.toLocal8Bit() + '\n'); }
    // Everything the simulator wrote to standard error so far.
    QString log()
    {
        p_.waitForReadyRead(50);
        err_ += QString::fromLocal8Bit(p_.readAllStandardError());
        return err_;
    }
    // Waits until the log holds text.
    bool waitForLog(const QString& text, int ms = 10000)
    {
        QElapsedTimer t;
        t.start();
        while (!log().contains(text)) {
            if (t.elapsed() > ms)
                return false;
        }
        return true;
    }
    // Types a console command; returns the first line of its answer.
    QString reply(const QString& line)
    {
        const qsizetype from = log().size();
        command(line);
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 5000) {
            const QString fresh = log().mid(from);
            const qsizetype nl = fresh.indexOf(QLatin1Char('\n'));
            if (nl >= 0)
                return fresh.left(nl);
        }
        return QStringLiteral("(no reply to \"%1\")").arg(line);
    }
    // The records the indicator holds ("set"), one per line.
    QStringList heldRecords()
    {
        const qsizetype from = log().size();
        command(QStringLiteral("set"));
        if (!waitForLog(QStringLiteral("pc mode entered"), 10000))
            return {};
        QStringList held;
        for (const QString& l : linesOf(err_.mid(from)))
            if (l.startsWith(QLatin1Char('[')))
                held << l;
        return held;
    }

private:
    QProcess p_;
    QString device_;
    QString err_;
};

// A program folder of dalmet-cli's own for one test.
class CliHome {
public:
    CliHome() { QFile::setPermissions(dir_.path(), QFileDevice::Permissions(0x7777)); }
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.path() + QLatin1Char('/') + name; }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DALMET_HOME"), dir_.path());
        return env;
    }

    // Starts dalmet-cli; the caller waits or signals it.
    void start(QProcess& p, const QStringList& args, bool unprivileged = false) const
    {
        p.setProgram(kCli);
        p.setArguments(args);
        p.setProcessEnvironment(environment());
        if (unprivileged && ::geteuid() == 0) {
            // Root opens any device; the permission case needs an ordinary user.
            p.setChildProcessModifier([] {
                constexpr uid_t kNobody = 65534;
                if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
                    ::_exit(125);
            });
        }
        p.start();
    }

    CliRun run(const QStringList& args, bool unprivileged = false) const
    {
        QProcess p;
        start(p, args, unprivileged);
        CliRun r;
        if (!p.waitForFinished(kRunLimitMs)) {
            p.kill();
            p.waitForFinished();
            r.err = QStringLiteral("(dalmet-cli did not end)");
            return r;
        }
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
        r.err = QString::fromLocal8Bit(p.readAllStandardError());
        return r;
    }

private:
    QTemporaryDir dir_;
};

inline std::string shown(const CliRun& r)
{
    return QStringLiteral("exit %1\nstdout:\n%2stderr:\n%3").arg(r.exitCode).arg(r.out, r.err).toStdString();
}

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

// Waits until the process printed text on standard output (kept in out).
inline bool waitForOutput(QProcess& p, QString& out, const QString& text, int ms = 20000)
{
    QElapsedTimer t;
    t.start();
    while (!out.contains(text)) {
        if (t.elapsed() > ms || p.state() == QProcess::NotRunning)
            return false;
        p.waitForReadyRead(50);
        out += QString::fromLocal8Bit(p.readAllStandardOutput());
    }
    return true;
}

} // namespace stationtest
