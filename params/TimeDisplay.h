#pragma once
// The editor's clock and date texts. The clock shows the PC's time in the
// format chosen in the Time list; nothing of it is stored.
#include <QDate>
#include <QString>
#include <QTime>

namespace dalmet {

// "hh:mm AM/PM" (12-hour, two-digit hour) for format 1 ("12hr AM/PM"),
// otherwise "hh:mm" (24-hour).
QString timeDisplayText(const QTime& time, int timeFormatIndex);
// "mm/dd/yy".
QString dateDisplayText(const QDate& date);

} // namespace dalmet
