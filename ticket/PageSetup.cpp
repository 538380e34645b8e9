/*
 * Turns paper sizes and margins typed as text into a page in pixels, and into text fit for the
 * edits and the file. leadingDecimal is the one parser behind both paths: pagePixels reads through
 * it and limits the result, while tidyInchText formats what it returns. inchTextToSave calls
 * tidyInchText only for text that is not a plain number. No values are kept between calls, so they
 * can come in any order.
 */
#include "ticket/PageSetup.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace dalmet::ticket {

namespace {

// The rows below are filled by position, with right before bottom, whereas PageTexts declares
// bottom before right. printerPreset copies by name, so the two orders need not match.
struct Preset {
    const char* height;
    const char* width;
    const char* top;
    const char* left;
    const char* right;
    const char* bottom;
};

// In the order of the Printer list.
constexpr std::array<Preset, 5> kPresets{{
    {"6.0", "3.0", "1.375", "0.125", "0.125", "0.0"}, // Citizens IDP 3550
    {"5.5", "8.5", "1.0", "0.25", "0.25", "0.0"},     // Okidata 186
    {"5.5", "8.5", "1.0", "0.25", "0.25", "0.0"},     // Okidata 420
    {"5.5", "3.0", "1.5", "0.25", "0.25", "0.0"},     // Epson TM-U295
    {"5.5", "6.0", "1.0", "0.25", "0.25", "0.0"},     // Epson U590
}};

// Finiteness is tested first because clamp would let a NaN through. "150" gives 100 and "-2" gives
// 0.
double inches(const QString& text)
{
    const double v = leadingDecimal(text);
    return std::isfinite(v) ? std::clamp(v, 0.0, kMaxInches) : 0.0;
}

// Halves round away from zero: 0.125 inch at 100 pixels per inch is 12.5, which becomes 13.
int pixels(double inches, int ppi) { return int(std::lround(inches * ppi)); }

} // namespace

bool printerPreset(int printerIndex, PageTexts* texts)
{
    // A bad index returns before any write, so the caller's texts stay as they were.
    if (printerIndex < 0 || printerIndex >= int(kPresets.size()))
        return false;
    const Preset& p = kPresets[size_t(printerIndex)];
    texts->height = QLatin1String(p.height);
    texts->width = QLatin1String(p.width);
    texts->top = QLatin1String(p.top);
    texts->left = QLatin1String(p.left);
    texts->right = QLatin1String(p.right);
    texts->bottom = QLatin1String(p.bottom);
    return true;
}

double leadingDecimal(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == QLatin1Char(' '))
        ++i;
    const qsizetype start = i;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    bool digits = false;
    // isDigit also accepts digits of other scripts; the limit of 128 keeps the scan to 0-9. An
    // exponent is not scanned either, so "1e3" reads as 1.
    while (i < n && text[i].isDigit() && text[i].unicode() < 128) {
        ++i;
        digits = true;
    }
    if (i < n && text[i] == QLatin1Char('.')) {
        ++i;
        while (i < n && text[i].isDigit() && text[i].unicode() < 128) {
            ++i;
            digits = true;
        }
    }
    // Catches a lone sign or point, such as "-" or ".", before any conversion is tried.
    if (!digits)
        return 0.0;
    bool ok = false;
    const double v = text.mid(start, i - start).toDouble(&ok);
    return ok ? v : 0.0;
}

QString tidyInchText(const QString& text)
{
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    // Counts every character after the point, not just digits, so "8.5in" counts 3 and becomes
    // "8.50", while "8.5" stays "8.5".
    const qsizetype decimalsTyped = dot < 0 ? 0 : text.size() - dot - 1;
    // Held in single precision, as the edit's value always was.
    float v = float(leadingDecimal(text));
    if (!std::isfinite(v) || v < 0)
        v = 0.0f; // no paper has a negative size, and an endless one says nothing
    QString tidy = QString::number(double(v), 'f', decimalsTyped < 2 ? 1 : 2);
    // "-0.0" reads as a fault to a user; a value that rounds to zero is zero.
    if (tidy.startsWith(QLatin1Char('-')) && tidy.mid(1).toDouble() == 0.0)
        tidy.remove(0, 1);
    return tidy;
}

QString inchTextToSave(const QString& text)
{
    // The blanks are trimmed for the test only; " 11 " is returned with them. "-1" fails the
    // pattern and is saved as "0.0".
    static const QRegularExpression plain(QStringLiteral("^(\\d+\\.?\\d*|\\.\\d+)$"));
    return plain.match(text.trimmed()).hasMatch() ? text : tidyInchText(text);
}

PagePixels pagePixels(const PageTexts& texts, int pixelsPerInch)
{
    const int ppi = pixelsPerInch > 0 ? pixelsPerInch : 96;
    PagePixels page;
    page.size = QSize(pixels(inches(texts.width), ppi), pixels(inches(texts.height), ppi));
    const int w = page.size.width();
    const int h = page.size.height();
    // Left and top are served first, and the opposite margin gets at most what remains. At 96
    // pixels per inch a width of "3.0" is 288; left "2.5" takes 240, so right "1.0" is cut from 96
    // to 48.
    const int left = std::min(pixels(inches(texts.left), ppi), w);
    const int right = std::min(pixels(inches(texts.right), ppi), w - left);
    const int top = std::min(pixels(inches(texts.top), ppi), h);
    const int bottom = std::min(pixels(inches(texts.bottom), ppi), h - top);
    page.margins = QMargins(left, top, right, bottom);
    return page;
}

} // namespace dalmet::ticket
