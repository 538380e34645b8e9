#include "link/EditorClock.h"

#include <QLocale>

namespace dalmet {

QString editorClockText(const QTime& time, bool twelveHour)
{
    // The C locale keeps "AM"/"PM" whatever the user's language.
    return QLocale::c().toString(time, twelveHour ? QStringLiteral("hh:mm AP") : QStringLiteral("hh:mm"));
}

} // namespace dalmet
