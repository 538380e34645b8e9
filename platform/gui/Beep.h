#pragma once
namespace dalmet {
// The error beep for refused keys.
void errorBeep();
// Beeps counted since start; lets tests see a refused key.
int errorBeepCount();
} // namespace dalmet
