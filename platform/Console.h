#pragma once
// What a program run from a terminal asks of the system: whether its output
// is a terminal, how a closed pipe and Ctrl+C reach it, and its peak memory.
// One body per system (platform/posix/, platform/win/).
#include <QtGlobal>

namespace dalmet::console {

enum class Stream { Output, Error };

// Whether the stream is a terminal (not a pipe or a file).
bool isTerminal(Stream stream);

// A write to a pipe whose reader has gone fails with an error (which the
// writer reports) instead of ending the program.
void ignoreBrokenPipe();

// Ctrl+C and a termination request (SIGINT and SIGTERM; the console's Ctrl+C,
// Ctrl+Break and close on Windows) are counted from now on, and a waiting
// event loop wakes at once to look at the count. Needs the application object.
void countInterruptions();
// How many came since the start (or the last reset).
int interruptions();
// For tests: forget them.
void resetInterruptions();

// The process's peak resident memory in KiB; -1 where the system does not say.
qint64 peakMemoryKiB();

// The processor time the process has used so far (all its threads, user and
// system), in milliseconds; -1 where the system does not say. On a busy
// machine the fairer measure of work than the time that passed.
double processorTimeMs();

} // namespace dalmet::console
