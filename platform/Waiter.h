#pragma once
// Waits of n ticks (55 ms) that keep processing window messages, so the UI
// stays alive. Logic receives the waiter through this interface, so unit
// tests can make waits instant and count them.
#include <functional>

namespace dalmet {

class Waiter {
public:
    virtual ~Waiter() = default;
    virtual void waitTicks(int ticks) = 0;
};

// Runs the event loop for the wait.
class EventLoopWaiter : public Waiter {
public:
    void waitTicks(int ticks) override;
};

// Returns at once; records the total ticks asked for.
class InstantWaiter : public Waiter {
public:
    void waitTicks(int ticks) override
    {
        total += ticks;
        ++calls;
        if (onWait)
            onWait(ticks);
    }
    long total = 0;
    int calls = 0;
    std::function<void(int)> onWait;
};

} // namespace dalmet
