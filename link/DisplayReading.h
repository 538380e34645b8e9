#pragma once
// One display frame as a reading: the weight as the indicator shows it, its
// number when it is one, the lit unit, gross or net, and the status character
// read as a word. The link decodes each frame into one as it arrives; the
// display, the trend, the recorder and the terminal tool all take that one.
#include "link/FrameDecoder.h"

#include <QByteArray>
#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <optional>

namespace dalmet {

struct DisplayReading {
    QDateTime time;               // when the frame was decoded (local time)
    QString weight;               // positions 1-7 without the padding blanks
    std::optional<double> value;  // the weight as a number; none for "MENU", " -OL-" ...
    QString unit;                 // "lb", "kg", "g", "oz"; empty when no unit is lit
    bool net = false;             // the net annunciator is lit
    // Position 8: "_" holds the display ("hold"), "M" means the scale moves
    // ("motion"), a blank is a settled reading ("stable"); anything else is
    // "unknown" (the frame carries it, its meaning is the indicator's own).
    QString status;
    QByteArray frame;             // the 17 characters as they came
    DecodedFrame decoded;         // the fields as the front panel shows them

    QString mode() const { return net ? QStringLiteral("net") : QStringLiteral("gross"); }
};

DisplayReading readingFromFrame(const QByteArray& frame, const QDateTime& time);

// ISO 8601 with milliseconds and the offset from UTC, in the time's own
// zone (a reading's is local): "2026-12-15T19:43:04.123+01:00".
QString readingTimeText(const QDateTime& time);

} // namespace dalmet

Q_DECLARE_METATYPE(dalmet::DisplayReading)
