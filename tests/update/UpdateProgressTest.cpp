// What the progress panel says as an update goes on.
#include "UpdateRig.h"

#include "update/UpdateProgress.h"

#include <gtest/gtest.h>
#include <map>

using namespace dalmet;
using updatetest::UpdateRig;

namespace {

// Checks the percent arithmetic alone, then the panel during a whole 100-line update on the rig.
// The second test steps the update to its end and files each look under its bar value, so that
// chosen moments can be compared afterwards. With 100 lines the bar value would equal the
// percentage but for truncation, which shows at 53.
TEST(UpdateProgress, PercentIsTruncated)
{
    // In single precision 53/100 is 0.52999997, times 100 is 52.999996: 52
    // (double precision would give 53).
    struct Case {
        int pos, max, percent;
    };
    // The last case has a maximum of 0 and must give 0 instead of dividing by it.
    for (const Case c : {Case{0, 100, 0}, Case{1, 3, 33}, Case{2, 3, 66}, Case{29, 100, 29}, Case{53, 100, 52}, Case{57, 100, 57},
                         Case{199, 200, 99}, Case{100, 100, 100}, Case{1, 7, 14}, Case{5, 0, 0}})
        EXPECT_EQ(transferPercent(c.pos, c.max), c.percent) << c.pos << "/" << c.max;
}

TEST(UpdateProgress, LabelFollowsTheLinesAndBlinksEveryTwenty)
{
    UpdateRig rig;
    const QString path = rig.writeFile(QStringLiteral("kx480-1.11.hex"), UpdateRig::hexLines(100));
    rig.startWith(path);
    // Searched for in the history, as the 0% text has already replaced it in look.
    EXPECT_TRUE(rig.window->texts.contains(QStringLiteral("Transferring kx480-1.11.hex, please wait...")));
    EXPECT_EQ(rig.window->look.text, QStringLiteral("Transferring kx480-1.11.hex, 0% complete."));
    EXPECT_EQ(rig.window->look.barMax, 100);
    EXPECT_TRUE(rig.window->look.bold);

    std::map<int, ProgressLook> seen;
    seen[0] = rig.window->look;
    while (rig.step())
        if (rig.window->look.text.contains(QStringLiteral("% complete.")))
            seen[rig.window->look.barValue] = rig.window->look;

    EXPECT_EQ(seen.at(50).text, QStringLiteral("Transferring kx480-1.11.hex, 50% complete."));
    EXPECT_EQ(seen.at(53).text, QStringLiteral("Transferring kx480-1.11.hex, 52% complete."));
    EXPECT_EQ(seen.at(100).text, QStringLiteral("Transferring kx480-1.11.hex, 100% complete."));
    // Red with yellow text at the start; the colours swap at 0, 20, 40, 60, 80 and 100.
    const std::pair<int, PanelColour> backgrounds[] = {
        {0, PanelColour::Yellow}, {19, PanelColour::Yellow}, {20, PanelColour::Red}, {39, PanelColour::Red},
        {40, PanelColour::Yellow}, {60, PanelColour::Red}, {80, PanelColour::Yellow}, {99, PanelColour::Yellow},
        {100, PanelColour::Red},
    };
    for (const auto& [value, colour] : backgrounds) {
        // at() throws for a bar value that was never shown, so a skipped line fails the test too.
        EXPECT_EQ(seen.at(value).background, colour) << value;
        EXPECT_EQ(seen.at(value).textColour, colour == PanelColour::Red ? PanelColour::Yellow : PanelColour::Red) << value;
    }
    EXPECT_EQ(rig.window->look.text, kTransferCompleteText);
    EXPECT_EQ(rig.window->look.background, PanelColour::Navy);
    EXPECT_EQ(rig.window->look.textColour, PanelColour::White);
    EXPECT_FALSE(rig.window->look.bold);
}

} // namespace
