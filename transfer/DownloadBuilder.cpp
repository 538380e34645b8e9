/*
 * Turns the loaded parameters, a few editor settings and the clock into one text of
 * comma-terminated fields, one record per line. buildDownload loads the file, has
 * buildDownloadText run an ordered list of steps, then saves the text and hands it to the caller.
 * A step gets one record from the Builder or from clockRecord, and a RecordLine puts it together
 * field by field. A value that a field check rejects leaves as a FieldRefused exception; the step
 * loop turns it into failure lines and stops. The local copy is written only after every step has
 * succeeded.
 */
#include "transfer/DownloadBuilder.h"

#include "customoutput/StreamFormat.h"
#include "link/ControlNames.h"
#include "link/TransferLines.h"
#include "params/CustomOutputLines.h"
#include "params/NumberText.h"
#include "params/ParameterSet.h"
#include "platform/IniFile.h"
#include "transfer/FramingBytes.h"
#include "transfer/RecordCatalogue.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <tuple>
#include <vector>

namespace dalmet::transfer {

namespace {

// A field whose value the record cannot carry; the download is refused.
struct FieldRefused : std::exception {
    explicit FieldRefused(QString l)
        : line(std::move(l))
    {
    }
    // The complete sentence for the status lines. what() is not overridden, so a handler must
    // catch this type to get at the text.
    QString line;
};

// Leaves the record half built; the exception passes through the Builder to the step loop in
// buildDownloadText, so callers need no return value to test.
[[noreturn]] void refuse(const QString& key, const QString& why)
{
    throw FieldRefused(QStringLiteral("Download refused: \"%1\" %2.").arg(key, why));
}

int decimalValue(const QString& stored) { return leadingInteger(stored.trimmed()); }

bool isControlCharacter(QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; }

// Where a stream format holds position pos: the number of its item (counted
// from 1) and the item's text, or 0 when pos lies between items.
int itemAt(const QString& format, qsizetype pos, QString* item)
{
    // Walks the format from the start, because only that tells which bracket opens an item. In
    // "[AB]-<13" position 2 gives item 1 "[AB]", position 4 gives 0 and position 6 gives item 2
    // "<13".
    int number = 0;
    qsizetype i = 0;
    const qsizetype n = format.size();
    while (i < n) {
        qsizetype end = i; // last character of the item
        if (format[i] == QLatin1Char('[')) {
            const qsizetype close = format.indexOf(QLatin1Char(']'), i + 1);
            // A bracket that is not closed takes the rest of the format as its item.
            end = close < 0 ? n - 1 : close;
        } else if (format[i] == QLatin1Char('<')) {
            // An item opened by "<" is three characters long, cut short when the format ends
            // sooner.
            end = std::min(i + 2, n - 1);
        } else {
            // A character outside the items is not counted. Once it is the one asked for, the
            // search is over and *item stays untouched.
            if (i == pos)
                return 0;
            ++i;
            continue;
        }
        ++number;
        if (pos >= i && pos <= end) {
            *item = format.mid(i, end + 1 - i);
            return number;
        }
        i = end + 1;
    }
    return 0;
}

// The output a custom output record belongs to, or 0 for other records.
int outputOf(Record r)
{
    // A result other than 0 also relaxes the control character rule in RecordLine::text, so a
    // record added here gets that treatment as well as the COM number in its messages.
    switch (r) {
    case Record::CST:
    case Record::CFM: return 1;
    case Record::CS2:
    case Record::CF2: return 2;
    default: return 0;
    }
}

// A control character in a text, by its name ("<HT>"), or the character itself.
QString shownTextOf(const QString& text)
{
    QString out;
    for (const QChar c : text)
        out += c.unicode() < 0x20 ? controlMark(c.unicode()) : QString(c);
    return out;
}

// One record line under construction; every field ends with its comma.
class RecordLine {
public:
    explicit RecordLine(Record r)
        : record_(r)
        , bytes_(recordTag(r).toLatin1())
    {
    }
    // Appends without any check. Text from the file must pass text(), digits() or a check of its
    // own first, or a stray comma would shift the fields after it.
    void raw(const QString& field) { bytes_ += field.toLatin1() + ','; }
    // A number in a fixed count of digits (one for most fields).
    // Wide, so the one added to a stored index cannot overflow the highest int.
    void digits(const QString& key, const QString& stored, long long value, int width)
    {
        // Any width other than 1 gets the two-digit limit, so widths above 2 would still stop at
        // 99. With width 2 the value 7 becomes "07".
        const int max = width == 1 ? 9 : 99;
        // The limit applies to the value sent, while the message shows the stored text: a stored
        // index 9 in a one-digit field becomes 10 and is refused as holding 9. A stored -1 becomes
        // 0 and passes.
        if (value < 0 || value > max)
            refuse(key, QStringLiteral("holds %1, which does not fit its field").arg(stored.trimmed()));
        raw(QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0')));
    }
    // Text goes as it stands; a comma or a byte of the transfer's framing
    // would break the record. A tab, an ESC or a DEL is data only in a custom
    // output's records: everywhere else the upload drops control characters,
    // so such a value would come back changed.
    void text(const QString& key, const QString& value, bool commaAllowed = false)
    {
        // The first offending character ends the check, and nothing is appended before the whole
        // value has passed.
        for (qsizetype i = 0; i < value.size(); ++i) {
            const QChar c = value[i];
            if (isFramingByte(c) || (outputOf(record_) == 0 && isControlCharacter(c)))
                refuseFraming(key, value, i);
            if (c == QLatin1Char(',') && !commaAllowed)
                refuse(key, QStringLiteral("holds a comma, which the record cannot carry"));
        }
        raw(value);
    }
    // The comma of the last field stays in front of the CR LF. The line itself is not changed.
    QByteArray finish() const { return bytes_ + "\r\n"; }

private:
    [[noreturn]] void refuseFraming(const QString& key, const QString& value, qsizetype i) const
    {
        const int output = outputOf(record_);
        if (output == 0)
            refuse(key, QStringLiteral("holds a control character, which the record cannot carry"));
        const QString mark = controlMark(value[i].unicode());
        // Only the stream format is made of items, so other fields are named by key and port
        // alone. The comparison ignores case.
        if (key.compare(QLatin1String("Stream Format"), Qt::CaseInsensitive) != 0)
            throw FieldRefused(QStringLiteral("Download refused: \"%1\" of custom output COM%2 holds %3, which the "
                                              "transfer cannot carry.")
                                   .arg(key)
                                   .arg(output)
                                   .arg(mark));
        QString item;
        const int number = itemAt(value, i, &item);
        const QString where = number > 0
                                  ? QStringLiteral("item %1 (%2)").arg(number).arg(shownTextOf(item))
                                  : QStringLiteral("a character between its items");
        // The mark and the place go in with one call, so a percent sign and digit inside the
        // quoted item cannot be taken for a place marker.
        throw FieldRefused(QStringLiteral("Download refused: the output string of custom output COM%1 holds %2 in "
                                          "%3, which the transfer cannot carry.")
                               .arg(output)
                               .arg(mark, where));
    }

    Record record_;
    QByteArray bytes_;
};

// The custom factor goes as a single-precision number as wide as the stored
// text, with as many decimals as it has.
QString customFactor(const QString& stored)
{
    // The trimmed text gives the value and the decimals, the untrimmed one the width: " 2.50" is
    // five wide with two decimals and comes out as " 2.50" again. An empty text gives "0". The
    // width is a minimum, so a longer number is not cut.
    const QString t = stored.trimmed();
    float value = 0;
    if (!t.isEmpty()) {
        double d = 0;
        // The value is tested after narrowing to float, since a number that fits a double can
        // still be infinite in single precision.
        if (!isDecimalNumber(t, &d) || !std::isfinite(float(d)))
            refuse(QStringLiteral("Custom Factor"), QStringLiteral("holds %1, which is not a number").arg(t));
        value = float(d);
    }
    const qsizetype point = t.indexOf(QLatin1Char('.'));
    const int decimals = point < 0 ? 0 : int(t.size() - point - 1);
    return QString::asprintf("%*.*f", int(stored.size()), decimals, double(value));
}

// Makes one record per method from the parameter file and the editor state. It keeps no state
// between records, so the order in the text is decided by the caller alone.
class Builder {
public:
    Builder(const ParameterLookup& file, const DownloadEditorState& editor)
        : file_(file)
        , editor_(editor)
    {
    }

    // A record of fixed fields. `lookup` gives a key's stored text; `flag`
    // the editor's value for the fields taken from the editor.
    QByteArray fixed(Record r, const std::function<QString(const QString&)>& lookup,
                     const std::function<bool(int field, bool* value)>& fromEditor,
                     const std::function<bool(int field, QString* hex)>& hexDefault = {})
    {
        // The order of recordFields is the order on the wire. For each field an editor value comes
        // first, then the keys with a format of their own, then the field's code.
        RecordLine line(r);
        const auto& fields = recordFields(r);
        for (size_t i = 0; i < fields.size(); ++i) {
            const RecordField& f = fields[i];
            const QString key = QString::fromLatin1(f.key);
            bool editorValue = false;
            // The callbacks count fields from 1. A field answered here skips the file lookup and
            // all checks.
            if (fromEditor && fromEditor(int(i) + 1, &editorValue)) {
                line.raw(editorValue ? QStringLiteral("1") : QStringLiteral("0"));
                continue;
            }
            const QString stored = lookup(key);
            // Both digits are sent for every item: stored 0 goes as "01" and stored 9 as "10".
            if (r == Record::CFG && key == QLatin1String("Com1 Mode")) {
                // The Com1 print-mode list has more than nine items.
                line.digits(key, stored, decimalValue(stored) + 1LL, 2);
                continue;
            }
            if (r == Record::CFG && key == QLatin1String("Custom Factor")) {
                line.raw(customFactor(stored));
                continue;
            }
            // Must come before the switch, where a Number field takes one digit and would refuse
            // every width above 9.
            if (r == Record::PRN && key == QLatin1String("Char Width")) {
                line.digits(key, stored, decimalValue(stored), 2);
                continue;
            }
            switch (f.code) {
            // Lists are stored from 0 and sent from 1, so 8 is the highest stored index that fits.
            case FieldCode::IndexPlusOne: line.digits(key, stored, decimalValue(stored) + 1LL, 1); break;
            case FieldCode::Number: line.digits(key, stored, decimalValue(stored), 1); break;
            case FieldCode::Flag:
            case FieldCode::Text:
            case FieldCode::TrimmedText:
            case FieldCode::Resolution: line.text(key, stored); break;
            case FieldCode::Quoted: {
                // Checked, then quoted: the quotes are the record's, not the text's.
                RecordLine check(r);
                // The throwaway line exists for its checks and its exception; its bytes are
                // dropped. It needs the same record type, because that decides which control
                // characters pass.
                check.text(key, stored);
                line.raw(QLatin1Char('"') + stored + QLatin1Char('"'));
                break;
            }
            case FieldCode::Hex: {
                QString fallback;
                // The callback may supply an empty text, which still yields a field with its
                // comma. The stored character is then neither read as a number nor checked.
                if (hexDefault && hexDefault(int(i) + 1, &fallback)) {
                    line.raw(fallback);
                    break;
                }
                const int code = decimalValue(stored);
                if (code < 0 || code > 255)
                    refuse(key, QStringLiteral("holds %1, which is not a character code").arg(stored.trimmed()));
                // The file holds the code in decimal and the record takes two upper case hex
                // digits: 13 becomes "0D" and 255 becomes "FF".
                line.raw(QStringLiteral("%1").arg(code, 2, 16, QLatin1Char('0')).toUpper());
                break;
            }
            // The last argument lets commas through, as they may be part of the output string.
            case FieldCode::StreamFormat: line.text(key, stored, true); break;
            }
        }
        return line.finish();
    }

    QString any(const QString& key) const { return file_.any(key); }

    QByteArray cfg()
    {
        return fixed(Record::CFG, [&](const QString& k) { return any(k); },
                     [&](int field, bool* v) {
                         // The array follows the order of the record's fields 3 to 8. A change to
                         // either must be made in both, since only the position links them.
                         const bool units[] = {editor_.lbUnits, editor_.kgUnits,   editor_.gmUnits,
                                               editor_.ozUnits, editor_.lbOzUnits, editor_.customUnits};
                         if (field < 3 || field > 8)
                             return false;
                         *v = units[field - 3];
                         return true;
                     });
    }
    // The empty callback makes every field come from the file.
    QByteArray plain(Record r) { return fixed(r, [&](const QString& k) { return any(k); }, {}); }
    QByteArray anyRecord()
    {
        return fixed(Record::ANY, [&](const QString& k) { return any(k); },
                     [&](int field, bool* v) {
                         // Field 5 is "1" when Field Bus is not selected, the reverse of the
                         // editor's flag.
                         if (field != 5)
                             return false;
                         *v = !editor_.fieldBusNetwork;
                         return true;
                     });
    }

    QByteArray ticket()
    {
        struct Printed {
            int row, col, field;
            char letter;
        };
        std::vector<Printed> printed;
        const QStringList& names = ticketFieldNames();
        for (int field = 0; field < kTicketFieldCount; ++field) {
            const QString visible = any(names[field] + QStringLiteral(" Visible")).trimmed();
            const bool choice = field == TicketCount || field == TicketAccum;
            // Count and Accum print unless they say 0; the others only when they say 1.
            if (choice ? visible == QLatin1String("0") : visible != QLatin1String("1"))
                continue;
            // Count and Accum have a letter for each of two choices. A stored 2 picks the second;
            // anything else that prints, an empty text included, picks the first. The other fields
            // use the letter listed under 1.
            char letter = 0;
            for (const TicketLetter& t : ticketLetters())
                if (t.field == field && t.visible == (choice && visible == QLatin1String("2") ? 2 : 1))
                    letter = t.letter;
            printed.push_back({decimalValue(any(names[field] + QStringLiteral(" Row"))),
                               decimalValue(any(names[field] + QStringLiteral(" Col"))), field, letter});
        }
        // By row, then column, then field number.
        std::stable_sort(printed.begin(), printed.end(), [](const Printed& a, const Printed& b) {
            // Compares numbers, so column 5 comes before column 10. The field number settles
            // fields sharing a cell, which keeps the result the same for the same file.
            return std::tie(a.row, a.col, a.field) < std::tie(b.row, b.col, b.field);
        });
        // The record has no fixed length: each printed field adds a letter, a row and a column
        // without padding. With nothing to print it is the tag and the line end.
        RecordLine line(Record::TKT);
        for (const Printed& p : printed) {
            line.raw(QString(QLatin1Char(p.letter)));
            line.raw(QString::number(p.row));
            line.raw(QString::number(p.col));
        }
        return line.finish();
    }

    QByteArray streamFormat(Record r, const QStringList& lines)
    {
        RecordLine line(r);
        const QString format = customoutput::value(lines, QStringLiteral("Stream Format"));
        // The designer keeps a longer one as read; the indicator would cut it.
        if (format.size() > customoutput::kMaxFormatLength)
            throw FieldRefused(QStringLiteral("Download refused: the output string of custom output COM%1 is %2 "
                                              "characters long; the indicator takes at most %3.")
                                   .arg(outputOf(r))
                                   .arg(format.size())
                                   .arg(customoutput::kMaxFormatLength));
        // The key is more than a label here: refuseFraming compares it to decide whether to name
        // the item that holds the bad character.
        line.text(QStringLiteral("Stream Format"), format, true);
        return line.finish();
    }

    QByteArray definition(Record r, const QStringList& lines)
    {
        // The record type picks the wrapper lists while the caller passes the lines, so both must
        // belong to the same output.
        const bool second = r == Record::CF2;
        // Each record follows its own output's lists.
        const WrapperTokens& tokens = second ? editor_.output2 : editor_.output1;
        return fixed(r, [&](const QString& k) { return customoutput::value(lines, k); }, {},
                     [&](int field, QString* fallback) {
                         // field: 13 poll, 16 start, 18 stop, 20 block character.
                         int index = -1, userDefined = 0;
                         const char* first = "";
                         // Each list has its own index for the user defined entry: 6 in the start
                         // list, 5 in the other three. Fields not listed here keep their stored
                         // character.
                         switch (field) {
                         case 13: index = tokens.pollToken, userDefined = 5, first = "0D"; break;
                         case 16: index = tokens.startToken, userDefined = 6, first = "02"; break;
                         case 18: index = tokens.stopToken, userDefined = 5, first = "0D"; break;
                         case 20: index = tokens.blockToken, userDefined = 5, first = "20"; break;
                         default: return false;
                         }
                         // Nothing selected is -1 and so counts as a fixed choice. With the stop
                         // list at 5 the stored code is sent; at 2, COM1's record gets "0D" and
                         // COM2's an empty field.
                         if (index == userDefined)
                             return false; // the stored character goes
                         *fallback = second ? QString() : QString::fromLatin1(first);
                         return true;
                     });
    }

private:
    // References, not copies: both objects must outlive the Builder, as they do within
    // buildDownloadText.
    const ParameterLookup& file_;
    const DownloadEditorState& editor_;
};

QByteArray clockRecord(const QDateTime& now)
{
    const QDate d = now.date();
    const QTime t = now.time();
    RecordLine line(Record::TAD);
    // The month and day come before the year, which keeps its last two digits: month 4 of 2031
    // gives "04" and "31".
    for (int v : {t.hour(), t.minute(), t.second(), d.month(), d.day(), d.year() % 100})
        line.raw(QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')));
    return line.finish();
}

} // namespace

DownloadBuild buildDownloadText(const ParameterLookup& file, const DownloadEditorState& editor, const QDateTime& now)
{
    DownloadBuild result;
    Builder b(file, editor);
    struct Step {
        const char* failure;
        std::function<QByteArray()> build;
    };
    // The order of the steps is the order of the records in the text. The lambdas refer to locals
    // and parameters of this function, so the list must not outlive the call.
    std::vector<Step> steps{
        {"Unable to Write Configuration Data.", [&] { return b.cfg(); }},
        {"Unable to Write Calibration Data.", [&] { return b.plain(Record::CAL); }},
        {"Unable to Write FieldBus Settings.", [&] { return b.anyRecord(); }},
        {"Unable to Write 4-20ma Settings.", [&] { return b.plain(Record::R420); }},
        {"Unable to write Ticket Format.", [&] { return b.ticket(); }},
        {"Unable to Write Printer Settings.", [&] { return b.plain(Record::PRN); }},
        {"Unable to Write Custom String.", [&] { return b.streamFormat(Record::CST, file.customOutput1()); }},
        {"Unable to Write Custom Output Definition.", [&] { return b.definition(Record::CFM, file.customOutput1()); }},
    };
    if (editor.twoCustomOutputs) {
        steps.push_back({"Unable to Write Custom String.",
                         [&] { return b.streamFormat(Record::CS2, file.customOutput2()); }});
        steps.push_back({"Unable to Write Custom Output 2 Definition.",
                         [&] { return b.definition(Record::CF2, file.customOutput2()); }});
    }
    // Added after the optional second output so that the clock record ends the text in both cases.
    steps.push_back({"Unable to Write Date/Time.", [&] { return clockRecord(now); }});

    // The first failure ends the build. The text then still holds the records made before it, so a
    // caller must look at ok before using it.
    for (const Step& step : steps) {
        try {
            result.text += step.build();
        } catch (const FieldRefused& e) {
            // This handler has to stand before the general one, which would also match a
            // FieldRefused and lose its message.
            result.failureLines << e.line << QString::fromLatin1(step.failure);
            return result;
        } catch (const std::exception&) {
            result.failureLines << QString::fromLatin1(step.failure);
            return result;
        }
    }
    result.ok = true;
    return result;
}

bool buildDownload(const QString& parameterFile, const DownloadEditorState& editor, const QDateTime& now,
                   const QString& downloadTxt, const StatusLine& status, QByteArray* builtText)
{
    status(transferline::kPreparingDownload, false);
    // Sends the closing line, which ends the transfer, so any line with the reason has to be sent
    // before this is called.
    const auto failed = [&] {
        status(transferline::kOperationFailed, true);
        return false;
    };
    ParameterLookup file;
    if (!file.load(parameterFile)) {
        status(QStringLiteral("Unable to read the parameter file: %1.").arg(file.error()), false);
        return failed();
    }
    const DownloadBuild built = buildDownloadText(file, editor, now);
    if (!built.ok) {
        for (const QString& line : built.failureLines)
            status(line, false);
        return failed();
    }
    // The copy is saved before the caller gets the text, so a disk error fails the download and
    // leaves *builtText unchanged.
    if (!writeFileAtomically(downloadTxt, built.text, nullptr)) {
        status(transferline::kLocalCopyUnsaved, false);
        return failed();
    }
    if (builtText)
        *builtText = built.text;
    return true;
}

} // namespace dalmet::transfer
