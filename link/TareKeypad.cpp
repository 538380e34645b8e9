/*
 * Edits the tare text key by key: a press is checked on a copy of the text, and only an accepted
 * one is stored and sets the state to Typing.
 */
#include "link/TareKeypad.h"

namespace dalmet {

namespace {
constexpr int kMaxTareLength = 7;
constexpr int kMaxLengthBeforePoint = 4;
} // namespace

bool pressTareKey(TareEntry& tare, int tag, int weightDecimals, bool weightBlank)
{
    if (weightBlank || !tare.enabled())
        return false;
    if (tag < kKeypadDigit0 || tag > kKeypadPoint)
        return false;

    // Text left in a hidden entry is ignored, so the first key starts a new entry.
    QString text = tare.state == TareState::Hidden ? QString() : tare.text;
    const qsizetype n = text.size();
    const qsizetype point = text.indexOf(QLatin1Char('.')) + 1; // 1-based, 0 when none

    if (tag == kKeypadPoint) {
        if (point > 0 || weightDecimals == 0 || n > kMaxLengthBeforePoint)
            return false;
        text = n == 0 ? QStringLiteral("0.") : text + QLatin1Char('.');
    } else {
        // With "12.5", n is 4 and point is 3, so one digit follows the point; at weightDecimals 1
        // the next digit is refused.
        if (weightDecimals > 0 && point > 0 && n - point >= weightDecimals)
            return false;
        if (n >= kMaxTareLength)
            return false;
        text += QChar(u'0' + (tag - kKeypadDigit0));
    }
    tare.text = text;
    tare.state = TareState::Typing;
    return true;
}

void backspaceTare(TareEntry& tare)
{
    if (!tare.typing())
        return;
    if (tare.text.size() > 1)
        tare.text.chop(1);
    else
        cancelTare(tare);
}

void cancelTare(TareEntry& tare)
{
    tare.text.clear();
    tare.state = TareState::Hidden;
}

} // namespace dalmet
