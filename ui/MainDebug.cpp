// The fieldbus debug monitor on the main window: DebugTimer and the button on
// the editor's FieldBus page are forwarded to dalmet::DebugMonitor, which
// writes back into the editor's debug flag, button and reply line.
#include "link/DebugMonitor.h"
#include "ui/Main.h"
#include "ui/Params.h"

#include <QLineEdit>
#include <QPushButton>

using namespace dalmet;

namespace {

// The editor as the monitor sees it. Without an editor (tests of the main
// window alone) the flag and caption are kept here.
class MainDebugHost : public QObject, public DebugMonitorView {
public:
    MainDebugHost(TMainForm* form)
        : QObject(form)
        , monitor(*form->link, *form->DebugTimer, *form->waiter, *this)
        , form_(form)
    {
    }

    // The editor shows the monitor's flag, button and line itself.
    bool debugFlag() const override { return editor() ? editor()->debugFlag() : flag_; }
    void setDebugFlag(bool running) override
    {
        flag_ = running;
        if (editor())
            editor()->setDebugFlag(running);
    }
    QString debugCaption() const override { return editor() ? editor()->debugCaption() : caption_; }
    void setDebugCaption(const QString& caption) override
    {
        caption_ = caption;
        if (editor())
            editor()->setDebugCaption(caption);
    }
    void setDebugLine(const QString& line) override
    {
        if (editor())
            editor()->setDebugLine(line);
    }

    DebugMonitor monitor;

private:
    DebugMonitorView* editor() const { return form_->editor(); }

    TMainForm* form_;
    bool flag_ = false;
    QString caption_ = QStringLiteral("START DEBUG");
};

} // namespace

void TMainForm::buildDebugMonitor()
{
    auto* host = new MainDebugHost(this);
    debugMonitor = &host->monitor;
    connect(DebugTimer, &Timer::timeout, this, &TMainForm::DebugTimerTimer);
}

void TMainForm::DebugAnyBusClick() { debugMonitor->DebugAnyBusClick(); }
void TMainForm::DebugTimerTimer() { debugMonitor->DebugTimerTimer(); }
