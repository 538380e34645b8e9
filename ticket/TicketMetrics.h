#pragma once
// How ticket lines and character columns map to pixels on the layout page,
// and how a dropped field snaps to them.
#include <QPoint>
#include <QString>

namespace dalmet::ticket {

// Rows and columns the indicator takes: 0 to 9999.
constexpr int kMaxCoordinate = 9999;

// Lines per inch of a Lines/Inch item: 0 -> 6, 1 -> 8, 2 -> 12; 0 for no item.
int linesPerInchOfItem(int item);
// Screen pixels per ticket line: ppi / lpi truncated; 16 when ppi is not
// positive. Never below 1, so that positions can always be divided by it.
int lineHeightFor(int pixelsPerInch, int linesPerInch);
// Pixels per character column: the leading integer of the Char Width text;
// 12 when that is not a positive number (0, empty, letters, negative); at
// most kMaxColumnWidth, the most the two-digit edit can hold.
constexpr int kMaxColumnWidth = 99;
int columnWidthFor(const QString& charWidthText);

// Snaps a pixel position to the nearest multiple of step; an exact half
// rounds down. A step that is not positive leaves the position as it is.
int snapToStep(int position, int step);
// The grid coordinate of a snapped position: 0 when position < 1, else
// position / step, at most kMaxCoordinate.
int coordinateOf(int position, int step);
// The pixel position of a coordinate, kept inside the int range.
int pixelOf(long long coordinate, int step);

// What is remembered when a field starts to be dragged.
struct DragStart {
    QPoint textPosition; // the page text's left and top
    QPoint cursor;       // screen cursor position
    QPoint scroll;       // the page's horizontal and vertical scroll positions
};
// The raw position where the dragged text lands, before snapping.
QPoint dropPosition(const DragStart& start, QPoint cursorNow, QPoint scrollNow);

} // namespace dalmet::ticket
