#pragma once
// The bootstrap-loader sender: paces the entry block, the update file's lines
// and the end block on the update port, one block per reply, and decides
// from each reply (ACK, NAK or silence) what follows.
//
// The window forwards its timer ticks and the update port's notifications
// here; tests call the handlers directly with a fake port, reading the timer
// intervals as the delays, so no test waits on a clock.
#include "link/LinkState.h"
#include "platform/SerialPort.h"
#include "platform/Timer.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace dalmet {

// Delays of the exchange, in milliseconds (the reply time-out in port ticks).
constexpr int kBslStartDelayMs = 200;   // start of an update to the entry block; failed send to its retry
constexpr int kBslEntryDelayMs = 2000;  // entry acknowledged to the first line
constexpr int kBslResendDelayMs = 100;  // NAK or time-out to the resend
constexpr int kBslReplyTimeoutTicks = 20;
constexpr int kBslMaxTries = 5;         // NAKs and time-outs since the last ACK that end an update
constexpr int kBslMaxSendFailures = 6;  // failed sends in a row that end an update
constexpr int kBslMaxReply = 1023;
constexpr int kBslReadBlock = 511;

class BslSender {
public:
    // What the sender needs of the window around it.
    class Host {
    public:
        virtual ~Host() = default;
        // value: acknowledged lines; -1 failed; line count + 1 completed.
        virtual void showUpdateProgress(int value, int max) = 0;
        virtual void showReloadNotice() = 0;
        virtual void logUpdateLine(const QString& text) = 0;
        virtual bool shuttingDown() const = 0;
    };

    BslSender(SerialPort& port, LinkState& state, Timer& stateTimer, Timer& watchdogTimer, Host& host);

    // Takes the lines of a new update and clears what a previous one left.
    void load(const QList<QByteArray>& lines);
    // Starts the exchange: the entry block goes out on the next tick.
    void start();
    // Stops every step of the exchange (the update is being closed).
    void stop();
    // The update port's device failed: an update in progress fails now,
    // since no reply or reply time-out can arrive on a closed port.
    void portFailed();

    bool running() const { return Running; }
    int lineCount() const { return int(BSLList.size()); }

    // Handlers.
    void StateTimerTimer();
    void ScalePortTrigger(TriggerKind kind, quint16 handle, int count);
    void WatchdogTimerTimer();

    // What the next tick does: -1 nothing, 0 resend, 1 entry block, 2 line, 3 end block.
    int BslState = -1;
    // The block whose reply is awaited: -1 none, 0 entry, 1 line, 2 end.
    int BslExpect = -1;
    int BslLineIndex = 0;
    int BslRetryCount = 0;
    int BslSendFailures = 0;
    quint8 BslCheckByte = 0;
    QByteArray BslTxBuffer;
    QByteArray BslReply;
    bool BslBusy = false;
    QList<QByteArray> BSLList;
    // The update is in progress; failure paths check it so a failure is reported once.
    bool Running = false;

private:
    enum class Retry { Nak, Timeout };
    void prepare(int expect);
    bool sendEntryBlock();
    bool sendLine();
    bool sendEndBlock();
    bool sendBlock();
    bool resend();
    void armReplyTimer();
    void disarmReplyTimer();
    void bslRetry(Retry why);
    void fail();
    void analyseReply();
    void log(const QString& text) { host_.logUpdateLine(text); }

    SerialPort& port_;
    LinkState& state_;
    Timer& stateTimer_;
    Timer& watchdog_;
    Host& host_;
};

} // namespace dalmet
