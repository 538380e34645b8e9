#pragma once
// A file that must never replace another: written whole into a temporary
// file in its folder first, then given its name only while no entry holds
// that name (link(2), else renameat2 with RENAME_NOREPLACE). Two programs
// that pick the same name at the same moment each learn that it was taken
// and can try the next; neither file is lost or moved aside.
#include <QByteArray>
#include <QString>

namespace dalmet {

enum class NameClaim {
    Published, // the file holds the name now
    Taken,     // an entry of that name exists; nothing changed
    Failed,    // see the error
};

class NewFile {
public:
    explicit NewFile(const QString& folder);
    ~NewFile(); // an unpublished temporary file is removed
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    // The whole text, on the disk (fsync) before this returns true.
    bool write(const QByteArray& bytes, QString* error);
    // Gives the written file this name in the folder unless it is taken.
    NameClaim publishAs(const QString& name, QString* error);

private:
    QString folder_;
    QByteArray tmp_;
    bool written_ = false;
    bool published_ = false;
};

// Makes the folder's entries (a name just published) survive a power cut.
// False where the folder cannot be synced (some file systems refuse it).
bool syncFolder(const QString& folder);

} // namespace dalmet
