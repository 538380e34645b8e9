#pragma once
// Whether the indicator holds what a download sent: the records that went
// down against the records the indicator sends back when asked, record by
// record and field by field, as the texts on the line. Nothing is rebuilt
// on either side, so a value the download took from somewhere else than the
// file (the editor's unit boxes, a wrapper's default character) is checked
// as it went, against what the indicator itself reports.
//
// Two texts that differ count as the same only by one of the named
// equivalences of heldAlikeRules(), each of which the indicator is known to
// apply.
#include "transfer/RecordCatalogue.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

namespace dalmet::transfer {

// One equivalence: where it applies and why it holds.
struct HeldAlikeRule {
    const char* name;
    const char* reason;
};
const std::vector<HeldAlikeRule>& heldAlikeRules();

// Whether a field sent as `sent` is held when the indicator sends back
// `held`: the same text, or the same by one of the rules for its code.
bool fieldHeldAlike(FieldCode code, const QString& sent, const QString& held);

struct FieldMismatch {
    Record record = Record::CFG;
    int field = 0;        // 1-based; 0: the record as a whole (ticket entries, a stream format, a missing record)
    QString key;          // the parameter-file key ("gm Units"); empty for a whole record
    QString sent;         // the text that went down
    QString held;         // the text the indicator sent back
    bool heldMissing = false; // the indicator sent no such record or field back

    // "[CFG] field 5 (gm Units): sent "0", holds "1""
    QString text() const;
};

// sent: the download's record lines (tag first; [TAD] is left out, it is
// the PC's clock). held: the lines of the indicator's upload as it sent them.
// Every sent record is looked for among the held ones by its tag.
QList<FieldMismatch> compareSentWithHeld(const QStringList& sent, const QStringList& held);

// The record a line opens, by its tag; false for a line that opens none.
bool recordOfLine(const QString& line, Record* record);

} // namespace dalmet::transfer
