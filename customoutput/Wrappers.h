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

// A byte of a definition as the designer shows it on screen. The bytes 0x80
// to 0x9f are shown as the characters the single-byte code page gives them
// ("\u20ac" for 0x80), as the character boxes show them; every other byte as
// the Latin-1 character of its code.
QChar shownByte(QChar byte);
// The byte a typed character stands for (the reverse of shownByte); a null
// QChar when no single byte stands for it.
QChar typedByte(QChar typed);
// A text of bytes as the item grid shows it: control characters by their
// ASCII names in angle brackets ("<HT>" for a tab, "<DEL>" for 127), the
// bytes 0x80 to 0x9f as shownByte gives them.
QString shownText(const QString& bytes);
// Typed text as bytes (typedByte of each character); false when a character
// stands for no byte.
bool typedBytes(const QString& typed, QString* bytes);

// The control-character menu: "<SOH>" ... "<US>", "<SP>" (entry n, counted
// from 1, is the code n), then "Entry".
const QStringList& controlCharMenu();
constexpr int kControlCharEntries = 32;

} // namespace dalmet::customoutput
