#include "station/IndicatorStation.h"

#include "link/CommandQueue.h"
#include "link/PortOpenFailure.h"
#include "link/TareKeypad.h"
#include "platform/EventLoop.h"
#include "platform/QtSerialPort.h"
#include "platform/Timer.h"
#include "station/EditorSteps.h"
#include "station/StationHosts.h"

#include <QCoreApplication>
#include <QFile>

namespace dalmet {

namespace {
constexpr int kPollIntervalMs = kLinkPollIntervalMs;
constexpr int kParameterIntervalMs = 100;
constexpr int kDrainLimitMs = 2000;
constexpr int kLoopCheckMs = 10;
} // namespace

QString stationSemaphoreName()
{
    return QStringLiteral("_rgkdgdytkkdn-cli-%1").arg(QCoreApplication::applicationPid());
}

IndicatorStation::IndicatorStation(const LineSetup& line, QObject* parent)
    : QObject(parent)
    , line_(line)
    , station_(new Station(
          [this] {
              StationOptions o;
              o.waiter = &waiter_;
              o.semaphoreName = stationSemaphoreName();
              // The line's device whatever the port number: it comes from the
              // command line or from Port.Ini's mapping, already resolved.
              o.deviceForPort = [this](int) { return line_.settings.device; };
              o.withScalePort = false;
              return o;
          }(),
          this))
    , state_(station_->state())
    , port_(&station_->comPort())
    , pollTimer_(station_->pollTimer)
    , parameterTimer_(station_->parameterTimer)
{
    clock_.start();

    // No semaphore is not fatal: the exchange refuses transfers with its own
    // line. The name is unlinked at once: nothing is left behind in the
    // system, whatever way this process ends, and the handle keeps working.
    if (station_->semaphore().create())
        NamedSemaphore::removeName(stationSemaphoreName());

    // Connected before the link, so an upload's bytes are seen while the
    // upload still runs.
    connect(port_, &SerialPort::trigger, this, [this](TriggerKind kind, quint16, int) {
        // The indicator's answers: ACK, NAK, "ready", and an upload's text.
        // Display frames are not; they go on whatever the transfer does.
        if (kind == TriggerKind::Data
            || (kind == TriggerKind::Avail && exchange_->transferState() == TransferState::Uploading))
            replyDeadline_.answered(clock_.elapsed());
    });
    connect(port_, &SerialPort::wrote, this, [this](int count) {
        replyDeadline_.sent(clock_.elapsed(), count, lineTimingOf(*port_));
    });

    host_ = std::make_unique<Host>(*this);
    dialog_ = std::make_unique<Dialog>(*this);

    StationFace face;
    face.env = host_.get();
    face.view = host_.get();
    face.dialog = dialog_.get();
    // An indicator of the KX470 version 2.0 sends no second custom output.
    face.uploadRecordCount = [this] { return line_.settings.appVersion == 1 ? 8 : 10; };
    station_->attach(face);
    link_ = &station_->link();
    exchange_ = &station_->exchange();
    connect(station_, &Station::frameReceived, this, &IndicatorStation::frameReceived);
    // Connected after the link, so this runs once the link has handled the bytes.
    connect(port_, &SerialPort::trigger, this, [this](TriggerKind, quint16, int) { tickNowIfDue(); });

    connect(port_, &SerialPort::lineError, this, [this](const QString& message) {
        lineLost_ = QStringLiteral("the device was lost")
            + (message.trimmed().isEmpty() ? QString() : QStringLiteral(" (%1)").arg(message.trimmed()));
    });
}

IndicatorStation::~IndicatorStation()
{
    close();
    // The station's link and exchange go before the hosts they call.
    delete station_;
}

SerialPort& IndicatorStation::port() { return *port_; }

bool IndicatorStation::isCancelled() const
{
    if (!cancelled || !cancelled())
        return false;
    if (exchange_ && exchange_->downloadOnItsWay()) {
        if (cancelRefused)
            cancelRefused();
        return false;
    }
    return true;
}

bool IndicatorStation::isOpen() const { return state_.Connected && port_->isOpen(); }

QString IndicatorStation::open()
{
    if (!line_.error.isEmpty())
        return line_.error;
    // The first opening without a window: no port dialog afterwards, and the
    // reason comes back to the caller instead of a message box.
    state_.AutoConnectPending = false;
    state_.PortSettingsLoaded = true;
    lineLost_.clear();
    waiter_.skipNext = !port_->isOpen() && !port_->watchingForReturn();
    link_->openLink(true);
    waiter_.skipNext = false;
    if (state_.Connected)
        return QString();

    const QString dev = device();
    if (port_->isOpen()) {
        port_->close();
        return dev + QStringLiteral(": the port opened, but did not take its notifications or its flush");
    }
    port_->stopWatchingForReturn();
    return portOpenFailureText(*port_, OpenAdvice::Terminal);
}

void IndicatorStation::drainOutput()
{
    if (!port_->isOpen())
        return;
    runUntil([this] { return !port_->isOpen() || port_->outBuffUsed() == 0; }, kDrainLimitMs, false);
}

void IndicatorStation::close()
{
    pollTimer_->stop();
    parameterTimer_->stop();
    if (port_->isOpen()) {
        link_->disarmLinkTimer();
        drainOutput();
        port_->close();
    }
    port_->stopWatchingForReturn();
    state_.Connected = false;
}

bool IndicatorStation::runUntil(const std::function<bool()>& done, int timeoutMs, bool honourCancel)
{
    const auto finished = [&] { return done() || (honourCancel && isCancelled()) || !lineLost_.isEmpty(); };
    runEventsUntil(finished, timeoutMs, kLoopCheckMs);
    return done();
}

// ---- front panel ----

void IndicatorStation::onPanel()
{
    // decodeFrame advances the spinner on every frame it decodes and on
    // nothing else, so a changed spinner tells a new frame from the other
    // repaints (a blanked display, the tare entry).
    if (state_.SpinnerIndex == lastSpinner_)
        return;
    lastSpinner_ = state_.SpinnerIndex;
    ++frames_;
    // The frame as the link decoded it, at the time it is shown.
    lastReading_ = link_->shownReading();
    lastReading_.time = QDateTime::currentDateTime();
    Q_EMIT frameDecoded(lastReading_);
}

void IndicatorStation::startPolling()
{
    link_->restartPolling();
    pollTimer_->setInterval(kPollIntervalMs);
    pollTimer_->start();
}

bool IndicatorStation::waitForFrame(int timeoutMs, DisplayReading* reading)
{
    const qint64 before = frames_;
    const bool got = runUntil([&] { return frames_ > before; }, timeoutMs);
    if (got && reading)
        *reading = lastReading_;
    return got;
}

bool IndicatorStation::pressCommandKey(int tag)
{
    link_->CommandClick(tag);
    return state_.PendingCommand != 0;
}

void IndicatorStation::pressMenu() { link_->ButtonMenuClick(); }

void IndicatorStation::pressEnter() { link_->ButtonEnterClick(); }

bool IndicatorStation::enterTare(const QString& tare)
{
    const auto refuse = [this] {
        // A refused key leaves the entry open, and an open entry holds every
        // frame back: take it away again.
        while (link_->panel().TareWt.typing())
            link_->ButtonLeftClick();
        return false;
    };
    if (tare.isEmpty())
        return false;
    for (const QChar c : tare) {
        int tag;
        if (c == QLatin1Char('.'))
            tag = kKeypadPoint;
        else if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            tag = kKeypadDigit0 + (c.unicode() - u'0');
        else
            return refuse();
        const int beepsBefore = host_->beeps;
        link_->TareNumberClick(tag);
        if (host_->beeps != beepsBefore)
            return refuse();
    }
    link_->ButtonEnterClick();
    return !state_.PendingCommandText.isEmpty();
}

bool IndicatorStation::waitForCommandSent(int timeoutMs)
{
    return runUntil([this] { return state_.PendingCommand == 0 && state_.PendingCommandText.isEmpty(); },
                    timeoutMs);
}

} // namespace dalmet
