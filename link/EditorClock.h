#pragma once
// The time of day in the parameter editor's clock field.
#include <QString>
#include <QTime>

namespace dalmet {

// "hh:mm AM/PM" with the 12-hour setting, else "hh:mm".
QString editorClockText(const QTime& time, bool twelveHour);

} // namespace dalmet
