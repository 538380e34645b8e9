// What the indicator's ACK, NAK and "ready" do to a settings transfer, by
// the state it is in.
#include "link/LinkHost.h"
#include "link/TransferLines.h"

namespace dalmet {

// What a reply means depends on transferState_. Where release() is called, transferEvent_ is set
// before it, so code that release() lets run can already read the outcome.
void TransferHooks::indicatorReplied(IndicatorReply reply, const std::function<void()>& release)
{
    const QString acknowledged = QStringLiteral("KX480 Acknowledgment Received!");
    switch (reply) {
    case IndicatorReply::Ack:
        // The same ACK answers two steps: after PcModeSent it turns PC mode on, after DownloadSent
        // it completes the download and turns PC mode off. In other states it changes nothing and
        // release() is not called.
        if (transferState_ == TransferState::PcModeSent) {
            transferEvent_ = TransferEvent::Acknowledged;
            release();
            showTransferStatus(acknowledged, false);
            pcModeChanged(true);
        } else if (transferState_ == TransferState::DownloadSent) {
            transferEvent_ = TransferEvent::DownloadAcknowledged;
            release();
            pcModeChanged(false);
            showTransferStatus(acknowledged, false);
            showTransferStatus(QString(transferline::kDownloadComplete), true);
        }
        break;
    case IndicatorReply::Nak:
        transferEvent_ = TransferEvent::Ended;
        // A NAK ends the transfer from whatever state it is in.
        transferState_ = TransferState::Idle;
        release();
        pcModeChanged(false);
        showTransferStatus(QString(transferline::kAbandoned), true);
        break;
    case IndicatorReply::Ready:
        // Ready in place of an ACK after a download means failure; otherwise it is only recorded
        // and shown, without release().
        if (transferState_ == TransferState::DownloadSent) {
            transferEvent_ = TransferEvent::Ended;
            release();
            pcModeChanged(false);
            showTransferStatus(QString(transferline::kAborted), false);
            showTransferStatus(QString(transferline::kDownloadFailed), true);
        } else {
            transferEvent_ = TransferEvent::Ready;
            showTransferStatus(QStringLiteral("KX480 Ready Response Received!"), false);
        }
        break;
    }
}

} // namespace dalmet
