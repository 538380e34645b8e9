#include "platform/Console.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <atomic>

#include <windows.h>
#include <psapi.h>

namespace dalmet::console {

namespace {
std::atomic<int> gInterrupted{0};

// Runs on a thread of its own: counts, and posts an empty call to the
// application's thread so that a waiting event loop wakes and looks.
BOOL WINAPI onConsoleEvent(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
        gInterrupted.fetch_add(1);
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, [] {}, Qt::QueuedConnection);
        return TRUE;
    default:
        return FALSE;
    }
}
} // namespace

bool isTerminal(Stream stream)
{
    const HANDLE h = GetStdHandle(stream == Stream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    DWORD mode = 0;
    return h && h != INVALID_HANDLE_VALUE && GetConsoleMode(h, &mode);
}

// A write to a closed pipe fails with ERROR_NO_DATA here; nothing ends the program.
void ignoreBrokenPipe() { }

void countInterruptions() { SetConsoleCtrlHandler(onConsoleEvent, TRUE); }

int interruptions() { return gInterrupted.load(); }

void resetInterruptions() { gInterrupted.store(0); }

qint64 peakMemoryKiB()
{
    PROCESS_MEMORY_COUNTERS counters{};
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
        return -1;
    return qint64(counters.PeakWorkingSetSize / 1024);
}

double processorTimeMs()
{
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user))
        return -1;
    // Both in units of 100 ns.
    const auto ticks = [](const FILETIME& t) {
        return double((quint64(t.dwHighDateTime) << 32) | t.dwLowDateTime);
    };
    return (ticks(kernel) + ticks(user)) / 1e4;
}

} // namespace dalmet::console
