#pragma once
// Small helpers that build the parameter editor's controls.
#include <QComboBox>
#include <QLineEdit>
#include <QStringList>
#include <QValidator>

namespace dalmet::ui {

// A pick-only list with the given items and object name.
QComboBox* pickList(QWidget* parent, const char* name, const QStringList& items);

// An edit that accepts at most maxLength typed characters. Unlike
// QLineEdit::setMaxLength, a longer text put in by the program (a value read
// from a file) is kept whole, so it is saved back unchanged; the user can
// shorten it but not make it longer. Only single-byte (Latin-1) characters
// can be typed, and control characters (a pasted line break) are dropped.
QLineEdit* limitedEdit(QWidget* parent, const char* name, int maxLength);
// The same for a custom output's texts, which also take the characters the
// bytes 0x80 to 0x9f are shown as ("\u20ac" for 0x80).
QLineEdit* byteTextEdit(QWidget* parent, const char* name, int maxLength);

// Selects index in the list, or nothing when index is outside it.
void selectIndex(QComboBox* list, int index);

} // namespace dalmet::ui
