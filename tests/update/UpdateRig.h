#pragma once
// A firmware update run on fake ports against the simulated bootstrap loader,
// with time as a list of timer intervals: each StateTimer tick is taken at
// once and its interval recorded as the pause before it, reply time-outs are
// fired by hand. Nothing here sleeps.
#include "platform/FakeSerialPort.h"
#include "platform/Prompter.h"
#include "platform/Timer.h"
#include "platform/Waiter.h"
#include "sim/BootLoader.h"
#include "update/UpdateDriver.h"

#include <QDir>
#include <ostream>
#include <QFile>
#include <QTemporaryDir>
#include <vector>

// Readable failure messages for Qt strings.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace updatetest {

// The window as a record of what the update showed.
struct FakeUpdateWindow : dalmet::UpdateWindow {
    bool busy = false;
    bool dashes = false;
    bool frontPanelEnabled = true;
    int openLinkCalls = 0;
    bool panelVisible = false;
    bool noticeVisible = false;
    int noticeShows = 0;
    dalmet::ProgressLook look;
    QStringList texts; // every label text rendered, in order
    QStringList log;
    bool logShown = false;

    void setBusyCursor(bool b) override { busy = b; }
    void showWeightDashes() override { dashes = true; }
    void setFrontPanelEnabled(bool e) override { frontPanelEnabled = e; }
    void openLink() override { ++openLinkCalls; }
    void showProgressPanel() override { panelVisible = true; }
    void hideProgressPanel() override { panelVisible = false; }
    void renderProgress(const dalmet::ProgressLook& l) override
    {
        look = l;
        if (texts.isEmpty() || texts.back() != l.text)
            texts << l.text;
    }
    void setReloadNoticeVisible(bool v) override
    {
        noticeVisible = v;
        noticeShows += v ? 1 : 0;
    }
    void showLog() override { logShown = true; }
    void hideLog() override { logShown = false; }
    void clearLog() override { log.clear(); }
    void removeFirstLogLine() override { log.removeFirst(); }
    void appendLogLine(const QString& t) override { log << t; }
};

// The update port, recording how long each reply timer is armed for.
class RecordingPort : public dalmet::FakeSerialPort {
public:
    std::vector<int> armedMs;

protected:
    void armTimer(quint16 handle, int ms) override
    {
        armedMs.push_back(ms);
        FakeSerialPort::armTimer(handle, ms);
    }
};

// One block that went out, and the pause that preceded it.
struct Sent {
    int delayMs; // the StateTimer interval of the tick that sent it (-1: not sent by a tick)
    QByteArray bytes;
};

class UpdateRig {
public:
    UpdateRig()
    {
        oldHome = qgetenv("DALMET_HOME");
        qputenv("DALMET_HOME", home.path().toLocal8Bit());
        com.setPortNumber(1);
        com.setBaud(115200);
        com.open();
        auto w = std::make_unique<FakeUpdateWindow>();
        window = w.get();
        dalmet::UpdateParts parts;
        parts.comPort = &com;
        parts.scalePort = &scale;
        parts.state = &state;
        parts.pollTimer = &pollTimer;
        parts.stateTimer = &stateTimer;
        parts.watchdogTimer = &watchdogTimer;
        parts.retryTimer = &retryTimer;
        parts.waiter = &waiter;
        parts.shuttingDown = [this] { return shutting; };
        driver = std::make_unique<dalmet::UpdateDriver>(parts, std::move(w));
        driver->initUpdatePort();
        QObject::connect(&scale, &dalmet::SerialPort::trigger, [this](dalmet::TriggerKind k, quint16 h, int n) {
            driver->ScalePortTrigger(k, h, n);
        });
        QObject::connect(&scale, &dalmet::SerialPort::lineError, [this] { driver->ScalePortFailed(); });
    }

    ~UpdateRig() { qputenv("DALMET_HOME", oldHome); }

    QString writeFile(const QString& name, const QByteArray& contents)
    {
        const QString path = home.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(contents);
        return path;
    }
    static QByteArray hexLines(int n)
    {
        QByteArray out;
        for (int i = 0; i < n; ++i)
            out += QByteArray(":10") + QByteArray::number(i * 16, 16).rightJustified(4, '0').toUpper()
                + "00" + QByteArray::number(i, 16).rightJustified(32, '0').toUpper() + "C3\r\n";
        return out;
    }

    // F3 with the given file picked in the dialog.
    void startWith(const QString& path)
    {
        prompts.files.push_back(path);
        driver->F3UpdateButtonClick();
    }

    // One step of time: the next StateTimer tick, else the reply time-out.
    // False when nothing is pending any more.
    bool step()
    {
        if (stateTimer.enabled()) {
            const int delay = stateTimer.interval();
            driver->StateTimerTimer();
            deliver(delay);
            return true;
        }
        if (state.ScaleTimerTrigger && scale.isTimerArmed(state.ScaleTimerTrigger)) {
            ++timeouts;
            scale.fireTimer(state.ScaleTimerTrigger);
            return true;
        }
        return false;
    }
    // Steps until nothing is pending. False when it was still going after
    // maxSteps (a loop that never ends). Once it returns true the sender's
    // timer and the reply timer are off by construction, so checking them
    // afterwards proves nothing.
    bool run(int maxSteps = 100000)
    {
        while (maxSteps-- > 0)
            if (!step())
                return true;
        return false;
    }
    bool replyTimerArmed() const
    {
        return state.ScaleTimerTrigger != 0 && scale.isTimerArmed(state.ScaleTimerTrigger);
    }
    // Hands what was written to the loader and feeds its answer back.
    void deliver(int delay)
    {
        const QByteArray w = scale.takeWritten();
        if (w.isEmpty())
            return;
        sent.push_back({delay, w});
        nowMs += qMax(0, delay);
        const QByteArray reply = loader.feed(w, nowMs).reply;
        if (!reply.isEmpty() && autoReply)
            scale.feed(reply);
    }

    QStringList sentBlocks() const
    {
        QStringList out;
        for (const Sent& s : sent)
            out << QString::fromLatin1(s.bytes.toHex());
        return out;
    }
    std::vector<int> delays() const
    {
        std::vector<int> out;
        for (const Sent& s : sent)
            out.push_back(s.delayMs);
        return out;
    }
    int failuresShown() const { return int(window->texts.count(dalmet::kTransferFailedText)); }

    QByteArray oldHome;
    QTemporaryDir home;
    dalmet::ScriptedPrompter prompts;
    dalmet::PrompterGuard guard{&prompts};
    dalmet::FakeSerialPort com;
    RecordingPort scale;
    dalmet::LinkState state;
    dalmet::Timer pollTimer{nullptr, 100}, stateTimer{nullptr, 200}, watchdogTimer{nullptr, 1000},
        retryTimer{nullptr, 2500};
    dalmet::InstantWaiter waiter;
    FakeUpdateWindow* window = nullptr;
    std::unique_ptr<dalmet::UpdateDriver> driver;
    kx480::BootLoader loader;
    bool autoReply = true;
    bool shutting = false;
    std::vector<Sent> sent;
    int timeouts = 0;
    qint64 nowMs = 0;
};

} // namespace updatetest
