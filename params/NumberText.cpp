/*
 * Turns typed text into numbers: two strict checks that judge the whole text, and one lenient
 * reader that takes the digits at its start.
 */
#include "params/NumberText.h"

#include <QRegularExpression>
#include <climits>

namespace dalmet {

bool isDecimalNumber(const QString& text, double* value)
{
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    const QString t = text.trimmed();
    if (!re.match(t).hasMatch())
        return false;
    bool ok = false;
    const double v = t.toDouble(&ok);
    // A well-formed number can still fail here when it is too large for a double, as "1e999" is.
    if (!ok)
        return false;
    if (value)
        *value = v;
    return true;
}

bool isWholeNumber(const QString& text, long long* value)
{
    static const QRegularExpression re(QStringLiteral("^[+-]?\\d+$"));
    const QString t = text.trimmed();
    if (!re.match(t).hasMatch())
        return false;
    bool ok = false;
    const long long v = t.toLongLong(&ok);
    if (!ok)
        return false; // too many digits for any range we check
    if (value)
        *value = v;
    return true;
}

int leadingInteger(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    long long v = 0;
    bool any = false;
    for (; i < n && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i) {
        any = true;
        // Once v passes INT_MAX further digits are skipped, so v cannot overflow: "99999999999"
        // stops at 9999999999 and is clamped to INT_MAX below.
        if (v <= INT_MAX)
            v = v * 10 + (text[i].unicode() - '0');
    }
    if (!any)
        return 0;
    if (negative)
        v = -v;
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return int(v);
}

} // namespace dalmet
