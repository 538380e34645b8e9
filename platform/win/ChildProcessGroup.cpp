#include "platform/ChildProcessGroup.h"

#include <QProcess>

#include <windows.h>

namespace dalmet {

void startInOwnProcessGroup(QProcess& process)
{
    process.setCreateProcessArgumentsModifier(
        [](QProcess::CreateProcessArguments* args) { args->flags |= CREATE_NEW_PROCESS_GROUP; });
}

void interruptChild(QProcess& process)
{
    // A console child in a group of its own hears Ctrl+Break as its Ctrl+C.
    const qint64 pid = process.processId();
    if (pid > 0)
        GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, static_cast<DWORD>(pid));
}

} // namespace dalmet
