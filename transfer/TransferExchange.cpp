#include "transfer/TransferExchange.h"

#include "link/TransferLines.h"
#include "platform/NamedSemaphore.h"
#include "platform/IniFile.h"
#include "platform/LineTime.h"
#include "platform/ProgramFolder.h"
#include "platform/SerialPort.h"
#include "platform/Timer.h"
#include "transfer/RecordCatalogue.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace dalmet::transfer {

const QString TransferExchange::kUploadFile = QStringLiteral("Upload.Txt");
const QString TransferExchange::kUploadBad = QStringLiteral("Upload.Bad");
const QString TransferExchange::kDownloadFile = QStringLiteral("Download.Txt");
const QString TransferExchange::kUploadComplete = QStringLiteral("Upload Complete!");

namespace {
constexpr int kParameterTickMs = 100;
constexpr int kWaitPasses = 10000;
constexpr int kPassesPerRequest = 500;
} // namespace

TransferExchange::TransferExchange(const TransferParts& parts)
    : p_(parts)
{
    Q_ASSERT(p_.state && p_.comPort && p_.dialog);
    clock_.start();
}

qint64 TransferExchange::nowMs() const { return clockMs ? clockMs() : clock_.elapsed(); }

void TransferExchange::open(const QString& firstLine)
{
    p_.dialog->showTransferStatus(true, false, firstLine, false);
    running_ = true;
}

void TransferExchange::status(const QString& text, bool closing)
{
    p_.dialog->showTransferStatus(false, closing, text, false);
    if (closing)
        running_ = false;
    // A reply after the user's Cancel is shown, but the Cancel stays the end.
    if (outcome_.end == TransferEnd::Cancelled)
        return;
    lines_ << text;
    if (closing) {
        outcome_ = outcomeOf(text);
        reportEnd();
    }
}

void TransferExchange::reportEnd()
{
    if (onEnded)
        onEnded(outcome());
}

void TransferExchange::endTransfer(TransferEnd end, const QString& closingLine, const QString& detail)
{
    p_.dialog->showTransferStatus(false, true, closingLine, false);
    running_ = false;
    if (outcome_.end == TransferEnd::Cancelled)
        return;
    lines_ << closingLine;
    outcome_ = {end, closingLine, detail};
    reportEnd();
}

TransferResult TransferExchange::outcome() const
{
    TransferResult r = outcome_;
    r.settingsSent = textSent_;
    return r;
}

namespace {
// Lines that only say how far a transfer got: never the reason it failed.
bool isProgressLine(const QString& line)
{
    for (const char* p : {"Initializing KX480", "KX480 Acknowledgment Received!", "KX480 Ready Response Received!",
                          "Beginning ", "Uploading Settings...", "Downloading Settings...",
                          "Preparing download string..."})
        if (line.startsWith(QLatin1String(p)))
            return true;
    return false;
}
} // namespace

TransferResult TransferExchange::outcomeOf(const QString& c) const
{
    using namespace transferline;
    if (c == kUploadComplete || c == kDownloadComplete)
        return {TransferEnd::Done, c, QString()};
    if (c == kAbandoned)
        return {TransferEnd::Refused, c, QString()};
    if (c == kUploadUnreadable || c == kUploadTooShort)
        // The line worked: what the indicator sent is not a set we can read.
        return {TransferEnd::Refused, c,
                QStringLiteral("the indicator's settings could not be read; its text is kept in %1").arg(kUploadBad)};
    if (c == kCancelled)
        return {TransferEnd::Cancelled, c, QString()};
    if (c == kDownloadFailed && lines_.contains(kAborted))
        return {TransferEnd::Refused, c, QString(kAborted)};
    if (c == kOperationFailed) {
        // The builder's lines between its first line and this one say why.
        const qsizetype from = lines_.lastIndexOf(kPreparingDownload);
        QStringList why = lines_.mid(from + 1);
        if (!why.isEmpty())
            why.removeLast();
        const bool localCopy = why.contains(kLocalCopyUnsaved);
        return {localCopy ? TransferEnd::LineFailed : TransferEnd::Refused, c, why.join(QStringLiteral("; "))};
    }
    // The line before often says more ("Unable to read Download.Txt: ...").
    QString detail;
    if (lines_.size() >= 2 && lines_.last() == c && !isProgressLine(lines_.at(lines_.size() - 2)))
        detail = lines_.at(lines_.size() - 2);
    return {TransferEnd::LineFailed, c, detail};
}

void TransferExchange::showTransferStatus(const QString& line, bool closing)
{
    if (closing)
        textAnswered(); // the link's time-out, the indicator's NAK
    status(line, closing);
}

void TransferExchange::textAnswered()
{
    if (!textOnItsWay_)
        return;
    textOnItsWay_ = false;
    p_.dialog->cancelWithheld(0);
}

void TransferExchange::lateWriteFailed(const QString& message)
{
    if (!textOnItsWay_)
        return; // a poll or a request: the missing answer ends those
    // The indicator got part of the text at most, which it does not take.
    textAnswered();
    setTransferState(TransferState::Idle);
    postTransferEvent(TransferEvent::Ended);
    releaseSemaphore();
    status(QStringLiteral("Unable to send the settings on the port%1.")
               .arg(message.trimmed().isEmpty() ? QString() : QStringLiteral(": ") + message.trimmed()),
           false);
    status(transferline::kDownloadFailed, true);
}

void TransferExchange::pcModeChanged(bool entered)
{
    if (!entered)
        textAnswered(); // its ACK, NAK or "ready"
    inPcMode_ = entered;
    // Called off before the indicator answered: it is let go at once.
    if (entered && cancelled_)
        leavePcMode(false);
}

bool TransferExchange::leavePcMode(bool evenUnanswered)
{
    LinkState& s = *p_.state;
    const bool unanswered = transferState() == TransferState::PcModeSent && !inPcMode_;
    const bool nak = inPcMode_ || (evenUnanswered && unanswered);
    inPcMode_ = false;
    textAnswered();
    s.TransferRequest = 0;
    setTransferState(TransferState::Idle);
    if (nak && p_.comPort->isOpen())
        p_.comPort->putChar(kNak);
    return nak;
}

bool TransferExchange::cancel()
{
    if (downloadOnItsWay())
        return false;
    LinkState& s = *p_.state;
    cancelled_ = true;
    s.TransferRequest = 0;
    // "pcmode" not answered yet: the state stays, so that a late ACK is
    // seen and answered with NAK.
    if (transferState() == TransferState::PcModeSent && !inPcMode_)
        return true;
    leavePcMode(false);
    return true;
}

void TransferExchange::releaseSemaphore()
{
    if (p_.semaphore && p_.semaphore->isValid())
        p_.semaphore->release();
}

bool TransferExchange::enterPcMode()
{
    SerialPort& port = *p_.comPort;
    if (port.portNumber() == 0) {
        status(QStringLiteral("No Communications Port Selected."), true);
        return false;
    }
    if (!port.isOpen()) {
        status(QStringLiteral("Error Opening Communications Port."), true);
        return false;
    }
    if (!p_.semaphore || !p_.semaphore->isValid() || !p_.semaphore->acquire(1)) {
        status(QStringLiteral("Error Initializing Transfer. Try Again Later."), true);
        return false;
    }
    setTransferState(TransferState::PcModeSent);
    port.putString("pcmode");
    if (p_.parameterTimer)
        p_.parameterTimer->setInterval(kParameterTickMs);
    return true;
}

int TransferExchange::waitForPcMode(const QString& passText)
{
    int remaining = kWaitPasses;
    bool goOn = true;
    bool acknowledged = false;
    QString spinner;
    waitRanOut_ = false;
    // A new transfer: a Cancel of an earlier one no longer counts.
    cancelled_ = false;
    lines_.clear();
    outcome_ = {};
    textSent_ = false;
    inPcMode_ = false;
    while (remaining > 0 && goOn) {
        if (!running_ || p_.dialog->abandoned())
            break;
        if (remaining % kPassesPerRequest == 0) {
            releaseSemaphore();
            p_.dialog->showTransferStatus(false, false, passText + spinner, true);
            spinner = spinner == QLatin1String("\\") ? QStringLiteral("/") : QStringLiteral("\\");
            goOn = enterPcMode();
        }
        p_.dialog->serveMessages();
        if (p_.semaphore && p_.semaphore->acquire(passWaitMs)) {
            remaining = 0;
            acknowledged = true;
        } else {
            --remaining;
        }
    }
    waitRanOut_ = remaining == 0 && !acknowledged;
    releaseSemaphore();
    return remaining;
}

void TransferExchange::beginTransfer()
{
    LinkState& s = *p_.state;
    SerialPort& port = *p_.comPort;
    const char request = s.TransferRequest;
    // A request is sent at most once, whatever happens below.
    s.TransferRequest = 0;
    if (!port.isOpen()) {
        status(transferline::kPortError, true);
        return;
    }
    port.flushInBuffer();
    bool sent = true;
    if (request == 'd') {
        setTransferState(TransferState::DownloadRequested);
        status(QStringLiteral("Beginning download..."), false);
        s.RxAccumulator.clear();
        sent = port.putChar('d');
    } else if (request == 'u') {
        setTransferState(TransferState::Uploading);
        status(QStringLiteral("Beginning upload..."), false);
        s.UploadAnnounced = false;
        s.RxAccumulator.clear();
        uploadBuffer_.clear();
        uploadRecords_.clear();
        sent = port.putChar('u');
    } else {
        return;
    }
    if (!sent) {
        // Otherwise the dialog would wait for an answer to a request never sent.
        setTransferState(TransferState::Idle);
        status(transferline::kPortError, true);
        return;
    }
    if (p_.parameterTimer)
        p_.parameterTimer->setInterval(kParameterTickMs);
}

void TransferExchange::sendDownload()
{
    SerialPort& port = *p_.comPort;
    if (!port.isOpen()) {
        status(transferline::kPortError, true);
        return;
    }
    status(QStringLiteral("Downloading Settings..."), false);
    port.flushInBuffer();
    setTransferState(TransferState::DownloadSent);

    const auto failed = [&](const QString& why) {
        // Without a closing line the dialog would say "Downloading Settings..." for ever.
        setTransferState(TransferState::Idle);
        postTransferEvent(TransferEvent::Ended);
        status(why, false);
        status(transferline::kDownloadFailed, true);
    };
    if (downloadText_.isNull()) {
        failed(QStringLiteral("No settings were prepared to send."));
        return;
    }
    const QByteArray& text = downloadText_;
    QByteArray framed(1, kStx);
    for (const QString& line : transferTextLines(text))
        framed += line.toLatin1() + "\r\n";
    framed += kEot;
    if (!port.putString(framed)) {
        failed(QStringLiteral("Unable to send the settings on the port."));
        return;
    }
    // The indicator's ACK, "ready" or NAK ends the download (receive dispatcher).
    const int withheldMs = int(lineTimeMs(framed.size(), lineTimingOf(port))) + kAnswerAllowanceMs;
    textOnItsWay_ = true;
    textSent_ = true;
    textAnswerDueMs_ = nowMs() + withheldMs;
    p_.dialog->cancelWithheld(withheldMs);
}

void TransferExchange::receiveUpload(int count)
{
    LinkState& s = *p_.state;
    if (!s.UploadAnnounced) {
        s.UploadAnnounced = true;
        uploadBuffer_.clear();
        status(QStringLiteral("Uploading Settings..."), false);
    }
    uploadBuffer_ += p_.comPort->getBlock(count);
    if (uploadBuffer_.size() > uploadLimit)
        uploadBuffer_ = uploadBuffer_.right(uploadLimit);
    // The whole text gathered so far counts, up to its last EOT: a display
    // frame's EOT before the STX must not cut the upload short.
    const qsizetype eot = uploadBuffer_.lastIndexOf(kEot);
    if (eot < 0)
        return; // wait for more
    const QByteArray collected = uploadBuffer_.left(eot);
    uploadBuffer_.clear();

    const qsizetype stx = collected.lastIndexOf(kStx);
    if (stx < 0) {
        status(QStringLiteral("Upload Failed."), true);
        keepBadUpload(collected);
        finishUpload(false);
        return;
    }
    // Up to the EOT that ends it: a display frame may follow in the same read.
    QByteArray text = collected.mid(stx + 1);
    if (const qsizetype end = text.indexOf(kEot); end >= 0)
        text.truncate(end);
    uploadText_ = text;

    // Written whole or not at all: a half-written Upload.Txt would mislead.
    const QString uploadPath = programFile(kUploadFile);
    const QFileInfo uploadInfo(uploadPath);
    QString error;
    const bool creatable = !uploadInfo.exists() || uploadInfo.isFile();
    if (!creatable || !writeFileAtomically(uploadPath, text, &error)) {
        // Four dots: the file could not be made; three: it could not be written.
        const bool writeFailed = creatable && error.startsWith(QLatin1String("Cannot write"));
        status(writeFailed ? QStringLiteral("Upload Failed...") : QStringLiteral("Upload Failed...."), true);
        keepBadUpload(text);
        finishUpload(false);
        return;
    }

    const int records = p_.uploadRecordCount ? p_.uploadRecordCount() : 10;
    const QStringList recordLines = transferTextLines(text);
    const UploadParse parse = parseUpload(recordLines, records, p_.dialog->uploadFallbacks());
    uploadList_ = parse.lines;
    uploadRecords_ = parse.outcome == UploadOutcome::Success ? recordLines : QStringList();
    switch (parse.outcome) {
    case UploadOutcome::Success: status(kUploadComplete, true); break;
    case UploadOutcome::Failed: status(transferline::kUploadUnreadable, true); break;
    case UploadOutcome::Error: status(transferline::kUploadTooShort, true); break;
    }
    const bool parsed = parse.outcome == UploadOutcome::Success;
    if (parsed)
        QFile::remove(programFile(kUploadBad)); // it would describe an older upload
    else
        keepBadUpload(text);
    finishUpload(parsed);
}

void TransferExchange::keepBadUpload(const QByteArray& text)
{
    // Kept for a look at what the indicator sent; a failure to keep it changes nothing.
    writeFileAtomically(programFile(kUploadBad), text, nullptr);
}

void TransferExchange::finishUpload(bool parsed)
{
    p_.comPort->putChar(parsed ? kAck : kNak);
    setTransferState(TransferState::Idle);
    inPcMode_ = false; // either answer ends the indicator's PC mode
}

void TransferExchange::requestUpload()
{
    if (cancelled_)
        return;
    p_.state->TransferRequest = 'u';
    releaseSemaphore();
}

bool TransferExchange::requestDownload(const QString& parameterFile, const DownloadEditorState& editor)
{
    if (cancelled_)
        return false;
    downloadText_ = QByteArray();
    const bool built = buildDownload(parameterFile, editor, QDateTime::currentDateTime(), programFile(kDownloadFile),
                                     [this](const QString& text, bool closing) { status(text, closing); },
                                     &downloadText_);
    if (built)
        p_.state->TransferRequest = 'd';
    return built;
}

} // namespace dalmet::transfer
