#include "platform/TerminationRequest.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#include <windows.h>

namespace dalmet {

namespace {

// The console's handler runs on a thread of its own; the request is posted to
// the object's thread, where the program ends as closing its window does.
QPointer<TerminationRequest> current;

BOOL WINAPI onConsoleEvent(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        if (TerminationRequest* r = current.data())
            QMetaObject::invokeMethod(r, &TerminationRequest::requested, Qt::QueuedConnection);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

TerminationRequest::TerminationRequest(QObject* parent)
    : QObject(parent)
{
    if (current || !SetConsoleCtrlHandler(onConsoleEvent, TRUE))
        return;
    current = this;
    active_ = true;
}

TerminationRequest::~TerminationRequest()
{
    if (!active_)
        return;
    SetConsoleCtrlHandler(onConsoleEvent, FALSE);
    current = nullptr;
}

} // namespace dalmet
