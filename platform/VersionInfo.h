#pragma once
// The program's version strings, compiled in.
#include <QString>

namespace dalmet {

struct VersionEntry {
    const char* name;
    const char* value;
};

// The ten version strings in their usual order.
const VersionEntry* versionEntries(int* count);
QString versionValue(const QString& name);

} // namespace dalmet
