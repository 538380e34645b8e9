// The station's link and transfer exchange on the main window: the link shows
// the front panel through the window's host, and the exchange reports to the
// parameter editor's transfer dialog, when there is an editor.
#include "link/IndicatorLink.h"
#include "platform/EventLoop.h"
#include "transfer/TransferExchange.h"
#include "ui/ComPorts.h"
#include "ui/Forms.h"
#include "ui/Main.h"
#include "ui/Params.h"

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
    void serveMessages() override { serveEvents(); }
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

TransferDialog* TMainForm::makeTransferDialog() { return new EditorTransferDialog(this); }

int TMainForm::uploadRecordCount()
{
    // An indicator of the KX470 version 2.0 sends no second custom output.
    const PortSettings s = ComForm ? ComForm->settings() : loadPortSettings(portIniPath());
    return s.appVersion == 1 ? 8 : 10;
}

void TMainForm::buildTransfer() { transfer = &station->exchange(); }
