#pragma once
// Turns the records the indicator sent during an upload into the lines of a
// parameter file ("[Section]" lines and "key=value" lines).
#include <QByteArray>
#include <QString>
#include <QStringList>

#include "transfer/FramingBytes.h"

namespace dalmet {
struct ParameterSet;
}

namespace dalmet::transfer {

// Texts of a set that the records do not carry: the setpoints stand in when
// the indicator leaves them out, and the page size is kept from the set.
struct UploadFallbacks {
    QString setpoint1;
    QString setpoint2;
    QString height;
    QString width;
    QString top;
    QString left;
    QString bottom;
    QString right;
};

// The fallbacks of a set (the editor's values, a backup's).
UploadFallbacks uploadFallbacksOf(const ParameterSet& set);
// The fallbacks of the parameter file at path; a new set's when there is no
// such file or it cannot be read.
UploadFallbacks uploadFallbacksOfFile(const QString& path);

enum class UploadOutcome {
    Success,
    Failed, // a tag, a field or a ticket entry is missing or wrong
    Error,  // fewer lines than records
};

struct UploadParse {
    UploadOutcome outcome = UploadOutcome::Failed;
    // The parameter-file lines produced (also the part made before a failure).
    QStringList lines;
    // Fields that could not be converted; each left a "Field n=ERROR" line.
    int fieldErrors = 0;
};

// recordCount is 8 (an indicator without a second custom output record) or 10.
UploadParse parseUpload(const QStringList& recordLines, int recordCount, const UploadFallbacks& fallbacks);

// The lines of a transfer text: single-byte text whose lines end with CR LF,
// CR or LF. A line end at the very end does not start another line.
QStringList transferTextLines(const QByteArray& text);

// Rule R: a decimal text cut after its first significant digit, keeping at
// least one digit after the point ("0.0100" -> "0.01", "10.000" -> "10.0").
QString cutResolution(const QString& text);

// Control characters (below 0x20, and DEL) taken out, so that text from the
// line can never add lines or sections to a parameter file.
QString withoutControlCharacters(const QString& text);

// The text without framing bytes, so that text from the line can never add
// lines or sections to a parameter file, nor end it.
QString withoutFramingBytes(const QString& text);

} // namespace dalmet::transfer
