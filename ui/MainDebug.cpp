// The fieldbus debug monitor on the main window: DebugTimer and the button on
// the editor's FieldBus page are forwarded to dalmet::DebugMonitor, which
// writes back into the editor's debug flag, button and reply line.
#include "link/DebugMonitor.h"
#include "ui/Forms.h"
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
    {
    }

    bool debugFlag() const override { return ParameterForm ? ParameterForm->DebugMonitorRunning : flag_; }
    void setDebugFlag(bool running) override
    {
        flag_ = running;
        if (ParameterForm)
            ParameterForm->DebugMonitorRunning = running;
    }
    QString debugCaption() const override
    {
        return ParameterForm && ParameterForm->DebugAnyBus ? ParameterForm->DebugAnyBus->text() : caption_;
    }
    void setDebugCaption(const QString& caption) override
    {
        caption_ = caption;
        if (ParameterForm && ParameterForm->DebugAnyBus)
            ParameterForm->DebugAnyBus->setText(caption);
    }
    void setDebugLine(const QString& line) override
    {
        if (ParameterForm && ParameterForm->DebugList) {
            ParameterForm->DebugList->setText(line);
            ParameterForm->DebugList->setCursorPosition(0); // a long line shows its start
        }
    }

    DebugMonitor monitor;

private:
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
