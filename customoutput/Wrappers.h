#pragma once
// The wrapper characters around a custom output string (poll, start, stop,
// block): each wrapper list entry stands for one character code, except the
// User Defined entries, whose code the user picks. A code is a byte value;
// 0 is no character and 153 stands for the pair CR LF.
#include <QString>
#include <QStringList>

namespace dalmet::customoutput {

enum class Wrapper { Poll, Start, Stop, Block };
constexpr int kWrapperCount = 4;

constexpr int kNoCharacter = 0;
constexpr int kCrLfCode = 153;

const QStringList& wrapperItems(Wrapper w);
// Index of the entry whose code the user picks: "User Defined Char" for the
// poll, "User Defined" for the others.
int userDefinedIndex(Wrapper w);
// Index of "User Defined String" in the poll list (the poll string is sent).
constexpr int kPollStringIndex = 6;
// The list key ("Poll Token") and the code key ("Poll Char Token").
QString wrapperKey(Wrapper w);
QString charTokenKey(Wrapper w);
// The fixed code of an entry; -1 for the User Defined entry and for an index
// outside the list.
int fixedCode(Wrapper w, int index);

// What a character box shows for a code: nothing for 0 or less, the ASCII
// name for 1 to 31 ("STX"), "<SP>" for 32, else the character in brackets.
QString charCaption(int code);

// The control-character menu: "<SOH>" ... "<US>", "<SP>" (entry n, counted
// from 1, is the code n), then "Entry".
const QStringList& controlCharMenu();
constexpr int kControlCharEntries = 32;

} // namespace dalmet::customoutput
