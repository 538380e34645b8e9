/*
 * Wires the link to the ports and timers the window lends it, and holds the small helpers its
 * other methods share. Port signals and timer ticks arrive through the connections made in the
 * constructor and lead to the receive, error and poll handlers. Those change panel_ and the shared
 * LinkState, and showPanel then hands the panel to the view.
 */
#include "link/IndicatorLink.h"

#include "platform/NamedSemaphore.h"
#include "platform/Timer.h"
#include "platform/Waiter.h"

#include <QDateTime>

namespace dalmet {

IndicatorLink::IndicatorLink(const LinkParts& parts, QObject* parent)
    : QObject(parent)
    , s_(parts.state)
    , port_(parts.comPort)
    , scalePort_(parts.scalePort)
    , pollTimer_(parts.pollTimer)
    , parameterTimer_(parts.parameterTimer)
    , debugTimer_(parts.debugTimer)
    , semaphore_(parts.transferSemaphore)
    , waiter_(parts.waiter)
    , env_(parts.env)
    , view_(parts.view)
    , clock_([] { return QDateTime::currentMSecsSinceEpoch(); })
{
    // The connections below use the port and poll timer unchecked; the parameter timer, debug
    // timer and semaphore may be null and are tested at each use here.
    Q_ASSERT(s_ && port_ && pollTimer_ && waiter_ && env_ && view_);
    connect(port_, &SerialPort::trigger, this, &IndicatorLink::ComPortTrigger);
    connect(port_, &SerialPort::lineError, this, &IndicatorLink::onLineError);
    connect(port_, &SerialPort::lineBack, this, &IndicatorLink::onLineBack);
    connect(port_, &SerialPort::writeFailed, this, &IndicatorLink::onWriteFailed);
    connect(pollTimer_, &Timer::timeout, this, &IndicatorLink::PollTimerTimer);
    if (parameterTimer_)
        connect(parameterTimer_, &Timer::timeout, this, &IndicatorLink::ParameterTimerTimer);
}

IndicatorLink::~IndicatorLink() = default;

void IndicatorLink::setClock(std::function<qint64()> clock) { clock_ = std::move(clock); }

// Null puts the do-nothing hooks back, so hooks_ always points at an object and callers need no
// check.
void IndicatorLink::setTransferHooks(TransferHooks* hooks) { hooks_ = hooks ? hooks : &noHooks_; }

bool IndicatorLink::debugMonitorRunning() const { return debugTimer_ && debugTimer_->enabled(); }

void IndicatorLink::showPanel() { view_->showPanel(panel_); }

void IndicatorLink::beep() { view_->errorBeep(); }

void IndicatorLink::releaseTransferSemaphore()
{
    if (semaphore_ && semaphore_->isValid())
        semaphore_->release();
}

void IndicatorLink::armLinkTimer(int ticks)
{
    // A trigger handle of 0 means there is no timer trigger to set, so arming and disarming then
    // do nothing.
    if (s_->LinkTimerTrigger != 0)
        port_->setTimerTrigger(s_->LinkTimerTrigger, ticks, true);
}

void IndicatorLink::disarmLinkTimer()
{
    if (s_->LinkTimerTrigger != 0)
        port_->setTimerTrigger(s_->LinkTimerTrigger, 0, false);
}

} // namespace dalmet
