/*
 * Keeps a fixed table of name and value pairs, handed out whole or searched by name.
 */
#include "platform/VersionInfo.h"

namespace dalmet {

namespace {
const VersionEntry kEntries[] = {
    {"CompanyName", "Norvane Scales"},
    {"FileDescription", "Dalmet"},
    {"FileVersion", "2.0.0.1"},
    {"InternalName", ""},
    {"LegalCopyright", ""},
    {"LegalTrademarks", ""},
    {"OriginalFilename", ""},
    {"ProductName", ""},
    {"ProductVersion", "1.11.13"},
    {"Comments", "PC Utility for the KX480"},
};
} // namespace

const VersionEntry* versionEntries(int* count)
{
    *count = int(sizeof kEntries / sizeof kEntries[0]);
    // The table is static: the pointer stays valid for the whole run and must not be freed.
    return kEntries;
}

QString versionValue(const QString& name)
{
    for (const VersionEntry& e : kEntries)
        // Names match in any letter case, as the system's version lookup does.
        if (name.compare(QLatin1String(e.name), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(e.value);
    return {};
}

} // namespace dalmet
