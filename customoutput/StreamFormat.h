#pragma once
// The stream format of a custom output: the items the indicator sends, in
// order. A field item is a letter in angle brackets ("<G>"), a literal text
// item is text in square brackets ("[ ]"). The item grid edits it as rows of
// (Data Type, Value); these functions turn the text into rows and back.
#include <QChar>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace dalmet::customoutput {

constexpr int kMaxItems = 64;
// Longest stream format the indicator takes, in characters.
constexpr int kMaxFormatLength = 511;

extern const QString kTextType; // "Text": the Data Type of a literal

struct FieldLetter {
    char letter;
    const char* nameWhenRead; // Data Type of the item read from a stream format
    const char* menuCaption;  // caption of the menu entry that inserts it; null when there is none
};
// Every field letter the indicator knows, letters case-sensitive.
const std::vector<FieldLetter>& fieldLetters();
// The Data Type of "<letter>" read from a stream format; empty for an unknown letter.
QString fieldNameWhenRead(QChar letter);

struct StreamRow {
    QString dataType; // "Text", a field name, or empty
    QString value;    // "<G>", "[text]" or the text of a literal being typed
    bool operator==(const StreamRow&) const = default;
};
using StreamRows = std::array<StreamRow, kMaxItems>;

// What the rows of a stream format leave out of its text, each part as it
// stands in the text: building the rows again would drop it.
struct FormatLoss {
    QStringList forLength; // items from the first that would go past 511 characters
    QStringList pastRows;  // items after the 64th
    QStringList unknown;   // field items the grid cannot show: an unknown letter ("<X>"), no ">" ("<Gx")
    QString stray;         // characters outside any item
    bool any() const { return !forLength.isEmpty() || !pastRows.isEmpty() || !unknown.isEmpty() || !stray.isEmpty(); }
};

// The rows of a stream format. Items beyond the 64th are dropped, and so are
// the items from the first one that would take the stream format past 511
// characters (whole items only; a text read from a file can be longer).
// loss, when given, gets what the rows leave out.
StreamRows parseStreamFormat(const QString& text, FormatLoss* loss = nullptr);
// The same, with only the items dropped for the length.
StreamRows parseStreamFormat(const QString& text, QStringList* droppedForLength);

// Why a literal typed into a Value cell cannot be kept, or empty when it can;
// before is the cell's text before the keystroke. A "]" ends a literal, so it
// may only close one typed with its own brackets ("[kg]"); "kg]x" would read
// back as "[kg]" and lose the rest. A "[" starts one, so it may only be typed
// first: "a[b" would be kept unbracketed and swallow the next item.
QString literalRefusal(const QString& value, const QString& before = {});
extern const QString kBracketMessage;
extern const QString kOpenBracketMessage;

// What a row adds to the stream format: a literal typed without brackets gets
// them; an empty row adds nothing.
QString rowItemText(const StreamRow& row);
// A literal's value as it is left in its cell: in brackets; one typed with its
// opening bracket only is closed.
QString bracketedLiteral(const QString& value);
// Length of the stream format the rows build.
int builtLength(const StreamRows& rows);

struct BuiltFormat {
    QString format;  // the stream format text
    QString preview; // each item followed by the delimiter; control characters left out
};
// Builds the stream format. A row with a Value but no Data Type is emptied on the way.
BuiltFormat buildStreamFormat(StreamRows& rows, bool delimited);

// Item menus of the grid's Data Type column.
struct MenuEntry {
    enum Kind { Text, Field, Remove };
    Kind kind;
    QString caption;
    QString value; // "<U>" for a field entry
};
// The full menu (PopUp_Type) and the short one offered when COM1 prints
// "Automatic" (PopUp_Auto), in menu order.
const std::vector<MenuEntry>& typeMenu();
const std::vector<MenuEntry>& autoMenu();
// Index of "Automatic" in the COM1 print-mode list.
constexpr int kAutomaticPrintMode = 2;

} // namespace dalmet::customoutput
