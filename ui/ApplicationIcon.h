#pragma once
// Dalmet's own icon, rendered from packaging/ at build time and built into
// the program, so the windows show it whether or not the icon theme holds it.
#include <QIcon>

namespace dalmet {

// The id the desktop entry, the AppStream metadata and the themed icon share
// (packaging/Identity.cmake); the window system ties windows to the entry by it.
inline constexpr char kApplicationId[] = "com.norvanescales.dalmet";

// The icon at 48 and 256 pixels.
QIcon applicationIcon();

} // namespace dalmet
