// The station's link and transfer exchange on the main window: the link shows
// the front panel through the window's host, and the exchange reports to the
// parameter editor's transfer dialog, when there is an editor.
#include "link/IndicatorLink.h"
#include "platform/EventLoop.h"
#include "transfer/TransferExchange.h"
#include "ui/Main.h"
#include "ui/Params.h"

using namespace dalmet;
using namespace dalmet::transfer;

namespace {

// Status lines go to the editor's dialog whether or not the editor is shown;
// before the editor exists they have nowhere to go.
class EditorTransferDialog : public QObject, public TransferDialog {
public:
    explicit EditorTransferDialog(TMainForm* form)
        : QObject(form)
        , form_(form)
    {
    }
    void showTransferStatus(bool open, bool closing, const QString& text, bool replaceLast) override
    {
        if (TParameterForm* editor = form_->editor())
            editor->showTransferStatus(open, closing, text, replaceLast);
    }
    // A closed editor ends a wait too: nobody could cancel it any more.
    bool abandoned() const override { return !form_->editor() || form_->editor()->abandoned(); }
    void serveMessages() override { serveEvents(); }
    UploadFallbacks uploadFallbacks() const override
    {
        return form_->editor() ? form_->editor()->uploadFallbacks() : UploadFallbacks();
    }
    void cancelWithheld(int ms) override
    {
        if (TParameterForm* editor = form_->editor())
            editor->cancelWithheld(ms);
    }

private:
    TMainForm* form_;
};

} // namespace

TransferDialog* TMainForm::makeTransferDialog() { return new EditorTransferDialog(this); }

int TMainForm::uploadRecordCount() const
{
    // An indicator of the KX470 version 2.0 sends no second custom output.
    return portSettings().appVersion == 1 ? 8 : 10;
}

void TMainForm::buildTransfer() { transfer = &station->exchange(); }
