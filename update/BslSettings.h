#pragma once
// The bootstrap-loader settings read once when the main window is created:
// bsl.Ini [BSL] LineDelay, and traffic logging switched on by the marker
// file loghex.dta (looked for only when bsl.Ini exists).
#include "link/LinkState.h"

namespace dalmet {

constexpr int kDefaultLineDelay = 10;

// Sets state.LineDelay and state.UpdateLogging from the program folder.
// A LineDelay below 1 ms is used as 1: the line timer cannot run faster.
void loadBslSettings(LinkState& state);

} // namespace dalmet
