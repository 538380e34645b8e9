#pragma once
// The firmware update as the user sees it: taking the line from the indicator
// link, choosing the update file, starting the bootstrap-loader sender,
// showing its progress, and giving the line back when the panel is closed.
// Every path ends with Retry or Close on screen, or back at the front panel.
#include "link/LinkState.h"
#include "platform/SerialPort.h"
#include "platform/Timer.h"
#include "platform/Waiter.h"
#include "update/BslSender.h"
#include "update/UpdateLog.h"
#include "update/UpdateProgress.h"

#include <QObject>
#include <functional>
#include <memory>

namespace dalmet {

// The window around the update, as the update logic needs it: told what to
// show, never asked what it shows (the driver keeps that itself).
class UpdateWindow : public UpdateLogList {
public:
    virtual void setBusyCursor(bool busy) = 0;
    virtual void showWeightDashes() = 0;
    virtual void setFrontPanelEnabled(bool enabled) = 0;
    // Gives the line back to the indicator link and reopens it.
    virtual void openLink() = 0;
    virtual void showProgressPanel() = 0;
    virtual void hideProgressPanel() = 0;
    virtual void renderProgress(const ProgressLook& look) = 0;
    // Shown (and painted at once) while the indicator reloads.
    virtual void setReloadNoticeVisible(bool visible) = 0;
};

struct UpdateParts {
    SerialPort* comPort = nullptr;
    SerialPort* scalePort = nullptr;
    LinkState* state = nullptr;
    Timer* pollTimer = nullptr;
    Timer* stateTimer = nullptr;
    Timer* watchdogTimer = nullptr;
    Timer* retryTimer = nullptr;
    Waiter* waiter = nullptr;
    std::function<bool()> shuttingDown;
};

// Where an update stands.
enum class UpdateState {
    Idle,      // the indicator link has the line
    Choosing,  // the line is taken; the update file is being chosen
    Sending,   // the bootstrap loader is being sent the file
    Reloading, // the loader took the end block; the indicator reloads
    Failed,    // "Transfer Failed!": Retry or Close
    Complete,  // "Transfer Complete!!": Close
};

inline const QString kUpdateDialogTitle = QStringLiteral("Find KX480 Update file.");
inline const QString kUpdateDialogFilter = QStringLiteral("Hex File|*.hex");
inline const QString kUpdateDialogExt = QStringLiteral("HEX");
constexpr int kReloadWaitTicks = 100;

class UpdateDriver : public QObject, private BslSender::Host {
    Q_OBJECT
public:
    UpdateDriver(const UpdateParts& parts, std::unique_ptr<UpdateWindow> window, QObject* parent = nullptr);
    ~UpdateDriver() override;

    // The update port's settings before the first update borrows the link's.
    void initUpdatePort();

    void F3UpdateButtonClick();
    void startUpdate(const QString& fileName);
    void showUpdateProgress(int value, int max) override;
    void CloseUpdateClick();
    void RetryUpdateClick();
    void RetryTimerTimer();
    // The program is closing: the panel and the log go, the update's state
    // is left to the shutdown.
    void hidePanels();

    // Forwarded from the window.
    void StateTimerTimer() { sender_.StateTimerTimer(); }
    void WatchdogTimerTimer() { sender_.WatchdogTimerTimer(); }
    void ScalePortTrigger(TriggerKind kind, quint16 handle, int count) { sender_.ScalePortTrigger(kind, handle, count); }
    void ScalePortFailed() { sender_.portFailed(); }

    BslSender& sender() { return sender_; }
    const ProgressLook& look() const { return look_; }
    UpdateWindow& window() { return *window_; }
    UpdateState state() const { return state_; }
    bool panelShown() const { return panelShown_; }
    const UpdateLog& log() const { return log_; }

    QString UpdateFileName;

Q_SIGNALS:
    // Every look the progress panel is given.
    void progressChanged(const dalmet::ProgressLook& look);
    // A line added to the update's log.
    void logLineAdded(const QString& text);
    void stateChanged(dalmet::UpdateState state);

private:
    void setState(UpdateState state);
    void render();
    void showPanel();
    void hidePanel();

    void showReloadNotice() override;
    void logUpdateLine(const QString& text) override;
    bool shuttingDown() const override;

    UpdateParts parts_;
    std::unique_ptr<UpdateWindow> window_;
    BslSender sender_;
    ProgressLook look_;
    QString shownName_;
    UpdateState state_ = UpdateState::Idle;
    bool panelShown_ = false;
    UpdateLog log_;
};

} // namespace dalmet

Q_DECLARE_METATYPE(dalmet::ProgressLook)
Q_DECLARE_METATYPE(dalmet::UpdateState)
