// The simulated indicator's answer to the fieldbus poll (ENQ): its status
// line, set from the console or silent, and the quiet display stream while
// it is polled.
#include "sim/Console.h"
#include "sim/Indicator.h"
#include "sim/PtyDriver.h"

#include <gtest/gtest.h>

namespace {

using namespace kx480;

// Catches the indicator's output in two ways: out joins all bytes, for checks of content, and
// writes keeps each output call apart, for checks of how the bytes were split. Every test starts
// at 10 kg shown in kilograms.
class FieldbusReply : public ::testing::Test {
protected:
    FieldbusReply()
    {
        ind.setOutput([this](const QByteArray& b) {
            out += b;
            writes.push_back(b);
        });
        ind.setWeightKg(10);
        ind.setUnit(Unit::Kg);
    }
    Indicator ind;
    QByteArray out;
    std::vector<QByteArray> writes;
};

TEST_F(FieldbusReply, EnqIsAnsweredWithTheStatusLineAndCrLf)
{
    ind.receive("\x05");
    EXPECT_EQ(out, "NODE 001 ONLINE  GROSS 10.00 KG  STATUS 00\r\n");
    EXPECT_EQ(ind.counters().enquiries, 1);
    EXPECT_TRUE(ind.counters().keys.isEmpty()) << "ENQ is not a key";
}

TEST_F(FieldbusReply, LineSetByHandIsSentAsItIs)
{
    ind.setFieldbusLine("Node 7 Data Exchange");
    ind.receive("\x05");
    EXPECT_EQ(out, "Node 7 Data Exchange\r\n");
}

TEST_F(FieldbusReply, SilentIndicatorDoesNotAnswer)
{
    ind.setFieldbusSilent(true);
    ind.receive("\x05");
    EXPECT_TRUE(out.isEmpty());
    // The enquiry is counted even though no reply goes out.
    EXPECT_EQ(ind.counters().enquiries, 1);
}

TEST_F(FieldbusReply, SplitFaultSendsTheLineInPieces)
{
    ind.faults().split = true;
    ind.setFieldbusLine("NODE 1 OK");
    ind.receive("\x05");
    EXPECT_EQ(writes.size(), 3u);
    EXPECT_EQ(out, "NODE 1 OK\r\n");
}

TEST_F(FieldbusReply, DisplayStreamPausesWhilePolled)
{
    ind.receive("\x05");
    out.clear();
    ind.frameTick();
    EXPECT_TRUE(out.isEmpty());
    // advance() takes the time that has passed, not a clock reading, so 1999 + 1 reaches 2000 ms
    // after the ENQ, when the stream resumes. The reply was cleared from out before, so anything
    // found there is a display frame.
    ind.advance(1999);
    ind.frameTick();
    EXPECT_TRUE(out.isEmpty());
    ind.advance(1);
    ind.frameTick();
    EXPECT_EQ(out, "  10.00 KG GR    \x04");
}

TEST(FieldbusConsole, CommandSetsTheLineInItsOwnCaseOrSilencesIt)
{
    PtyDriver driver;
    Indicator& ind = driver.indicator();
    EXPECT_EQ(applyCommand(driver, QStringLiteral("fieldbus Node 5 Ready  IN 01 02")), "ok");
    EXPECT_EQ(ind.fieldbusReply(), "Node 5 Ready  IN 01 02");
    EXPECT_FALSE(ind.fieldbusSilent());
    EXPECT_EQ(applyCommand(driver, QStringLiteral("FIELDBUS silent")), "ok");
    EXPECT_TRUE(ind.fieldbusSilent());
    EXPECT_EQ(applyCommand(driver, QStringLiteral("fieldbus")), "fieldbus silent");
    // "auto" undoes both settings: it ends the silence and drops the line set earlier. With no
    // line set, the indicator builds its status line from the weight.
    EXPECT_EQ(applyCommand(driver, QStringLiteral("fieldbus auto")), "ok");
    EXPECT_FALSE(ind.fieldbusSilent());
    EXPECT_TRUE(ind.fieldbusLine().isEmpty());
    // A text with a tab is refused, and the refusal leaves the setting as it was.
    EXPECT_TRUE(applyCommand(driver, QStringLiteral("fieldbus bad\tline")).startsWith(QLatin1Char('?')));
    EXPECT_TRUE(ind.fieldbusLine().isEmpty());
}

} // namespace
