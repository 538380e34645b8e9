/*
 * Runs an update as a state machine on two kinds of event. StateTimerTimer sends the block that
 * BslState names; ScalePortTrigger then collects the reply or notes its time-out, and analyseReply
 * or bslRetry picks the next BslState and restarts the state timer. BslExpect ties a reply to the
 * block it answers, and BslTxBuffer keeps that block for a resend. load must run before start,
 * which sets neither the lines nor Running.
 */
#include "update/BslSender.h"

#include "update/BslBlocks.h"
#include "update/BslReply.h"

namespace dalmet {

BslSender::BslSender(SerialPort& port, LinkState& state, Timer& stateTimer, Timer& watchdogTimer, Host& host)
    : port_(port)
    , state_(state)
    , stateTimer_(stateTimer)
    , watchdog_(watchdogTimer)
    , host_(host)
{
}

void BslSender::load(const QList<QByteArray>& lines)
{
    // A new try starts clean: counts left by a failed try must not shorten it.
    BSLList = lines;
    BslLineIndex = 0;
    BslRetryCount = 0;
    BslSendFailures = 0;
    BslExpect = -1;
    BslReply.clear();
    Running = true;
}

void BslSender::start()
{
    BslState = 1;
    stateTimer_.setInterval(kBslStartDelayMs);
    stateTimer_.start();
}

void BslSender::stop()
{
    stateTimer_.stop();
    stateTimer_.setInterval(kBslStartDelayMs);
    disarmReplyTimer();
    Running = false;
    BslState = -1;
    BslExpect = -1;
    BslReply.clear();
}

void BslSender::portFailed()
{
    if (!Running)
        return;
    stateTimer_.stop();
    fail();
    BslState = -1;
    BslExpect = -1;
}

// Clears Running before telling the host, so a failure path that runs into another reports -1
// once.
void BslSender::fail()
{
    if (Running) {
        Running = false;
        host_.showUpdateProgress(-1, lineCount());
    }
}

void BslSender::armReplyTimer()
{
    port_.setTimerTrigger(state_.ScaleTimerTrigger, kBslReplyTimeoutTicks, true);
}

void BslSender::disarmReplyTimer()
{
    if (state_.ScaleTimerTrigger)
        port_.setTimerTrigger(state_.ScaleTimerTrigger, 0, false);
}

// Sets the awaited block before anything is sent and empties both port buffers, so bytes left from
// the previous block are not read as the answer to this one.
void BslSender::prepare(int expect)
{
    BslExpect = expect;
    BslReply.clear();
    BslTxBuffer.clear();
    port_.flushOutBuffer();
    if (port_.inBuffUsed() > 0)
        port_.flushInBuffer();
}

bool BslSender::sendEntryBlock()
{
    if (!port_.isOpen())
        return false;
    prepare(0);
    BslTxBuffer = bslEntryBody();
    return sendBlock();
}

bool BslSender::sendEndBlock()
{
    if (!port_.isOpen())
        return false;
    prepare(2);
    BslTxBuffer = bslEndBody();
    return sendBlock();
}

bool BslSender::sendLine()
{
    if (!port_.isOpen())
        return false;
    prepare(1);
    if (BslLineIndex < 0 || BslLineIndex >= BSLList.size()
        || BSLList.at(BslLineIndex).size() > kBslMaxLineLength)
        return false;
    BslTxBuffer = bslLineBody(BSLList.at(BslLineIndex));
    return sendBlock();
}

bool BslSender::sendBlock()
{
    if (host_.shuttingDown())
        return false;
    // A block whose reply cannot be timed is not sent: it could wait forever.
    if (state_.ScaleTimerTrigger == 0)
        return false;
    // Taken before the byte is appended, and kept because resend() logs it again; BslTxBuffer then
    // holds the whole block, ready to go out unchanged.
    BslCheckByte = bslCheckByte(BslTxBuffer);
    BslTxBuffer.append(char(BslCheckByte));
    if (!port_.putString(BslTxBuffer))
        return false;
    log(bslSentLogLine(BslTxBuffer, BslCheckByte));
    return port_.setTimerTrigger(state_.ScaleTimerTrigger, kBslReplyTimeoutTicks, true);
}

bool BslSender::resend()
{
    // On a closed port nothing would ever answer or time out, so a resend
    // there counts as a failed send and ends the update after a few tries.
    if (!port_.isOpen())
        return false;
    if (port_.outBuffUsed() > 0)
        port_.flushOutBuffer();
    if (port_.inBuffUsed() > 0)
        port_.flushInBuffer();
    BslReply.clear();
    // The result is not checked: the reply timer armed below turns an unsent block into a
    // time-out, which bslRetry() counts.
    port_.putString(BslTxBuffer);
    log(bslSentLogLine(BslTxBuffer, BslCheckByte));
    armReplyTimer();
    return true;
}

void BslSender::StateTimerTimer()
{
    // One-shot: each tick does one step, and the interval returns to 200 ms so that a failed send
    // is retried after that delay.
    stateTimer_.stop();
    stateTimer_.setInterval(kBslStartDelayMs);
    if (host_.shuttingDown())
        return;

    bool sent = false;
    switch (BslState) {
    case 1:
        sent = sendEntryBlock();
        break;
    case 2:
        sent = sendLine();
        break;
    case 3:
        sent = sendEndBlock();
        break;
    case 0:
        if (resend())
            return;
        break;
    default:
        return;
    }
    if (sent) {
        BslSendFailures = 0;
        return;
    }
    disarmReplyTimer();
    ++BslSendFailures;
    // Failures 1 to 5 leave BslState alone and rerun the same step; the sixth ends the update.
    if (BslSendFailures < kBslMaxSendFailures) {
        stateTimer_.start();
        return;
    }
    fail();
    BslSendFailures = 0;
    BslState = -1;
    BslExpect = -1;
}

void BslSender::ScalePortTrigger(TriggerKind kind, quint16 /*handle*/, int count)
{
    // Notifications that arrive while one is being handled are dropped; Release clears the flag on
    // every way out.
    if (BslBusy)
        return;
    // Once the program is shutting down the update is left as it stands.
    if (host_.shuttingDown())
        return;
    BslBusy = true;
    struct Release {
        bool& busy;
        ~Release() { busy = false; }
    } release{BslBusy};

    watchdog_.start();

    if (kind == TriggerKind::Avail) {
        const int n = qMin(count, port_.inBuffUsed());
        // With 1000 bytes held, 23 more are accepted, but 24 are read and thrown away along with
        // the rest. The reply timer is not touched, so the wait goes on.
        if (BslReply.size() + n > kBslMaxReply) {
            for (int left = n; left > 0; left -= kBslReadBlock)
                port_.getBlock(qMin(left, kBslReadBlock));
            BslReply.clear();
            return;
        }
        for (int left = n; left > 0; left -= kBslReadBlock)
            BslReply.append(port_.getBlock(qMin(left, kBslReadBlock)));
        analyseReply();
    } else if (kind == TriggerKind::Timer) {
        log(kBslTimeoutLog);
        bslRetry(Retry::Timeout);
        // bslRetry() leaves the count standing after the last time-out, so it is reset here; after
        // a last NAK it resets the count itself.
        if (BslRetryCount >= kBslMaxTries) {
            BslRetryCount = 0;
            BslReply.clear();
            BslExpect = -1;
        }
    }
}

void BslSender::analyseReply()
{
    switch (analyseBslReply(BslReply)) {
    case BslReplyKind::Ack:
        log(kBslAckLog);
        switch (BslExpect) {
        case 0:
            BslLineIndex = 0;
            BslState = 2;
            stateTimer_.setInterval(kBslEntryDelayMs);
            stateTimer_.start();
            break;
        case 1:
            ++BslLineIndex;
            // With 3 lines, the first ACK makes the index 1 and schedules the second line; the
            // third makes it 3 and schedules the end block.
            BslState = BslLineIndex < lineCount() ? 2 : 3;
            host_.showUpdateProgress(BslLineIndex, lineCount());
            stateTimer_.setInterval(qMax(1, state_.LineDelay));
            stateTimer_.start();
            break;
        case 2:
            // Cleared before the host is called, so a port failure during the host's reload wait
            // is not reported as a failed update.
            Running = false;
            host_.showReloadNotice();
            stateTimer_.stop();
            BslExpect = -1;
            disarmReplyTimer();
            host_.showUpdateProgress(lineCount() + 1, lineCount());
            break;
        default:
            break;
        }
        // The block is answered: a second ACK (a late answer to a copy that
        // timed out, or noise) must not count for the next line and skip it.
        BslExpect = -1;
        // An idle timer means no step follows, as after the end block; a running one keeps the
        // step already chosen.
        if (!stateTimer_.enabled())
            BslState = -1;
        disarmReplyTimer();
        BslReply.clear();
        BslSendFailures = 0;
        BslRetryCount = 0;
        break;
    case BslReplyKind::Nak:
        log(kBslNakLog);
        if (BslExpect == -1) {
            // Nothing is awaited: resending the block that was already
            // acknowledged would leave the exchange waiting for nothing.
        } else if (BslExpect == 0) {
            // A refused entry block fails at once, while one that times out is sent again through
            // bslRetry().
            fail();
            BslState = -1;
            BslExpect = -1;
        } else {
            bslRetry(Retry::Nak);
        }
        disarmReplyTimer();
        BslReply.clear();
        break;
    case BslReplyKind::Incomplete:
        log(bslUnknownReplyLogLine(BslReply));
        break;
    }
}

// Counts NAKs and time-outs together: the first four since the last ACK schedule a resend after
// 100 ms, the fifth ends the update. With BslState at -1 nothing is resent.
void BslSender::bslRetry(Retry why)
{
    if (host_.shuttingDown())
        return;
    ++BslRetryCount;
    if (BslRetryCount < kBslMaxTries && BslState >= 0) {
        BslState = 0;
        stateTimer_.setInterval(kBslResendDelayMs);
        stateTimer_.start();
    } else if (BslRetryCount >= kBslMaxTries) {
        fail();
        BslState = -1;
        BslExpect = -1;
        if (why == Retry::Nak)
            BslRetryCount = 0;
    }
}

void BslSender::WatchdogTimerTimer()
{
    watchdog_.stop();
    BslBusy = false;
}

} // namespace dalmet
