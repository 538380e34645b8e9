/*
 * Moves the serial line between the indicator link and the loader sender, and turns the sender's
 * progress numbers into what the panel shows. F3UpdateButtonClick stops polling, takes the line
 * and picks the file; startUpdate reads it and starts the sender, whose progress arrives in
 * showUpdateProgress; CloseUpdateClick hands the line back. panelShown_ and look_ are the driver's
 * own record of the screen, and look_.closeVisible also tells F3 whether the transfer has ended.
 */
#include "update/UpdateDriver.h"

#include "platform/ProgramFolder.h"
#include "platform/Prompter.h"
#include "update/UpdateFile.h"

#include <QFileInfo>

namespace dalmet {

// The parts' pointers are dereferenced here and must not be null; window_ has to be declared
// before log_, which is built from it.
UpdateDriver::UpdateDriver(const UpdateParts& parts, std::unique_ptr<UpdateWindow> window, QObject* parent)
    : QObject(parent)
    , parts_(parts)
    , window_(std::move(window))
    , sender_(*parts.scalePort, *parts.state, *parts.stateTimer, *parts.watchdogTimer, *this)
    , log_(*window_)
{
}

UpdateDriver::~UpdateDriver() = default;

void UpdateDriver::initUpdatePort()
{
    parts_.scalePort->setBaud(115200);
    parts_.scalePort->setParity(PortParity::Odd);
}

// An unset callback counts as not shutting down.
bool UpdateDriver::shuttingDown() const { return parts_.shuttingDown && parts_.shuttingDown(); }

void UpdateDriver::setState(UpdateState state)
{
    if (state == state_)
        return;
    state_ = state;
    Q_EMIT stateChanged(state);
}

void UpdateDriver::render()
{
    window_->renderProgress(look_);
    Q_EMIT progressChanged(look_);
}

void UpdateDriver::showPanel()
{
    panelShown_ = true;
    window_->showProgressPanel();
}

void UpdateDriver::hidePanel()
{
    panelShown_ = false;
    window_->hideProgressPanel();
}

void UpdateDriver::hidePanels()
{
    hidePanel();
    log_.hide();
}

void UpdateDriver::F3UpdateButtonClick()
{
    if (shuttingDown())
        return;
    if (panelShown_) {
        // One update at a time: F3 does nothing while a transfer runs. After
        // "Transfer Failed!" or "Transfer Complete!!" it starts a new
        // selection; the finished update's repeat must not start under it.
        if (!look_.closeVisible)
            return;
        parts_.retryTimer->stop();
        sender_.stop();
    }

    window_->setBusyCursor(true);
    parts_.pollTimer->stop();
    log_.clear();
    setState(UpdateState::Choosing);

    SerialPort& com = *parts_.comPort;
    SerialPort& scale = *parts_.scalePort;
    if (com.isOpen() && com.flushInBuffer())
        com.close();

    // Port number 0 marks an update port without settings yet: it takes over the link's and gets
    // the timer trigger, without which sendBlock() sends nothing.
    if (scale.portNumber() == 0) {
        scale.setBaud(com.baud());
        scale.setParity(com.parity());
        scale.setDataBits(com.dataBits());
        scale.setStopBits(com.stopBits());
        scale.setPortNumber(com.portNumber());
        if (!scale.isOpen())
            scale.open();
        parts_.state->ScaleTimerTrigger = scale.addTimerTrigger();
    }

    if (scale.isOpen()) {
        window_->showWeightDashes();
        window_->setFrontPanelEnabled(false);
        // The dialog opens in the program folder, then on the last file chosen.
        const QString start = UpdateFileName.isEmpty() ? programFolder() : UpdateFileName;
        const QString chosen = prompter().openFile(kUpdateDialogTitle, kUpdateDialogFilter, start, kUpdateDialogExt);
        // A cancelled dialog, a name that is no file and a port that did not open all end in
        // CloseUpdateClick() below, which gives the line back.
        if (!chosen.isEmpty() && QFileInfo(chosen).isFile()) {
            UpdateFileName = chosen;
            startUpdate(chosen);
            return;
        }
    }
    CloseUpdateClick();
}

void UpdateDriver::startUpdate(const QString& fileName)
{
    log_.clear();
    // Read anew on each try, so Retry and the repeat timer pick up a changed file.
    const UpdateFile file = readUpdateFile(fileName);
    if (!file.ok()) {
        // Refused before anything is sent; the user is back at the front panel
        // and can fix the file and start again.
        window_->setBusyCursor(false);
        prompter().message(updateFileProblemText(file, fileName), QStringLiteral("KX480 Update"),
                           PromptIcon::Warning);
        CloseUpdateClick();
        return;
    }
    // Must precede showUpdateProgress(), which is given lineCount() as the range.
    sender_.load(file.lines);
    shownName_ = QFileInfo(fileName).fileName();
    look_.retryVisible = false;
    // Hiding Close also makes F3 refuse a second update while this one runs.
    look_.closeVisible = false;
    render();
    setState(UpdateState::Sending);
    showUpdateProgress(0, sender_.lineCount());
    sender_.start();
}

// For a file of 40 lines, -1 shows failure, 0 to 40 move the bar and 41 means complete. The panel
// is opened only if hidden, so a retry goes on in the one on screen.
void UpdateDriver::showUpdateProgress(int value, int max)
{
    if (!panelShown_) {
        look_.text = transferStartText(shownName_);
        look_.background = PanelColour::Red;
        look_.textColour = PanelColour::Yellow;
        look_.bold = true;
        look_.barMax = max;
        look_.barValue = 0;
        render();
        showPanel();
    }
    if (value < 0) {
        look_.text = kTransferFailedText;
        look_.background = PanelColour::Navy;
        look_.textColour = PanelColour::White;
        look_.bold = false;
        look_.closeVisible = true;
        look_.retryVisible = true;
        render();
        window_->setBusyCursor(false);
        setState(UpdateState::Failed);
    } else if (value > max) {
        window_->setReloadNoticeVisible(true);
        setState(UpdateState::Reloading);
        parts_.waiter->waitTicks(kReloadWaitTicks);
        look_.text = kTransferCompleteText;
        look_.background = PanelColour::Navy;
        look_.textColour = PanelColour::White;
        look_.bold = false;
        look_.closeVisible = true;
        look_.retryVisible = false;
        render();
        window_->setReloadNoticeVisible(false);
        window_->setBusyCursor(false);
        setState(UpdateState::Complete);
        // Tested after the wait, so a shutdown begun during it starts no repeat.
        if (markerExists(QStringLiteral("keep.going")) && !shuttingDown())
            parts_.retryTimer->start();
    } else {
        // The range follows the file, also when a retry finds it changed.
        look_.barMax = max;
        look_.barValue = qMin(value, max);
        // Value 0 swaps too, then 20, 40 and so on.
        if (value % 20 == 0)
            swapLabelColours(look_);
        look_.text = transferProgressText(shownName_, look_.barValue, look_.barMax);
        render();
    }
}

void UpdateDriver::showReloadNotice()
{
    window_->setReloadNoticeVisible(true);
    setState(UpdateState::Reloading);
}

void UpdateDriver::logUpdateLine(const QString& text)
{
    UpdateLogContext ctx;
    ctx.logging = parts_.state->UpdateLogging;
    ctx.panelVisible = panelShown_;
    // Passed as a function so the marker is looked up only while logging is on and the log is not
    // yet shown.
    ctx.viewLog = [] { return markerExists(QStringLiteral("view.log")); };
    if (log_.add(ctx, text))
        Q_EMIT logLineAdded(text);
}

void UpdateDriver::CloseUpdateClick()
{
    parts_.retryTimer->stop();
    // Nothing of the exchange may outlive the panel.
    sender_.stop();
    hidePanels();
    // Comes after the sender has stopped, so its state timer cannot send a block on a line the
    // indicator link has back.
    window_->openLink();
    window_->setFrontPanelEnabled(true);
    parts_.pollTimer->start();
    window_->setBusyCursor(false);
    setState(UpdateState::Idle);
}

void UpdateDriver::RetryUpdateClick() { startUpdate(UpdateFileName); }

void UpdateDriver::RetryTimerTimer()
{
    // One-shot: the next repeat is armed only when this update completes.
    parts_.retryTimer->stop();
    if (shuttingDown())
        return;
    startUpdate(UpdateFileName);
}

} // namespace dalmet
