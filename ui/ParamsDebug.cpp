// The editor's side of the fieldbus debug monitor: its button, and the stop
// that Upload and Download run before they touch the link. The monitor
// itself belongs to the main window, which owns the link and DebugTimer.
#include "link/DebugMonitor.h"
#include "ui/Params.h"

#include <QLineEdit>
#include <QPushButton>

void TParameterForm::DebugAnyBusClick()
{
    if (debugMonitor_)
        debugMonitor_->DebugAnyBusClick();
}

QString TParameterForm::debugCaption() const { return DebugAnyBus->text(); }
void TParameterForm::setDebugCaption(const QString& caption) { DebugAnyBus->setText(caption); }
void TParameterForm::setDebugLine(const QString& line)
{
    DebugList->setText(line);
    DebugList->setCursorPosition(0); // a long line shows its start
}

bool TParameterForm::stopDebugMonitorForTransfer()
{
    if (debugMonitor_)
        return debugMonitor_->stopForTransfer();
    // No link to stop: the editor's own state still reads stopped.
    const bool wasRunning = DebugMonitorRunning;
    DebugMonitorRunning = false;
    DebugAnyBus->setText(QStringLiteral("START DEBUG"));
    return wasRunning;
}
