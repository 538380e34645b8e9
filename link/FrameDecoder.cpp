/*
 * Cuts a display frame into fields by fixed character positions, and trims collected link bytes to
 * what may still become a frame.
 */
#include "link/FrameDecoder.h"

namespace dalmet {

int weightDecimalsOf(const QString& weight)
{
    const qsizetype dot = weight.indexOf(QLatin1Char('.'));
    if (dot < 0 || dot == weight.size() - 1)
        return 0;
    // "12.50" has 5 characters with the point at index 2, so 5 - 2 - 1 gives 2 decimals.
    return int(weight.size() - dot - 1);
}

QByteArray incompleteFrameTail(const QByteArray& collected)
{
    // With no EOT, lastIndexOf gives -1, so everything is kept, then cut to the last 17 bytes.
    return collected.mid(collected.lastIndexOf(kEot) + 1).right(kFrameLength);
}

DecodedFrame parseDisplayFrame(const QByteArray& frame)
{
    DecodedFrame d;
    d.weight = QString::fromLatin1(frame.left(7));
    d.hold = frame.size() >= 8 && frame.at(7) == '_';
    d.weightDecimals = weightDecimalsOf(d.weight);
    const QByteArray unit = frame.mid(8, 2).toUpper();
    d.g = unit.startsWith('G');
    d.lb = unit == "LB";
    d.kg = unit == "KG";
    d.oz = unit == "OZ";
    d.net = frame.mid(11, 2).toUpper() == "NT";
    return d;
}

} // namespace dalmet
