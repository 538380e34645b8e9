#pragma once
// The settings transfer on the link: PC mode, the "u" and "d" requests, the
// upload receiver and the download sender, and the wait for the indicator's
// acknowledgement of PC mode. The receive dispatcher hands it the upload's
// bytes and the indicator's replies (as TransferHooks); the ParameterTimer
// tick runs beginTransfer and sendDownload. It reports through the editor's
// transfer dialog, seen through TransferDialog. It owns the transfer's state
// and last event (TransferHooks holds them for it).
#include "link/LinkHost.h"
#include "link/LinkState.h"
#include "transfer/DownloadBuilder.h"
#include "transfer/TransferOutcome.h"
#include "transfer/UploadParser.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <functional>

namespace dalmet {
class NamedSemaphore;
class SerialPort;
class Timer;
} // namespace dalmet

namespace dalmet::transfer {

// The editor's transfer dialog as the exchange sees it.
class TransferDialog {
public:
    virtual ~TransferDialog() = default;
    // open: empty the box and show the dialog running; closing: the transfer
    // ended (Cancel becomes OK); replaceLast: the text replaces the last line.
    virtual void showTransferStatus(bool open, bool closing, const QString& text, bool replaceLast) = 0;
    // Nobody waits for the transfer any more (the editor was closed, the
    // program was interrupted): a wait ends at its next pass.
    virtual bool abandoned() const { return false; }
    // Serves pending window messages (the receive handler, timers, clicks).
    virtual void serveMessages() = 0;
    // The editor's texts an upload falls back on.
    virtual UploadFallbacks uploadFallbacks() const = 0;
    // The download's text has been handed to the port: a Cancel cannot call
    // it back, so none is offered for up to ms from now, or until the
    // indicator answers; 0: a Cancel is offered again.
    virtual void cancelWithheld(int /*ms*/) {}
};

struct TransferParts {
    LinkState* state = nullptr;
    SerialPort* comPort = nullptr;
    NamedSemaphore* semaphore = nullptr;
    Timer* parameterTimer = nullptr;
    TransferDialog* dialog = nullptr;
    // Records an upload carries: 8 or 10 (from the indicator version setting).
    std::function<int()> uploadRecordCount;
};

class TransferExchange : public TransferHooks {
public:
    static const QString kUploadFile;   // "Upload.Txt"
    static const QString kUploadBad;    // "Upload.Bad"
    static const QString kDownloadFile; // "Download.Txt"
    static const QString kUploadComplete; // "Upload Complete!"

    explicit TransferExchange(const TransferParts& parts);

    // Opens the dialog with its first line: a transfer runs from now until
    // its closing line (its end, or the user's Cancel through endTransfer).
    void open(const QString& firstLine);
    // A transfer runs: opened and not yet ended or called off.
    bool running() const { return running_; }

    // Sends "pcmode" and takes the semaphore; false (with a closing line) when
    // the port or the semaphore is not there.
    bool enterPcMode();
    // ParameterTimer tick with an acknowledged PC mode and a pending request.
    void beginTransfer() override;
    // ParameterTimer tick after the indicator reported "ready".
    void sendDownload() override;
    // count bytes of the upload are waiting in the port.
    void receiveUpload(int count) override;
    // A reply line from the receive dispatcher.
    void showTransferStatus(const QString& line, bool closing) override;
    void pcModeChanged(bool entered) override;
    // A write the port took failed on its way out.
    void lateWriteFailed(const QString& message) override;

    // The dialog's Cancel: the transfer is called off here. An indicator in
    // PC mode is taken out of it with NAK (also when its ACK comes only
    // after the Cancel); nothing else goes to it, a request not yet sent is
    // dropped, and a late "ready" or upload finds the exchange idle.
    // Refused (false, nothing done) while the download's text is on its way.
    bool cancel();
    // The download's text has been handed to the port and the indicator has
    // not answered it yet. The port sends what it was handed whatever comes
    // after, and the indicator takes the text once its EOT arrives: a NAK
    // queued behind it would reach the indicator too late to stop it, and
    // any claim that it kept its old settings would be false.
    // Bounded by the text's line time and kAnswerAllowanceMs: an indicator
    // that never answers can still be called off.
    bool downloadOnItsWay() const { return textOnItsWay_ && nowMs() < textAnswerDueMs_; }
    // The running (or last) transfer handed a download's text to the port.
    bool downloadTextSent() const { return textSent_; }
    // How long the indicator is given to answer a download once its text has
    // left the line; the Cancel is withheld for the text's line time and this.
    static constexpr int kAnswerAllowanceMs = 5000;
    // Takes the indicator out of PC mode with NAK when it is in it, or, with
    // evenUnanswered, when "pcmode" went out without an answer yet. The
    // exchange is idle afterwards. True when NAK was sent.
    bool leavePcMode(bool evenUnanswered);
    // The indicator acknowledged PC mode and has not left it since.
    bool indicatorInPcMode() const { return inPcMode_; }
    // The editor opens or closes (a station's transfer session begins or
    // ends): whatever the transfer was at, it stands idle.
    void resetToIdle() { setTransferState(TransferState::Idle); }

    // Repeats "pcmode" every 500 passes until the acknowledgement, a Cancel,
    // a failed request or 10,000 passes. Returns the passes left (0 when
    // acknowledged or run out).
    int waitForPcMode(const QString& passText);
    // The last wait ran out of passes without any reply.
    bool waitRanOut() const { return waitRanOut_; }

    // After an acknowledged PC mode: ask for the upload on the next tick.
    void requestUpload();
    // After an acknowledged PC mode: build the download from the parameter
    // file and ask for it on the next tick. False when the build failed.
    bool requestDownload(const QString& parameterFile, const DownloadEditorState& editor);

    // How the running or last transfer ended, from its closing line: the
    // end, the line, and why (the builder's refusal, the line before a
    // failure when that says more; never a progress line).
    TransferResult outcome() const;
    // A face ends the transfer with a closing line of its own (PC mode not
    // acknowledged, a lost line, a time-out, the user's Cancel): shown in
    // the dialog and kept as the outcome.
    void endTransfer(TransferEnd end, const QString& closingLine, const QString& detail = QString());

    // Called with the outcome each time a transfer ends: its closing line,
    // or the user's Cancel (a reply after a Cancel changes nothing).
    std::function<void(const TransferResult&)> onEnded;

    // The parameter-file lines of the last upload.
    const QStringList& uploadList() const { return uploadList_; }
    // The record lines of the last upload as the indicator sent them (empty
    // when it could not be read): what a verification compares with.
    const QStringList& uploadRecords() const { return uploadRecords_; }

    // A monotonic clock in milliseconds (tests: their own).
    std::function<qint64()> clockMs;
    // The last upload's text as the indicator sent it (between STX and EOT).
    const QByteArray& uploadText() const { return uploadText_; }

    // Milliseconds each pass of the wait waits for the semaphore (tests: 0).
    int passWaitMs = 2;
    // The upload buffer's bound; a line that babbles past it without an EOT
    // keeps only its newest bytes.
    int uploadLimit = 256 * 1024;

private:
    void status(const QString& text, bool closing);
    // The outcome a closing line stands for, from the lines before it.
    TransferResult outcomeOf(const QString& closingLine) const;
    void reportEnd();
    void finishUpload(bool parsed);
    void keepBadUpload(const QByteArray& text);
    void releaseSemaphore();
    // The download's text is answered, or will never be: Cancel helps again.
    void textAnswered();
    qint64 nowMs() const;

    TransferParts p_;
    QByteArray uploadBuffer_;
    QStringList uploadList_;
    QStringList lines_; // the running transfer's lines, as shown
    TransferResult outcome_;
    QStringList uploadRecords_;
    QByteArray uploadText_;
    // The text this exchange built for the requested download. It is what
    // goes out, not Download.Txt: another program on another port may have
    // written that file since.
    QByteArray downloadText_;
    bool waitRanOut_ = false;
    bool running_ = false;
    bool inPcMode_ = false;
    bool cancelled_ = false;
    bool textOnItsWay_ = false;
    bool textSent_ = false;
    qint64 textAnswerDueMs_ = 0;
    QElapsedTimer clock_;
};

} // namespace dalmet::transfer
