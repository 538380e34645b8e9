#pragma once
// The settings transfer on the link: PC mode, the "u" and "d" requests, the
// upload receiver and the download sender, and the wait for the indicator's
// acknowledgement of PC mode. The receive dispatcher hands it the upload's
// bytes and the indicator's replies (as TransferHooks); the ParameterTimer
// tick runs beginTransfer and sendDownload. It reports through the editor's
// transfer dialog, seen through TransferDialog.
#include "link/LinkHost.h"
#include "link/LinkState.h"
#include "transfer/DownloadBuilder.h"
#include "transfer/UploadParser.h"

#include <QByteArray>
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
    // The dialog's button still reads "Cancel".
    virtual bool transferRunning() const = 0;
    // Serves pending window messages (the receive handler, timers, clicks).
    virtual void serveMessages() = 0;
    // The editor's texts an upload falls back on.
    virtual UploadFallbacks uploadFallbacks() const = 0;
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

    // The dialog's Cancel: the transfer is called off here. An indicator in
    // PC mode is taken out of it with NAK (also when its ACK comes only
    // after the Cancel); nothing else goes to it, a request not yet sent is
    // dropped, and a late "ready" or upload finds the exchange idle.
    void cancel();
    // Takes the indicator out of PC mode with NAK when it is in it, or, with
    // evenUnanswered, when "pcmode" went out without an answer yet. The
    // exchange is idle afterwards. True when NAK was sent.
    bool leavePcMode(bool evenUnanswered);
    // The indicator acknowledged PC mode and has not left it since.
    bool indicatorInPcMode() const { return inPcMode_; }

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

    // The parameter-file lines of the last upload.
    const QStringList& uploadList() const { return uploadList_; }
    // The last upload's text as the indicator sent it (between STX and EOT).
    const QByteArray& uploadText() const { return uploadText_; }

    // Milliseconds each pass of the wait waits for the semaphore (tests: 0).
    int passWaitMs = 2;
    // The upload buffer's bound; a line that babbles past it without an EOT
    // keeps only its newest bytes.
    int uploadLimit = 256 * 1024;

private:
    void status(const QString& text, bool closing);
    void finishUpload(bool parsed);
    void keepBadUpload(const QByteArray& text);
    void releaseSemaphore();

    TransferParts p_;
    QByteArray uploadBuffer_;
    QStringList uploadList_;
    QByteArray uploadText_;
    // The text this exchange built for the requested download. It is what
    // goes out, not Download.Txt: another program on another port may have
    // written that file since.
    QByteArray downloadText_;
    bool waitRanOut_ = false;
    bool inPcMode_ = false;
    bool cancelled_ = false;
};

} // namespace dalmet::transfer
