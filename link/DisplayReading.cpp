#include "link/DisplayReading.h"

#include "link/FrameDecoder.h"

#include <QRegularExpression>

namespace dalmet {

DisplayReading readingFromFrame(const QByteArray& frame, const QDateTime& time)
{
    const DecodedFrame d = parseDisplayFrame(frame);
    DisplayReading r;
    r.time = time;
    r.frame = frame;
    r.decoded = d;
    r.weight = d.weight.trimmed();
    // Only a plain decimal number counts; the display also shows words.
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    if (number.match(r.weight).hasMatch()) {
        bool ok = false;
        const double v = r.weight.toDouble(&ok);
        if (ok)
            r.value = v;
    }
    r.unit = d.lb ? QStringLiteral("lb") : d.kg ? QStringLiteral("kg") : d.g ? QStringLiteral("g")
           : d.oz ? QStringLiteral("oz")
                  : QString();
    r.net = d.net;
    const char status = frame.size() >= 8 ? frame.at(7) : ' ';
    if (d.hold)
        r.status = QStringLiteral("hold");
    else if (status == 'M' || status == 'm')
        r.status = QStringLiteral("motion");
    else if (status == ' ')
        r.status = QStringLiteral("stable");
    else
        r.status = QStringLiteral("unknown");
    return r;
}

QString readingTimeText(const QDateTime& time)
{
    // A local time prints without its offset; the same moment as a fixed
    // offset prints with it ("Z" for UTC).
    return time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODateWithMs);
}

} // namespace dalmet
