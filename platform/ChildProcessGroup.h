#pragma once
// A child program that Ctrl+C at the terminal does not reach by itself: only
// the parent hears it and tells each child, once for each time it heard it,
// so a child hears what a single run in the terminal would have heard.
// One body per system (platform/posix/, platform/win/).
class QProcess;

namespace dalmet {

// Call before start(): the child runs in a process group of its own.
void startInOwnProcessGroup(QProcess& process);

// Asks the child to stop as Ctrl+C would (a termination request it handles
// like Ctrl+C).
void interruptChild(QProcess& process);

} // namespace dalmet
