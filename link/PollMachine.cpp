// The PollTimer tick with the poll state machine, and the ParameterTimer tick.
#include "link/IndicatorLink.h"

#include "link/CommandQueue.h"
#include "platform/Prompter.h"
#include "platform/Timer.h"

namespace dalmet {

namespace {
constexpr int kDemandMode = 1;
constexpr int kMaxWaitTicks = 20;       // 2 s of PollTimer ticks without a frame
constexpr int kTimeoutsBeforeBlank = 5; // blank after more than this many
constexpr char kSilencePoke = '?';
} // namespace

// The timer is stopped on entry and started again only on the last line, so no tick comes due
// while a message box or the port dialog is open in here. The returns for a running update and for
// shutdown leave it stopped.
void IndicatorLink::PollTimerTimer()
{
    LinkState& s = *s_;
    pollTimer_->stop();
    if (env_->updateRunning())
        return;
    if (env_->shuttingDown()) {
        if (s.Connected)
            disarmLinkTimer();
        return;
    }
    // Tried once per start: the flag is cleared before openLink(), so a failed opening leads to
    // the port dialog instead of a new attempt on each tick.
    if (!s.Connected && s.PortSettingsLoaded && s.AutoConnectPending) {
        s.AutoConnectPending = false;
        openLink();
        if (!s.Connected)
            WeightDblClick();
        if (port_->portNumber() == 0)
            prompter().message(QStringLiteral("No Communications Port Selected"), QStringLiteral("PORT ERROR"),
                               PromptIcon::Error);
    }
    // A command whose bytes have all left the port's buffer can no longer fail.
    if (port_->outBuffUsed() == 0) {
        commandInFlight_ = 0;
        textInFlight_.clear();
    }
    if (s.Connected)
        pollStep();
    pollTimer_->start();
}

void IndicatorLink::pollStep()
{
    LinkState& s = *s_;
    switch (pollState_) {
    case PollState::Restart:
        s.TimeoutCount = 0;
        s.WaitTicks = 0;
        [[fallthrough]];
    // Entering here rather than at Restart keeps both counters, so silence adds up over successive
    // requests.
    case PollState::Request:
        if (port_->isOpen()) {
            armLinkTimer(1);
            if (s.LinkMode == kDemandMode)
                port_->putChar(kCr);
        }
        pollState_ = PollState::Waiting;
        break;
    case PollState::Waiting:
        if (++s.WaitTicks < kMaxWaitTicks)
            break;
        s.WaitTicks = 0;
        // Already past the limit: timedOut() raises this to 11, above 5, so the blanking is due on
        // this call and not only after six timeouts.
        s.TimeoutCount = 10;
        timedOut();
        break;
    case PollState::FrameReady:
        s.TimeoutCount = 0;
        s.WaitTicks = 0;
        if (!decodeFrame()) {
            panel_.Weight = kErrorWeight;
            showPanel();
        }
        if (s.LinkMode != kDemandMode)
            hooks_->continuousFrameShown();
        pollState_ = PollState::Request;
        break;
    case PollState::TimedOut:
        timedOut();
        break;
    }
}

// Counts 1 to 5 only lead to a new request; the sixth blanks the weight and sends the poke. While
// the tare is visible the count keeps growing, so the first timeout after that can blank at once.
void IndicatorLink::timedOut()
{
    LinkState& s = *s_;
    ++s.TimeoutCount;
    // While a tare is being typed or waits to be sent, the display stays.
    if (s.TimeoutCount > kTimeoutsBeforeBlank && !panel_.TareWt.visible()) {
        s.TimeoutCount = 0;
        s.WaitTicks = 0;
        // A held display keeps its weight, but the poke still goes out.
        if (!s.HoldDisplay) {
            panel_.Weight = kBlankWeight;
            showPanel();
        }
        port_->putChar(kSilencePoke);
    }
    pollState_ = PollState::Request;
}

void IndicatorLink::ParameterTimerTimer()
{
    if (!parameterTimer_)
        return;
    const LinkState& s = *s_;
    parameterTimer_->stop();
    // At most one branch can be due, since they need different transfer events: Acknowledged for
    // the request, Ready for the download.
    if (hooks_->requestDue(s.TransferRequest != 0))
        hooks_->beginTransfer();
    else if (hooks_->downloadDue())
        hooks_->sendDownload();
    env_->showEditorTime();
    parameterTimer_->start();
}

} // namespace dalmet
