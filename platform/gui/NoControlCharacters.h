#pragma once
// Edits of this program take no control characters (line breaks, tabs, ...):
// their texts end up in INI files and on the serial line, where a pasted line
// break would split a value into a line of its own.
class QComboBox;
class QLineEdit;

namespace dalmet {

// Makes edit drop the control characters of whatever the user puts in (text
// pasted or dropped with a line break keeps its other characters, on one
// line; typing cannot add one anyway). A text the program sets is kept as it
// stands, and the control characters it holds stay while the user edits
// around them. The edit's own validator, if any, keeps working behind this one on
// the cleaned text, so call this after setting it.
void refuseControlCharacters(QLineEdit* edit);
// The same for the edit of an editable list; a pick-only list is left alone.
void refuseControlCharacters(QComboBox* list);

// Whether the edit's text is being changed by the user (typing, pasting,
// dropping, undo) rather than set by the program (setText, a list choice).
// Meant for validators: QLineEdit resets its modified flag when the program
// sets the text, before it validates that text.
bool isUserEdit(const QLineEdit* edit);

} // namespace dalmet
