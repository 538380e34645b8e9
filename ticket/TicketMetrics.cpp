#include "ticket/TicketMetrics.h"

#include "params/NumberText.h"

#include <algorithm>
#include <climits>

namespace dalmet::ticket {

int linesPerInchOfItem(int item)
{
    switch (item) {
    case 0:
        return 6;
    case 1:
        return 8;
    case 2:
        return 12;
    default:
        return 0;
    }
}

int lineHeightFor(int pixelsPerInch, int linesPerInch)
{
    if (pixelsPerInch <= 0 || linesPerInch <= 0)
        return 16;
    return std::max(1, pixelsPerInch / linesPerInch);
}

int columnWidthFor(const QString& charWidthText)
{
    const int width = leadingInteger(charWidthText.trimmed());
    if (width <= 0)
        return 12;
    // The edit takes two digits; a wider value can only come from a file,
    // and would take the page's arithmetic past the int range.
    return std::min(width, kMaxColumnWidth);
}

int snapToStep(int position, int step)
{
    if (step <= 0)
        return position;
    const int r = position % step; // takes the sign of position
    long long snapped = position;
    if (r > step / 2)
        snapped += step - r;
    else
        snapped -= r;
    return int(std::clamp<long long>(snapped, INT_MIN, INT_MAX));
}

int coordinateOf(int position, int step)
{
    if (position < 1 || step <= 0)
        return 0;
    return std::min(position / step, kMaxCoordinate);
}

int pixelOf(long long coordinate, int step)
{
    // Far enough inside the int range that adding a box size cannot overflow.
    constexpr long long kLimit = INT_MAX / 4;
    return int(std::clamp(coordinate * step, -kLimit, kLimit));
}

QPoint dropPosition(const DragStart& start, QPoint cursorNow, QPoint scrollNow)
{
    return start.textPosition + (cursorNow - start.cursor) + (scrollNow - start.scroll);
}

} // namespace dalmet::ticket
