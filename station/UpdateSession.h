#pragma once
// A firmware update without a window: the headless counterpart of the main
// window around the update logic. It checks the update file, takes the line
// (Port.Ini's settings with the command line's over them), runs the
// bootstrap-loader exchange with the windowed program's pace, retries and
// failure rules, and hands the line back however it ends.
//
// Where the window offers Retry and Close after "Transfer Failed!", a session
// ends and says why; it never starts again by itself (keep.going is not
// followed: a script would never get its answer).
#include "link/LinkState.h"
#include "station/LineSettings.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace dalmet {

class QtSerialPort;
class Timer;
class UpdateDriver;
class UpdateTrafficLog;
class Waiter;

enum class UpdateOutcome {
    Complete,  // "Transfer Complete!!"
    Refused,   // the bootstrap loader answered NAK until the update failed
    LineError, // no port, no device, silence, a send that failed, the device lost
    BadFile,   // the update file is missing or cannot be sent; nothing was sent
    Cancelled, // stopped from outside (Ctrl+C)
};

struct UpdateResult {
    UpdateOutcome outcome = UpdateOutcome::LineError;
    // Why it did not complete, in one line naming the device or the file.
    QString reason;
};

struct UpdateSessionHooks {
    // Each step of the progress panel: acknowledged lines, all lines, and
    // the panel's caption ("Transferring NAME, P% complete.").
    std::function<void(int value, int max, const QString& caption)> progress;
    // A status the panel shows besides its bar ("Please wait while the KX480
    // reloads...").
    std::function<void(const QString& text)> status;
    // Traffic lines while the marker file view.log asks for them.
    std::function<void(const QString& line)> traffic;
    // Problems that do not stop the update (the log cannot be written, a
    // marker file that is not followed).
    std::function<void(const QString& text)> warning;
    // Asked while the update runs; true stops it: nothing more is sent.
    std::function<bool()> cancelled;
};

class UpdateSession : public QObject {
public:
    explicit UpdateSession(LineSetup line, QObject* parent = nullptr);
    ~UpdateSession() override;

    UpdateSessionHooks hooks;
    // The wait while the indicator reloads; by default the event loop runs
    // for it (ended early by a cancel). Tests give their own.
    void setWaiter(Waiter* waiter) { waiter_ = waiter; }

    // Runs one update of the file to its end.
    UpdateResult run(const QString& fileName);

    // The device the line opens.
    QString device() const;
    bool portOpen() const;
    const LinkState& state() const { return state_; }

private:
    class Impl;
    LineSetup line_;
    LinkState state_;
    Waiter* waiter_ = nullptr;
    std::unique_ptr<Impl> impl_;
};

} // namespace dalmet
