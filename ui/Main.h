#pragma once
// The main window: the indicator's front panel. It holds one station (both
// serial ports, the link's timers, the link and the transfer exchange) and
// shows it; it forwards its handlers to the logic objects.
#include "link/LinkState.h"
#include "link/PortSettings.h"
#include "platform/NamedSemaphore.h"
#include "platform/ReaderSettings.h"
#include "platform/SerialPort.h"
#include "platform/Timer.h"
#include "platform/Waiter.h"
#include "station/Station.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class IndicatorFace;
class KeyArea;
class AnnunciatorArrow;
class MainLinkHost;
class TrendWindow;
class TParameterForm;
namespace dalmet {
class DebugMonitor;
class IndicatorLink;
class UpdateDriver;
namespace transfer {
class TransferDialog;
class TransferExchange;
}
namespace trend {
class TrendSession;
}
}

// The window's options are its station's (test ports, waiter, semaphore name).
using MainFormOptions = dalmet::StationOptions;

class TMainForm : public QWidget {
    Q_OBJECT
public:
    explicit TMainForm(const MainFormOptions& options = MainFormOptions(), QWidget* parent = nullptr);
    ~TMainForm() override;

    // Start-up and shutdown.
    void FormActivate();
    void OnOffButtonClick();
    void ShutOffTimerTimer();
    // The close request: true when the window may close now.
    bool FormCloseQuery();
    void FormClose();
    // Shutdown state: the banner, once shown, stays.
    bool shuttingDown() const;

    // How the program ends after the shutdown timer (tests replace it).
    std::function<void()> terminateProgram;

    // The station the window shows: ports, timers, link state, link, exchange.
    dalmet::Station* const station;

    bool FirstActivation = true;
    // Link, display, queue, transfer and update state: the station's.
    dalmet::LinkState& state;

    // Indicator link (MainLink.cpp): connection, polling, receive, display, keys.
    // The work is done by `link`; these forward to it.
    void buildKeys();
    void openLink();
    void WeightDblClick();
    void PollTimerTimer();
    void ParameterTimerTimer();
    void ComPortTrigger(dalmet::TriggerKind kind, quint16 handle, int count);
    bool decodeFrame();
    void CommandClick(int tag);
    void TareNumberClick(int tag);
    void ButtonEnterClick();
    void ButtonLeftClick();
    void ButtonMenuClick();
    void FormKeyUp(int key, Qt::KeyboardModifiers modifiers);
    // Shows the port settings dialog modally (tests replace it).
    std::function<void()> showPortDialog;
    // The port dialog's settings and the device it maps a port number to:
    // its controls hold them. Unset, Port.Ini says.
    std::function<dalmet::PortSettings()> portDialogSettings;
    std::function<QString(int portNumber)> portDialogDevice;
    dalmet::PortSettings portSettings() const;
    dalmet::IndicatorLink* link = nullptr;

    // Settings transfer (MainTransfer.cpp): the link hands it the upload and
    // the indicator's replies; the parameter editor's transfer dialog drives it.
    void buildTransfer();
    // The transfer dialog the station's exchange reports to: the editor's.
    dalmet::transfer::TransferDialog* makeTransferDialog();
    int uploadRecordCount() const;
    dalmet::transfer::TransferExchange* transfer = nullptr;

    // Function keys that open the other windows (MainOptions.cpp).
    // Shows the about box modally; unset, F1 does nothing.
    std::function<void()> showAboutBox;
    // The parameter editor F4 shows; the transfer lines, the debug monitor's
    // button and line and the ParameterTimer's clock go to it. None: F4 does
    // nothing, and the monitor keeps its flag and caption itself.
    void attachEditor(TParameterForm* editor);
    TParameterForm* editor() const;
    void F1HelpButtonClick();
    void F4OptionsButtonClick();
    // The PDF reader that opens the operator's manual; set up on the first activation.
    dalmet::ReaderSettings Reader;
    void RecordReaderPath(const QString& path);

    // Fieldbus debug monitor (MainDebug.cpp); it shows on the editor's FieldBus page.
    void buildDebugMonitor();
    void DebugAnyBusClick();
    void DebugTimerTimer();
    dalmet::DebugMonitor* debugMonitor = nullptr;

    // Firmware update (MainUpdate.cpp).
    void buildUpdatePanel();
    // A firmware update holds the front panel (from its start until Close):
    // the keys are locked and F2 and F4 do nothing.
    bool frontPanelLocked() const;
    void F3UpdateButtonClick();
    // Close: the CloseUpdate button, and Enter or Escape while it is visible.
    void CloseUpdateClick();
    void RetryUpdateClick();
    void RetryTimerTimer();
    void startUpdate(const QString& fileName);
    void showUpdateProgress(int value, int max);
    void StateTimerTimer();
    void WatchdogTimerTimer();
    void ScalePortTrigger(dalmet::TriggerKind kind, quint16 handle, int count);
    dalmet::UpdateDriver* Updater = nullptr;
    QLabel* ScanLabel = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QPushButton* RetryUpdate = nullptr;
    QPushButton* CloseUpdate = nullptr;
    QLabel* HoldYourHorses = nullptr;

    // Weight trend (MainTrend.cpp): every decoded frame goes into the session
    // from the start; "F5-Trend" (or F5) shows its window.
    void buildTrend();
    void F5TrendButtonClick();
    dalmet::trend::TrendSession* Trend = nullptr;
    TrendWindow* TrendForm = nullptr;
    QLabel* F5TrendButton = nullptr;

    // The station's semaphore, ports and waiter, under the window's names.
    dalmet::NamedSemaphore& TransferSemaphore;
    dalmet::SerialPort* ComPort = nullptr;
    dalmet::SerialPort* ScalePort = nullptr;
    dalmet::Waiter* waiter = nullptr;

    dalmet::Timer* PollTimer = nullptr;
    dalmet::Timer* ParameterTimer = nullptr;
    dalmet::Timer* ShutOffTimer = nullptr;
    dalmet::Timer* StateTimer = nullptr;
    dalmet::Timer* WatchdogTimer = nullptr;
    dalmet::Timer* RetryTimer = nullptr;
    dalmet::Timer* DebugTimer = nullptr;

    IndicatorFace* BlueLineImage = nullptr;
    // The front panel: parent of every key and of the display. A firmware
    // update disables it, which locks every key at once.
    QWidget* WeighPanel = nullptr;
    // The display, inside WeighPanel.
    QWidget* WeightPanel = nullptr;
    QLabel* Weight = nullptr;
    QLabel* TareWt = nullptr;
    QLabel* ConnectedLabel = nullptr;
    QLabel* CommandSent = nullptr;
    QWidget* Panel1 = nullptr;
    QLabel* F1HelpButton = nullptr;
    QLabel* F2PortSettingsButton = nullptr;
    QLabel* F3UpdateButton = nullptr;
    QLabel* F4ParametersButton = nullptr;
    QLabel* ShuttingDownPanel = nullptr;
    // Front-panel keys laid over the face, and the annunciators.
    KeyArea* PrintButton = nullptr;
    KeyArea* ZeroButton = nullptr;
    KeyArea* OnOffButton = nullptr;
    KeyArea* ButtonLeft = nullptr;
    KeyArea* ButtonMenu = nullptr;
    KeyArea* AutoTareButton = nullptr;
    KeyArea* UnitsButton = nullptr;
    KeyArea* NetButton = nullptr;
    KeyArea* Button[10] = {};
    KeyArea* ButtonDecimal = nullptr;
    KeyArea* ButtonEnter = nullptr;
    AnnunciatorArrow* NetArrow = nullptr;
    AnnunciatorArrow* lbUnitsArrow = nullptr;
    AnnunciatorArrow* gUnitsArrow = nullptr;
    AnnunciatorArrow* kgUnitsArrow = nullptr;
    AnnunciatorArrow* ozUnitsArrow = nullptr;
    QWidget* Progress_Panel = nullptr;
    QListWidget* LogList = nullptr;

Q_SIGNALS:
    // The first activation: the link starts, and the editor starts with no file.
    void firstActivated();
    // The weight text changed (benchmarks and tests watch it).
    void weightChanged(const QString& text);

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void buildFace();
    void buildFunctionKeyBar();
    void showShutdownBanner();

    MainLinkHost* linkHost_ = nullptr;
    QPointer<TParameterForm> editor_;
};
