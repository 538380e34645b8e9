#pragma once
// What the link logic asks of the window that hosts it, in three small
// interfaces, so the logic runs in tests without any widget.
#include "link/FrontPanel.h"
#include "link/LinkStates.h"
#include "link/PortSettings.h"

#include <QString>
#include <functional>

namespace dalmet {

// Paints the front panel and sounds the error beep.
class FrontPanelView {
public:
    virtual ~FrontPanelView() = default;
    virtual void showPanel(const FrontPanel& panel) = 0;
    virtual void errorBeep() = 0;
};

// The rest of the program as the link sees it.
class LinkEnvironment {
public:
    virtual ~LinkEnvironment() = default;
    virtual bool shuttingDown() const = 0;
    // A firmware update runs (the front panel is disabled).
    virtual bool updateRunning() const = 0;
    virtual bool editorVisible() const = 0;
    // The port settings dialog's current settings.
    virtual PortSettings portSettings() const = 0;
    // Shows the port settings dialog modally.
    virtual void showPortSettings() = 0;
    // The firmware update's progress panel, its Close button, and closing it.
    virtual bool updateProgressVisible() const { return false; }
    virtual bool updateCloseVisible() const { return false; }
    virtual void closeUpdate() {}
    // Writes the time of day into the parameter editor's clock.
    virtual void showEditorTime() {}
};

// What the indicator answered to a settings transfer, found in its stream.
enum class IndicatorReply { Ack, Nak, Ready };

// The settings transfer's side of the link. The link calls these at the
// moments the transfer exchange needs; the transfer fills them in. The
// transfer's state and last event belong to the transfer: the link tells it
// what happened and reads them back, never sets them.
class TransferHooks {
public:
    virtual ~TransferHooks() = default;
    // A line for the transfer dialog; closing turns its Cancel into OK.
    virtual void showTransferStatus(const QString& /*line*/, bool /*closing*/) {}
    // Bytes of an upload are waiting (count of them in the port's buffer).
    virtual void receiveUpload(int /*count*/) {}
    // The indicator acknowledged PC mode and a transfer was requested.
    virtual void beginTransfer() {}
    // The indicator reported "ready" for a requested download.
    virtual void sendDownload() {}
    // The indicator entered PC mode (its ACK to "pcmode") or left it (its
    // NAK, the ACK or "ready" that ends a download sent).
    virtual void pcModeChanged(bool /*entered*/) {}
    // Bytes the port took (not a front-panel command's) failed on their way out.
    virtual void lateWriteFailed(const QString& /*message*/) {}

    TransferState transferState() const { return transferState_; }
    TransferEvent transferEvent() const { return transferEvent_; }
    // The ParameterTimer tick's work: the pending request once PC mode is
    // acknowledged, and the download's text once the indicator is ready.
    bool requestDue(bool requestPending) const
    {
        return transferEvent_ == TransferEvent::Acknowledged && requestPending;
    }
    bool downloadDue() const
    {
        return transferEvent_ == TransferEvent::Ready && transferState_ == TransferState::DownloadRequested;
    }

    // ACK, NAK or "ready" arrived: the transfer moves on, says so in its
    // dialog, and calls release when the transfer semaphore is to be freed.
    void indicatorReplied(IndicatorReply reply, const std::function<void()>& release);
    // The link's timer notification fired: no answer came in time.
    void replyTimedOut() { transferState_ = TransferState::Idle; }
    // A display frame was decoded in CONTINUOUS mode: a wait for a transfer
    // reply is over.
    void continuousFrameShown() { transferEvent_ = TransferEvent::Ended; }

    // For tests that start from a state without driving the transfer there.
    void setTransferStateForTest(TransferState state) { transferState_ = state; }
    void setTransferEventForTest(TransferEvent event) { transferEvent_ = event; }

protected:
    void setTransferState(TransferState state) { transferState_ = state; }
    void postTransferEvent(TransferEvent event) { transferEvent_ = event; }

private:
    TransferState transferState_ = TransferState::Idle;
    TransferEvent transferEvent_ = TransferEvent::None;
};

// The debug monitor's side of the link: the receive dispatcher tells it
// when its reply line has arrived or the link's timer ran out.
class DebugReplies {
public:
    virtual ~DebugReplies() = default;
    virtual void replyLineArrived() = 0;
    virtual void replyTimedOut() = 0;
};

} // namespace dalmet
