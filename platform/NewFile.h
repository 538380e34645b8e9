#pragma once
// A file that must never replace another: written whole into a temporary
// file in its folder first, then given its name only while no entry holds
// that name (link(2), else renameat2 with RENAME_NOREPLACE). Two programs
// that pick the same name at the same moment each learn that it was taken
// and can try the next; neither file is lost or moved aside.
#include "platform/AtomicFile.h"

namespace dalmet {

class NewFile {
public:
    explicit NewFile(const QString& folder);

    // The whole text, on the disk (fsync) before this returns true.
    bool write(const QByteArray& bytes, QString* error);
    // Gives the written file this name in the folder unless it is taken.
    NameClaim publishAs(const QString& name, QString* error);

private:
    AtomicFile file_; // an unpublished temporary file goes with it
};

} // namespace dalmet
