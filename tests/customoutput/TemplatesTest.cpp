// The built-in templates as the save writes them, the fixed decimal places
// that follow the calibration, and the confirmation's rules.
#include "customoutput/Templates.h"

#include "DesignerFixture.h"

#include <gtest/gtest.h>

using namespace dalmet::customoutput;

namespace {

// Template sections typed out from the template tables; the OK token (and
// others) hold one blank, so their lines end in "= ".
const QByteArray kMakerSection = "Stream Format=<A><B><C><G><T>\n"
                                 "Checksum=0\n"
                                 "Delimited=0\n"
                                 "Hardware Handshaking=0\n"
                                 "Weight Digits=6\n"
                                 "Leading Zeroes=0\n"
                                 "Include Polarity=0\n"
                                 "Decimal Point=0\n"
                                 "Fixed Decimal Places=0\n"
                                 "Justify=1\n"
                                 "Positive Polarity Token=0\n"
                                 "Negative Polarity Token=0\n"
                                 "Poll Token=4\n"
                                 "Poll String=W<D>\n"
                                 "Poll Char Token=13\n"
                                 "Start Token=2\n"
                                 "Start Char Token=2\n"
                                 "Stop Token=3\n"
                                 "Stop Char Token=13\n"
                                 "Block Token=0\n"
                                 "Block Char Token=0\n"
                                 "Primary Units Token=lb\n"
                                 "Secondary Units Token=kg\n"
                                 "Motion Token=M\n"
                                 "Out of Range Token=O\n"
                                 "Gross Token=GR\n"
                                 "Tare Token=TA\n"
                                 "Net Token=NT\n"
                                 "OK Token= \n"
                                 "Invalid Token=I\n";

// Cardinal with the lb division 0.01 (index 6): two fixed places.
const QByteArray kCardinalSection = "Stream Format=<W><S>[ ]<U>[ ]<M>[  ]\n"
                                    "Checksum=0\n"
                                    "Delimited=0\n"
                                    "Hardware Handshaking=0\n"
                                    "Weight Digits=6\n"
                                    "Leading Zeroes=1\n"
                                    "Include Polarity=1\n"
                                    "Decimal Point=2\n"
                                    "Fixed Decimal Places=2\n"
                                    "Justify=1\n"
                                    "Positive Polarity Token=0\n"
                                    "Negative Polarity Token=0\n"
                                    "Poll Token=3\n"
                                    "Poll String=W<D>\n"
                                    "Poll Char Token=5\n"
                                    "Start Token=4\n"
                                    "Start Char Token=13\n"
                                    "Stop Token=1\n"
                                    "Stop Char Token=3\n"
                                    "Block Token=0\n"
                                    "Block Char Token=0\n"
                                    "Primary Units Token=lb\n"
                                    "Secondary Units Token=kg\n"
                                    "Motion Token=m\n"
                                    "Out of Range Token=o\n"
                                    "Gross Token=g\n"
                                    "Tare Token=t\n"
                                    "Net Token=n\n"
                                    "OK Token= \n"
                                    "Invalid Token= \n";

// Weightronix with the lb division 0.01 (index 6).
const QByteArray kWeightronixSection = "Stream Format=[ ]<M><W>[ ]<U>\n"
                                       "Checksum=0\n"
                                       "Delimited=0\n"
                                       "Hardware Handshaking=0\n"
                                       "Weight Digits=6\n"
                                       "Leading Zeroes=1\n"
                                       "Include Polarity=1\n"
                                       "Decimal Point=2\n"
                                       "Fixed Decimal Places=2\n"
                                       "Justify=1\n"
                                       "Positive Polarity Token=0\n"
                                       "Negative Polarity Token=0\n"
                                       "Poll Token=4\n"
                                       "Poll String=W<D>\n"
                                       "Poll Char Token=13\n"
                                       "Start Token=0\n"
                                       "Start Char Token=0\n"
                                       "Stop Token=4\n"
                                       "Stop Char Token=153\n"
                                       "Block Token=0\n"
                                       "Block Char Token=0\n"
                                       "Primary Units Token=lb\n"
                                       "Secondary Units Token=kg\n"
                                       "Motion Token=m\n"
                                       "Out of Range Token=o\n"
                                       "Gross Token=G\n"
                                       "Tare Token=T\n"
                                       "Net Token=N\n"
                                       "OK Token= \n"
                                       "Invalid Token= \n";

// Condec with the kg division 0.01 (index 7 of the kg list).
const QByteArray kCondecSection = "Stream Format=<W><U><M><S>\n"
                                  "Checksum=0\n"
                                  "Delimited=0\n"
                                  "Hardware Handshaking=0\n"
                                  "Weight Digits=7\n"
                                  "Leading Zeroes=0\n"
                                  "Include Polarity=1\n"
                                  "Decimal Point=2\n"
                                  "Fixed Decimal Places=2\n"
                                  "Justify=1\n"
                                  "Positive Polarity Token=2\n"
                                  "Negative Polarity Token=0\n"
                                  "Poll Token=4\n"
                                  "Poll String=W<D>\n"
                                  "Poll Char Token=13\n"
                                  "Start Token=2\n"
                                  "Start Char Token=2\n"
                                  "Stop Token=4\n"
                                  "Stop Char Token=153\n"
                                  "Block Token=0\n"
                                  "Block Char Token=0\n"
                                  "Primary Units Token=L\n"
                                  "Secondary Units Token=K\n"
                                  "Motion Token=M\n"
                                  "Out of Range Token=O\n"
                                  "Gross Token=G\n"
                                  "Tare Token=T\n"
                                  "Net Token=N\n"
                                  "OK Token= \n"
                                  "Invalid Token= \n";

// PLC, applied over a definition that had Checksum and Delimited at "Yes".
const QByteArray kPlcSection = "Stream Format=<W>\n"
                               "Checksum=0\n"
                               "Delimited=0\n"
                               "Hardware Handshaking=1\n"
                               "Weight Digits=7\n"
                               "Leading Zeroes=0\n"
                               "Include Polarity=0\n"
                               "Decimal Point=1\n"
                               "Fixed Decimal Places=0\n"
                               "Justify=1\n"
                               "Positive Polarity Token=1\n"
                               "Negative Polarity Token=0\n"
                               "Poll Token=0\n"
                               "Poll String=W<D>\n"
                               "Poll Char Token=0\n"
                               "Start Token=0\n"
                               "Start Char Token=0\n"
                               "Stop Token=2\n"
                               "Stop Char Token=4\n"
                               "Block Token=0\n"
                               "Block Char Token=0\n"
                               "Primary Units Token=L\n"
                               "Secondary Units Token=K\n"
                               "Motion Token=M\n"
                               "Out of Range Token=O\n"
                               "Gross Token=G\n"
                               "Tare Token=T\n"
                               "Net Token=N\n"
                               "OK Token= \n"
                               "Invalid Token= \n";

// One template applied to a definition, and the section the save must then write. primaryUnit and
// division are the calibration the fixture's host reports, from which some templates take their
// fixed decimal places.
struct TemplateCase {
    const char* name;
    int tag;
    int primaryUnit, division;
    QStringList before; // the definition the template replaces
    QByteArray saved;
};

// Makes googletest name a failing case; without it the structure would be printed as bytes.
void PrintTo(const TemplateCase& c, std::ostream* os) { *os << c.name; }

std::vector<TemplateCase> templateCases()
{
    // Most templates leave Delimited and Hardware Handshaking as they find them, so the values
    // given here end up in the saved section. They are set to 0 to match the expected bytes and
    // not left to the defaults for a missing key.
    const QStringList plain{"Checksum=0", "Delimited=0", "Hardware Handshaking=0"};
    // The first two calibrations would give 1 and 2 places, but their shared section has 0: the
    // maker's template does not follow the calibration. The next three do and get 2, from index 6
    // in lb and index 7 in kg. The last would give 3 places and also saves 0. It starts from
    // settings at 1 to show what it resets: Checksum and Delimited go to 0, handshaking stays 1.
    return {
        {"Norvane", kNorvaneTag, 0, 12, plain, kMakerSection},
        {"Toledo", kToledoTag, 3, 0, plain, kMakerSection},
        {"Cardinal", kCardinalTag, 0, 6, plain, kCardinalSection},
        {"Weightronix", kWeightronixTag, 0, 6, plain, kWeightronixSection},
        {"Condec", kCondecTag, 1, 7, plain, kCondecSection},
        {"PLC", kPlcTag, 2, 0, {"Checksum=1", "Delimited=1", "Hardware Handshaking=1", "Poll Token=6"}, kPlcSection},
    };
}

class TemplateSections : public ::testing::TestWithParam<TemplateCase> {};

TEST_P(TemplateSections, ConfirmedTemplateIsSavedAsItsTableSays)
{
    const TemplateCase& c = GetParam();
    DesignerFixture f;
    // The calibration is set before the template is confirmed, because that is when the fixed
    // decimal places are worked out from it.
    f.host.primary = c.primaryUnit;
    f.host.division = c.division;
    f.read(c.before);
    f.designer.DefaultStringClick(c.tag);
    f.designer.VerifyDefault_ButtonClick(true);
    EXPECT_TRUE(f.host.modified);
    // Confirming puts the stream format in the list at once, but other settings, such as Checksum,
    // get there only with the next store, so the section is compared after this call.
    f.designer.prepareSave();
    // Compared as bytes, so the order of the lines and the single blank after "OK Token=" count as
    // well as the values.
    EXPECT_EQ(savedSection(f.designer.TempCom1), c.saved);
}

INSTANTIATE_TEST_SUITE_P(Templates, TemplateSections, ::testing::ValuesIn(templateCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Templates, NewSetHoldsTheMakersTemplateOnBothPorts)
{
    // Both copies of the template are held against the same typed-out bytes, so a slip made alike
    // in the two still fails.
    EXPECT_EQ(savedSection(makerTemplateDefinition()), kMakerSection);
    EXPECT_EQ(savedSection(makerTemplateLines()), kMakerSection);
    // The parameter set keeps its own copy of the template: line for line
    // the designer's, so a new set and a template applied alike compare equal.
    EXPECT_EQ(makerTemplateLines(), makerTemplateDefinition());
    // As a new parameter set holds it.
    const QStringList back = makerTemplateLines();
    EXPECT_EQ(value(back, "Stream Format"), "<A><B><C><G><T>");
    // Saved tokens are positions in the wrapper lists, not character codes: start 2 is STX, stop 3
    // and poll 4 are both CR, and block 0 is NONE.
    EXPECT_EQ(value(back, "Start Token"), "2");
    EXPECT_EQ(value(back, "Stop Token"), "3");
    EXPECT_EQ(value(back, "Poll Token"), "4");
    EXPECT_EQ(value(back, "Block Token"), "0");
}

TEST(Templates, CalibrationPicksTheFixedDecimalPlaces)
{
    struct Case {
        int unit;
        // The places are text, as OutputControls holds them.
        std::vector<std::pair<int, const char*>> divisions; // division index -> places
    };
    // Divisions fall into runs with the same number of places, and the table lists the ends of the
    // runs. In lb, unit 0, the run from 0 to 2 gives 4 places, 3 to 5 gives 3, 6 to 8 gives 2, 9
    // to 12 gives 1, and from 13 on there are none. The runs differ by unit: index 6 means 2
    // places in lb but 3 in kg. An unknown unit such as 9 uses the lb runs, and a division of -1
    // gives 0.
    const Case cases[] = {
        {1, {{0, "5"}, {1, "4"}, {3, "4"}, {4, "3"}, {6, "3"}, {7, "2"}, {10, "2"}, {11, "1"}, {13, "1"},
             {14, "0"}, {17, "0"}}},
        {2, {{0, "3"}, {1, "3"}, {2, "2"}, {4, "2"}, {5, "1"}, {7, "1"}, {8, "0"}, {17, "0"}}},
        {3, {{0, "2"}, {1, "1"}, {3, "1"}, {4, "0"}, {17, "0"}}},
        {0, {{0, "4"}, {2, "4"}, {3, "3"}, {5, "3"}, {6, "2"}, {8, "2"}, {9, "1"}, {12, "1"}, {13, "0"},
             {17, "0"}, {-1, "0"}}},
        {-1, {{0, "4"}, {12, "1"}}}, // no primary unit: as lb
        {9, {{6, "2"}}},
    };
    for (const Case& c : cases)
        for (const auto& [division, places] : c.divisions)
            EXPECT_EQ(fixedDecimalsFor(c.unit, division), places) << "unit " << c.unit << " division " << division;
}

TEST(Templates, CardinalDecimalPointFollowsThePlaces)
{
    // With decimal places the point is fixed, without them it is trailing. In lb, index 12 is the
    // last with a place and 13 the first without, so the change is tested on both sides of its
    // edge.
    const std::tuple<int, const char*, int> cases[] = {
        {6, "2", kDecimalFixed}, {13, "0", kDecimalTrailing}, {17, "0", kDecimalTrailing}, {12, "1", kDecimalFixed}};
    for (const auto& [division, places, point] : cases) {
        // New controls for each division, so the values checked cannot be left over from the one
        // before.
        OutputControls c;
        applyTemplate(c, kCardinalTag, fixedDecimalsFor(0, division));
        EXPECT_EQ(c.fixedDecimals, places) << division;
        EXPECT_EQ(c.decimalPoint, point) << division;
    }
}

TEST(Templates, OnlyPlcTouchesDelimitedAndNoneTouchesHandshaking)
{
    // The PLC tag is left out because it does change Delimited; its saved section covers that, and
    // also that handshaking stays at 1.
    for (const int tag : {kNorvaneTag, kCardinalTag, kWeightronixTag, kCondecTag}) {
        DesignerFixture f;
        // The three settings start at 1, so a template that wrote a 0 over one of them would show.
        // Only Checksum may change.
        f.read({"Delimited=1", "Hardware Handshaking=1", "Checksum=1"});
        f.designer.DefaultStringClick(tag);
        f.designer.VerifyDefault_ButtonClick(true);
        EXPECT_EQ(f.designer.controls().delimited, 1) << tag;
        EXPECT_EQ(f.designer.controls().handshaking, 1) << tag;
        EXPECT_EQ(f.designer.controls().checksum, 0) << tag;
        // The control already says 0 while the list still says 1. Code that reads the list
        // straight after a template sees the new stream format beside the old Checksum, until
        // something such as prepareSave stores the controls.
        EXPECT_EQ(value(f.designer.TempCom1, "Checksum"), "1") << "the list takes the Checksum change at the next store";
    }
}

TEST(Templates, TagWithoutTemplateAppliesTheCommonSettingsOnly)
{
    DesignerFixture f;
    f.read({"Stream Format=<G>", "Gross Token=GR", "Start Token=6", "Start Char Token=65"});
    // Called directly, without the choice and the confirmation, for a tag that has no template of
    // its own.
    f.designer.LoadDefaultTemplate(kPowerShipTag);
    // With no template there is no stream format to put in place of the one that was read.
    EXPECT_EQ(f.designer.loadedFormat, "<G>");
    const OutputControls& c = f.designer.controls();
    // The common settings do overwrite what was read: "GR" is cleared to an empty token, while the
    // motion token becomes one blank, which is a value of its own and not the same as empty.
    EXPECT_EQ(c.tokens[GrossToken], "");
    EXPECT_EQ(c.tokens[MotionToken], " ");
    // Index 0 is the poll wrapper, where entry 4 is CR.
    EXPECT_EQ(c.wrapper[0], 4);
    EXPECT_EQ(c.wrapper[1], 6) << "the start entry is not a common setting";
    // Start entry 6 is "User Defined", so 65 is the user's own character, "A". Entry and code
    // belong together: changing one without the other would alter what is sent before the data.
    EXPECT_EQ(c.code[1], 65);
}

TEST(Templates, CancelChangesNothingAndNoChoiceMeansTheMakersTemplate)
{
    DesignerFixture f;
    f.read({"Stream Format=<G>", "Motion Token=Q"});
    f.designer.DefaultStringClick(kPlcTag);
    f.designer.VerifyDefault_ButtonClick(false);
    // Cancelling drops the choice too. That is why the confirmation below finds none and falls
    // back to the maker's template instead of applying the PLC's "<W>".
    EXPECT_FALSE(f.designer.chosenTemplate());
    EXPECT_EQ(f.designer.builtFormat, "<G>");
    EXPECT_EQ(f.designer.controls().tokens[MotionToken], "Q");
    // Only a confirmed template marks the host's parameters as modified; a cancelled one must not.
    EXPECT_FALSE(f.host.modified);

    f.designer.VerifyDefault_ButtonClick(true);
    EXPECT_EQ(f.designer.builtFormat, "<A><B><C><G><T>");
    EXPECT_EQ(value(f.designer.TempCom1, "Stream Format"), "<A><B><C><G><T>");
}

TEST(Templates, TemplateOnComTwoLeavesComOneAlone)
{
    DesignerFixture f;
    // Two custom outputs are set up, so that COM2 can be selected and has a definition of its own.
    f.designer.setCustomOutputs(2);
    const QStringList com1{"Stream Format=<G>", "Motion Token=Q"};
    f.read(com1, {"Stream Format=<N>"});
    // COM2 has to be the current output before the template is chosen, since a template goes to
    // the output on show.
    ASSERT_TRUE(f.designer.ComBoxClick(1));
    f.designer.DefaultStringClick(kCondecTag);
    f.designer.VerifyDefault_ButtonClick(true);
    // Nothing was edited on COM1, so neither the switch nor the template may store it. The whole
    // list is compared: with just two lines in it, an added key would show as well as a changed
    // value.
    EXPECT_EQ(f.designer.TempCom1, com1);
    // The new stream format is in COM2's list straight after the confirmation, with no prepareSave
    // in between.
    EXPECT_EQ(value(f.designer.TempCom2, "Stream Format"), "<W><U><M><S>");
}

} // namespace
