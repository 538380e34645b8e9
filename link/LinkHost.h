#pragma once
// What the link logic asks of the window that hosts it, in three small
// interfaces, so the logic runs in tests without any widget.
#include "link/FrontPanel.h"
#include "link/PortSettings.h"

#include <QString>

namespace dalmet {

// Paints the front panel and sounds the error beep.
class FrontPanelView {
public:
    virtual ~FrontPanelView() = default;
    virtual void showPanel(const FrontPanel& panel) = 0;
    virtual void errorBeep() = 0;
};

// The rest of the program as the link sees it.
class LinkEnvironment {
public:
    virtual ~LinkEnvironment() = default;
    virtual bool shuttingDown() const = 0;
    // A firmware update runs (the front panel is disabled).
    virtual bool updateRunning() const = 0;
    virtual bool editorVisible() const = 0;
    // The port settings dialog's current settings.
    virtual PortSettings portSettings() const = 0;
    // Shows the port settings dialog modally.
    virtual void showPortSettings() = 0;
    // The firmware update's progress panel, its Close button, and closing it.
    virtual bool updateProgressVisible() const { return false; }
    virtual bool updateCloseVisible() const { return false; }
    virtual void closeUpdate() {}
    // Writes the time of day into the parameter editor's clock.
    virtual void showEditorTime() {}
};

// The settings transfer's side of the link. The link calls these at the
// moments the transfer exchange needs; the transfer fills them in.
class TransferHooks {
public:
    virtual ~TransferHooks() = default;
    // A line for the transfer dialog; closing turns its Cancel into OK.
    virtual void showTransferStatus(const QString& /*line*/, bool /*closing*/) {}
    // Bytes of an upload are waiting (count of them in the port's buffer).
    virtual void receiveUpload(int /*count*/) {}
    // The indicator acknowledged PC mode and a transfer was requested.
    virtual void beginTransfer() {}
    // The indicator reported "ready" for a requested download.
    virtual void sendDownload() {}
    // The indicator entered PC mode (its ACK to "pcmode") or left it (its
    // NAK, the ACK or "ready" that ends a download sent).
    virtual void pcModeChanged(bool /*entered*/) {}
    // Bytes the port took (not a front-panel command's) failed on their way out.
    virtual void lateWriteFailed(const QString& /*message*/) {}
};

} // namespace dalmet
