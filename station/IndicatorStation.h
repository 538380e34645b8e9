#pragma once
// The indicator link without a window: what the main window and the
// parameter editor wire together for the front panel and the settings
// transfer, owned by one object for programs that run in a terminal. The
// link, the transfer exchange, the download builder and the upload store
// are the windowed program's own; only the hosts are headless: the front
// panel is read as decoded frames, no port dialog is shown (the line comes
// from LineSettings), and the transfer dialog's lines go to a callback.
//
// Calls that wait run the event loop until they are done, time out, or the
// cancel check says stop (Ctrl+C).
#include "link/IndicatorLink.h"
#include "link/LinkState.h"
#include "platform/NamedSemaphore.h"
#include "platform/Waiter.h"
#include "link/DisplayReading.h"
#include "station/LineSettings.h"
#include "station/ReplyDeadline.h"
#include "station/Station.h"
#include "transfer/TransferExchange.h"
#include "transfer/TransferOutcome.h"

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

namespace dalmet {

class QtSerialPort;
class Timer;
struct EditorSteps;

class IndicatorStation : public QObject {
    Q_OBJECT
public:
    explicit IndicatorStation(const LineSetup& line, QObject* parent = nullptr);
    ~IndicatorStation() override;

    // The device the line opens.
    QString device() const { return line_.settings.device; }

    // Stop waiting when this says so (Ctrl+C). Unset: never.
    std::function<bool()> cancelled;
    // A cancel came while a download's text was on its way, and was not
    // taken: the text cannot be called back, and the download ends as the
    // indicator answers it. The caller may say so, and forgets that cancel,
    // so that what follows (a read-back) runs. Called at every look at the
    // cancel while the text is on its way.
    std::function<void()> cancelRefused;
    // Status lines of a transfer as the dialog shows them, each once (the
    // wait's repeated pass lines are not repeated); trailing blanks trimmed.
    std::function<void(const QString& line, bool closing)> statusLine;

    // Opens the line as the link does (two attempts). Empty when it is open;
    // otherwise why not: the device, the system's reason, and what to do.
    QString open();
    // Sends what is still waiting in the port's output, then closes it.
    void close();
    bool isOpen() const;

    // ---- front panel ----
    // Starts the poll state machine: frames are decoded and frameDecoded()
    // is emitted for each.
    void startPolling();
    // Waits for the next decoded frame; false after timeoutMs, a lost line or
    // a cancel.
    bool waitForFrame(int timeoutMs, DisplayReading* reading = nullptr);
    // A command key (CommandTag). False when nothing was queued (Print with
    // NoPrint.cmd present).
    bool pressCommandKey(int tag);
    // Menu and Enter go out at once, as the keys send them.
    void pressMenu();
    void pressEnter();
    // Types a tare on the keypad and enters it. False when the keypad
    // refuses one of its characters (the display's decimals, its length).
    bool enterTare(const QString& tare);
    // Waits until the queued command or tare has gone out after a frame.
    bool waitForCommandSent(int timeoutMs);
    // The line was lost while open ("the device was lost (reason)"), or empty.
    QString lineLost() const { return lineLost_; }

    // ---- settings transfer ----
    // Fetches the indicator's set; on Done, uploadList() holds its
    // parameter-file lines. The fallbacks stand in for what the indicator
    // does not send (setpoints it leaves out, the page size).
    TransferResult upload(const transfer::UploadFallbacks& fallbacks);
    const QStringList& uploadList() const;
    // The same upload's records as the indicator sent them.
    const QStringList& uploadRecords() const;
    // The same upload as the indicator sent it.
    const QByteArray& uploadText() const;
    // Sends a parameter file with the editor settings a download takes.
    TransferResult download(const QString& parameterFile, const transfer::DownloadEditorState& editor);
    // How long a transfer waits for the indicator's answer once PC mode is
    // acknowledged, counted from when the PC's last byte has left the line
    // (the windowed program waits for the user's Cancel). Only ACK, NAK,
    // "ready" and the upload's own bytes are answers.
    int replyTimeoutMs = 5000;

    IndicatorLink& link() { return station_->link(); }
    LinkState& state() { return state_; }
    SerialPort& port();
    // The station this one drives, as the main window holds one.
    Station& station() { return *station_; }

Q_SIGNALS:
    // The frame the poll tick showed (the newest when several came).
    void frameDecoded(const dalmet::DisplayReading& reading);
    // Every complete frame as it arrived, with its arrival time.
    void frameReceived(const dalmet::DisplayReading& reading);

private:
    class Host;
    class Dialog;
    friend class Host;
    friend class Dialog;

    bool isCancelled() const;
    // Runs the event loop until done() holds, timeoutMs passes (-1: no
    // limit), the line is lost or (when honoured) a cancel. Returns done().
    bool runUntil(const std::function<bool()>& done, int timeoutMs, bool honourCancel = true);
    void onPanel();
    // The parameter editor's part of the wiring: the poll pauses and the
    // ParameterTimer serves the transfer, as while the editor is open.
    void beginTransferSession(const transfer::UploadFallbacks& fallbacks);
    // Leaves PC mode unless the transfer's end already did, then as the
    // editor closing.
    void endTransferSession();
    // Waits for PC mode as the editor's buttons do. False when the transfer
    // ended there (result filled in).
    bool enterPcMode(const QString& what, TransferResult* result);
    // Serves the exchange until its closing line; result from that line.
    TransferResult runToClosingLine();
    TransferResult cancel();
    TransferResult resultFromClosingLine() const;
    // Takes the indicator out of PC mode: NAK, which it reads as "abandoned".
    void leavePcMode();
    // The editor's opening and closing steps on this station's link.
    EditorSteps editorSteps();
    void drainOutput();
    // The ParameterTimer's step as soon as it has something to do, rather
    // than at its next tick: a command has no user to keep pace with.
    void tickNowIfDue();

    LineSetup line_;
    // The link waits a tick after closing the port before it opens it; a
    // station's first opening has closed nothing, so that wait is skipped.
    class OpeningWaiter : public EventLoopWaiter {
    public:
        void waitTicks(int ticks) override
        {
            if (skipNext) {
                skipNext = false;
                return;
            }
            EventLoopWaiter::waitTicks(ticks);
        }
        bool skipNext = false;
    };
    OpeningWaiter waiter_;
    std::unique_ptr<Host> host_;
    std::unique_ptr<Dialog> dialog_;
    Station* station_ = nullptr;
    // The station's parts, by the names the station's steps use.
    LinkState& state_;
    SerialPort* port_ = nullptr;
    Timer* pollTimer_ = nullptr;
    Timer* parameterTimer_ = nullptr;
    IndicatorLink* link_ = nullptr;
    transfer::TransferExchange* exchange_ = nullptr;
    int lastSpinner_ = 0;
    qint64 frames_ = 0;
    DisplayReading lastReading_;
    QElapsedTimer clock_;
    QString lineLost_;
    ReplyDeadline replyDeadline_;
    bool pcModeSent_ = false;
};

// The semaphore name a station uses: its own for each process, so neither a
// running windowed Dalmet nor another dalmet-cli can hold it taken.
QString stationSemaphoreName();

} // namespace dalmet
