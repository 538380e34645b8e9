#pragma once
// The program's debug log: Qt logging categories whose debug lines are off
// unless asked for, e.g. QT_LOGGING_RULES="dalmet.*.debug=true".
//   dalmet.serial  what the serial driver refused (once per device)
//   dalmet.link    each display frame shown, the line lost and reopened
#include <QLoggingCategory>

namespace dalmet {
Q_DECLARE_LOGGING_CATEGORY(lcSerial)
Q_DECLARE_LOGGING_CATEGORY(lcLink)
} // namespace dalmet
