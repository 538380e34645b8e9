// Opening and reopening the link, and losing it.
#include "link/IndicatorLink.h"

#include "link/PortOpenFailure.h"
#include "platform/LogCategories.h"
#include "platform/Prompter.h"
#include "platform/Timer.h"
#include "platform/Waiter.h"

namespace dalmet {

namespace {
constexpr int kOpenAttempts = 2;
constexpr int kRetryWaitTicks = 10;
constexpr int kPollIntervalMs = 100;
const QString kPortError = QStringLiteral("PORT ERROR");

// Sets a flag for the length of a scope, as re-entrance guards do.
class Busy {
public:
    explicit Busy(bool& flag)
        : flag_(flag)
        , was_(flag)
    {
        flag_ = true;
    }
    ~Busy() { flag_ = was_; }

private:
    bool& flag_;
    bool was_;
};

// The second line of "Communications Port Failed".
QString failureReason(const SerialPort& port, bool opened)
{
    if (opened)
        return port.deviceName() + QStringLiteral(": the port opened, but its notifications could not be installed.");
    return portOpenFailureText(port, OpenAdvice::Window);
}
} // namespace

void IndicatorLink::openLink(bool quiet)
{
    LinkState& s = *s_;
    Busy busy(opening_);

    // Take the line back from the firmware update's port.
    if (scalePort_) {
        scalePort_->close();
        scalePort_->stopWatchingForReturn();
        if (s.ScaleTimerTrigger != 0) {
            scalePort_->removeTrigger(s.ScaleTimerTrigger);
            s.ScaleTimerTrigger = 0;
        }
        scalePort_->setPortNumber(0);
    }

    // Triggers are removed even when the port is already closed (a vanished
    // device closes it), so none is left behind for the next opening.
    if (port_->isOpen())
        port_->close();
    for (quint16* h : {&s.LinkTimerTrigger, &s.ReadyTrigger, &s.AckTrigger, &s.NakTrigger}) {
        if (*h != 0)
            port_->removeTrigger(*h);
        *h = 0;
    }

    waiter_->waitTicks(1);

    const PortSettings settings = env_->portSettings();
    s.LinkMode = settings.mode;
    port_->setBaud(baudRateForIndex(settings.baud));
    port_->setParity(parityForIndex(settings.parity));
    port_->setDataBits(8);
    port_->setStopBits(stopBitsForIndex(settings.stopBits));
    port_->setPortNumber(leadingNumber(settings.comNo));

    bool opened = false;
    for (int attempt = 0; attempt < kOpenAttempts && !port_->isOpen() && port_->portNumber() != 0; ++attempt) {
        port_->open();
        if (port_->isOpen()) {
            s.LinkTimerTrigger = port_->addTimerTrigger();
            s.ReadyTrigger = port_->addDataTrigger("ready");
            s.AckTrigger = port_->addDataTrigger(QByteArray(1, 0x06));
            s.NakTrigger = port_->addDataTrigger(QByteArray(1, 0x15));
            opened = s.LinkTimerTrigger && s.ReadyTrigger && s.AckTrigger && s.NakTrigger;
        }
        if (!port_->isOpen())
            waiter_->waitTicks(kRetryWaitTicks);
    }

    if (!opened) {
        if (port_->portNumber() != 0 && !quiet)
            prompter().message(QStringLiteral("Communications Port Failed\n") + failureReason(*port_, port_->isOpen()),
                               kPortError, PromptIcon::Error);
        linkDown();
        return;
    }
    if (!port_->flushInBuffer()) {
        linkDown();
        return;
    }
    s.Connected = true;
    // Back after a loss: start polling afresh rather than wait out a request
    // that went nowhere.
    if (quiet)
        pollState_ = PollState::Restart;
}

void IndicatorLink::linkDown()
{
    s_->Connected = false;
    panel_.ConnectedText = kNotConnected;
    panel_.Weight = kBlankWeight;
    showPanel();
}

void IndicatorLink::onLineError(const QString&)
{
    // The device went away (adapter pulled, peer gone); the port is closed
    // already. Polling stops with Connected false, so nothing spins. The port
    // looks for the device, and onLineBack reopens the link when it is back;
    // F2 or a command key still reopen it by hand.
    s_->RxAccumulator.clear();
    linkDown();
    qCDebug(lcLink).noquote() << "line lost:" << port_->deviceName();
}

void IndicatorLink::onLineBack()
{
    // Not while the user is at the port dialog or the link is being opened,
    // nor while the firmware update has the line or the program is ending.
    if (opening_ || s_->Connected || port_->isOpen() || env_->shuttingDown() || env_->updateRunning())
        return;
    openLink(true);
    qCDebug(lcLink).noquote() << (port_->isOpen() ? "line reopened:" : "line back, not reopened:") << port_->deviceName();
}

void IndicatorLink::WeightDblClick()
{
    Busy busy(opening_);
    pollTimer_->setInterval(0);
    env_->showPortSettings();
    openLink();
    pollTimer_->setInterval(kPollIntervalMs);
}

} // namespace dalmet
