// Lines, columns and snapping of the ticket layout page.
#include "ticket/TicketMetrics.h"

#include <gtest/gtest.h>

using namespace dalmet::ticket;

namespace {

TEST(TicketMetrics, LineHeightFollowsLinesPerInch)
{
    struct Case {
        int ppi;
        int item;
        int lineHeight;
    };
    const Case cases[] = {
        {96, 0, 16}, // "6"
        {96, 1, 12}, // "8"
        {96, 2, 8},  // "12"
        {120, 0, 20},
        {100, 2, 8}, // 100 / 12 truncated
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ppi << " ppi, item " << c.item);
        EXPECT_EQ(lineHeightFor(c.ppi, linesPerInchOfItem(c.item)), c.lineHeight);
    }
    EXPECT_EQ(lineHeightFor(0, 6), 16) << "no pixels per inch known";
    EXPECT_EQ(lineHeightFor(-96, 6), 16);
    EXPECT_EQ(linesPerInchOfItem(-1), 0) << "no item: nothing to change";
    EXPECT_EQ(linesPerInchOfItem(3), 0);
    EXPECT_GE(lineHeightFor(5, 12), 1) << "a position is divided by it";
}

TEST(TicketMetrics, ColumnWidthIsTheLeadingIntegerOfCharWidth)
{
    struct Case {
        const char* text;
        int width;
    };
    const Case cases[] = {
        {"12", 12}, {"8", 8}, {"9x", 9}, {"0", 12}, {"", 12}, {"wide", 12}, {"-5", 12}, {"99", 99},
        // Wider only from a file: at most the two-digit edit's 99.
        {"100", 99}, {"2000000000", 99}, {"99999999999", 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(columnWidthFor(QLatin1String(c.text)), c.width);
    }
}

TEST(TicketMetrics, DropsSnapToTheNearestColumnAndLine)
{
    struct Case {
        int position;
        int step;
        int snapped;
        int coordinate;
    };
    const Case cases[] = {
        {101, 12, 96, 8},  // left 101 -> 96, Col 8
        {39, 16, 32, 2},   // top 39 -> 32, Row 2
        {103, 12, 108, 9}, // left 103 -> 108, Col 9
        {102, 12, 96, 8},  // exactly half rounds down
        {8, 16, 0, 0},     // half a line rounds down too
        {9, 16, 16, 1},
        {96, 12, 96, 8},
        {-7, 12, 0, 0},   // dropped left of the page
        {-20, 12, -12, 0},
        {-39, 16, -32, 0}, // above the page
        {0, 12, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.position << " step " << c.step);
        const int snapped = snapToStep(c.position, c.step);
        EXPECT_EQ(snapped, c.snapped);
        EXPECT_EQ(coordinateOf(snapped, c.step), c.coordinate);
    }
    EXPECT_EQ(snapToStep(37, 0), 37) << "no column width: no snapping";
    EXPECT_EQ(coordinateOf(2000000000, 1), 9999) << "the indicator takes rows and columns up to 9999";
}

TEST(TicketMetrics, DropPositionAddsCursorAndScrollMovement)
{
    const DragStart start{QPoint(96, 160), QPoint(500, 400), QPoint(0, 30)};
    EXPECT_EQ(dropPosition(start, QPoint(505, 279), QPoint(0, 30)), QPoint(101, 39));
    // The page scrolled down by 40 while the cursor stood still: the text
    // lands 40 pixels lower on the page.
    EXPECT_EQ(dropPosition(start, QPoint(500, 400), QPoint(0, 70)), QPoint(96, 200));
    EXPECT_EQ(dropPosition(start, QPoint(300, 400), QPoint(10, 30)), QPoint(-94, 160));
}

TEST(TicketMetrics, PixelPositionsStayInsideTheIntRange)
{
    EXPECT_EQ(pixelOf(10, 16), 160);
    EXPECT_EQ(pixelOf(-3, 12), -36);
    EXPECT_GT(pixelOf(2147483647LL, 16), 0);
    EXPECT_LT(pixelOf(-2147483647LL, 16), 0);
}

} // namespace
