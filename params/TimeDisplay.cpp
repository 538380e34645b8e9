/*
 * Formats a time and a date as fixed-width text, zero-padding the numbers to two digits.
 */
#include "params/TimeDisplay.h"

namespace dalmet {

QString timeDisplayText(const QTime& time, int timeFormatIndex)
{
    if (timeFormatIndex == 1) {
        // Hours 0 and 12 both leave remainder 0 and show as 12, so 00:05 reads "12:05 AM" and
        // 13:05 reads "01:05 PM".
        const int h12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
        return QStringLiteral("%1:%2 %3")
            .arg(h12, 2, 10, QLatin1Char('0'))
            .arg(time.minute(), 2, 10, QLatin1Char('0'))
            .arg(time.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
    }
    return QStringLiteral("%1:%2").arg(time.hour(), 2, 10, QLatin1Char('0')).arg(time.minute(), 2, 10, QLatin1Char('0'));
}

QString dateDisplayText(const QDate& date)
{
    return QStringLiteral("%1/%2/%3")
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.year() % 100, 2, 10, QLatin1Char('0'));
}

} // namespace dalmet
