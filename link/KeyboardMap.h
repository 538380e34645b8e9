#pragma once
// The PC keyboard on the main window (acted on at key release): which
// front-panel key or function key each key stands for.
#include <Qt>

namespace dalmet {

enum class KeyAction { None, Backspace, Enter, Escape, Keypad, F1, F2, F3, F4 };

struct KeyMapping {
    KeyAction action = KeyAction::None;
    int tag = 0; // keypad tag for KeyAction::Keypad (2000-2009 digits, 2010 point)
};

// key: a Qt::Key; keypad: the key came from the numeric pad.
KeyMapping keyMappingFor(int key, bool keypad);

} // namespace dalmet
