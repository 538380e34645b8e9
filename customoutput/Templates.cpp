/*
 * Turns a template tag into output control settings and the stream format that goes with them.
 * applyTemplate writes the common settings first, lets the matching row of kTemplates overwrite
 * them, and only then derives the wrapper codes and captions, so that these agree with the final
 * wrapper entries. fixedDecimalsFor does not touch the controls: its result is handed in as the
 * calibrated places, and the row decides whether to use it. makerTemplateDefinition chains both
 * and stores the outcome as definition lines.
 */
#include "customoutput/Templates.h"

#include "params/CustomOutputLines.h"

namespace dalmet::customoutput {

namespace {

// A band of division indexes (from .. to, inclusive) and its decimal places.
struct Band {
    int from, to, places;
};

// The first band that holds index wins. An index in no band, such as -1 for no division selected,
// gives 0.
int placesIn(std::initializer_list<Band> bands, int index)
{
    for (const Band& b : bands)
        if (index >= b.from && index <= b.to)
            return b.places;
    return 0;
}

// Open upper end of a unit's last band: from there on no division needs decimal places.
constexpr int kUp = 1 << 30;

// The rows of kTemplates fill these members by position, so a member added or moved here must
// change in each row too.
struct Own {
    int tag;
    const char* format;
    // Positions in the wrapper lists, not character codes; fixedCode turns them into codes.
    int poll, start, stop;
    const char* weightDigits;
    int leadingZeroes;
    bool includePolarity;
    int positiveToken;
    // Decimal Point: -1 for Cardinal's rule (Trailing with 0 places, else Fixed).
    int decimalPoint;
    bool calibratedPlaces; // Fixed Decimal Places from the calibration, else "0"
    // Copied by position, so the order must be that of the token indexes used with
    // OutputControls::tokens.
    const char* tokens[kTokenCount]; // Primary .. Invalid
    // When false, checksum and delimited stay as the caller had them.
    bool clearsChecksumAndDelimited;
};

// Wrapper indexes: poll 0 NONE, 3 ENQ, 4 CR; start 0 NONE, 2 STX, 4 CR;
// stop 1 ETX, 2 EOT, 3 CR, 4 CRLF.
const Own kTemplates[] = {
    {kNorvaneTag, "<A><B><C><G><T>", 4, 2, 3, "6", 0, false, 0, 0, false,
     {"lb", "kg", "M", "O", "GR", "TA", "NT", " ", "I"}, false},
    {kCardinalTag, "<W><S>[ ]<U>[ ]<M>[  ]", 3, 4, 1, "6", 1, true, 0, -1, true,
     {"lb", "kg", "m", "o", "g", "t", "n", " ", " "}, false},
    {kWeightronixTag, "[ ]<M><W>[ ]<U>", 4, 0, 4, "6", 1, true, 0, kDecimalFixed, true,
     {"lb", "kg", "m", "o", "G", "T", "N", " ", " "}, false},
    {kCondecTag, "<W><U><M><S>", 4, 2, 4, "7", 0, true, 2, kDecimalFixed, true,
     {"L", "K", "M", "O", "G", "T", "N", " ", " "}, false},
    {kPlcTag, "<W>", 0, 0, 2, "7", 0, false, 1, kDecimalFloating, false,
     {"L", "K", "M", "O", "G", "T", "N", " ", " "}, true},
};

// Baseline for a tag with or without a template. Start, stop, leadingZeroes, decimalPoint,
// checksum and delimited are not set here, so with an unknown tag they keep the caller's values.
void applyCommon(OutputControls& c, const QString& calibratedDecimals)
{
    c.weightDigits = QStringLiteral("6");
    c.justify = 1;           // "Right"
    c.includePolarity = true;
    c.positiveToken = 0;     // "+"
    c.negativeToken = 0;     // "-"
    for (int t : {GrossToken, TareToken, NetToken})
        c.tokens[size_t(t)].clear();
    for (int t : {MotionToken, CapacityToken, OkToken, InvalidToken})
        c.tokens[size_t(t)] = QStringLiteral(" ");
    c.fixedDecimals = calibratedDecimals;
    c.wrapper[size_t(Wrapper::Poll)] = 4;  // "CR"
    // No row of kTemplates replaces this entry, so it holds for each template.
    c.wrapper[size_t(Wrapper::Block)] = 0; // "NONE"
    c.pollString = QStringLiteral("W<D>");
}

} // namespace

QString fixedDecimalsFor(int primaryUnit, int divisionIndex)
{
    int places = 0;
    switch (primaryUnit) {
    case 1: // kg
        // Example: index 5 falls in the band 4 to 6 and gives "3".
        places = placesIn({{0, 0, 5}, {1, 3, 4}, {4, 6, 3}, {7, 10, 2}, {11, 13, 1}, {14, kUp, 0}}, divisionIndex);
        break;
    case 2: // oz
        places = placesIn({{0, 1, 3}, {2, 4, 2}, {5, 7, 1}, {8, kUp, 0}}, divisionIndex);
        break;
    case 3: // g
        places = placesIn({{0, 0, 2}, {1, 3, 1}, {4, kUp, 0}}, divisionIndex);
        break;
    default: // lb and anything else
        places = placesIn({{0, 2, 4}, {3, 5, 3}, {6, 8, 2}, {9, 12, 1}, {13, kUp, 0}}, divisionIndex);
        break;
    }
    return QString::number(places);
}

QString applyTemplate(OutputControls& c, int tag, const QString& calibratedDecimals)
{
    applyCommon(c, calibratedDecimals);
    QString format;
    for (const Own& t : kTemplates) {
        if (t.tag != tag)
            continue;
        format = QString::fromLatin1(t.format);
        c.wrapper[size_t(Wrapper::Poll)] = t.poll;
        c.wrapper[size_t(Wrapper::Start)] = t.start;
        c.wrapper[size_t(Wrapper::Stop)] = t.stop;
        c.weightDigits = QString::fromLatin1(t.weightDigits);
        c.leadingZeroes = t.leadingZeroes;
        c.includePolarity = t.includePolarity;
        c.positiveToken = t.positiveToken;
        // Must be set before decimalPoint, whose -1 case reads it: Cardinal with calibrated places
        // "0" gets kDecimalTrailing, with "2" kDecimalFixed.
        c.fixedDecimals = t.calibratedPlaces ? calibratedDecimals : QStringLiteral("0");
        c.decimalPoint = t.decimalPoint >= 0 ? t.decimalPoint
                         : c.fixedDecimals == QLatin1String("0") ? kDecimalTrailing
                                                                 : kDecimalFixed;
        for (int i = 0; i < kTokenCount; ++i)
            c.tokens[size_t(i)] = QString::fromLatin1(t.tokens[i]);
        if (t.clearsChecksumAndDelimited) {
            c.checksum = 0;
            c.delimited = 0;
        }
        break;
    }
    // Codes and captions follow the entries, as a load sets them.
    for (const Wrapper w : {Wrapper::Poll, Wrapper::Start, Wrapper::Stop, Wrapper::Block}) {
        // A User Defined entry gives -1 and keeps its code and caption. That can happen when an
        // unknown tag leaves start or stop as the caller had them.
        const int fixed = fixedCode(w, c.wrapper[size_t(w)]);
        if (fixed >= 0) {
            c.code[size_t(w)] = fixed;
            c.boxCaption[size_t(w)] = charCaption(fixed);
        }
    }
    return format;
}

QStringList makerTemplateDefinition()
{
    OutputControls c; // every list at its first item
    // The maker's row leaves checksum and delimited alone, so they get their values here.
    c.checksum = c.delimited = c.handshaking = 0;
    // lb with index 0 gives "4", but the maker's row has calibratedPlaces false, so fixedDecimals
    // ends up as "0".
    const QString format = applyTemplate(c, kNorvaneTag, fixedDecimalsFor(0, 0));
    QStringList lines = initialLines();
    storeControls(lines, c, format);
    return lines;
}

} // namespace dalmet::customoutput
