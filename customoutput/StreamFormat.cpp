#include "customoutput/StreamFormat.h"

namespace dalmet::customoutput {

const QString kTextType = QStringLiteral("Text");

const std::vector<FieldLetter>& fieldLetters()
{
    static const std::vector<FieldLetter> letters{
        {'A', "Status Code A", "Status Byte A"},
        {'B', "Status Code B", "Status Byte B"},
        {'C', "Status Code C", "Status Byte C"},
        {'D', "Status Code D", "Status Byte D"},
        {'E', "Status Code E", "Status Byte E"},
        {'G', "Gross Weight", "Gross Weight"},
        {'T', "Tare Weight", "Tare Weight"},
        {'N', "Net Weight", "Net Weight"},
        {'W', "Displayed Weight", "Displayed Weight"},
        {'U', "Units Token", "Units Token"},
        {'M', "Mode Token (G,T,N)", "Mode Token (G,T,N)"},
        {'S', "Scale Status", "Scale Status"},
        {'t', "Time", "Time"},
        {'d', "Date", "Date"},
        {'p', "Piece Count", "Piece Count"},
        {'a', "Accumulation", "Accumulation"},
        {'I', "ID", "ID"},
        {'L', "Load Cell Status", nullptr},
    };
    return letters;
}

QString fieldNameWhenRead(QChar letter)
{
    for (const FieldLetter& f : fieldLetters())
        if (letter == QLatin1Char(f.letter))
            return QString::fromLatin1(f.nameWhenRead);
    return {};
}

QString bracketedLiteral(const QString& value)
{
    return value.contains(QLatin1Char('[')) ? value : QLatin1Char('[') + value + QLatin1Char(']');
}

QString rowItemText(const StreamRow& row)
{
    if (row.dataType.isEmpty() || row.value.isEmpty())
        return {};
    return row.dataType == kTextType ? bracketedLiteral(row.value) : row.value;
}

int builtLength(const StreamRows& rows)
{
    int n = 0;
    for (const StreamRow& r : rows)
        n += int(rowItemText(r).size());
    return n;
}

StreamRows parseStreamFormat(const QString& text)
{
    StreamRows rows;
    int row = 0;
    int length = 0; // of the stream format the rows so far build
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && row < kMaxItems) {
        const QChar c = text[i];
        StreamRow item;
        if (c == QLatin1Char('[')) {
            // Up to the next "]", at most 511 characters, never past the end.
            qsizetype end = i + 1;
            while (end < n && text[end] != QLatin1Char(']') && end - (i + 1) < kMaxFormatLength)
                ++end;
            item = {kTextType, QLatin1Char('[') + text.mid(i + 1, end - (i + 1)) + QLatin1Char(']')};
            i = end + 1;
        } else if (c == QLatin1Char('<')) {
            // The closing ">" is not checked: the letter and the character after it are taken.
            if (i + 1 < n) {
                const QChar letter = text[i + 1];
                const QString name = fieldNameWhenRead(letter);
                if (!name.isEmpty())
                    item = {name, QLatin1Char('<') + letter + QLatin1Char('>')};
            }
            i += 3;
        } else {
            ++i; // not an item
            continue;
        }
        length += int(item.value.size());
        if (length > kMaxFormatLength)
            break; // whole items only
        rows[size_t(row++)] = item;
    }
    return rows;
}

BuiltFormat buildStreamFormat(StreamRows& rows, bool delimited)
{
    BuiltFormat out;
    const QString delimiter = delimited ? QStringLiteral(", ") : QStringLiteral(" ");
    for (StreamRow& r : rows) {
        if (r.dataType.isEmpty())
            r.value.clear();
        if (r.value.isEmpty())
            continue;
        const QString item = rowItemText(r);
        out.format += item;
        for (const QChar c : item)
            if (c.unicode() >= 0x20 && c.unicode() != 0x7f && !(c.unicode() >= 0x80 && c.unicode() < 0xa0))
                out.preview += c;
        out.preview += delimiter;
    }
    return out;
}

const std::vector<MenuEntry>& typeMenu()
{
    static const std::vector<MenuEntry> menu = [] {
        std::vector<MenuEntry> m{{MenuEntry::Text, QStringLiteral("Text"), {}}};
        for (const char* letter : {"U", "M", "S", "A", "B", "C", "D", "E", "t", "d", "G", "T", "N", "W", "p", "a",
                                   "I"}) {
            for (const FieldLetter& f : fieldLetters())
                if (f.letter == letter[0])
                    m.push_back({MenuEntry::Field, QString::fromLatin1(f.menuCaption),
                                 QStringLiteral("<%1>").arg(QLatin1Char(f.letter))});
        }
        m.push_back({MenuEntry::Remove, QStringLiteral("<< Remove >>"), {}});
        return m;
    }();
    return menu;
}

const std::vector<MenuEntry>& autoMenu()
{
    static const std::vector<MenuEntry> menu = [] {
        std::vector<MenuEntry> m{{MenuEntry::Text, QStringLiteral("Text"), {}}};
        for (const char* letter : {"t", "d", "G", "T", "N", "W", "U", "M", "S", "p", "a", "I"}) {
            for (const FieldLetter& f : fieldLetters())
                if (f.letter == letter[0])
                    m.push_back({MenuEntry::Field, QString::fromLatin1(f.menuCaption),
                                 QStringLiteral("<%1>").arg(QLatin1Char(f.letter))});
        }
        m.push_back({MenuEntry::Remove, QStringLiteral("<< Remove >>"), {}});
        return m;
    }();
    return menu;
}

} // namespace dalmet::customoutput
