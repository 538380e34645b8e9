// The parameter editor's transfer dialog: the red status panel over the
// pages, the Upload and Download buttons with their prompts, and storing a
// received set as a parameter file. The exchange on the link lives in
// transfer/; the main window owns it.
#include "link/TransferLines.h"
#include "params/CustomOutputLines.h"
#include "params/NumberText.h"
#include "platform/Prompter.h"
#include "platform/EventLoop.h"
#include "platform/ProgramFolder.h"
#include "platform/Timer.h"
#include "platform/Waiter.h"
#include "station/DownloadEditorDefaults.h"
#include "transfer/UploadStore.h"
#include "station/Station.h"
#include "ui/Params.h"
#include "ui/customoutput/CustomOutputPage.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextOption>
#include <QTimer>
#include <QVBoxLayout>

using namespace dalmet;
using namespace dalmet::transfer;

namespace {

const QString kCancel = QStringLiteral("Cancel");
const QString kOk = QStringLiteral("OK");
constexpr int kPanelWidth = 417;
constexpr int kPanelHeight = 209;
constexpr int kBevel = 5;
constexpr int kBorder = 15;
constexpr int kButtonStrip = 41;

// Escape presses the panel's button while the panel shows; the panel follows
// the window's size.
class TransferPanelEvents : public QObject {
public:
    explicit TransferPanelEvents(TParameterForm* form)
        : QObject(form)
        , form_(form)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched != form_)
            return false;
        if (e->type() == QEvent::Resize || e->type() == QEvent::Show)
            placeLater();
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape
            && form_->TransferPanel->isVisible()) {
            form_->TransferButton->click();
            return true;
        }
        return false;
    }

private:
    void placeLater()
    {
        QFrame* panel = form_->TransferPanel;
        // The panel centred across, and a little above the middle.
        panel->move(qMax(0, (form_->width() - panel->width()) / 2),
                    qMax(0, int(0.75 * ((form_->height() - panel->height()) / 2.0))));
    }
    TParameterForm* form_;
};

} // namespace

void TParameterForm::buildTransferPanel()
{
    BackPanel = Pages;

    TransferPanel = new QFrame(this);
    TransferPanel->setObjectName(QStringLiteral("TransferPanel"));
    TransferPanel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    TransferPanel->setLineWidth(kBevel);
    TransferPanel->setFixedSize(kPanelWidth, kPanelHeight);
    TransferPanel->setAutoFillBackground(true);
    QPalette red = TransferPanel->palette();
    red.setColor(QPalette::Window, QColor(0xc0, 0, 0));
    TransferPanel->setPalette(red);

    auto* layout = new QVBoxLayout(TransferPanel);
    layout->setContentsMargins(kBevel + kBorder, kBevel + kBorder, kBevel + kBorder, kBevel);
    layout->setSpacing(0);
    TransferStatus = new QTextEdit(TransferPanel);
    TransferStatus->setObjectName(QStringLiteral("TransferStatus"));
    TransferStatus->setReadOnly(true);
    TransferStatus->setFocusPolicy(Qt::NoFocus);
    QFont bold = TransferStatus->font();
    bold.setBold(true);
    TransferStatus->setFont(bold);
    TransferStatus->document()->setDefaultTextOption(QTextOption(Qt::AlignHCenter));
    layout->addWidget(TransferStatus, 1);

    auto* strip = new QWidget(TransferPanel);
    strip->setFixedHeight(kButtonStrip);
    auto* stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(0, 0, 0, 0);
    TransferButton = new QPushButton(kCancel, strip);
    TransferButton->setObjectName(QStringLiteral("TransferButton"));
    TransferButton->setAutoDefault(false);
    TransferButton->setMinimumWidth(90);
    stripLayout->addStretch();
    stripLayout->addWidget(TransferButton);
    stripLayout->addStretch();
    layout->addWidget(strip);
    connect(TransferButton, &QPushButton::clicked, this, &TParameterForm::TransferButtonClick);

    TransferPanel->hide();
    installEventFilter(new TransferPanelEvents(this));

    cancelReturns_ = new QTimer(this);
    cancelReturns_->setSingleShot(true);
    connect(cancelReturns_, &QTimer::timeout, this, [this] { cancelWithheld(0); });
}

void TParameterForm::cancelWithheld(int ms)
{
    // The button stays; greyed, it says that Cancel cannot help now.
    if (ms > 0) {
        TransferButton->setEnabled(false);
        cancelReturns_->start(ms);
    } else {
        cancelReturns_->stop();
        TransferButton->setEnabled(true);
    }
}

bool TParameterForm::transferCancelOffered() const
{
    return transferRunning() && TransferButton->isEnabled();
}

// ---- the dialog ----

void TParameterForm::showTransferStatus(bool open, bool closing, const QString& text, bool replaceLast)
{
    if (open || closing)
        cancelWithheld(0); // a new transfer, or OK to press
    if (open) {
        transferLines_.clear();
        TransferButton->setText(kCancel);
        BackPanel->setEnabled(false);
        TransferPanel->show();
        TransferPanel->raise();
        TransferButton->setFocus();
    } else if (closing) {
        TransferButton->setText(kOk);
    }
    if (replaceLast && !transferLines_.isEmpty())
        transferLines_.last() = text;
    else if (!open && endedByCancel())
        transferLines_.insert(transferLines_.size() - 1, text); // a late reply: the Cancel stays the last word
    else
        transferLines_ << text;
    // A stray NAK or "ready" on a noisy idle line adds a line too, for hours on
    // end; a transfer itself writes a few dozen.
    if (transferLines_.size() > kMaxTransferLines)
        transferLines_.remove(0, transferLines_.size() - kMaxTransferLines);
    TransferStatus->setPlainText(transferLines_.join(QLatin1Char('\n')));
    TransferStatus->moveCursor(QTextCursor::End);
    // The caller keeps running: show the progress now.
    if (TransferPanel->isVisible())
        TransferPanel->repaint();
}

bool TParameterForm::endedByCancel() const
{
    return TransferButton->text() == kOk && !transferLines_.isEmpty()
        && transferLines_.last() == transferline::kCancelled;
}

bool TParameterForm::transferRunning() const
{
    // A closed editor ends a wait too: nobody could cancel it any more.
    return isVisible() && TransferButton->text() == kCancel;
}

void TParameterForm::serveMessages() { dalmet::serveEvents(); }

UploadFallbacks TParameterForm::uploadFallbacks() const
{
    return dalmet::transfer::uploadFallbacksOf(currentValues());
}

DownloadEditorState TParameterForm::downloadEditorState() const
{
    // Each output's wrapper lists as a save would store them (the Tokens
    // page's edits go to the output it shows), and whether the COM1/COM2
    // selector is offered.
    ParameterSet values = currentValues();
    values.TempCom1 = CustomOutput->definitionWithEdits(0);
    values.TempCom2 = CustomOutput->definitionWithEdits(1);
    return downloadEditorStateOf(values, !CustomOutput->ComBox->isHidden());
}

TransferExchange* TParameterForm::exchange() const { return station_ ? &station_->exchange() : nullptr; }

int TParameterForm::waitForPcMode(const QString& passText)
{
    TransferExchange* t = exchange();
    if (!t) {
        showTransferStatus(false, true, QStringLiteral("Error Opening Communications Port."), false);
        return 0;
    }
    return t->waitForPcMode(passText);
}

// ---- the buttons ----

// Opens the status dialog and waits for PC mode; false when the transfer has
// ended here (no port, or no answer within the wait).
bool TParameterForm::openPcMode(const QString& what, int* remaining)
{
    const QString firstLine = QStringLiteral("Initializing KX480 %1... please wait.  ").arg(what);
    if (TransferExchange* t = exchange())
        t->open(firstLine);
    else
        showTransferStatus(true, false, firstLine, false);
    *remaining = waitForPcMode(QStringLiteral("Initializing KX480 %1... please wait. ").arg(what));
    TransferExchange* t = exchange();
    if (!t)
        return false;
    if (t->waitRanOut()) {
        t->endTransfer(TransferEnd::LineFailed, transferline::kNotReady);
        return false;
    }
    return true;
}

void TParameterForm::FileUploadClick()
{
    stopDebugMonitorForTransfer();
    int remaining = 0;
    if (!openPcMode(QStringLiteral("Upload"), &remaining))
        return;
    if (exchange()->transferEvent() == TransferEvent::Acknowledged && remaining == 0)
        exchange()->requestUpload(); // the next ParameterTimer tick sends "u"
}

// Download and Compare both work on the file on disk: offer to save unsaved
// edits first, and refuse when there is no file.
bool TParameterForm::offerSaveAndRequireFile()
{
    if (session_->isModified()
        && prompter().message(QStringLiteral("Save Changes?"), QStringLiteral("Changes Found"), PromptIcon::Question,
                              PromptButtons::YesNo)
               == PromptAnswer::Yes)
        session_->FileSave(SaveSender::Other);
    if (!session_->isFileOpen() || !session_->hasCurrentFile()) {
        prompter().message(QStringLiteral("Save settings or open an existing file."), QStringLiteral("NO FILE OPENED"),
                           PromptIcon::Error);
        return false;
    }
    return true;
}

void TParameterForm::FileDownloadClick()
{
    stopDebugMonitorForTransfer();
    if (!offerSaveAndRequireFile())
        return;
    // The download is built from the file on disk: say so now if it is not there.
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly)) {
        prompter().message(QStringLiteral("Save settings or open an existing file.\n\nThe current file cannot be "
                                          "read:\n%1\n%2")
                               .arg(QDir::toNativeSeparators(FileName),
                                    QFileInfo::exists(FileName) ? file.errorString()
                                                                : QStringLiteral("The file does not exist.")),
                           QStringLiteral("NO FILE OPENED"), PromptIcon::Error);
        return;
    }
    file.close();
    if (prompter().message(QStringLiteral("Existing KX480 settings will be lost?"),
                           QStringLiteral("DOWNLOAD NEW SETTINGS TO KX480"), PromptIcon::Question,
                           PromptButtons::YesNo)
        != PromptAnswer::Yes)
        return;
    int remaining = 0;
    if (!openPcMode(QStringLiteral("Download"), &remaining))
        return;
    if (exchange()->transferEvent() != TransferEvent::Acknowledged)
        return;
    if (remaining != 0) {
        exchange()->endTransfer(TransferEnd::LineFailed, transferline::kNotReady);
        return;
    }
    exchange()->requestDownload(FileName, downloadEditorState()); // the next tick sends "d"
}

void TParameterForm::TransferButtonClick()
{
    if (TransferButton->text() == kCancel) {
        cancelTransfer();
        return;
    }
    TransferPanel->hide();
    BackPanel->setEnabled(true);
    if (!transferLines_.isEmpty() && transferLines_.last() == TransferExchange::kUploadComplete)
        storeUpload();
}

bool TParameterForm::cancelTransfer()
{
    TransferExchange* t = exchange();
    if (!TransferButton->isEnabled() || (t && t->downloadOnItsWay()))
        return false;
    // A wait ends at its next pass; whatever the indicator still sends is not taken.
    if (t) {
        t->endTransfer(TransferEnd::Cancelled, transferline::kCancelled);
        t->cancel();
    } else {
        showTransferStatus(false, true, transferline::kCancelled, false);
    }
    return true;
}

void TParameterForm::storeUpload()
{
    TransferExchange* t = exchange();
    if (!t)
        return;
    // The stored set replaces the editor's values: unsaved edits are offered
    // a save first, and kept on screen when that save does not happen.
    if (session_->isModified()
        && prompter().message(QStringLiteral("Save Changes?"), QStringLiteral("Changes Found"), PromptIcon::Question,
                              PromptButtons::YesNo)
               == PromptAnswer::Yes) {
        session_->FileSave(SaveSender::Other);
        if (session_->isModified())
            return;
    }
    const bool current = session_->hasCurrentFile();
    const QString folder = current ? QFileInfo(FileName).absolutePath() : dalmet::ParameterEditorSession::savedFolder();
    const QString path = prompter().saveFile(dalmet::ParameterEditorSession::kDialogTitle,
                                             dalmet::ParameterEditorSession::kDialogFilter, folder,
                                             current ? FileName : QString(),
                                             dalmet::ParameterEditorSession::kDefaultExtension);
    if (path.isEmpty())
        return; // the upload stays in the exchange until the next one
    const StoreResult stored = storeParameterLines(path, t->uploadList());
    if (!stored.ok) {
        // The current file stays what it was: the editor's values are not in the new name.
        prompter().message(QStringLiteral("File could not be saved.\n\n%1").arg(stored.error),
                           QStringLiteral("Error Saving File"), PromptIcon::Error);
        return;
    }
    session_->loadFile(path);
}
