#pragma once
#include <QFont>
namespace dalmet {
// The seven-segment face of the weight display (DSEG7), loaded once.
QFont segmentFont(int pixelSize);
} // namespace dalmet
