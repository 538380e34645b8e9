#pragma once
// The fieldbus debug monitor: while it runs, the PC polls the indicator with
// ENQ over the link and shows each reply line on the editor's FieldBus page.
// It shares the link's receive buffer and poll counters; the receive
// dispatcher collects the reply and tells the monitor when a line (CR) has
// arrived or the link's timer ran out. The window owns DebugTimer and
// forwards the button and the timer tick here.
#include "link/LinkHost.h"
#include "link/LinkStates.h"

#include <QByteArray>
#include <QString>

namespace dalmet {

class IndicatorLink;
class Timer;
class Waiter;

constexpr char kEnq = 0x05;

// The editor's side of the monitor: its debug flag, the START/STOP button and
// the reply line.
class DebugMonitorView {
public:
    virtual ~DebugMonitorView() = default;
    // The editor's debug flag: set (5) while the monitor runs, clear (0) otherwise.
    virtual bool debugFlag() const = 0;
    virtual void setDebugFlag(bool running) = 0;
    virtual QString debugCaption() const = 0;
    virtual void setDebugCaption(const QString& caption) = 0;
    virtual void setDebugLine(const QString& line) = 0;
};

// The text shown for a collected reply: leading and trailing blanks and
// control characters removed; control characters inside it by their ASCII
// names in angle brackets ("<CR>"), so that one line shows it all.
QString debugReplyText(const QByteArray& reply);

class DebugMonitor : public DebugReplies {
public:
    static constexpr int kReplyTicks = 20;   // link timer ticks (55 ms) and timer passes to wait
    static constexpr int kIntervalMs = 100;
    static constexpr int kTransferPauseTicks = 10;

    DebugMonitor(IndicatorLink& link, Timer& debugTimer, Waiter& waiter, DebugMonitorView& view);
    DebugMonitor(const DebugMonitor&) = delete;
    DebugMonitor& operator=(const DebugMonitor&) = delete;

    // The step of the poll cycle; only the monitor changes it.
    DebugReplyState replyState() const { return replyState_; }
    // The receive dispatcher's news.
    void replyLineArrived() override { replyState_ = DebugReplyState::LineArrived; }
    void replyTimedOut() override { replyState_ = DebugReplyState::NoReply; }
    // For tests that start from a step without driving the monitor there.
    void setReplyStateForTest(DebugReplyState state) { replyState_ = state; }

    // The START DEBUG / STOP DEBUG button.
    void DebugAnyBusClick();
    // Each DebugTimer tick: one step of the poll cycle.
    void DebugTimerTimer();
    // Upload and Download call this first: a running monitor stops as its own
    // button stops it, and the line gets about half a second to fall quiet.
    // Returns whether it was running.
    bool stopForTransfer();
    // The end of the editor's modal run: the monitor is stopped for good.
    void editorClosed();

    // Set at start: the first reply (what was on its way before the poll)
    // is not shown.
    bool DebugDiscardFirst = false;

private:
    void stop();
    void letGoOfLinkTimer();

    IndicatorLink& link_;
    Timer& timer_;
    Waiter& waiter_;
    DebugMonitorView& view_;
    DebugReplyState replyState_ = DebugReplyState::Idle;
};

} // namespace dalmet
