#include "customoutput/StreamFormat.h"

#include "customoutput/Wrappers.h"

namespace dalmet::customoutput {

const QString kTextType = QStringLiteral("Text");

const QString kBracketMessage =
    QStringLiteral("\"]\" ends a text item, so it cannot stand inside one: the text after it would be lost. "
                   "Type the text without \"]\", or in its own brackets with \"]\" as the last character, "
                   "such as [kg].");

const QString kOpenBracketMessage =
    QStringLiteral("\"[\" starts a text item, so it can only be typed as the first character, for the text's own "
                   "brackets, such as [kg]. Inside a text it would swallow the item after it.");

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
    // A literal typed with its opening bracket only ("[kg") is closed: left
    // open, it would take the items after it as its text.
    if (!value.startsWith(QLatin1Char('[')))
        return QLatin1Char('[') + value + QLatin1Char(']');
    if (value.size() < 2 || !value.endsWith(QLatin1Char(']')))
        return value + QLatin1Char(']');
    return value;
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

namespace {

// The item that starts at i, and where the scan goes on. Returns false for a
// character that starts no item. An item whose letter is unknown gives an
// empty row (its text is still the item's).
bool nextItem(const QString& text, qsizetype& i, StreamRow* item, QString* itemText)
{
    const qsizetype n = text.size();
    const QChar c = text[i];
    *item = StreamRow();
    if (c == QLatin1Char('[')) {
        // Up to the next "]", at most 511 characters, never past the end.
        qsizetype end = i + 1;
        while (end < n && text[end] != QLatin1Char(']') && end - (i + 1) < kMaxFormatLength)
            ++end;
        *item = {kTextType, QLatin1Char('[') + text.mid(i + 1, end - (i + 1)) + QLatin1Char(']')};
        *itemText = text.mid(i, end + 1 - i);
        i = end + 1;
        return true;
    }
    if (c == QLatin1Char('<')) {
        // The closing ">" is not checked: the letter and the character after it are taken.
        if (i + 1 < n) {
            const QChar letter = text[i + 1];
            const QString name = fieldNameWhenRead(letter);
            if (!name.isEmpty())
                *item = {name, QLatin1Char('<') + letter + QLatin1Char('>')};
        }
        *itemText = text.mid(i, 3);
        i += 3;
        return true;
    }
    ++i; // not an item
    return false;
}

} // namespace

// The "[" of a literal after its first character.
static qsizetype innerOpenings(const QString& value)
{
    return value.isEmpty() ? 0 : value.mid(1).count(QLatin1Char('['));
}

QString literalRefusal(const QString& value, const QString& before)
{
    // A "[" read from a file inside a literal ("[a[b]") is the indicator's
    // data and stays; only one the user adds is refused.
    if (innerOpenings(value) > innerOpenings(before))
        return kOpenBracketMessage;
    const qsizetype close = value.indexOf(QLatin1Char(']'));
    if (close < 0)
        return {};
    if (value.startsWith(QLatin1Char('[')) && close == value.size() - 1)
        return {};
    return kBracketMessage;
}

StreamRows parseStreamFormat(const QString& text, FormatLoss* loss)
{
    FormatLoss ignored;
    FormatLoss& lost = loss ? *loss : ignored;
    StreamRows rows;
    int row = 0;
    int length = 0; // of the stream format the rows so far build
    qsizetype i = 0;
    const qsizetype n = text.size();
    StreamRow item;
    QString itemText;
    // Everything from i on is left out: its items go to the list, the
    // characters between them are stray.
    const auto leaveOut = [&](QStringList& items) {
        while (i < n) {
            const QChar c = text[i];
            if (nextItem(text, i, &item, &itemText))
                items << itemText;
            else
                lost.stray += c;
        }
    };
    while (i < n) {
        if (row == kMaxItems) {
            leaveOut(lost.pastRows);
            break;
        }
        const QChar c = text[i];
        if (!nextItem(text, i, &item, &itemText)) {
            lost.stray += c;
            continue;
        }
        length += int(item.value.size());
        if (length > kMaxFormatLength) {
            // Whole items only: this one and every one after it are dropped.
            lost.forLength << itemText;
            leaveOut(lost.forLength);
            break;
        }
        // "<X>" gives an empty row and "<Gx" the row "<G>": either way the
        // text read is not what the row builds. A "<G" or "[kg" cut off by
        // the end of the text only gets its closing character.
        if (c == QLatin1Char('<') && (item.value.isEmpty() || (itemText.size() == 3 && itemText != item.value)))
            lost.unknown << itemText;
        rows[size_t(row++)] = item;
    }
    return rows;
}

StreamRows parseStreamFormat(const QString& text, QStringList* droppedForLength)
{
    FormatLoss loss;
    const StreamRows rows = parseStreamFormat(text, &loss);
    if (droppedForLength)
        *droppedForLength = loss.forLength;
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
        // Control characters are left out; the bytes 0x80 to 0x9f show as
        // the character boxes and the grid show them.
        for (const QChar c : item)
            if (c.unicode() >= 0x20 && c.unicode() != 0x7f)
                out.preview += shownByte(c);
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
