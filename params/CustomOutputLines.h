#pragma once
// The two custom output definitions as the parameter file keeps them: each an
// ordered list of "key=value" lines ([Custom Output] for COM1, [Custom Output
// 2] for COM2). Keys are found by name, first match, letter case ignored; the
// value is everything after the first "=".
#include <QString>
#include <QStringList>

namespace dalmet {
class IniFile;
}

namespace dalmet::customoutput {

extern const QString kSection1; // "Custom Output"
extern const QString kSection2; // "Custom Output 2"

// The lines both definitions hold before anything is loaded.
QStringList initialLines();
// The maker's own template as the editor stores it for a new parameter set:
// the initial lines with the template's values, "Poll String" appended. Its
// "OK Token" is one blank, which a save writes as it stands ("OK Token= ")
// and a read gives back empty, since blanks around a value do not count.
QStringList makerTemplateLines();

// Value of key in lines; found tells whether the key is there.
QString value(const QStringList& lines, const QString& key, bool* found = nullptr);
// Replaces the key's value in place (its first line) or appends it; an empty
// value removes the key's lines.
void setValue(QStringList& lines, const QString& key, const QString& value);

// Fills both lists from the file; COM2 copies COM1 when its section is
// missing or empty.
void readCustomOutputs(const IniFile& ini, QStringList* com1, QStringList* com2);
// Writes both lists into their sections, key by key in the fixed order; keys
// that are absent from a list get their fixed fallbacks or are not written.
void saveCustomOutputs(IniFile& ini, const QStringList& com1, const QStringList& com2);

} // namespace dalmet::customoutput
