#include "transfer/UploadParser.h"

#include "params/NumberText.h"
#include "params/ParameterFile.h"
#include "params/ParameterSet.h"
#include "transfer/RecordCatalogue.h"

#include <QFileInfo>
#include <exception>

namespace dalmet::transfer {

namespace {

constexpr int kMaxTicketEntries = 11;

// A record's field text is consumed one comma-ended field at a time.
class FieldReader {
public:
    explicit FieldReader(const QString& text)
        : rest_(text)
    {
    }
    // The text before the next comma; false when there is no comma left.
    bool next(QString* field)
    {
        const qsizetype comma = rest_.indexOf(QLatin1Char(','));
        if (comma < 0)
            return false;
        *field = rest_.left(comma);
        rest_ = rest_.mid(comma + 1);
        return true;
    }
    const QString& rest() const { return rest_; }

private:
    QString rest_;
};

QString nonNegative(int v) { return QString::number(v < 0 ? 0 : v); }

QString hexAsDecimal(const QString& field)
{
    const QString t = field.trimmed();
    if (t.isEmpty() || t.size() > 8)
        return QStringLiteral("0");
    bool ok = false;
    const qulonglong v = t.toULongLong(&ok, 16);
    return ok ? QString::number(v) : QStringLiteral("0");
}

QString convert(FieldCode code, const QString& field)
{
    switch (code) {
    case FieldCode::IndexPlusOne: {
        // The indicator counts from 1; the lowest int cannot drop by one more.
        const int index = leadingInteger(field);
        return nonNegative(index <= 0 ? 0 : index - 1);
    }
    case FieldCode::Number: return nonNegative(leadingInteger(field));
    case FieldCode::Flag:
    case FieldCode::Text: return field;
    case FieldCode::TrimmedText: return field.trimmed();
    case FieldCode::Quoted: return field.size() >= 2 ? field.mid(1, field.size() - 2) : QString();
    case FieldCode::Resolution: return cutResolution(field);
    case FieldCode::Hex: return hexAsDecimal(field);
    case FieldCode::StreamFormat: return field;
    }
    return field;
}

class Output {
public:
    explicit Output(UploadParse& p)
        : p_(p)
    {
    }
    void section(const QString& name)
    {
        p_.lines << QLatin1Char('[') + name + QLatin1Char(']');
        customOutput_ = name.startsWith(QLatin1String("Custom Output"));
    }
    void key(const QString& key, const QString& value)
    {
        // A custom output's literals and tokens may hold a tab or an ESC on
        // purpose; every other text is plain.
        p_.lines << key + QLatin1Char('=')
                        + (customOutput_ ? withoutFramingBytes(value) : withoutControlCharacters(value));
    }
    // A field whose conversion raised: marked in the output, counted, and the
    // parse goes on with the next field.
    template <typename F>
    void guardedField(int position, F&& f)
    {
        try {
            f();
        } catch (const std::exception&) {
            p_.lines << QStringLiteral("Field %1=ERROR").arg(position);
            ++p_.fieldErrors;
        }
    }

private:
    UploadParse& p_;
    bool customOutput_ = false; // the lines go into [Custom Output] or [Custom Output 2]
};

// Records with a fixed list of fields. False when a field's comma is missing.
bool parseFields(Record r, const QString& text, const UploadFallbacks& fb, Output& out)
{
    const QString section = recordSection(r);
    if (!section.isEmpty())
        out.section(section);
    FieldReader reader(text);
    const auto& fields = recordFields(r);
    for (size_t i = 0; i < fields.size(); ++i) {
        const RecordField& f = fields[i];
        const QString key = QString::fromLatin1(f.key);
        QString field;
        if (!reader.next(&field)) {
            // An indicator may leave out the setpoints: the editor's stand in.
            if (r == Record::R420 && (i == 4 || i == 5)) {
                out.key(key, i == 4 ? fb.setpoint1 : fb.setpoint2);
                continue;
            }
            return false;
        }
        out.guardedField(int(i) + 1, [&] { out.key(key, convert(f.code, field)); });
    }
    if (r == Record::PRN) {
        // The page size is not part of the records; the upload keeps the editor's.
        out.section(QStringLiteral("Page Size"));
        out.key(QStringLiteral("Height"), fb.height);
        out.key(QStringLiteral("Width"), fb.width);
        out.key(QStringLiteral("Top Margin"), fb.top);
        out.key(QStringLiteral("Left Margin"), fb.left);
        out.key(QStringLiteral("Bottom Margin"), fb.bottom);
        out.key(QStringLiteral("Right Margin"), fb.right);
    }
    return true;
}

bool parseTicket(const QString& text, Output& out)
{
    out.section(recordSection(Record::TKT));
    const QStringList& names = ticketFieldNames();
    FieldReader reader(text);
    int bits = 0;
    // The record alone is a ticket that prints no field: the download sends
    // it so, and every field is written as not printed below.
    const bool nothingPrinted = reader.rest().isEmpty();
    for (int entry = 1; entry <= kMaxTicketEntries && !nothingPrinted; ++entry) {
        QString letter, row, col;
        if (!reader.next(&letter))
            return false;
        const TicketLetter* t = letter.size() == 1 ? findTicketLetter(letter.at(0).toLatin1()) : nullptr;
        if (!t)
            return false;
        if (!reader.next(&row) || !reader.next(&col))
            return false;
        out.guardedField(entry, [&] {
            const QString name = names[t->field];
            out.key(name + QStringLiteral(" Visible"), QString::number(t->visible));
            out.key(name + QStringLiteral(" Row"), row);
            out.key(name + QStringLiteral(" Col"), col);
        });
        bits |= t->bit;
        if (reader.rest().isEmpty())
            break;
    }
    // Fields the indicator does not print are written as not printed at 0, 0.
    if (bits != 0 || nothingPrinted) {
        try {
            for (int field = 0; field < kTicketFieldCount; ++field) {
                const int bit = 1 << field;
                if (bits & bit)
                    continue;
                const QString name = names[field];
                out.key(name + QStringLiteral(" Visible"), QStringLiteral("0"));
                out.key(name + QStringLiteral(" Row"), QStringLiteral("0"));
                out.key(name + QStringLiteral(" Col"), QStringLiteral("0"));
            }
        } catch (const std::exception&) {
            out.key(QStringLiteral("STUFFING"), QStringLiteral("ERROR"));
        }
    }
    return true;
}

void parseStreamFormat(Record r, const QString& text, Output& out)
{
    out.section(recordSection(r));
    // The format may hold commas itself: only the record's last one goes.
    const QString format = text.contains(QLatin1Char(',')) ? text.left(text.size() - 1) : text;
    out.key(QStringLiteral("Stream Format"), format);
}

} // namespace

UploadFallbacks uploadFallbacksOf(const ParameterSet& set)
{
    return {set.Setpoint1, set.Setpoint2, set.EditHeight, set.EditWidth,
            set.EditTop,   set.EditLeft,  set.EditBottom, set.EditRight};
}

UploadFallbacks uploadFallbacksOfFile(const QString& path)
{
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
        ParameterSet fromFile;
        if (!readParameterFile(path, fromFile).unreadable)
            return uploadFallbacksOf(fromFile);
    }
    return uploadFallbacksOf(factoryDefaults());
}

QString cutResolution(const QString& text)
{
    const QString t = text.trimmed();
    const qsizetype p = t.indexOf(QLatin1Char('.')) + 1; // 1-based, 0 when none
    qsizetype b = -1;
    for (qsizetype i = 0; i < t.size(); ++i)
        if (t[i] != QLatin1Char('0') && t[i] != QLatin1Char('.')) {
            b = i + 1;
            break;
        }
    if (b < p)
        b = p + 1;
    return b > 0 ? t.left(b) : t;
}

QString withoutControlCharacters(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (c.unicode() >= 0x20 && c.unicode() != 0x7f)
            out += c;
    return out;
}

QString withoutFramingBytes(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (!isFramingByte(c))
            out += c;
    return out;
}

QStringList transferTextLines(const QByteArray& text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = text.at(i);
        if (c != '\r' && c != '\n')
            continue;
        lines << QString::fromLatin1(text.mid(start, i - start));
        if (c == '\r' && i + 1 < n && text.at(i + 1) == '\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines << QString::fromLatin1(text.mid(start));
    return lines;
}

UploadParse parseUpload(const QStringList& recordLines, int recordCount, const UploadFallbacks& fallbacks)
{
    UploadParse result;
    Output out(result);
    const int n = recordCount == 8 ? 8 : 10;
    for (int i = 0; i < n; ++i) {
        if (i >= recordLines.size()) {
            result.outcome = UploadOutcome::Error;
            return result;
        }
        const QString& line = recordLines[i];
        const Record r = kRecordOrder[size_t(i)];
        // An indicator without a second custom output ends with its clock.
        if (r == Record::CS2 && line.startsWith(recordTag(Record::TAD))) {
            out.section(recordSection(Record::CS2));
            out.key(QStringLiteral("Stream Format"), QString());
            result.outcome = UploadOutcome::Success;
            return result;
        }
        if (!line.contains(recordTag(r))) {
            result.outcome = UploadOutcome::Failed;
            return result;
        }
        const QString fields = line.mid(6);
        bool ok = true;
        switch (r) {
        case Record::TKT: ok = parseTicket(fields, out); break;
        case Record::CST:
        case Record::CS2: parseStreamFormat(r, fields, out); break;
        default: ok = parseFields(r, fields, fallbacks, out); break;
        }
        if (!ok) {
            result.outcome = UploadOutcome::Failed;
            return result;
        }
    }
    result.outcome = UploadOutcome::Success;
    return result;
}

} // namespace dalmet::transfer
