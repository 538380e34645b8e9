#pragma once
// The ticket printer presets and the paper: Height, Width and the four
// margins as the user types them (inches, as text), and the page that the
// designer draws from them.
#include <QMargins>
#include <QSize>
#include <QString>

#include <array>

namespace dalmet::ticket {

// The six size and margin texts, as the [Page Size] section stores them.
struct PageTexts {
    QString height;
    QString width;
    QString top;
    QString left;
    QString bottom;
    QString right;
    bool operator==(const PageTexts&) const = default;
};

// The paper of a Printer item (0 "Citizens IDP 3550" ... 4 "Epson U590");
// false when index selects no printer.
bool printerPreset(int printerIndex, PageTexts* texts);

// The decimal number at the start of text (blanks before it skipped): sign,
// digits, point, digits; 0 when the text does not start with one.
double leadingDecimal(const QString& text);

// The number format a size or margin edit is tidied to when the user leaves
// it: one decimal ("11" -> "11.0") unless two or more characters follow the
// first ".", then two ("1.4567" -> "1.46"); no number gives "0.0". A paper
// size or margin is never negative: a negative number gives 0.
QString tidyInchText(const QString& text);
// The text a save writes for a size or margin: the text as typed when it is
// a plain number of inches ("1.375", "11", ".5"), otherwise its tidied form,
// so that no file gets letters or a negative size.
QString inchTextToSave(const QString& text);

// The page to draw, in screen pixels. Sizes are read as leadingDecimal and
// kept between 0 and kMaxInches; margins are never negative and never larger
// than the page.
constexpr double kMaxInches = 100.0;
struct PagePixels {
    QSize size;
    QMargins margins; // left, top, right, bottom
    bool operator==(const PagePixels&) const = default;
};
PagePixels pagePixels(const PageTexts& texts, int pixelsPerInch);

} // namespace dalmet::ticket
