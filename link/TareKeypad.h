#pragma once
// The rules of the on-screen tare entry typed on the keypad. The limits come
// from the weight the indicator shows: at most 7 characters, a point only when
// the weight has decimals (and the entry is at most 4 characters long), and no
// more digits after the point than the weight has.
#include "link/FrontPanel.h"

namespace dalmet {

// Keypad tags: 2000-2009 are the digits 0-9, 2010 the point.
constexpr int kKeypadDigit0 = 2000;
constexpr int kKeypadPoint = 2010;

// One keypad press. False when the key is refused (the caller beeps); a
// refused key changes nothing. weightBlank: the display shows "------".
bool pressTareKey(TareEntry& tare, int tag, int weightDecimals, bool weightBlank);

// Backspace: removes the last character; removing the only one cancels the
// entry. Does nothing unless an entry is being typed.
void backspaceTare(TareEntry& tare);

// Cancels the entry (a command key was pressed): empty and hidden.
void cancelTare(TareEntry& tare);

} // namespace dalmet
