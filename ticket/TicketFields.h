#pragma once
// The eleven ticket fields as the designer shows them. A field's tag is its
// column in the field grid: 1 Time, 2 Date, ... 11 ID, which is its index in
// ParameterSet::Ticket plus one.
#include <QString>

namespace dalmet::ticket {

constexpr int kFirstTag = 1;
constexpr int kLastTag = 11;
constexpr int kCountTag = 6; // Visible choice "NO", "PIECE" or "CNT GR"
constexpr int kAccumTag = 7; // Visible choice "NO", "PIECE" or "CNT NT"

bool isFieldTag(int tag);
// Fields 6 and 7 choose between two counts instead of YES.
bool hasCountChoices(int tag);

// The field grid's heading: "Time", ..., "Count1", "Count2", "Peak Wt", ...
QString heading(int tag);
// The page text a field starts with: "HH:MM AM", ..., "COUNT1PC", "COUNT2PC", ...
QString initialSample(int tag);

// Texts of the Visible row.
extern const char* const kYes;    // "YES"
extern const char* const kNo;     // "NO"
extern const char* const kPiece;  // "PIECE"
QString secondCountChoice(int tag); // "CNT GR" for Count, "CNT NT" for Accum

// The page sample of a count choice (1 PIECE, 2 CNT GR / CNT NT):
// "COUNT1PC", "COUNT1GR", "COUNT2PC", "COUNT2NT"; empty for other values.
QString countSample(int tag, int choice);

// The Visible value that a grid choice stands for (letter case ignored):
// 1 for "YES"; for Count and Accum 1 "PIECE", 2 "CNT GR" / "CNT NT"; else 0.
int visibleFromChoice(int tag, const QString& choice);

// What the print preview puts on the sample ticket for a printed field
// (visible as written to the file: 1, or 2 for the second count).
QString previewValue(int tag, int visible);

} // namespace dalmet::ticket
