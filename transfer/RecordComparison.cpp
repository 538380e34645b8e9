/*
 * Compares the records sent to the indicator with those it sent back and lists what differs.
 * compareSentWithHeld() pairs lines by tag, then takes one of three ways: ticket entries as a
 * sorted list, stream formats as exact text, and other records field by field through
 * compareFixed() and fieldHeldAlike(). The walk follows the sent side, so a record that only the
 * indicator has is not reported.
 */
#include "transfer/RecordComparison.h"

#include <QRegularExpression>
#include <algorithm>

namespace dalmet::transfer {

namespace {

// The equivalences, in one place. A rule that is not here does not apply:
// any other difference in the text is a difference in what is held.
enum RuleId { kBlanks, kHexCase, kResolutionZeros, kTicketOrder, kTrailingFields, kLeftOutAtEnd };

// In RuleId order. These texts only describe the rules; the code that applies one names it in a
// comment, so a change to either needs the other changed too.
const std::vector<HeldAlikeRule> kRules{
    {"blanks around a number",
     "the indicator keeps a number, not its padding: the download writes a number as wide as the file's text "
     "(\" 5000\"), and the indicator sends back the number alone"},
    {"hex case", "a character code is a number: \"0d\" and \"0D\" are the same code"},
    {"resolution digits",
     "the indicator sends a resolution or division with all its decimals (\"0.0100\" for 0.01); the zeros after the "
     "last significant digit are the ones the upload cuts, and say nothing"},
    {"ticket entry order",
     "the ticket record lists what is printed and where; the download sorts the entries, the indicator may send "
     "them in its own order, and the upload reads any order"},
    {"fields after the last", "fields after a record's last known field are no setting of this program"},
    {"setpoints left out",
     "an indicator without setpoints ends [420] early; it holds no setpoint, which matches only an empty one"},
};

// Codes whose outer blanks carry no meaning. fieldHeldAlike() treats Hex apart; what remains, Text
// among it, must match to the character.
bool numberCode(FieldCode c)
{
    switch (c) {
    case FieldCode::IndexPlusOne:
    case FieldCode::Number:
    case FieldCode::Flag:
    case FieldCode::TrimmedText:
    case FieldCode::Resolution: return true;
    default: return false;
    }
}

// A decimal number's text without the zeros at the end of its fraction;
// other texts as they are.
QString withoutTrailingZeros(const QString& t)
{
    // Only texts with a point qualify, so "100" is not cut to "1". The point also stops the loop
    // below: "0.0100" becomes "0.01".
    static const QRegularExpression decimal(QStringLiteral("^[0-9]*\\.[0-9]*$"));
    if (!decimal.match(t).hasMatch())
        return t;
    QString s = t;
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    return s;
}

// A fixed record's fields: the texts between its commas (the last comma
// ends the last field).
QStringList fieldsOf(const QString& text)
{
    // Only one empty piece is dropped: "a,b," gives two fields, "a,b,," three with the last one
    // empty, and an empty text none.
    QStringList f = text.split(QLatin1Char(','));
    if (!f.isEmpty() && f.last().isEmpty())
        f.removeLast();
    return f;
}

QString tagName(Record r) { return recordTag(r).chopped(1); } // "[CFG]"

void compareFixed(Record r, const QString& sentText, const QString& heldText, QList<FieldMismatch>& out)
{
    const auto& fields = recordFields(r);
    const QStringList sent = fieldsOf(sentText);
    const QStringList held = fieldsOf(heldText);
    // Goes by the catalogue's fields, so surplus ones on the line are not looked at. value() gives
    // an empty text past the end, hence the separate flag that tells a left-out field from an
    // empty one.
    for (size_t i = 0; i < fields.size(); ++i) {
        const QString s = sent.value(qsizetype(i));
        const bool missing = qsizetype(i) >= held.size();
        const QString h = held.value(qsizetype(i));
        // i counts from 0, so fields 5 and up of [420] may be left out, and only when the sent
        // text was blank: a sent "0" is still reported.
        const bool alike = missing ? s.trimmed().isEmpty() && r == Record::R420 && i >= 4
                                   : fieldHeldAlike(fields[i].code, s, h);
        if (!alike)
            out.append({r, int(i) + 1, QString::fromLatin1(fields[i].key), s, h, missing});
    }
}

// The ticket entries as "letter,row,col" texts, numbers without blanks, in
// a fixed order; false when the text is not whole entries.
bool ticketEntries(const QString& text, QStringList* entries)
{
    // Sorting removes the order but keeps repeats: "t,1,2,d,3,4," gives "d,3,4" and "t,1,2". An
    // empty text is a valid list of no entries. Entries are appended, so the caller passes an
    // empty list.
    const QStringList f = fieldsOf(text);
    if (f.size() % 3 != 0)
        return false;
    for (qsizetype i = 0; i < f.size(); i += 3)
        *entries << f[i] + QLatin1Char(',') + f[i + 1].trimmed() + QLatin1Char(',') + f[i + 2].trimmed();
    entries->sort(Qt::CaseSensitive);
    return true;
}

} // namespace

const std::vector<HeldAlikeRule>& heldAlikeRules() { return kRules; }

bool fieldHeldAlike(FieldCode code, const QString& sent, const QString& held)
{
    if (sent == held)
        return true;
    if (!numberCode(code) && code != FieldCode::Hex)
        return false;
    const QString s = sent.trimmed(); // rule kBlanks
    const QString h = held.trimmed();
    switch (code) {
    case FieldCode::Hex: return s.compare(h, Qt::CaseInsensitive) == 0; // rule kHexCase
    case FieldCode::Resolution: return withoutTrailingZeros(s) == withoutTrailingZeros(h); // rule kResolutionZeros
    default: return s == h;
    }
}

QString FieldMismatch::text() const
{
    const QString where = field > 0 ? QStringLiteral("%1 field %2 (%3)").arg(tagName(record)).arg(field).arg(key)
                                    : tagName(record);
    // Both texts go into one arg() call, so a "%1" inside a sent value is not taken for a place
    // marker.
    if (heldMissing)
        return QStringLiteral("%1: sent \"%2\", not sent back").arg(where, sent);
    return QStringLiteral("%1: sent \"%2\", holds \"%3\"").arg(where, sent, held);
}

bool recordOfLine(const QString& line, Record* record)
{
    for (Record r : kRecordOrder)
        if (line.startsWith(recordTag(r))) {
            *record = r;
            return true;
        }
    return false;
}

QList<FieldMismatch> compareSentWithHeld(const QStringList& sent, const QStringList& held)
{
    QList<FieldMismatch> out;
    for (const QString& line : sent) {
        Record r;
        // r has no value until recordOfLine() returns true, so that test must come first.
        if (!recordOfLine(line, &r) || r == Record::TAD)
            continue;
        const QString tag = recordTag(r);
        const QString sentText = line.mid(tag.size());
        // The first held line with the tag counts; a repeat further on is ignored.
        const auto found = std::find_if(held.begin(), held.end(), [&](const QString& l) { return l.startsWith(tag); });
        if (found == held.end()) {
            out.append({r, 0, QString(), sentText, QString(), true});
            continue;
        }
        const QString heldText = found->mid(tag.size());
        switch (r) {
        case Record::TKT: {
            QStringList s, h;
            // Text that does not split into threes is reported even when both sides are identical.
            if (!ticketEntries(sentText, &s) || !ticketEntries(heldText, &h) || s != h) // rule kTicketOrder
                out.append({r, 0, QString(), sentText, heldText, false});
            break;
        }
        case Record::CST:
        case Record::CS2:
            // The stream format, commas and all, to the line's end.
            if (sentText != heldText)
                out.append({r, 0, QStringLiteral("Stream Format"), sentText, heldText, false});
            break;
        default: compareFixed(r, sentText, heldText, out); break; // rules kTrailingFields, kLeftOutAtEnd
        }
    }
    return out;
}

} // namespace dalmet::transfer
