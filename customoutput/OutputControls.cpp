/*
 * Translates between the key and value lines of one custom output and the OutputControls struct
 * that the tabs edit. List choices are kept in the lines as the index of the selected item, not as
 * its caption, and the same item lists and key names serve both directions. Loading builds a fresh
 * struct, while storing edits the caller's lines in place and skips a list or number it has no
 * usable value for. A load followed by a store therefore keeps list values that these lists cannot
 * show.
 */
#include "customoutput/OutputControls.h"

#include "params/CustomOutputLines.h"
#include "params/NumberText.h"

#include <optional>

namespace dalmet::customoutput {

namespace {

// The upper bound comes from the list itself: for the four Decimal Point items a stored 3 gives 3,
// while 4 gives -1.
int listIndex(const QStringList& lines, const QString& key, const QStringList& items)
{
    const int i = leadingInteger(value(lines, key));
    return i >= 0 && i < items.size() ? i : -1;
}

// The number a typed text stands for: an empty text is 0; a text that is not
// a whole number is none.
std::optional<long long> typedNumber(const QString& text)
{
    // Blank counts as 0 here, so each caller sets its own lower limit: Weight Digits needs more
    // than 0 and ignores a blank, Fixed Decimal Places accepts 0 and so takes it.
    if (text.trimmed().isEmpty())
        return 0;
    long long v = 0;
    if (isWholeNumber(text, &v))
        return v;
    return std::nullopt;
}

// Index -1 is what listIndex returns for a value outside the list; writing it would overwrite the
// stored value, so the line is left alone.
void storeIndex(QStringList& lines, const QString& key, int index)
{
    if (index >= 0)
        setValue(lines, key, QString::number(index));
}

} // namespace

// The token indexes the array directly, so it must be 0 to 8. The order has to follow TokenEdit:
// CapacityToken is 3 and gives "Out of Range Token".
QString tokenKey(int token)
{
    static const char* const keys[kTokenCount] = {"Primary Units Token", "Secondary Units Token", "Motion Token",
                                                  "Out of Range Token",  "Gross Token",           "Tare Token",
                                                  "Net Token",           "OK Token",              "Invalid Token"};
    return QString::fromLatin1(keys[token]);
}

const QStringList& noYesItems()
{
    // The position of an item is the value stored in the definition, so reordering this or any
    // list below would change the meaning of definitions already saved.
    static const QStringList items{"No", "Yes"};
    return items;
}
const QStringList& handshakingItems()
{
    static const QStringList items{"OFF", "ON"};
    return items;
}
const QStringList& decimalPointItems()
{
    // The positions must also agree with kDecimalFloating, kDecimalFixed and kDecimalTrailing in
    // the header.
    static const QStringList items{"None", "Floating", "Fixed", "Trailing"};
    return items;
}
const QStringList& justifyItems()
{
    static const QStringList items{"Left", "Right"};
    return items;
}
const QStringList& positiveTokenItems()
{
    static const QStringList items{"+", "None", "Space"};
    return items;
}
const QStringList& negativeTokenItems()
{
    static const QStringList items{"-", "None", "Space"};
    return items;
}

OutputControls loadControls(const QStringList& lines)
{
    OutputControls c;
    c.checksum = listIndex(lines, QStringLiteral("Checksum"), noYesItems());
    c.delimited = listIndex(lines, QStringLiteral("Delimited"), noYesItems());
    c.handshaking = listIndex(lines, QStringLiteral("Hardware Handshaking"), handshakingItems());
    c.leadingZeroes = listIndex(lines, QStringLiteral("Leading Zeroes"), noYesItems());
    c.decimalPoint = listIndex(lines, QStringLiteral("Decimal Point"), decimalPointItems());
    c.justify = listIndex(lines, QStringLiteral("Justify"), justifyItems());
    c.positiveToken = listIndex(lines, QStringLiteral("Positive Polarity Token"), positiveTokenItems());
    c.negativeToken = listIndex(lines, QStringLiteral("Negative Polarity Token"), negativeTokenItems());
    // Only 1 turns this on; any other number reads as off and is stored back as 0.
    c.includePolarity = leadingInteger(value(lines, QStringLiteral("Include Polarity"))) == 1;
    c.weightDigits = value(lines, QStringLiteral("Weight Digits"));
    c.fixedDecimals = value(lines, QStringLiteral("Fixed Decimal Places"));

    for (const Wrapper w : {Wrapper::Poll, Wrapper::Start, Wrapper::Stop, Wrapper::Block}) {
        const size_t i = size_t(w);
        c.wrapper[i] = listIndex(lines, wrapperKey(w), wrapperItems(w));
        // Needs the list index set just above, since the entry decides whether the code is fixed.
        const int fixed = fixedCode(w, c.wrapper[i]);
        // The User Defined entry reads its code back; so does an entry the
        // list does not have, so that a save keeps the stored code.
        c.code[i] = fixed >= 0 ? fixed : leadingInteger(value(lines, charTokenKey(w)));
        c.boxCaption[i] = charCaption(c.code[i]);
    }
    c.pollString = value(lines, QStringLiteral("Poll String"));
    for (int t = 0; t < kTokenCount; ++t)
        c.tokens[size_t(t)] = value(lines, tokenKey(t));
    return c;
}

void storeControls(QStringList& lines, const OutputControls& c, const QString& builtFormat)
{
    setValue(lines, QStringLiteral("Stream Format"), builtFormat);
    storeIndex(lines, QStringLiteral("Checksum"), c.checksum);
    storeIndex(lines, QStringLiteral("Delimited"), c.delimited);
    storeIndex(lines, QStringLiteral("Hardware Handshaking"), c.handshaking);
    // The number only decides whether to store; what goes into the line is the text as typed.
    if (const auto digits = typedNumber(c.weightDigits); digits && *digits > 0)
        setValue(lines, QStringLiteral("Weight Digits"), c.weightDigits);
    storeIndex(lines, QStringLiteral("Leading Zeroes"), c.leadingZeroes);
    setValue(lines, QStringLiteral("Include Polarity"), c.includePolarity ? QStringLiteral("1") : QStringLiteral("0"));
    storeIndex(lines, QStringLiteral("Decimal Point"), c.decimalPoint);
    // An empty text counts as 0 and is stored, which removes the line (the
    // save writes 0); so does a text of blanks, which would otherwise reach
    // the file as an empty value.
    if (const auto places = typedNumber(c.fixedDecimals); places && *places >= 0)
        setValue(lines, QStringLiteral("Fixed Decimal Places"),
                 c.fixedDecimals.trimmed().isEmpty() ? QString() : c.fixedDecimals);
    storeIndex(lines, QStringLiteral("Justify"), c.justify);
    storeIndex(lines, QStringLiteral("Positive Polarity Token"), c.positiveToken);
    storeIndex(lines, QStringLiteral("Negative Polarity Token"), c.negativeToken);
    for (const Wrapper w : {Wrapper::Poll, Wrapper::Start, Wrapper::Stop, Wrapper::Block}) {
        const size_t i = size_t(w);
        storeIndex(lines, wrapperKey(w), c.wrapper[i]);
        // The code is written even when the list index is -1 and its own line was skipped, which
        // puts back the code loadControls read.
        setValue(lines, charTokenKey(w), QString::number(c.code[i]));
        if (w == Wrapper::Poll)
            setValue(lines, QStringLiteral("Poll String"), c.pollString);
    }
    for (int t = 0; t < kTokenCount; ++t)
        setValue(lines, tokenKey(t), c.tokens[size_t(t)]);
}

} // namespace dalmet::customoutput
