#pragma once
// What the benchmarks share, so that they all set up, measure and count
// alike: their environment and options, the clocks and memory they read, the
// simulator on a thread of its own with its line paced at the rate, the
// loader's reply round trips on a raw line, the program folder that puts COM1
// on the simulator, and the statistics.
#include "link/PortSettings.h"
#include "sim/PtyDriver.h"
#include "update/BslBlocks.h"

#include <QByteArray>
#include <QtGlobal>
#include <QDir>
#include <QFile>
#include <QList>
#include <QMutex>
#include <QSemaphore>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace bench {

// The line every benchmark sets up (writePortIni, the windowed benchmarks'
// port dialog): 8 data bits, no parity, one stop bit. The simulator paces
// its line at 10 bits a byte, which is this format.
struct LineFormat {
    int dataBits = 8;
    bool parity = false;
    int stopBits = 1;
    // A start bit, the data bits, the parity bit and the stop bits.
    constexpr int bitsPerByte() const { return 1 + dataBits + (parity ? 1 : 0) + stopBits; }
};
constexpr LineFormat kLineFormat{};
constexpr int kBitsPerByte = kLineFormat.bitsPerByte();

inline double nowSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Windowed benchmarks run offscreen unless a platform is asked for, and in a
// program folder of their own (home), so a run neither reads nor changes the
// user's settings.
inline void windowedEnvironment(const QTemporaryDir& home)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("DALMET_HOME", home.path().toLocal8Bit());
}

// Reads --runs N and --bauds 9600,115200 from the arguments; false when any
// other option is among them (the caller decides whether that is an error).
inline bool readRunsAndBauds(const QStringList& args, int* runs, QList<int>* bauds)
{
    bool known = true;
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--runs"))
            *runs = qMax(1, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--bauds")) {
            bauds->clear();
            for (const QString& n : args[i + 1].split(QLatin1Char(',')))
                *bauds << n.toInt();
        } else
            known = false;
    }
    return known;
}

// CPU time of the calling thread; the fairer figure on a busy machine.
inline qint64 threadCpuNs()
{
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Resident memory of this process, or -1 when /proc does not tell.
inline long rssKb()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kb = 0;
            status >> kb;
            return kb;
        }
        status.ignore(1 << 20, '\n');
    }
    return -1;
}

inline double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Nearest-rank percentile (p in 0..100; 100 is the maximum).
inline double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, size_t(std::ceil(p / 100.0 * double(v.size())) - 1));
    return v[i];
}

// A program folder whose Port.Ini puts COM1 on the simulator, for dalmet-cli
// run as a process.
inline void writePortIni(const QString& home, const QString& device, int baud)
{
    QFile f(QDir(home).filePath(QStringLiteral("Port.Ini")));
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(QStringLiteral("[Scale Port]\r\nPort=1\r\nBaud=%1\r\nParity=%3\r\nData Bits=%4\r\nStop Bits=%5\r\n"
                           "Mode=0\r\n[Advanced]\r\nVersion=0\r\nCustom Outputs=2\r\n[Devices]\r\nCOM1=%2\r\n")
                .arg(dalmet::baudItems().indexOf(QString::number(baud)))
                .arg(device)
                .arg(dalmet::parityItems().indexOf(kLineFormat.parity ? QStringLiteral("Even") : QStringLiteral("None")))
                .arg(dalmet::dataBitsItems().indexOf(QString::number(kLineFormat.dataBits)))
                .arg(dalmet::stopBitsItems().indexOf(QString::number(kLineFormat.stopBits)))
                .toLocal8Bit());
}

// The simulator on its own thread, paced at the rate, so the program's waits
// never hold it up; its display nearly quiet, as the display is not measured
// (a benchmark whose floor counts the line's bytes can keep it silent).
class PacedSimThread : public QThread {
public:
    explicit PacedSimThread(int baud, double framesPerSecond = 0.2)
        : baud_(baud)
        , framesPerSecond_(framesPerSecond)
    {
    }
    QString devicePath() const { return path_; }
    bool started() const { return ok_; }
    void waitReady() { ready_.acquire(); }

    // One write to the PC or one arrival from it, at the monotonic time
    // the PC could read it (toPc) or the line had carried it (from the PC).
    struct LineEvent {
        bool toPc = false;
        qint64 count = 0;
        qint64 ns = 0;
    };
    // The line's events since the last call.
    std::vector<LineEvent> takeTimeline()
    {
        QMutexLocker lock(&timelineMutex_);
        return std::exchange(timeline_, {});
    }

protected:
    void run() override
    {
        kx480::PtyDriver sim;
        sim.setBaud(baud_);
        sim.setPaced(true);
        sim.setFrameRate(framesPerSecond_);
        sim.onLineBytes = [this](bool toPc, qsizetype count, qint64 ns) {
            QMutexLocker lock(&timelineMutex_);
            timeline_.push_back({toPc, qint64(count), ns});
        };
        ok_ = sim.start();
        path_ = sim.devicePath();
        ready_.release();
        if (ok_)
            exec();
    }

private:
    int baud_;
    double framesPerSecond_;
    QString path_;
    bool ok_ = false;
    QSemaphore ready_;
    QMutex timelineMutex_;
    std::vector<LineEvent> timeline_;
};

// The indicator's own delay before each answer in PC mode (ACK to "pcmode",
// the upload after "u", "ready" after "d", ACK to a download's EOT). The
// simulated KX480 answers as soon as a request's last byte has arrived, and
// the indicator is given no pause of its own there, so there is none to add.
constexpr double kPcModeReplySeconds = 0;

// The floor of one exchange: what the line and the indicator need, nothing
// of the program's own. Every byte that crossed the line while the program
// ran (t0 to t1, seconds, monotonic), both ways, at the line's bits a byte,
// from the simulator's timeline; plus the indicator's own delays before its
// answers, which the caller gives.
struct LineFloor {
    qint64 toIndicator = 0;   // bytes from the program
    qint64 fromIndicator = 0; // bytes to the program
    // Display frames that left before the program's first byte: they overlap
    // its start and are not counted.
    qint64 framesBefore = 0;
    double lineSeconds = 0;
    double replySeconds = 0;
    double seconds() const { return lineSeconds + replySeconds; }
};

inline LineFloor lineFloor(const std::vector<PacedSimThread::LineEvent>& events, double t0, double t1, int baud,
                           double replySeconds)
{
    LineFloor f;
    bool programSpoke = false;
    for (const auto& e : events) {
        const double at = double(e.ns) / 1e9;
        if (at < t0 || at > t1)
            continue;
        if (!e.toPc) {
            programSpoke = true;
            f.toIndicator += e.count;
        } else if (!programSpoke) {
            f.framesBefore += e.count;
        } else {
            f.fromIndicator += e.count;
        }
    }
    f.lineSeconds = double(f.toIndicator + f.fromIndicator) * kBitsPerByte / baud;
    f.replySeconds = replySeconds;
    return f;
}

// Sends one block on a raw line and waits for the loader's ACK; the seconds
// taken, or -1 when it did not come within 5 s.
inline double roundTrip(int fd, const QByteArray& block)
{
    const double t0 = nowSeconds();
    if (::write(fd, block.constData(), size_t(block.size())) != block.size())
        return -1;
    char c = 0;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 5000) <= 0)
            return -1;
        if (::read(fd, &c, 1) == 1 && c == 0x06)
            return nowSeconds() - t0;
    }
}

// The reply round trips of the update protocol alone, by a plain client on a
// raw line to the loader at `device`: the entry block, every line (summed
// into *linesSeconds) and the end block (*endSeconds). False when the line
// did not open or a reply did not come.
inline bool protocolRoundTrips(const QString& device, const QList<QByteArray>& lines, double* linesSeconds,
                               double* endSeconds)
{
    const int fd = ::open(device.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    if (fd < 0)
        return false;
    termios t{};
    tcgetattr(fd, &t);
    cfmakeraw(&t);
    tcsetattr(fd, TCSANOW, &t);
    bool ok = roundTrip(fd, dalmet::bslBlock(dalmet::bslEntryBody())) >= 0;
    *linesSeconds = 0;
    for (const QByteArray& l : lines) {
        const double rt = roundTrip(fd, dalmet::bslBlock(dalmet::bslLineBody(l)));
        ok = ok && rt >= 0;
        *linesSeconds += rt;
    }
    *endSeconds = roundTrip(fd, dalmet::bslBlock(dalmet::bslEndBody()));
    ::close(fd);
    return ok && *endSeconds >= 0;
}

} // namespace bench
