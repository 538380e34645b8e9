#pragma once
// The folder that holds the program's own files (Port.Ini, bsl.Ini, Upload.Txt,
// SAVED/, marker files, the manual): $DALMET_HOME when set, else the user's
// application data folder. Created on first use.
#include <QString>

namespace dalmet {

QString programFolder();
// A file in the program folder. An existing file whose name differs only in
// letter case is that file (as on the platform the indicator's files come
// from); otherwise the name as given, for creating it.
QString programFile(const QString& name);
// Whether a marker file exists in the program folder, whatever the case of
// its name.
bool markerExists(const QString& name);
// The path of `name` in `folder`, matching an existing entry without regard
// to letter case; the name as given when none matches.
QString findNameIgnoringCase(const QString& folder, const QString& name);

} // namespace dalmet
