#pragma once
// Small helpers that build the parameter editor's controls.
#include "params/ParameterCatalogue.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStringList>
#include <QValidator>
#include <functional>
#include <vector>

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

// A catalogue parameter and the editor control that shows it: a list, a
// check box or option button, or an edit.
struct ParameterControl {
    const params::Parameter* parameter;
    QWidget* control;
};
// The controls of the catalogue's parameters found on the given pages, by
// the control names the catalogue gives, in catalogue order.
std::vector<ParameterControl> parameterControls(const std::vector<QWidget*>& pages);
// Puts the set's value into the control, and back. An option button that is
// off hands its check to the other option of its group.
void showParameter(const ParameterControl& c, const ParameterSet& set);
void collectParameter(const ParameterControl& c, ParameterSet& set);
// Calls changed whenever the user (or the program) changes the control's value.
void onParameterChange(const ParameterControl& c, QObject* receiver, const std::function<void()>& changed);

} // namespace dalmet::ui
