// What a script reads back from the simulator's console: the faults that are
// on, and the records it holds, framed.
#include "sim/Console.h"
#include "sim/PtyDriver.h"

#include <gtest/gtest.h>

using namespace kx480;

namespace {

// The steps run on one driver and build on each other: each row's text is the state after all
// commands up to it, so a row cannot be moved or removed without changing those below. "loader
// clear" has three faults to take off at once.
TEST(ConsoleReadBack, FaultsNamesEveryFaultThatIsOn)
{
    PtyDriver d;
    EXPECT_EQ(applyCommand(d, "faults"), "faults none");
    const struct {
        const char* command;
        const char* faults;
    } steps[] = {
        {"pc-nak on", "faults pc-nak"},
        {"drop-end on", "faults pc-nak, drop-end"},
        {"pc-nak off", "faults drop-end"},
        {"drop-end off", "faults none"},
        {"loader nak 5 1", "faults loader-nak 5x1"},
        {"loader silent 0", "faults loader-nak 5x1, loader-silent 0"},
        {"loader drop 7", "faults loader-nak 5x1, loader-silent 0, loader-drop 7"},
        {"loader clear", "faults none"},
        {"upload-silent on", "faults upload-silent"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.command);
        EXPECT_EQ(applyCommand(d, QString::fromLatin1(s.command)), "ok");
        EXPECT_EQ(applyCommand(d, "faults"), QString::fromLatin1(s.faults));
    }
    EXPECT_TRUE(commandHelp().contains("faults (the PC-mode and loader faults that are on)"));
}

TEST(ConsoleReadBack, HeldPrintsTheRecordsBetweenItsMarks)
{
    PtyDriver d;
    // The key holds the record's tag with its comma and the value holds the rest; "held" joins the
    // two into one line.
    d.pcMode().records["[CAL],"] = "6000,1,4,4,1.0000,1,2,";
    const QStringList lines = applyCommand(d, "held").split('\n');
    // This must be an ASSERT, as the indexing below needs the lines to exist. Ten lines are the
    // two marks and eight records.
    ASSERT_GE(lines.size(), 10);
    EXPECT_EQ(lines.first(), "held begin");
    EXPECT_EQ(lines.last(), "held end");
    EXPECT_EQ(lines[1].left(6), "[CFG],");
    EXPECT_EQ(lines[2], "[CAL],6000,1,4,4,1.0000,1,2,");
    EXPECT_EQ(lines.filter("[TAD],").size(), 0) << "the held set has no clock record";
}

} // namespace
