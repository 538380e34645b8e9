#pragma once
// Screenshots of the program's real windows for the operator's manual, taken
// on the offscreen platform with scripted ports and prompts: nothing is
// opened, asked or written outside the temporary program folder.
#include <QDateTime>
#include <QImage>
#include <QMap>
#include <QString>

// Name (as the manual's text refers to it, e.g. "main-window.png") to picture.
// The clocks the pictures show start at `moment`, so the same moment gives the
// same pictures.
QMap<QString, QImage> takeManualScreens(const QDateTime& moment);
