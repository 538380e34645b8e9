#pragma once
// The folder that holds the program's own files (Port.Ini, bsl.Ini, Upload.Txt,
// SAVED/, marker files, the manual): $DALMET_HOME when set, else the user's
// application data folder. Created on first use.
#include <QString>

namespace dalmet {

QString programFolder();
// A file in the program folder.
QString programFile(const QString& name);
// Whether a marker file exists in the program folder.
bool markerExists(const QString& name);

} // namespace dalmet
