// The editor's side of the fieldbus debug monitor: its button, and the stop
// that Upload and Download run before they touch the link. The monitor
// itself belongs to the main window, which owns the link and DebugTimer.
#include "link/DebugMonitor.h"
#include "ui/Forms.h"
#include "ui/Main.h"
#include "ui/Params.h"

#include <QPushButton>

void TParameterForm::DebugAnyBusClick()
{
    if (MainForm && MainForm->debugMonitor)
        MainForm->DebugAnyBusClick();
}

bool TParameterForm::stopDebugMonitorForTransfer()
{
    if (MainForm && MainForm->debugMonitor)
        return MainForm->debugMonitor->stopForTransfer();
    // No link to stop: the editor's own state still reads stopped.
    const bool wasRunning = DebugMonitorRunning;
    DebugMonitorRunning = false;
    DebugAnyBus->setText(QStringLiteral("START DEBUG"));
    return wasRunning;
}
