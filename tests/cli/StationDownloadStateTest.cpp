// What a download takes from the editor, for a file the editor has just
// opened: the file's unit boxes and network type, the wrapper lists of
// each output's own definition, and the second output by the Custom Outputs
// level.
#include "station/DownloadEditorDefaults.h"

#include <gtest/gtest.h>

namespace {

using namespace dalmet;

TEST(StationDownloadState, ComesFromTheFileAndTheCustomOutputsLevel)
{
    ParameterSet file;
    file.RadioLB = false;
    file.RadioKG = true;
    file.RadioGM = false;
    file.RadioOZ = true;
    file.RadioLBOZ = false;
    file.RadioCustom = true;
    file.NEEthernet = true;
    // Poll "User Defined Char", Start "User Defined", Stop "EOT"; a Block
    // index beyond its six items selects nothing.
    file.TempCom1 = {"Poll Token=5", "Start Token=6", "Stop Token=2", "Block Token=9"};
    file.TempCom2 = {"Poll Token=1", "Start Token=1", "Stop Token=1", "Block Token=1"};

    const transfer::DownloadEditorState e = downloadStateForOpenedFile(file, 2);
    EXPECT_FALSE(e.lbUnits);
    EXPECT_TRUE(e.kgUnits);
    EXPECT_FALSE(e.gmUnits);
    EXPECT_TRUE(e.ozUnits);
    EXPECT_FALSE(e.lbOzUnits);
    EXPECT_TRUE(e.customUnits);
    EXPECT_FALSE(e.fieldBusNetwork);
    EXPECT_EQ(e.output1, (transfer::WrapperTokens{5, 6, 2, -1}));
    EXPECT_EQ(e.output2, (transfer::WrapperTokens{1, 1, 1, 1})) << "[CF2] follows COM2's own lists";
    EXPECT_TRUE(e.twoCustomOutputs);

    file.NEEthernet = false;
    file.TempCom1 = {"Poll Token=\x01" "5"};
    const transfer::DownloadEditorState one = downloadStateForOpenedFile(file, 1);
    EXPECT_TRUE(one.fieldBusNetwork);
    EXPECT_FALSE(one.twoCustomOutputs);
    // The Tokens page keeps the line as read and takes a value that does not start with a digit
    // as 0 ("None"); the download must not read "User Defined Char" out of it.
    EXPECT_EQ(one.output1.pollToken, 0);

    // A file without COM2 lines: the editor shows COM1's definition for COM2.
    file.TempCom1 = {"Poll Token=5"};
    file.TempCom2.clear();
    EXPECT_EQ(downloadStateForOpenedFile(file, 2).output2.pollToken, 5);
}

} // namespace
