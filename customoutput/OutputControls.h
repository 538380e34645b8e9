#pragma once
// What the Settings, Weights and Tokens tabs show for one custom output, and
// how it is loaded from and stored into that output's definition lines.
#include "customoutput/Wrappers.h"

#include <QString>
#include <QStringList>

#include <array>

namespace dalmet::customoutput {

enum TokenEdit { PrimaryToken, SecondaryToken, MotionToken, CapacityToken, GrossToken, TareToken, NetToken,
                 OkToken, InvalidToken };
constexpr int kTokenCount = 9;
// The definition key of each token edit, in the order above.
QString tokenKey(int token);

// Items of the lists on the Settings and Weights tabs.
const QStringList& noYesItems();       // Checksum, Delimited, Leading Zeroes
const QStringList& handshakingItems(); // "OFF", "ON"
const QStringList& decimalPointItems();
const QStringList& justifyItems();
const QStringList& positiveTokenItems();
const QStringList& negativeTokenItems();

// Index of "Fixed" and "Trailing" in the Decimal Point list.
constexpr int kDecimalFloating = 1;
constexpr int kDecimalFixed = 2;
constexpr int kDecimalTrailing = 3;

struct OutputControls {
    // Lists: the selected item, -1 for none.
    int checksum = 0;
    int delimited = 0;
    int handshaking = 0;
    int leadingZeroes = 0;
    int decimalPoint = 0;
    int justify = 0;
    int positiveToken = 0;
    int negativeToken = 0;
    std::array<int, kWrapperCount> wrapper{0, 0, 0, 0}; // Poll, Start, Stop, Block lists
    bool includePolarity = false;
    QString weightDigits;
    QString fixedDecimals;
    QString pollString;
    std::array<QString, kTokenCount> tokens;
    // The wrappers' character codes, and what their character boxes show.
    std::array<int, kWrapperCount> code{13, 32, 32, 32};
    std::array<QString, kWrapperCount> boxCaption;

    bool operator==(const OutputControls&) const = default;

    // The character box of a wrapper is shown only at its User Defined entry;
    // the poll string edit only at "User Defined String".
    bool boxVisible(Wrapper w) const { return wrapper[size_t(w)] == userDefinedIndex(w); }
    bool pollStringVisible() const { return wrapper[size_t(Wrapper::Poll)] == kPollStringIndex; }
};

// The controls of a definition. Indexes and codes come from the value's
// leading digits; an index outside its list selects nothing. A wrapper code
// follows the wrapper's entry; the User Defined entry (and an index that
// names no entry) reads the code key.
OutputControls loadControls(const QStringList& lines);

// Stores the controls and the built stream format into the lines. A list
// without a selection, an empty or non-positive Weight Digits and a Fixed
// Decimals that is not a number leave their keys as they are; a text stored
// empty removes its key.
void storeControls(QStringList& lines, const OutputControls& c, const QString& builtFormat);

} // namespace dalmet::customoutput
