#pragma once
// One indicator station: the serial port(s), the timers, the link state, the
// transfer semaphore, the indicator link and the transfer exchange, built and
// wired in one place. The main window and dalmet-cli each hold one and show
// it through the face they lend it (how the front panel is drawn, what the
// rest of the program says, where transfer lines go); neither wires link
// parts itself.
#include "link/IndicatorLink.h"
#include "link/LinkState.h"
#include "platform/NamedSemaphore.h"
#include "platform/SerialPort.h"
#include "platform/Timer.h"
#include "platform/Waiter.h"
#include "link/DisplayReading.h"
#include "transfer/TransferExchange.h"
#include "update/UpdateDriver.h"

#include <QObject>
#include <functional>
#include <memory>

namespace dalmet {

struct StationOptions {
    // Ports to use instead of real devices (tests). The station takes ownership.
    SerialPort* comPort = nullptr;
    SerialPort* scalePort = nullptr;
    // Waits that keep the program alive; tests pass an instant one.
    Waiter* waiter = nullptr;
    QString semaphoreName = QStringLiteral("_rgkdgdytkkdn");
    // The device a port number opens, for the ports the station makes itself.
    std::function<QString(int portNumber)> deviceForPort;
    // Whether the station has the firmware update's port besides the link's.
    bool withScalePort = true;
};

// What a face lends the station.
struct StationFace {
    FrontPanelView* view = nullptr;
    LinkEnvironment* env = nullptr;
    transfer::TransferDialog* dialog = nullptr;
    // Records an upload carries: 8 or 10 (from the indicator version setting).
    std::function<int()> uploadRecordCount;
};

class Station : public QObject {
    Q_OBJECT
public:
    explicit Station(const StationOptions& options, QObject* parent = nullptr);
    ~Station() override;

    // Builds the link and the exchange on the face's hosts. Whatever is
    // connected to the ports before this runs before the link sees the bytes.
    void attach(const StationFace& face);
    // Builds the firmware update on the update port, drawn by the window;
    // shuttingDown says when nothing more may start. Needs withScalePort.
    UpdateDriver& attachUpdate(std::unique_ptr<UpdateWindow> window, std::function<bool()> shuttingDown);

    LinkState& state() { return state_; }
    // The port dialog has its settings: the first opening of the link may
    // use them without showing it.
    void portSettingsLoaded() { state_.PortSettingsLoaded = true; }
    SerialPort& comPort() { return *comPort_; }
    // Null without withScalePort.
    SerialPort* scalePort() { return scalePort_; }
    NamedSemaphore& semaphore() { return semaphore_; }
    Waiter& waiter() { return *waiter_; }
    IndicatorLink& link() { return *link_; }
    transfer::TransferExchange& exchange() { return *exchange_; }
    // Null before attachUpdate.
    UpdateDriver* updater() { return updater_.get(); }

    Timer* const pollTimer;
    Timer* const parameterTimer;
    Timer* const debugTimer;
    Timer* const stateTimer;
    Timer* const watchdogTimer;
    Timer* const retryTimer;

Q_SIGNALS:
    // Every complete frame as it arrived, with its arrival time.
    void frameReceived(const dalmet::DisplayReading& reading);

private:
    SerialPort* makePort(SerialPort* given, const QString& name, const StationOptions& options);

    LinkState state_;
    NamedSemaphore semaphore_;
    std::unique_ptr<Waiter> ownWaiter_;
    Waiter* waiter_ = nullptr;
    SerialPort* comPort_ = nullptr;
    SerialPort* scalePort_ = nullptr;
    std::unique_ptr<IndicatorLink> link_;
    std::unique_ptr<transfer::TransferExchange> exchange_;
    std::unique_ptr<UpdateDriver> updater_;
};

} // namespace dalmet
