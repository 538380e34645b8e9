#pragma once
// Where the PDF reader that opens the operator's manual is installed. The
// path is kept in a small INI file shared by the maker's programs, with a
// local file in the program folder as a fallback, and falls back itself to the
// desktop's own opener when the recorded program has gone.
#include <QString>

namespace dalmet {

struct ReaderLocations {
    QString sharedFile;    // the maker's file, shared by every program of ours
    QString localFile;     // Adobe.Ini in the program folder
    QString defaultReader; // used when no recorded reader exists
};

// $XDG_CONFIG_HOME/Norvane Scales/ADOBE.INI (default ~/.config/...), Adobe.Ini
// in the program folder, and /usr/bin/xdg-open.
ReaderLocations readerLocations();

// Whether path names a program file we may start: an absolute path to an
// existing file (a relative one would depend on the current folder).
bool readerExists(const QString& path);

class ReaderSettings {
public:
    explicit ReaderSettings(ReaderLocations at = readerLocations());

    // Run once at the main window's first activation: picks up the recorded
    // reader, and creates the shared file from the local one when it is
    // missing. Folder and file errors are silent.
    void setup();
    // Makes path the reader (the default when no file exists there) and
    // records it in the shared file.
    void RecordReaderPath(const QString& path);

    const ReaderLocations& locations() const { return at_; }

    // The reader program to start; empty until setup() has run.
    QString ReaderPath;

private:
    ReaderLocations at_;
};

} // namespace dalmet
