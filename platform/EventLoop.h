#pragma once
// The one way logic waits while the program stays alive: the Qt event loop
// runs until a condition holds or a time is up. Every wait (the waiter's
// ticks, a station's calls, a headless update) goes through here, so a nested
// loop exists in one place only.
#include <functional>

class QEventLoop;

namespace dalmet {

// How often a condition is looked at while the loop runs.
constexpr int kEventCheckMs = 10;

class EventLoopRun {
public:
    // Runs the event loop until done() holds (looked at every checkMs and at
    // each check()), or timeoutMs has passed (-1: no limit; a precise timer,
    // so a long wait does not end late). An empty done() waits out the time.
    // Returns done() at the end (false when empty).
    bool exec(const std::function<bool()>& done, int timeoutMs = -1, int checkMs = kEventCheckMs);
    // Looks at the condition now: a handler that has just made it true ends
    // the run without waiting for the next look.
    void check();

private:
    QEventLoop* loop_ = nullptr;
    const std::function<bool()>* done_ = nullptr;
};

// The same, for a caller that needs no check().
bool runEventsUntil(const std::function<bool()>& done, int timeoutMs = -1, int checkMs = kEventCheckMs);

// Serves the events waiting now and returns (a long step that keeps the
// program answering).
void serveEvents();

} // namespace dalmet
