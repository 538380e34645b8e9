// The settings transfer of a station: the editor's Upload and Download
// buttons without the editor, and a way out of PC mode when the transfer is
// called off or the indicator goes quiet.
#include "link/CommandQueue.h"
#include "link/TransferLines.h"
#include "platform/QtSerialPort.h"
#include "platform/Timer.h"
#include "station/EditorSteps.h"
#include "station/IndicatorStation.h"
#include "station/StationHosts.h"

#include <QTimer>

namespace dalmet {

using namespace transferline;

EditorSteps IndicatorStation::editorSteps() { return {*link_, *exchange_, *pollTimer_, *parameterTimer_}; }

const QStringList& IndicatorStation::uploadList() const { return exchange_->uploadList(); }
const QStringList& IndicatorStation::uploadRecords() const { return exchange_->uploadRecords(); }
const QByteArray& IndicatorStation::uploadText() const { return exchange_->uploadText(); }

void IndicatorStation::beginTransferSession(const transfer::UploadFallbacks& fallbacks)
{
    dialog_->fallbacks = fallbacks;
    dialog_->lines.clear();
    dialog_->closingLine.clear();
    dialog_->running = false;
    // As when the editor opens. A time-out the last poll armed would end the
    // transfer before it began, so it goes too.
    editorSteps().editorOpening();
    link_->disarmLinkTimer();
    host_->editorOpen = true;
    pcModeSent_ = false;
}

void IndicatorStation::endTransferSession()
{
    // An indicator that left PC mode (its own NAK, the end of a download,
    // the upload's ACK or NAK) gets no NAK from here.
    leavePcMode();
    host_->editorOpen = false;
    editorSteps().editorClosed();
    drainOutput();
}

bool IndicatorStation::enterPcMode(const QString& what, TransferResult* result)
{
    exchange_->open(QStringLiteral("Initializing KX480 %1... please wait.  ").arg(what));
    pcModeSent_ = true;
    const int remaining =
        exchange_->waitForPcMode(QStringLiteral("Initializing KX480 %1... please wait. ").arg(what));
    if (exchange_->running() && isCancelled()) {
        *result = cancel();
        return false;
    }
    if (exchange_->running() && !lineLost_.isEmpty()) {
        exchange_->endTransfer(TransferEnd::LineFailed, kPortError, lineLost_);
        *result = resultFromClosingLine();
        return false;
    }
    if (exchange_->waitRanOut()) {
        exchange_->endTransfer(TransferEnd::LineFailed, kNotReady,
                               QStringLiteral("%1 did not answer \"pcmode\"").arg(device()));
        *result = resultFromClosingLine();
        return false;
    }
    if (!exchange_->running()) {
        // The indicator's NAK, or the port or the semaphore refused.
        *result = resultFromClosingLine();
        return false;
    }
    if (exchange_->transferEvent() != TransferEvent::Acknowledged || remaining != 0) {
        exchange_->endTransfer(TransferEnd::LineFailed, kNotReady);
        *result = resultFromClosingLine();
        return false;
    }
    return true;
}

TransferResult IndicatorStation::resultFromClosingLine() const { return exchange_->outcome(); }

TransferResult IndicatorStation::runToClosingLine()
{
    replyDeadline_.setLimit(replyTimeoutMs);
    replyDeadline_.start(clock_.elapsed());
    runUntil([&] { return !exchange_->running() || replyDeadline_.expired(clock_.elapsed()); }, -1);
    if (!exchange_->running())
        return resultFromClosingLine();
    if (isCancelled())
        return cancel();
    if (!lineLost_.isEmpty()) {
        exchange_->endTransfer(TransferEnd::LineFailed, kPortError, lineLost_);
        return resultFromClosingLine();
    }
    exchange_->endTransfer(TransferEnd::LineFailed, kTimeout,
                           QStringLiteral("no reply from %1 in %2 s").arg(device()).arg(replyTimeoutMs / 1000.0));
    return resultFromClosingLine();
}

TransferResult IndicatorStation::cancel()
{
    exchange_->endTransfer(TransferEnd::Cancelled, kCancelled);
    return resultFromClosingLine();
}

void IndicatorStation::leavePcMode()
{
    if (!pcModeSent_ || !port_->isOpen())
        return;
    pcModeSent_ = false;
    // Whatever still comes of the transfer is not wanted: an upload that
    // arrives now is neither parsed nor acknowledged. A "pcmode" without an
    // answer gets NAK too: its ACK may have been lost on the line.
    if (exchange_->leavePcMode(true))
        drainOutput();
}

void IndicatorStation::tickNowIfDue()
{
    // What the ParameterTimer's step acts on: a request after PC mode was
    // acknowledged, or the indicator ready for a requested download.
    const auto due = [this] {
        return host_->editorOpen && parameterTimer_->enabled()
               && (exchange_->requestDue(state_.TransferRequest != 0) || exchange_->downloadDue());
    };
    if (due())
        QTimer::singleShot(0, this, [this, due] {
            if (due()) // the tick may have come in between
                link_->ParameterTimerTimer();
        });
}

TransferResult IndicatorStation::upload(const transfer::UploadFallbacks& fallbacks)
{
    beginTransferSession(fallbacks);
    TransferResult r;
    if (enterPcMode(QStringLiteral("Upload"), &r)) {
        exchange_->requestUpload(); // the ParameterTimer's step sends "u"
        tickNowIfDue();
        r = runToClosingLine();
    }
    endTransferSession();
    return r;
}

TransferResult IndicatorStation::download(const QString& parameterFile, const transfer::DownloadEditorState& editor)
{
    beginTransferSession({});
    TransferResult r;
    if (enterPcMode(QStringLiteral("Download"), &r)) {
        if (exchange_->requestDownload(parameterFile, editor)) { // the ParameterTimer's step sends "d"
            tickNowIfDue();
            r = runToClosingLine();
        } else {
            r = resultFromClosingLine();
        }
    }
    endTransferSession();
    return r;
}

} // namespace dalmet
