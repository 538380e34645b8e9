/*
 * Translates between wrapper list entries, character codes and what the screen shows for them, and
 * between the bytes of a text and its visible form. An entry's position in wrapperItems selects
 * its code in kCodes through fixedCode, and charCaption turns a code into a caption. shownByte and
 * typedByte are the two directions of one table, kHighControls; the text functions apply them
 * character by character. The tables are constant and the functions keep no state apart from lists
 * built on first use.
 */
#include "customoutput/Wrappers.h"

#include <array>

namespace dalmet::customoutput {

namespace {

// Indexed by code - 1, since code 0 has no name here: "SOH" at 0 is code 1, "US" at 30 is code 31.
const std::array<const char*, 31> kControlNames{"SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",
                                                "HT",  "LF",  "VT",  "FF",  "CR",  "SO",  "SI",  "DLE",
                                                "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB", "CAN",
                                                "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};

// Codes of the entries in list order; -1 marks the User Defined entry.
const std::array<std::array<int, 7>, kWrapperCount> kCodes{{
    {0, 32, 2, 5, 13, -1, 0},      // poll: the last entry sends the poll string
    {0, 1, 2, 5, 13, kCrLfCode, -1}, // start
    {0, 3, 4, 13, kCrLfCode, -1, 0}, // stop (6 entries)
    {0, 32, 13, 10, kCrLfCode, -1, 0}, // block (6 entries)
}};

// The characters 0x80 to 0x9f as the indicator's tools have always shown
// them (the Windows single-byte code page); Latin-1 has no glyphs there.
const std::array<char16_t, 32> kHighControls{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

// The order of each list must match its row in kCodes, and the place of its User Defined entry
// must match userDefinedIndex. The lists are static, so the returned reference stays valid.
const QStringList& wrapperItems(Wrapper w)
{
    static const QStringList poll{"NONE", "SPACE", "STX", "ENQ", "CR", "User Defined Char", "User Defined String"};
    static const QStringList start{"NONE", "SOH", "STX", "ENQ", "CR", "CRLF", "User Defined"};
    static const QStringList stop{"NONE", "ETX", "EOT", "CR", "CRLF", "User Defined"};
    static const QStringList block{"NONE", "SPACE", "CR", "LF", "CRLF", "User Defined"};
    switch (w) {
    case Wrapper::Poll: return poll;
    case Wrapper::Start: return start;
    case Wrapper::Stop: return stop;
    case Wrapper::Block: break;
    }
    return block;
}

// Start has five fixed characters after NONE, the other lists four. The result must point at the
// -1 in the row of kCodes.
int userDefinedIndex(Wrapper w) { return w == Wrapper::Start ? 6 : 5; }

QString wrapperKey(Wrapper w)
{
    switch (w) {
    case Wrapper::Poll: return QStringLiteral("Poll Token");
    case Wrapper::Start: return QStringLiteral("Start Token");
    case Wrapper::Stop: return QStringLiteral("Stop Token");
    case Wrapper::Block: break;
    }
    return QStringLiteral("Block Token");
}

QString charTokenKey(Wrapper w)
{
    switch (w) {
    case Wrapper::Poll: return QStringLiteral("Poll Char Token");
    case Wrapper::Start: return QStringLiteral("Start Char Token");
    case Wrapper::Stop: return QStringLiteral("Stop Char Token");
    case Wrapper::Block: break;
    }
    return QStringLiteral("Block Char Token");
}

int fixedCode(Wrapper w, int index)
{
    // The list's size is the limit, not the row's: stop and block have 6 entries, so index 6 gives
    // -1 and the 0 that fills up their rows is not read. Example: stop with index 4 gives
    // kCrLfCode.
    if (index < 0 || index >= wrapperItems(w).size())
        return -1;
    return kCodes[size_t(w)][size_t(index)];
}

QString charCaption(int code)
{
    // Takes in the -1 of a User Defined entry as well as "no character".
    if (code <= 0)
        return {};
    if (code < 32)
        return QString::fromLatin1(kControlNames[size_t(code - 1)]);
    if (code == 32)
        return QStringLiteral("<SP>");
    if (code > 255)
        return {}; // not a byte: nothing to show
    // Example: 65 gives "[A]", and 128 gives the euro sign in brackets.
    return QLatin1Char('[') + shownByte(QChar(code)) + QLatin1Char(']');
}

QChar shownByte(QChar byte)
{
    const char16_t code = byte.unicode();
    // Five entries of the table (0x81, 0x8d, 0x8f, 0x90, 0x9d) hold their own code, so these bytes
    // come back unchanged.
    return code >= 0x80 && code < 0xa0 ? QChar(kHighControls[size_t(code - 0x80)]) : byte;
}

QChar typedByte(QChar typed)
{
    const char16_t code = typed.unicode();
    // The table has to be searched first: most of its characters lie above 0xff and the range test
    // below would refuse them. The euro sign is found at 0 and gives 0x80.
    for (size_t i = 0; i < kHighControls.size(); ++i)
        if (kHighControls[i] == code)
            return QChar(char16_t(0x80 + i));
    // 0x80 to 0x9f themselves are typed only through the characters above.
    if (code > 0xff || (code >= 0x80 && code < 0xa0))
        return QChar();
    return typed;
}

QString shownText(const QString& bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (const QChar c : bytes) {
        const char16_t code = c.unicode();
        // For display only, as the result is ambiguous: a tab and the four typed characters "<HT>"
        // look the same.
        if (code >= 1 && code < 32)
            out += QLatin1Char('<') + QLatin1String(kControlNames[size_t(code - 1)]) + QLatin1Char('>');
        else if (code == 0)
            out += QStringLiteral("<NUL>");
        else if (code == 0x7f)
            out += QStringLiteral("<DEL>");
        else
            out += shownByte(c);
    }
    return out;
}

bool typedBytes(const QString& typed, QString* bytes)
{
    // Collected apart, so that *bytes is unchanged when a character is refused.
    QString out;
    out.reserve(typed.size());
    for (const QChar c : typed) {
        const QChar b = typedByte(c);
        // A null result means refusal only if the input was not itself the character 0, which
        // stands for byte 0.
        if (b.isNull() && !c.isNull())
            return false;
        out += b;
    }
    *bytes = out;
    return true;
}

const QStringList& controlCharMenu()
{
    static const QStringList menu = [] {
        QStringList m;
        for (const char* name : kControlNames)
            m << QLatin1Char('<') + QLatin1String(name) + QLatin1Char('>');
        // With the 31 names, "<SP>" makes up the kControlCharEntries (32) character entries;
        // "Entry" follows them at index 32.
        m << QStringLiteral("<SP>") << QStringLiteral("Entry");
        return m;
    }();
    return menu;
}

} // namespace dalmet::customoutput
