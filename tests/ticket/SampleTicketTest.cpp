// The print preview's sample ticket.
#include "ticket/SampleTicket.h"

#include <gtest/gtest.h>

using namespace dalmet;
using namespace dalmet::ticket;

namespace {

std::array<TicketField, kTicketFieldCount> nothingPrinted()
{
    std::array<TicketField, kTicketFieldCount> f;
    for (TicketField& field : f)
        field = TicketField{0, 10, 6};
    return f;
}

TEST(SampleTicket, EachPrintedFieldStandsAtItsLineAndColumn)
{
    auto f = nothingPrinted();
    f[0] = {1, 2, 4};  // Time
    f[10] = {1, 0, 0}; // ID
    f[1] = {0, 1, 0};  // Date, not printed
    const SampleTicket t = buildSampleTicket(f);
    EXPECT_EQ(t.lines, QStringList({"ID 0042", "", "    02:05 PM"}));
    EXPECT_TRUE(t.overlaps.isEmpty());
}

TEST(SampleTicket, CountValuesFollowTheChoice)
{
    auto f = nothingPrinted();
    f[5] = {2, 0, 0}; // Count: CNT GR
    f[6] = {1, 1, 0}; // Accum: PIECE
    const SampleTicket t = buildSampleTicket(f);
    EXPECT_EQ(t.lines, QStringList({"  1250 PCS GR", "   120 PCS"}));
}

TEST(SampleTicket, FieldsPrintingOverEachOtherAreMarked)
{
    auto f = nothingPrinted();
    f[0] = {1, 3, 4}; // Time "02:05 PM" in columns 4-11
    f[1] = {1, 3, 8}; // Date "03/14/25" from column 8
    const SampleTicket t = buildSampleTicket(f);
    ASSERT_EQ(t.lines.size(), 4);
    EXPECT_EQ(t.lines[3], "    02:003/14/25");
    // Column 9 was the blank in "02:05 PM": nothing printed over.
    EXPECT_EQ(t.overlaps, (QList<QPoint>{{8, 3}, {10, 3}, {11, 3}}));
}

TEST(SampleTicket, NegativeAndHugePositionsStayOnTheTicket)
{
    auto f = nothingPrinted();
    f[0] = {1, -5, -5};
    f[2] = {1, 20000, 0};
    const SampleTicket t = buildSampleTicket(f);
    EXPECT_EQ(t.lines.first(), "02:05 PM");
    EXPECT_EQ(t.lines.size(), 10000);
    EXPECT_EQ(t.lines.last(), "  1250 lb G");
}

} // namespace
