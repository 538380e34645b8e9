/*
 * Turns a Qt key code into a front-panel action, with a keypad tag where the action needs one.
 */
#include "link/KeyboardMap.h"

#include "link/TareKeypad.h"

namespace dalmet {

KeyMapping keyMappingFor(int key, bool keypad)
{
    // Qt numbers the digit keys in sequence, so Key_7 gives kKeypadDigit0 + 7. The keypad flag is
    // not asked here: digits from either part of the keyboard type into the tare.
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return {KeyAction::Keypad, kKeypadDigit0 + (key - Qt::Key_0)};
    switch (key) {
    case Qt::Key_Backspace:
    case Qt::Key_Left:
        return {KeyAction::Backspace};
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return {KeyAction::Enter};
    case Qt::Key_Escape:
        return {KeyAction::Escape};
    case Qt::Key_Period:
        return {KeyAction::Keypad, kKeypadPoint};
    case Qt::Key_Comma:
        // Some layouts put a comma on the numeric pad's decimal key.
        return keypad ? KeyMapping{KeyAction::Keypad, kKeypadPoint} : KeyMapping{};
    case Qt::Key_F1:
        return {KeyAction::F1};
    case Qt::Key_F2:
        return {KeyAction::F2};
    case Qt::Key_F3:
        return {KeyAction::F3};
    case Qt::Key_F4:
        return {KeyAction::F4};
    default:
        return {};
    }
}

} // namespace dalmet
