#pragma once
// The one table of the indicator's plain parameters: for each, where the
// parameter file keeps it and how, what it reads as when the key is absent and
// what a new set starts with, where the editor shows it, and which field of
// which transfer record carries it. The file reader and writer, the editor's
// pages, the compare captions and the record lists all work from this table.
//
// Rows run in the parameter file's order (sections as the writer writes them,
// keys in each section as a new file lists them). The ticket grid ([Ticket
// Format]) and the custom outputs have a shape of their own and are handled
// beside the table.
#include "params/ParameterSet.h"

#include <QString>
#include <QStringList>
#include <variant>
#include <vector>

namespace dalmet::params {

// The records a parameter set travels in, in wire order.
enum class Record { CFG, CAL, ANY, R420, TKT, PRN, CST, CFM, CS2, CF2, TAD };

// How a record field is written on the wire.
enum class FieldCode {
    IndexPlusOne, // list index + 1 as decimal digits
    Number,       // the value itself as decimal digits
    Flag,         // "1" or "0"
    Text,         // text as it stands
    TrimmedText,  // text; the upload trims blanks
    Quoted,       // text in double quotes
    Resolution,   // decimal text such as "0.0100", stored as the list item "0.01"
    Hex,          // two hexadecimal digits of a character code, stored as decimal
    StreamFormat, // text up to the line end (may hold commas)
};

// How the parameter file stores a value.
enum class Stored {
    Index,       // list index; written only while it selects an item
    IndexAlways, // list index; written also when nothing is selected
    Flag,        // 1 or 0
    Text,        // text as typed
    ItemText,    // the selected item's text; no match selects nothing
    Number,      // whole number kept as text ("12")
};

// The items of a list; a few lists depend on other values of the set.
struct ItemList {
    using Fixed = const QStringList& (*)();
    using BySet = const QStringList& (*)(const ParameterSet&);
    Fixed fixed = nullptr;
    BySet bySet = nullptr;
    constexpr ItemList() = default;
    constexpr ItemList(Fixed f)
        : fixed(f)
    {
    }
    constexpr ItemList(BySet f)
        : bySet(f)
    {
    }
    explicit operator bool() const { return fixed || bySet; }
    const QStringList& of(const ParameterSet& set) const;
};

using Field = std::variant<int ParameterSet::*, bool ParameterSet::*, QString ParameterSet::*>;

struct Parameter {
    // The parameter file.
    const char* section;
    const char* key;
    Stored stored;
    const char* readDefault; // what an absent key reads as, written as the file would hold it
    const char* factory;     // what a new set starts with; nullptr: the set keeps its value
    bool (*writable)(const QString&); // nullptr, or whether a text may be saved (else the file keeps its own)
    // The value in the set, and the editor control that shows it (same name).
    Field field;
    const char* control;
    ItemList items;
    // The editor: page, titled group (empty for none), caption beside the
    // control, and the control's place in its group where the page lays the
    // group out in another order than the file (0: file order).
    const char* page;
    const char* group;
    const char* caption;
    int place;
    // What a flag's control shows for off and on (check boxes: "off", "on").
    const char* offWord;
    const char* onWord;
    // The transfer record and the field position in it (1 is the first field
    // after the tag); position 0 when no record carries the parameter.
    Record record;
    int position;
    FieldCode code;

    QString sectionName() const { return QLatin1String(section); }
    QString keyName() const { return QLatin1String(key); }
};

// All plain parameters, in file order.
const std::vector<Parameter>& catalogue();

// The editor's pages, as their tabs name them (without access keys), in tab order.
const QStringList& pageNames();

// The field a parameter names: an index for a list, a flag, or a text (also
// for Stored::Number).
int indexOf(const ParameterSet& set, const Parameter& p);
bool flagOf(const ParameterSet& set, const Parameter& p);
QString textOf(const ParameterSet& set, const Parameter& p);
void setIndex(ParameterSet& set, const Parameter& p, int index);
void setFlag(ParameterSet& set, const Parameter& p, bool on);
void setText(ParameterSet& set, const Parameter& p, const QString& text);

// Copies the parameter's value from one set into another.
void copyValue(ParameterSet& to, const ParameterSet& from, const Parameter& p);

// Puts a value written as the file holds it into the set (Index "3", Flag
// "1", ItemText "1.0", ...), as a read of that text would.
void setFromStored(ParameterSet& set, const Parameter& p, const QString& stored);

} // namespace dalmet::params
