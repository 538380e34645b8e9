#pragma once
// How weight and monitor print a reading.
//   text:  "12.50 lb gross stable" (monitor puts the time first); a blank
//          weight or an unlit unit prints as "-".
//   JSON:  {"time":"2026-12-15T19:43:04.123+01:00","weight":"12.50","value":12.5,
//           "unit":"lb","mode":"gross","status":"stable","frame":"  12.50 LB GR    "}
//          value is null when the display shows no number, unit null when
//          no unit is lit; frame is the 17 characters as they came.
#include "link/DisplayReading.h"

#include <QByteArray>
#include <QString>

namespace dalmet::cli {

QString readingText(const DisplayReading& r, bool withTime);
QByteArray readingJson(const DisplayReading& r);

} // namespace dalmet::cli
