#pragma once
// The indicator link: opening the port, the poll state machine, the receive
// dispatcher, the display frame and the front-panel keys. It works on the main
// window's shared LinkState and ports and talks back through LinkHost's
// interfaces. The window forwards its handlers here.
#include "link/DisplayReading.h"
#include "link/FrontPanel.h"
#include "link/LinkHost.h"
#include "link/LinkState.h"
#include "platform/SerialPort.h"

#include <QObject>
#include <functional>

namespace dalmet {

class NamedSemaphore;
class Timer;
class Waiter;

// What the window lends the link. All but the semaphore, scalePort and the
// timers other than pollTimer are required.
struct LinkParts {
    LinkState* state = nullptr;
    SerialPort* comPort = nullptr;
    SerialPort* scalePort = nullptr;
    Timer* pollTimer = nullptr;
    Timer* parameterTimer = nullptr;
    Timer* debugTimer = nullptr;
    NamedSemaphore* transferSemaphore = nullptr;
    Waiter* waiter = nullptr;
    LinkEnvironment* env = nullptr;
    FrontPanelView* view = nullptr;
};

// Command key tags.
enum CommandTag { kUnitsTag = 1000, kZeroTag = 1001, kNetTag = 1002, kAutoTareTag = 1003, kPrintTag = 1004 };

class IndicatorLink : public QObject {
    Q_OBJECT
public:
    explicit IndicatorLink(const LinkParts& parts, QObject* parent = nullptr);
    ~IndicatorLink() override;

    // Connection (LinkOpen.cpp). A quiet opening (the lost device came back)
    // shows no message when it fails.
    void openLink(bool quiet = false);
    void WeightDblClick();

    // Timers (PollMachine.cpp).
    void PollTimerTimer();
    void ParameterTimerTimer();
    // Arms the link's timer notification (the debug monitor uses 20 ticks).
    void armLinkTimer(int ticks);
    void disarmLinkTimer();

    // Receive dispatcher (ReceiveDispatcher.cpp).
    void ComPortTrigger(TriggerKind kind, quint16 handle, int count);

    // Display frame (DisplayFrame.cpp). False when decoding failed.
    bool decodeFrame();

    // Front-panel keys (FrontPanelKeys.cpp).
    void CommandClick(int tag);
    void TareNumberClick(int tag);
    void ButtonEnterClick();
    void ButtonLeftClick();
    void ButtonMenuClick();
    // Escape: closes a finished firmware update.
    void EscapeKey();
    // The firmware update takes the line: the display shows "------", which
    // the keypad refuses like any blank display, and a tare entry is dropped
    // from the display (one being typed could not be finished, and would
    // hold every later frame back; a submitted one stays queued).
    void blankDisplay();
    // The parameter editor opens: a tare being typed could not be finished
    // meanwhile, and would keep every byte of the line from the editor.
    void cancelTareEntry();

    const FrontPanel& panel() const { return panel_; }
    // The reading the display shows now (its time is the frame's arrival).
    const DisplayReading& shownReading() const { return shown_; }
    LinkState& state() { return *s_; }
    // The poll state machine's step; only the link changes it.
    PollState pollState() const { return pollState_; }
    // Polling starts afresh on the next tick (the editor closed, a station
    // starts polling).
    void restartPolling() { pollState_ = PollState::Restart; }
    // For tests that start from a step without driving the link there.
    void setPollStateForTest(PollState state) { pollState_ = state; }
    SerialPort* comPort() const { return port_; }

    // Where arrival times come from (milliseconds since the epoch); tests
    // give their own clock.
    void setClock(std::function<qint64()> clock);

    // The transfer fills these in; until then they do nothing.
    void setTransferHooks(TransferHooks* hooks);
    TransferHooks& transferHooks() { return *hooks_; }
    const TransferHooks& transferHooks() const { return *hooks_; }
    // The debug monitor, told of its reply line and its time-out.
    void setDebugReplies(DebugReplies* replies) { debugReplies_ = replies; }

Q_SIGNALS:
    // A display frame was decoded onto the panel; state().FrameText holds it.
    void frameDecoded();
    // A complete display frame was cut from the received bytes and decoded,
    // with its arrival time: every one, in order, also those the display
    // skips because a newer one came before its tick. Each frame is decoded
    // here once; the display's tick takes the newest without decoding again.
    void frameReceived(const dalmet::DisplayReading& reading);

private:
    void pollStep();
    void timedOut();
    void onLineError(const QString& message);
    // A write the port took failed on its way out (DisplayFrame.cpp).
    void onWriteFailed(const QString& message);
    void onLineBack();
    void displayPath(int n);
    void dataMatched(quint16 handle);
    void releaseTransferSemaphore();
    void linkDown();
    bool debugMonitorRunning() const;
    void showPanel();
    void beep();

    LinkState* s_;
    SerialPort* port_;
    SerialPort* scalePort_;
    Timer* pollTimer_;
    Timer* parameterTimer_;
    Timer* debugTimer_;
    NamedSemaphore* semaphore_;
    Waiter* waiter_;
    LinkEnvironment* env_;
    FrontPanelView* view_;
    std::function<qint64()> clock_;
    TransferHooks noHooks_;
    TransferHooks* hooks_ = &noHooks_;
    DebugReplies* debugReplies_ = nullptr;
    PollState pollState_ = PollState::Restart;
    FrontPanel panel_;
    DisplayReading newest_; // the newest frame received
    DisplayReading shown_;  // the frame the display shows
    bool opening_ = false; // openLink or the port dialog is running
    // The command sent after the last frame, until a frame sends nothing: a
    // write error that the port reports late belongs to it.
    char commandInFlight_ = 0;
    QByteArray textInFlight_;
};

} // namespace dalmet
