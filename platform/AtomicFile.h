#pragma once
// A file that appears whole or not at all. The text goes into a temporary
// file beside its target, is put on the disk (fsync), and only then takes the
// target's name: by a rename over an old file (replace), or only while no
// entry holds that name (publishNew). The folder is synced after, so the new
// name survives a power cut too. Whatever fails, the old file stays as it
// was and no temporary file is left behind.
#include <QByteArray>
#include <QString>

namespace dalmet {

enum class NameClaim {
    Published, // the file holds the name now
    Taken,     // an entry of that name exists; nothing changed
    Failed,    // see the error
};

class AtomicFile {
public:
    // The temporary file is "<folder>/.<tempStem>.XXXXXX".
    AtomicFile(const QString& folder, const QString& tempStem);
    ~AtomicFile(); // a temporary file that never took a name is removed
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Writes the whole text and puts it on the disk. The file gets the
    // permissions of modeOf where that file exists, else those of any new
    // file of the user's.
    bool write(const QByteArray& bytes, const QString& modeOf = QString());
    // Renames the written file over target (a file there is replaced).
    bool replace(const QString& target);
    // Gives the written file the name target unless an entry holds it.
    NameClaim publishNew(const QString& target);

    // Written and not yet named.
    bool holdsText() const { return written_ && !named_; }

    // Which step failed last, and why: the system's error number and its text.
    enum class Step { None, Create, Write, Name };
    Step failedStep() const { return failedStep_; }
    int errorNumber() const { return errno_; }
    QString reason() const;
    // The folder the temporary file is in, as an absolute path.
    const QString& folder() const { return folder_; }

private:
    bool fail(Step step, int err);

    QString folder_;
    QString stem_;
    QByteArray tmp_;
    bool written_ = false;
    bool named_ = false;
    int errno_ = 0;
    Step failedStep_ = Step::None;
};

// Writes bytes to path through a temporary file in the same folder and a
// rename. Where path is a symbolic link, the file it points to is replaced
// and the link kept. Error texts: "Cannot create a file in <folder>: ...",
// "Cannot write <path>: ...", "Cannot replace <path>: ...".
bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error);

// Renames from to to, replacing a file there (rename(2)); reason, where
// given, gets the system's text on failure.
bool renameReplacing(const QString& from, const QString& to, QString* reason);

// Makes the folder's entries (a name just given) survive a power cut.
// False where the folder cannot be synced (some file systems refuse it).
bool syncFolder(const QString& folder);

} // namespace dalmet
