// Everything the indicator sends arrives here: display frames, the transfer's
// ACK/NAK/"ready", upload text, the debug monitor's reply, and the link's
// timer notification.
#include "link/IndicatorLink.h"

#include "link/CommandQueue.h"
#include "link/DisplayReading.h"
#include "link/FrameDecoder.h"
#include "link/TransferLines.h"
#include "platform/Timer.h"

namespace dalmet {

namespace {
constexpr int kRxCapacity = 1023;
constexpr int kDrainBlock = 64;

// Clears the accumulator first when the bytes would not fit.
void appendBounded(QByteArray& acc, const QByteArray& bytes)
{
    if (acc.size() + bytes.size() > kRxCapacity)
        acc.clear();
    acc += bytes;
}

// Clears a flag when the scope ends, also by an exception.
struct BusyGuard {
    explicit BusyGuard(bool& f)
        : flag(f)
    {
        flag = true;
    }
    ~BusyGuard() { flag = false; }
    bool& flag;
};
} // namespace

void IndicatorLink::ComPortTrigger(TriggerKind kind, quint16 handle, int count)
{
    LinkState& s = *s_;
    if (s.TriggerBusy)
        return;
    if (env_->shuttingDown() && pollState_ != PollState::FrameReady)
        return;
    BusyGuard busy(s.TriggerBusy);
    disarmLinkTimer();

    // A tare being typed owns the display: what comes meanwhile is dropped.
    if (panel_.TareWt.typing()) {
        if (kind == TriggerKind::Avail)
            port_->getBlock(port_->inBuffUsed());
        s.RxAccumulator.clear();
        return;
    }

    switch (kind) {
    case TriggerKind::Avail: {
        int n = count;
        // An upload is collected whole, however much waits at once: a
        // dropped block would corrupt the parameter set.
        if (hooks_->transferState() == TransferState::Uploading && !debugMonitorRunning()) {
            hooks_->receiveUpload(n);
            return;
        }
        // A backlog is dropped so the display shows the newest frame.
        while (n > s.DrainThreshold) {
            port_->getBlock(kDrainBlock);
            n -= kDrainBlock;
            s.RxAccumulator.clear();
        }
        if (debugMonitorRunning()) {
            if (n > 0)
                appendBounded(s.RxAccumulator, port_->getBlock(n));
            if (s.RxAccumulator.contains(kCr) && debugReplies_)
                debugReplies_->replyLineArrived();
            return;
        }
        if (env_->editorVisible())
            return; // the bytes wait in the port until the editor closes
        displayPath(n);
        break;
    }
    case TriggerKind::Data:
        if (!debugMonitorRunning())
            dataMatched(handle);
        break;
    case TriggerKind::Timer:
        s.RxAccumulator.clear();
        if (debugMonitorRunning()) {
            if (debugReplies_)
                debugReplies_->replyTimedOut();
            return;
        }
        pollState_ = PollState::TimedOut;
        hooks_->replyTimedOut();
        if (env_->editorVisible())
            hooks_->showTransferStatus(QString(transferline::kTimeout), true);
        else
            pollTimer_->start();
        break;
    default:
        break;
    }
}

void IndicatorLink::displayPath(int n)
{
    LinkState& s = *s_;
    if (n > 0)
        appendBounded(s.RxAccumulator, port_->getBlock(n));
    const qsizetype eot = s.RxAccumulator.lastIndexOf(kEot);
    if (eot < 0)
        return;
    // Every complete frame of the read goes out with the time it came, so a
    // trend or a recording misses none; the display takes only the newest.
    // Fewer than 17 characters since the EOT before it is no frame: the 17
    // before the EOT would hold a piece of the previous one.
    QByteArrayList frames;
    for (qsizetype from = 0, at = s.RxAccumulator.indexOf(kEot); at >= 0;
         from = at + 1, at = s.RxAccumulator.indexOf(kEot, from)) {
        if (at - from >= kFrameLength)
            frames << s.RxAccumulator.mid(at - kFrameLength, kFrameLength);
    }
    if (eot >= kFrameLength) {
        s.FrameText = s.RxAccumulator.mid(eot - kFrameLength, kFrameLength);
        pollState_ = PollState::FrameReady;
    }
    // What follows the last EOT is the start of the next frame.
    s.RxAccumulator = incompleteFrameTail(s.RxAccumulator);
    pollTimer_->start();
    // Last: whoever takes them finds the display's state already settled.
    const QDateTime arrived = QDateTime::fromMSecsSinceEpoch(clock_());
    QList<DisplayReading> readings;
    readings.reserve(frames.size());
    for (const QByteArray& f : frames)
        readings << readingFromFrame(f, arrived);
    if (!readings.isEmpty())
        newest_ = readings.last();
    for (const DisplayReading& r : readings)
        Q_EMIT frameReceived(r);
}

void IndicatorLink::dataMatched(quint16 handle)
{
    const LinkState& s = *s_;
    if (handle == 0)
        return;
    IndicatorReply reply;
    if (handle == s.AckTrigger)
        reply = IndicatorReply::Ack;
    else if (handle == s.NakTrigger)
        reply = IndicatorReply::Nak;
    else if (handle == s.ReadyTrigger)
        reply = IndicatorReply::Ready;
    else
        return;
    // "ready" outside a download asks for the next frame at once.
    if (reply == IndicatorReply::Ready && hooks_->transferState() != TransferState::DownloadSent)
        pollState_ = PollState::Request;
    hooks_->indicatorReplied(reply, [this] { releaseTransferSemaphore(); });
}

} // namespace dalmet
