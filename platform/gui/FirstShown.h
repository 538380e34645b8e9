#pragma once
// The moment a user first sees a window: it has been painted and the window
// system has put it on the screen (exposed), whichever of the two comes
// last. The start-up benchmark reads it from dalmet and from a bare Qt
// window alike, so both are timed to the same moment.
#include <functional>

class QWidget;

namespace dalmet {

// Calls done once, from the event loop, after the window's first paint
// while it is exposed has been flushed. Call it before or right after show().
void whenFirstShown(QWidget* window, std::function<void()> done);

// For the start-up benchmark: once the window is first shown, prints
// "shown peak_rss_kb=N cpu_ms=T" (the peak memory and the processor time
// used so far) on standard output and leaves the message loop.
void reportWhenFirstShown(QWidget* window);

} // namespace dalmet
