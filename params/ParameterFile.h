#pragma once
// Reading and writing parameter files (*.dat): INI text with the sections
// [Configuration], [Calibration], [FieldBus], [4to20ma], [Ticket Format],
// [Ticket], [Page Size], [Custom Output] and [Custom Output 2].
#include "params/ParameterSet.h"

#include <QString>

namespace dalmet {

class IniFile;

struct ParameterReadResult {
    // Every group of keys was read. A missing file counts as complete: it
    // reads as all defaults.
    bool complete = true;
    // The file exists but could not be read at all (permissions, a folder,
    // an I/O error); then every field holds its read default.
    bool unreadable = false;
    QString error;
};

struct ParameterWriteResult {
    bool ok = true;
    QString error; // why the file could not be saved
};

// Fills every field of set from the file at path; keys that are absent read
// as their defaults, stored indexes outside their list as -1.
ParameterReadResult readParameterFile(const QString& path, ParameterSet& set);
// The same from an INI file already in memory.
ParameterReadResult readParameters(const IniFile& ini, ParameterSet& set);

// Writes set into the file at path. The file as it is on disk is updated:
// keys this program does not write, other sections and keys whose value is
// not valid now stay as the file has them. The whole file is replaced in one
// step, so a failed save leaves the previous file as it was. An existing file
// that cannot be read, or that is read-only, is not replaced; nor is any file
// when a value cannot be stored (a control character in it), and the error
// names the key.
ParameterWriteResult writeParameterFile(const QString& path, const ParameterSet& set);
// The same into an INI file in memory (no disk access). Returns false when
// the INI file refused a write (a value holding a control character, such as
// a line break); ini.errorString() names the key, and ini.save() fails.
bool writeParameters(IniFile& ini, const ParameterSet& set);

} // namespace dalmet
