#pragma once
// The indicator's display frame: the 17 characters that stand before an EOT.
//   1-7   display text (shown unchanged)
//   8     status: "_" means the display is held
//   9-10  unit code: LB, KG, OZ, or G<any> for grams (any letter case)
//   12-13 mode code: NT lights the net annunciator (any letter case)
#include "link/ControlBytes.h"
#include <QByteArray>
#include <QString>

namespace dalmet {

constexpr int kFrameLength = 17;

struct DecodedFrame {
    QString weight;
    bool hold = false;
    int weightDecimals = 0;
    bool net = false;
    bool lb = false;
    bool g = false;
    bool kg = false;
    bool oz = false;
};

// Decodes a frame; a shorter text decodes what it has (missing fields are off).
DecodedFrame parseDisplayFrame(const QByteArray& frame);

// What of the collected link bytes may still become a frame: the bytes after
// the last EOT, at most a frame's length. Kept whenever the collected bytes are
// let go, so a frame whose halves arrive in two reads is not lost.
QByteArray incompleteFrameTail(const QByteArray& collected);

// Digits after the first point of a displayed weight; 0 without a point or
// when the point is the last character.
int weightDecimalsOf(const QString& weight);

} // namespace dalmet
