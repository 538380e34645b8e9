/*
 * Runs one firmware update without a screen, on a port and timers of its own, and returns a single
 * UpdateResult. run() checks the file and the line, opens the port, wires an UpdateDriver to a
 * headless window and serves events until the update has ended. Timer and port signals reach the
 * driver through Impl::handle(), which notes what was going on; the driver tells its end through
 * the text it draws, which onLook() turns into finish(). A cancel is polled from that same event
 * loop. The flags in Impl are not reset, so each update needs a new session.
 */
#include "station/UpdateSession.h"

#include "link/PortOpenFailure.h"
#include "platform/ProgramFolder.h"
#include "platform/Prompter.h"
#include "platform/RoutedSerialPort.h"
#include "platform/Timer.h"
#include "platform/Waiter.h"
#include "station/UpdateHeadlessWindow.h"
#include "station/UpdateTrafficLog.h"
#include "update/BslSettings.h"
#include "update/UpdateDriver.h"
#include "update/UpdateFile.h"

#include "platform/EventLoop.h"

#include <QDir>
#include <QFileInfo>

namespace dalmet {

namespace {
// How often a running update looks for a cancel; the signal handler wakes
// the event loop, so this only bounds the delay.
constexpr int kCancelCheckMs = 20;

// The reload wait of a completed update, cut short by a cancel.
class ReloadWaiter : public Waiter {
public:
    std::function<bool()> cancelled;
    void waitTicks(int ticks) override
    {
        if (ticks <= 0)
            return;
        runEventsUntil(cancelled, ticks * kTickMs, kCancelCheckMs);
    }
};

QString oneLine(QString text)
{
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text.simplified();
}

} // namespace

// Everything that lives for one update.
class UpdateSession::Impl {
public:
    // Which handler was running when the update failed: it says why.
    enum class Step { None, Send, Reply, Timeout, Lost };

    explicit Impl(UpdateSession& s)
        : s_(s)
        , log(updateTrafficLogPath())
    {
    }

    UpdateSession& s_;
    RoutedSerialPort port;
    Timer pollTimer{nullptr, 100}; // the link's: nothing polls here
    Timer stateTimer{nullptr, 200};
    Timer watchdogTimer{nullptr, 1000};
    Timer retryTimer{nullptr, 2500};
    ReloadWaiter reloadWaiter;
    UpdateTrafficLog log;
    // Declared after the port, timers, waiter and log, so it is destroyed before them: it and its
    // window work on them through pointers and references.
    std::unique_ptr<UpdateDriver> driver;
    // Set only while run() turns its event loop; it points to a local there.
    EventLoopRun* run = nullptr;
    QString fileName;

    Step step = Step::None;
    int stateBefore = -1;  // BslState as the handler began
    int expectBefore = -1; // BslExpect as the handler began
    int lineBefore = 0;    // BslLineIndex as the handler began
    QString lostMessage;
    // Stays true once a block has gone out, and decides what a cancel tells the user.
    bool blockSent = false;
    // From here on a cancel no longer changes the outcome; it can only shorten the reload wait.
    bool completing = false;
    bool cancelling = false;
    bool ended = false;
    UpdateResult result;

    // The first outcome stands and later ones are dropped, so a failure drawn while a cancel is
    // being carried out cannot replace it. check() has the waiting loop look at ended now, not at
    // its next timed check.
    void finish(UpdateOutcome outcome, const QString& reason)
    {
        if (ended)
            return;
        ended = true;
        result = {outcome, reason};
        if (run)
            run->check();
    }

    // Runs a handler of the update logic, remembering which one it was.
    template <typename F>
    void handle(Step which, F&& f)
    {
        const BslSender& b = driver->sender();
        // Saved before the handler runs, because it may move these counters on and then draw the
        // failure from inside f(). failureReason() needs the block that was awaited, not what the
        // handler left behind.
        step = which;
        stateBefore = b.BslState;
        expectBefore = b.BslExpect;
        lineBefore = b.BslLineIndex;
        f();
        // BslExpect is the kind of block whose answer is awaited, 0 to 2, and negative when none
        // is.
        if (b.BslExpect >= 0)
            blockSent = true;
        // A failure drawn outside a handler then gets the general text, not the reason of an
        // earlier step.
        step = Step::None;
    }

    QString blockName(int kind) const
    {
        switch (kind) {
        case 0:
            return QStringLiteral("the entry block");
        case 1:
            return QStringLiteral("line %1 of %2").arg(lineBefore + 1).arg(QFileInfo(fileName).fileName());
        case 2:
            return QStringLiteral("the end block");
        default:
            return QStringLiteral("a block");
        }
    }

    QString failureReason() const
    {
        const QString device = port.deviceName() + QStringLiteral(": ");
        switch (step) {
        case Step::Reply:
            if (expectBefore == 0)
                return device + QStringLiteral("the bootstrap loader refused the entry block (NAK)");
            return device + QStringLiteral("the bootstrap loader refused %1 %2 times (NAK)")
                                .arg(blockName(expectBefore))
                                .arg(kBslMaxTries);
        case Step::Timeout:
            return device + QStringLiteral("no answer from the bootstrap loader to %1 after %2 tries")
                                .arg(blockName(expectBefore))
                                .arg(kBslMaxTries);
        // States run one ahead of kinds: state 2 (line) gives kind 1. State 0 has no kind of its
        // own, so the awaited one is named.
        case Step::Send: {
            // BslState: 1 entry, 2 line, 3 end; 0 resends the awaited block.
            const int kind = stateBefore == 0 ? expectBefore : stateBefore - 1;
            // Tells a line that went away from one that is open but would not take the block.
            if (!port.isOpen())
                return device + QStringLiteral("the port closed while %1 was being sent").arg(blockName(kind));
            return device + QStringLiteral("%1 could not be sent (%2 tries)").arg(blockName(kind)).arg(kBslMaxSendFailures);
        }
        case Step::Lost:
            return device + QStringLiteral("the device was lost during the update")
                + (lostMessage.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(lostMessage));
        case Step::None:
            break;
        }
        return device + QStringLiteral("the update failed");
    }

    void onLook(const ProgressLook& look)
    {
        // The drawn text is the only word of the end that comes from the driver, so it is compared
        // with the same constants. A failure counts as Refused only while a reply is being
        // handled; a time-out, a failed send or a lost device is a LineError.
        if (look.text == kTransferFailedText) {
            finish(step == Step::Reply ? UpdateOutcome::Refused : UpdateOutcome::LineError, failureReason());
        } else if (look.text == kTransferCompleteText) {
            finish(UpdateOutcome::Complete, QString());
        } else if (!look.text.isEmpty() && s_.hooks.progress) {
            s_.hooks.progress(look.barValue, look.barMax, look.text);
        }
    }

    // Can run several times for one update: when the driver gives the line back, at the end of
    // run() and in the destructor. Zeroing the handle keeps the trigger from being removed twice.
    void releaseLine()
    {
        port.close();
        port.stopWatchingForReturn();
        if (s_.state_.ScaleTimerTrigger != 0) {
            port.removeTrigger(s_.state_.ScaleTimerTrigger);
            s_.state_.ScaleTimerTrigger = 0;
        }
    }

    bool cancelRequested() const { return s_.hooks.cancelled && s_.hooks.cancelled(); }

    // The flag is set before stop(), so whatever stop() sets off already finds shuttingDown true.
    void cancel()
    {
        cancelling = true; // the update logic reads it as a shutdown: nothing more is sent
        driver->sender().stop();
        finish(UpdateOutcome::Cancelled,
               blockSent ? port.deviceName()
                       + QStringLiteral(": Update cancelled: the indicator stays in its bootstrap loader; run the "
                                        "update again")
                         : port.deviceName() + QStringLiteral(": Update cancelled: nothing was sent to the KX480"));
    }
};

UpdateSession::UpdateSession(LineSetup line, QObject* parent)
    : QObject(parent)
    , line_(std::move(line))
    , impl_(std::make_unique<Impl>(*this))
{
    // The resolver answers with the given device whatever port number it is asked for.
    const QString device = line_.settings.device;
    impl_->port.setDeviceResolver([device](int) { return device; });
    impl_->port.setPortNumber(line_.portNumber);
    // The update port borrows the link's settings.
    impl_->port.setBaud(baudRateForIndex(line_.settings.baud));
    impl_->port.setParity(parityForIndex(line_.settings.parity));
    impl_->port.setDataBits(8);
    impl_->port.setStopBits(stopBitsForIndex(line_.settings.stopBits));
    // The pauses between blocks are part of the protocol's pace.
    impl_->stateTimer.setPrecise(true);
}

// There is no driver when run() was not called or returned before building one.
UpdateSession::~UpdateSession()
{
    if (impl_->driver)
        impl_->driver->sender().stop();
    impl_->releaseLine();
}

QString UpdateSession::device() const { return impl_->port.deviceName(); }
bool UpdateSession::portOpen() const { return impl_->port.isOpen(); }

UpdateResult UpdateSession::run(const QString& fileName)
{
    Impl& d = *impl_;
    d.fileName = fileName;
    const QString shownPath = QDir::toNativeSeparators(fileName);

    // The file first: a file that cannot be sent whole is refused before the
    // line is touched.
    if (!QFileInfo::exists(fileName))
        return {UpdateOutcome::BadFile,
                QStringLiteral("The update file %1 does not exist. Nothing was sent to the KX480.").arg(shownPath)};
    const UpdateFile file = readUpdateFile(fileName);
    if (!file.ok())
        return {UpdateOutcome::BadFile, oneLine(updateFileProblemText(file, shownPath))};

    // Comes after the file checks, so with both a bad file and a bad line the file is what gets
    // reported.
    if (!line_.error.isEmpty())
        return {UpdateOutcome::LineError, line_.error};

    loadBslSettings(state_);
    if (markerExists(QStringLiteral("keep.going")) && hooks.warning)
        hooks.warning(QStringLiteral("keep.going is not followed here: the update runs once"));

    if (!d.port.open())
        return {UpdateOutcome::LineError, portOpenFailureText(d.port, OpenAdvice::Terminal)};
    // The handle lives in the state the driver shares, so it has to be there before the update
    // starts; releaseLine() takes it back.
    state_.ScaleTimerTrigger = d.port.addTimerTrigger();

    d.reloadWaiter.cancelled = [this] { return impl_->cancelRequested(); };
    UpdateParts parts;
    parts.scalePort = &d.port;
    parts.state = &state_;
    parts.pollTimer = &d.pollTimer;
    parts.stateTimer = &d.stateTimer;
    parts.watchdogTimer = &d.watchdogTimer;
    parts.retryTimer = &d.retryTimer;
    parts.waiter = waiter_ ? waiter_ : &d.reloadWaiter;
    parts.shuttingDown = [this] { return impl_->cancelling; };
    auto window = std::make_unique<UpdateHeadlessWindow>(d.log);
    window->onLook = [this](const ProgressLook& look) { impl_->onLook(look); };
    window->onReloadNotice = [this](bool visible) {
        // Shown once: the sender and the completion both ask for it.
        if (!visible || impl_->completing)
            return;
        // The loader took the end block: the update is done whatever follows.
        impl_->completing = true;
        if (hooks.status)
            hooks.status(kReloadNoticeText);
    };
    window->onReleaseLine = [this] { impl_->releaseLine(); };
    d.log.onShownLine = [this](const QString& line) {
        if (hooks.traffic)
            hooks.traffic(line);
    };
    d.log.onWriteProblem = [this](const QString& problem) {
        if (hooks.warning)
            hooks.warning(problem);
    };
    d.driver = std::make_unique<UpdateDriver>(parts, std::move(window));
    UpdateDriver& driver = *d.driver;

    connect(&d.stateTimer, &Timer::timeout, this, [&d] { d.handle(Impl::Step::Send, [&d] { d.driver->StateTimerTimer(); }); });
    // Not run through handle(), so a watchdog tick leaves the step and the saved counters alone.
    connect(&d.watchdogTimer, &Timer::timeout, this, [&d] { d.driver->WatchdogTimerTimer(); });
    connect(&d.port, &SerialPort::trigger, this, [&d](TriggerKind kind, quint16 handle, int count) {
        // One signal carries both cases: the timer trigger means the answer did not come in time,
        // any other kind is taken as a reply.
        const Impl::Step which = kind == TriggerKind::Timer ? Impl::Step::Timeout : Impl::Step::Reply;
        d.handle(which, [&] { d.driver->ScalePortTrigger(kind, handle, count); });
    });
    connect(&d.port, &SerialPort::lineError, this, [&d](const QString& message) {
        // Stored first, since the handler may draw the failure at once and the reason quotes this
        // message.
        d.lostMessage = message;
        d.handle(Impl::Step::Lost, [&d] { d.driver->ScalePortFailed(); });
    });
    // keep.going would start the same update again: not here (see above).

    {
        // A file that changed since it was checked is refused by the update
        // logic itself; its message becomes the reason.
        ScriptedPrompter refusal;
        // Collects the messages startUpdate() would show, for this block only; the event loop
        // below runs without it.
        PrompterGuard guard(&refusal);
        driver.startUpdate(fileName);
        // A sender that is not running, with no outcome recorded, means the file was turned down
        // before the update began.
        if (!d.ended && !driver.sender().running()) {
            const QStringList texts = refusal.texts();
            d.finish(UpdateOutcome::BadFile, texts.isEmpty() ? QStringLiteral("The update file %1 was refused.").arg(shownPath)
                                                             : oneLine(texts.join(QLatin1Char(' '))));
        }
    }

    // The update may have ended inside startUpdate() already; then there is nothing to wait for.
    if (!d.ended) {
        EventLoopRun run;
        d.run = &run;
        // No time limit (-1): the loop ends when finish() has set ended. The condition is also
        // where a cancel is noticed, within about 20 ms.
        run.exec(
            [&d] {
                if (!d.ended && !d.completing && d.cancelRequested())
                    d.cancel();
                return d.ended;
            },
            -1, kCancelCheckMs);
        // The loop object is about to go out of scope, and a late finish() must not call into it.
        d.run = nullptr;
    }

    // Sending and timers stop before the line is released, so nothing of the update starts on a
    // closed port.
    driver.sender().stop();
    d.retryTimer.stop();
    d.pollTimer.stop();
    d.watchdogTimer.stop();
    d.releaseLine();
    // Port, timers and driver live on until the session is destroyed; without this a late signal
    // would still reach the driver after the result was returned.
    disconnect(&d.stateTimer, nullptr, this, nullptr);
    disconnect(&d.watchdogTimer, nullptr, this, nullptr);
    disconnect(&d.port, nullptr, this, nullptr);
    return d.result;
}

} // namespace dalmet
