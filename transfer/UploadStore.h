#pragma once
// Stores a received parameter set as a parameter file without ever losing
// the file it replaces: the new text is written to a temporary file beside
// it first; only when that is complete does the old file become
// "<name>.bak" (replacing an older backup) and the new file take its name.
// A failed write leaves the old file as it was.
#include <QString>
#include <QStringList>

namespace dalmet::transfer {

struct StoreResult {
    bool ok = false;
    bool backedUp = false; // an existing file was kept as .bak
    QString error;
};

// lines are written as single-byte text, each followed by CR LF.
StoreResult storeParameterLines(const QString& path, const QStringList& lines);

} // namespace dalmet::transfer
