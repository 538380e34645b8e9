/*
 * Sounds the application beep and counts each call since start.
 */
#include "platform/gui/Beep.h"

#include <QApplication>

namespace dalmet {

namespace {
int beeps = 0;
}

void errorBeep()
{
    ++beeps;
    QApplication::beep();
}

int errorBeepCount() { return beeps; }

} // namespace dalmet
