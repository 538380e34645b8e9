#pragma once
// How the parameter file judges the numbers typed into the editor. The editor
// accepts any text; these checks decide at save time whether a value is
// written.
#include <QString>

namespace dalmet {

// The whole text (blanks around it ignored) is a decimal number such as
// "12", "-3.5", ".5" or "1e3".
bool isDecimalNumber(const QString& text, double* value = nullptr);
// The whole text (blanks around it ignored) is a whole decimal number.
bool isWholeNumber(const QString& text, long long* value = nullptr);
// The integer at the start of the text: an optional sign, then digits; 0 when
// the text does not start so. Clamped to the int range.
int leadingInteger(const QString& text);

} // namespace dalmet
