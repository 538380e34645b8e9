// The settings transfer on the main window: the exchange works on the
// window's link state, port, semaphore and ParameterTimer, and reports to the
// parameter editor's transfer dialog, when there is an editor.
#include "link/IndicatorLink.h"
#include "transfer/TransferExchange.h"
#include "ui/ComPorts.h"
#include "ui/Forms.h"
#include "ui/Main.h"
#include "ui/Params.h"

#include <QCoreApplication>

using namespace dalmet;
using namespace dalmet::transfer;

namespace {

// Status lines go to the editor's dialog whether or not the editor is shown;
// before the editor exists they have nowhere to go.
class EditorTransferDialog : public QObject, public TransferDialog {
public:
    using QObject::QObject;
    void showTransferStatus(bool open, bool closing, const QString& text, bool replaceLast) override
    {
        if (ParameterForm)
            ParameterForm->showTransferStatus(open, closing, text, replaceLast);
    }
    // A closed editor ends a wait too: nobody could cancel it any more.
    bool abandoned() const override { return !ParameterForm || ParameterForm->abandoned(); }
    void serveMessages() override { QCoreApplication::processEvents(QEventLoop::AllEvents); }
    UploadFallbacks uploadFallbacks() const override
    {
        return ParameterForm ? ParameterForm->uploadFallbacks() : UploadFallbacks();
    }
    void cancelWithheld(int ms) override
    {
        if (ParameterForm)
            ParameterForm->cancelWithheld(ms);
    }
};

} // namespace

void TMainForm::buildTransfer()
{
    auto* dialog = new EditorTransferDialog(this);
    TransferParts parts;
    parts.state = &state;
    parts.comPort = ComPort;
    parts.semaphore = &TransferSemaphore;
    parts.parameterTimer = ParameterTimer;
    parts.dialog = dialog;
    // An indicator of the KX470 version 2.0 sends no second custom output.
    parts.uploadRecordCount = [] {
        const PortSettings s = ComForm ? ComForm->settings() : loadPortSettings(portIniPath());
        return s.appVersion == 1 ? 8 : 10;
    };
    transfer = new TransferExchange(parts);
    link->setTransferHooks(transfer);
    // The exchange lives as long as the window; the link goes first.
    connect(this, &QObject::destroyed, [t = transfer] { delete t; });
}
