/*
 * Puts one station together around a single LinkState and fixes the order in which it comes apart.
 * The constructor makes what needs no face: timers, ports and waiter. attach() then builds the
 * link and the exchange, and attachUpdate() the update driver; all three work on the same state
 * and ports through plain pointers. link() and exchange() dereference what attach() builds, so
 * attach() has to run before them.
 */
#include "station/Station.h"

#include "platform/RoutedSerialPort.h"

#include <QDateTime>

namespace dalmet {

namespace {
Timer* makeTimer(QObject* parent, const char* name, int ms)
{
    auto* t = new Timer(parent, ms);
    t->setObjectName(QString::fromLatin1(name));
    return t;
}
} // namespace

Station::Station(const StationOptions& options, QObject* parent)
    : QObject(parent)
    , pollTimer(makeTimer(this, "PollTimer", 100))
    , parameterTimer(makeTimer(this, "ParameterTimer", 100))
    , debugTimer(makeTimer(this, "DebugTimer", 100))
    , stateTimer(makeTimer(this, "StateTimer", 200))
    , watchdogTimer(makeTimer(this, "WatchdogTimer", 1000))
    , retryTimer(makeTimer(this, "RetryTimer", 2500))
    , semaphore_(options.semaphoreName)
{
    // A given waiter stays the caller's and has to outlive the station; ownWaiter_ is then empty.
    if (options.waiter) {
        waiter_ = options.waiter;
    } else {
        ownWaiter_ = std::make_unique<EventLoopWaiter>();
        waiter_ = ownWaiter_.get();
    }
    comPort_ = makePort(options.comPort, QStringLiteral("ComPort"), options);
    if (options.withScalePort)
        scalePort_ = makePort(options.scalePort, QStringLiteral("ScalePort"), options);
    // The pauses between update blocks are part of the protocol's pace.
    stateTimer->setPrecise(true);
}

// Left to themselves the members would go in reverse order of declaration, the exchange before the
// link, so the resets are written out. The ports are children, deleted by QObject's destructor
// after all this, so the pointers to them hold until then.
Station::~Station()
{
    updater_.reset();
    if (link_)
        link_->setTransferHooks(nullptr);
    // The exchange goes after the link that calls it.
    link_.reset();
    exchange_.reset();
}

SerialPort* Station::makePort(SerialPort* given, const QString& name, const StationOptions& options)
{
    SerialPort* port = given;
    if (!port) {
        // A local port or a device server, whichever the device names.
        auto* real = new RoutedSerialPort(this);
        // Set before the port is handed out, so the first opening can already ask it. A given port
        // gets no resolver.
        if (options.deviceForPort)
            real->setDeviceResolver(options.deviceForPort);
        port = real;
    }
    // This is how a given port becomes the station's: QObject deletes its children.
    port->setParent(this);
    port->setObjectName(name);
    return port;
}

void Station::attach(const StationFace& face)
{
    LinkParts parts;
    parts.state = &state_;
    parts.comPort = comPort_;
    parts.scalePort = scalePort_;
    parts.pollTimer = pollTimer;
    parts.parameterTimer = parameterTimer;
    parts.debugTimer = debugTimer;
    parts.transferSemaphore = &semaphore_;
    parts.waiter = waiter_;
    parts.env = face.env;
    parts.view = face.view;
    link_ = std::make_unique<IndicatorLink>(parts);
    link_->setObjectName(QStringLiteral("IndicatorLink"));
    connect(link_.get(), &IndicatorLink::frameReceived, this, &Station::frameReceived);

    transfer::TransferParts t;
    t.state = &state_;
    t.comPort = comPort_;
    t.semaphore = &semaphore_;
    t.parameterTimer = parameterTimer;
    t.dialog = face.dialog;
    t.uploadRecordCount = face.uploadRecordCount;
    exchange_ = std::make_unique<transfer::TransferExchange>(t);
    link_->setTransferHooks(exchange_.get());
}

UpdateDriver& Station::attachUpdate(std::unique_ptr<UpdateWindow> window, std::function<bool()> shuttingDown)
{
    UpdateParts parts;
    parts.comPort = comPort_;
    parts.scalePort = scalePort_;
    parts.state = &state_;
    parts.pollTimer = pollTimer;
    parts.stateTimer = stateTimer;
    parts.watchdogTimer = watchdogTimer;
    parts.retryTimer = retryTimer;
    parts.waiter = waiter_;
    parts.shuttingDown = std::move(shuttingDown);
    updater_ = std::make_unique<UpdateDriver>(parts, std::move(window));
    UpdateDriver* u = updater_.get();
    u->initUpdatePort();
    // With u as the receiver, Qt drops these connections when the driver is destroyed, so a later
    // attachUpdate() leaves no calls into the old one.
    connect(stateTimer, &Timer::timeout, u, &UpdateDriver::StateTimerTimer);
    connect(watchdogTimer, &Timer::timeout, u, &UpdateDriver::WatchdogTimerTimer);
    connect(retryTimer, &Timer::timeout, u, &UpdateDriver::RetryTimerTimer);
    connect(scalePort_, &SerialPort::trigger, u, &UpdateDriver::ScalePortTrigger);
    connect(scalePort_, &SerialPort::lineError, u, [u] { u->ScalePortFailed(); });
    return *u;
}

} // namespace dalmet
