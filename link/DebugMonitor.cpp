#include "link/DebugMonitor.h"

#include "link/ControlNames.h"
#include "link/IndicatorLink.h"
#include "platform/Timer.h"
#include "platform/Waiter.h"

namespace dalmet {

namespace {
bool blankOrControl(char c) { return uchar(c) <= 0x20 || uchar(c) == 0x7f; }

const QString kStart = QStringLiteral("START DEBUG");
const QString kStop = QStringLiteral("STOP DEBUG");
} // namespace

QString debugReplyText(const QByteArray& reply)
{
    qsizetype from = 0;
    qsizetype to = reply.size();
    while (from < to && blankOrControl(reply[from]))
        ++from;
    while (to > from && blankOrControl(reply[to - 1]))
        --to;
    QString out;
    out.reserve(int(to - from));
    for (qsizetype i = from; i < to; ++i) {
        const uchar c = uchar(reply[i]);
        if (c < 0x20)
            out += controlMark(c);
        else if (c == 0x7f)
            out += QStringLiteral("<DEL>");
        else
            out += QChar(c); // single-byte text
    }
    return out;
}

DebugMonitor::DebugMonitor(IndicatorLink& link, Timer& debugTimer, Waiter& waiter, DebugMonitorView& view)
    : link_(link)
    , timer_(debugTimer)
    , waiter_(waiter)
    , view_(view)
{
    // The link tells the monitor of its replies only while DebugTimer runs,
    // so it never calls a monitor that has gone with its window.
    link_.setDebugReplies(this);
}

void DebugMonitor::DebugAnyBusClick()
{
    if (!view_.debugCaption().contains(QLatin1String("START"))) {
        stop();
        return;
    }
    LinkState& s = link_.state();
    view_.setDebugCaption(kStop);
    view_.setDebugLine(QString());
    view_.setDebugFlag(true);
    DebugDiscardFirst = true;
    replyState_ = DebugReplyState::SendPoll;
    // A wait left over from the paused front-panel poll would cut the first
    // reply's time short.
    s.WaitTicks = 0;
    timer_.setInterval(kIntervalMs);
    timer_.start();
}

void DebugMonitor::stop()
{
    view_.setDebugCaption(kStart);
    view_.setDebugFlag(false);
    timer_.stop();
    letGoOfLinkTimer();
}

void DebugMonitor::letGoOfLinkTimer()
{
    // A poll that is given up must not time out later: with the monitor
    // stopped, the receive handler would take that time-out for the front
    // panel's or a starting transfer's and end the transfer.
    link_.disarmLinkTimer();
}

void DebugMonitor::DebugTimerTimer()
{
    LinkState& s = link_.state();
    timer_.setInterval(0); // no tick while this pass runs
    if (!view_.debugFlag())
        replyState_ = DebugReplyState::Idle;
    switch (replyState_) {
    case DebugReplyState::SendPoll: {
        SerialPort* port = link_.comPort();
        if (port->isOpen()) {
            if (DebugDiscardFirst)
                port->flushInBuffer();
            link_.armLinkTimer(kReplyTicks);
            port->putChar(kEnq);
        }
        replyState_ = DebugReplyState::Waiting;
        break;
    }
    case DebugReplyState::Waiting:
        if (++s.WaitTicks < kReplyTicks)
            break;
        s.WaitTicks = 0;
        [[fallthrough]];
    case DebugReplyState::NoReply:
        s.TimeoutCount = 0;
        s.WaitTicks = 0;
        view_.setDebugLine(QStringLiteral("<<No Response>>"));
        view_.setDebugCaption(kStart);
        view_.setDebugFlag(false);
        letGoOfLinkTimer();
        break;
    case DebugReplyState::LineArrived:
        if (!DebugDiscardFirst)
            view_.setDebugLine(debugReplyText(s.RxAccumulator));
        DebugDiscardFirst = false;
        s.RxAccumulator.clear();
        s.TimeoutCount = 0;
        s.WaitTicks = 0;
        replyState_ = DebugReplyState::SendPoll;
        break;
    case DebugReplyState::Idle:
        break;
    }
    if (view_.debugFlag()) {
        timer_.setInterval(kIntervalMs);
    } else {
        // A stopped monitor lets go of the timer altogether: while DebugTimer
        // stays enabled the receive handler keeps the link's replies (ACK,
        // NAK, "ready") away from a transfer.
        timer_.stop();
        timer_.setInterval(kIntervalMs);
    }
}

bool DebugMonitor::stopForTransfer()
{
    const bool running = view_.debugFlag();
    if (running) {
        stop();
    } else if (timer_.enabled()) {
        // A flag reset by the editor's show or close leaves the timer behind.
        timer_.stop();
        letGoOfLinkTimer();
    }
    if (running)
        waiter_.waitTicks(kTransferPauseTicks);
    return running;
}

void DebugMonitor::editorClosed()
{
    view_.setDebugFlag(false);
    timer_.stop();
    letGoOfLinkTimer();
}

} // namespace dalmet
