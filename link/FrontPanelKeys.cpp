// The front-panel keys: command keys (queued for the pause after the next
// frame), the tare keypad, Enter, backspace and Menu.
#include "link/IndicatorLink.h"

#include "link/CommandQueue.h"
#include "link/TareKeypad.h"
#include "platform/ProgramFolder.h"

namespace dalmet {

void IndicatorLink::CommandClick(int tag)
{
    // Any visible entry goes, typed or submitted; only the panel's copy is dropped, so a tare that
    // Enter has already queued is still sent.
    if (panel_.TareWt.visible()) {
        cancelTare(panel_.TareWt);
        showPanel();
    }
    if (!s_->Connected)
        WeightDblClick();
    // Cleared before the switch, so a Print refused by NoPrint.cmd or an unknown tag also drops a
    // command byte that was still waiting.
    s_->PendingCommand = 0;
    switch (tag) {
    case kUnitsTag:
        queueCommand(*s_, 'U');
        break;
    case kZeroTag:
        queueCommand(*s_, 'Z');
        break;
    case kNetTag:
        queueCommand(*s_, 'G');
        break;
    case kAutoTareTag:
        queueCommand(*s_, 'A');
        break;
    case kPrintTag:
        // Sites that must not print from the PC put NoPrint.cmd next to the program.
        if (markerExists(QStringLiteral("NoPrint.cmd")))
            beep();
        else
            queueCommand(*s_, 'P');
        break;
    default:
        break;
    }
}

void IndicatorLink::TareNumberClick(int tag)
{
    if (!pressTareKey(panel_.TareWt, tag, s_->WeightDecimals, panel_.Weight == kBlankWeight)) {
        beep();
        return;
    }
    showPanel();
}

void IndicatorLink::ButtonEnterClick()
{
    // While the update progress shows, Enter belongs to it: it closes a finished update and
    // otherwise does nothing, so no byte reaches the line.
    if (env_->updateProgressVisible()) {
        if (env_->updateCloseVisible())
            env_->closeUpdate();
        return;
    }
    TareEntry& tare = panel_.TareWt;
    if (!tare.visible()) {
        // With no tare entry, Enter sends BEL at once; it does not wait in the queue for the pause
        // after a frame.
        if (port_->isOpen())
            port_->putChar(kBel);
        return;
    }
    // A submitted tare is still visible until the next frame; without this return a second Enter
    // would queue it again.
    if (!tare.enabled())
        return;
    if (!s_->Connected)
        WeightDblClick();
    // The tare is queued even if the link did not open, and then waits for the first decoded
    // frame.
    queueTare(*s_, tare.text);
    tare.state = TareState::Submitted; // shown greyed until the next frame
    showPanel();
}

void IndicatorLink::ButtonLeftClick()
{
    if (env_->updateProgressVisible())
        return;
    if (!panel_.TareWt.typing())
        return;
    backspaceTare(panel_.TareWt);
    showPanel();
}

void IndicatorLink::ButtonMenuClick()
{
    // Goes straight to the port like BEL, so it neither waits for a frame nor replaces a queued
    // command.
    if (port_->isOpen())
        port_->putChar('M');
}

void IndicatorLink::EscapeKey()
{
    if (env_->updateProgressVisible() && env_->updateCloseVisible())
        env_->closeUpdate();
}

void IndicatorLink::blankDisplay()
{
    cancelTare(panel_.TareWt);
    panel_.Weight = kBlankWeight;
    showPanel();
}

void IndicatorLink::cancelTareEntry()
{
    // Unlike blankDisplay, this leaves a submitted entry on the panel, where the next decoded
    // frame hides it.
    if (!panel_.TareWt.typing())
        return;
    cancelTare(panel_.TareWt);
    showPanel();
}

} // namespace dalmet
