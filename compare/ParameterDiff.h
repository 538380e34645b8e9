#pragma once
// Compares two parameter sets setting by setting, and names each difference
// the way the parameter editor shows it: the page, the group on that page
// and the caption beside the control, with the values as the editor shows
// them ("Configuration / Com1 / Baud: 9600 -> 19200"). Used by dalmet-cli's
// diff; widget-free, so the windowed program can use it too.
#include "params/ParameterSet.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace dalmet {

class IniFile;

struct SettingDifference {
    QString page;    // editor page caption without its access key: "Configuration"
    QString group;   // group on the page: "Com1"; empty when the control is in none
    QString caption; // the control's caption: "Baud"
    QString section; // where the parameter file keeps it: "Configuration"
    QString key;     // "Com1 Baud"
    QString from;    // the first side's value as the editor shows it
    QString to;      // the second side's value
    bool operator==(const SettingDifference&) const = default;

    // "Configuration / Com1 / Baud" (no group: "Configuration / Baud").
    QString path() const;
    // "Configuration / Com1 / Baud: 9600 -> 19200"
    QString text() const;
};

// Every setting whose value differs, in the editor's order: page by page,
// and on each page in the order of its controls.
QList<SettingDifference> diffParameterSets(const ParameterSet& a, const ParameterSet& b);
// The same, with the files the sets were read from (either may be null): a
// stored index outside its list, which a set holds only as "no selection",
// is then compared and shown as the file stores it ("7"), not as "(none)".
// Without secondCustomOutput the COM2 custom output is left out, as the
// editor leaves it out when the indicator has one custom output (Port.Ini,
// [Advanced] Custom Outputs other than 2): such an indicator neither sends
// nor takes it.
QList<SettingDifference> diffParameterSets(const ParameterSet& a, const ParameterSet& b, const IniFile* fileA,
                                           const IniFile* fileB, bool secondCustomOutput = true);

// The parameter set held by parameter-file text (the lines of an upload, or
// a file's lines), read as a file with that text would be.
ParameterSet parameterSetFromLines(const QStringList& lines);
// Those lines as the parameter file they would be stored as (to pass to
// diffParameterSets beside the set).
IniFile parameterFileFromLines(const QStringList& lines);

// A JSON document for scripts: {"a": nameA, "b": nameB, "equal": bool,
// "differences": [{"page","group","caption","section","key","a","b"}...]}.
QByteArray differencesToJson(const QList<SettingDifference>& differences, const QString& nameA,
                             const QString& nameB);

} // namespace dalmet
