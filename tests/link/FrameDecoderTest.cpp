// Decoding the display frame into the panel's texts and annunciators.
#include "LinkFixture.h"
#include "link/FrameDecoder.h"

namespace linktest {
namespace {

// One frame and what must come out of it. The five flags at the end are in the order net, lb, g,
// kg, oz.
struct FrameCase {
    const char* name;
    QByteArray frame;
    QString weight;
    bool hold;
    int decimals;
    bool net, lb, g, kg, oz;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

class FrameDecoderCases : public ::testing::TestWithParam<FrameCase> {};

TEST_P(FrameDecoderCases, Decodes)
{
    const FrameCase& c = GetParam();
    const DecodedFrame d = parseDisplayFrame(c.frame);
    // The weight keeps its leading blanks: "12.34" comes out seven characters wide, as "  12.34".
    EXPECT_EQ(d.weight, c.weight);
    EXPECT_EQ(d.hold, c.hold);
    EXPECT_EQ(d.weightDecimals, c.decimals);
    EXPECT_EQ(d.net, c.net);
    EXPECT_EQ(d.lb, c.lb);
    EXPECT_EQ(d.g, c.g);
    EXPECT_EQ(d.kg, c.kg);
    EXPECT_EQ(d.oz, c.oz);
}

// Of the status characters tried here, only the underscore sets hold. Units and mode are read in
// either case, grams as "g " or "GM", and an unknown unit such as XX lights no annunciator.
// Decimals are the digits after the point: 3 for "0.250", 0 for "1250." with its point last. The
// short frame ends before the status, yet its weight is still shown and the flags stay off.
INSTANTIATE_TEST_SUITE_P(
    Frames, FrameDecoderCases,
    ::testing::Values(
        FrameCase{"HeldNetPounds", frame("12.34", '_', "LB", "NT"), "  12.34", true, 2, true, true, false, false, false},
        FrameCase{"LowerGramsSpace", frame("250", ' ', "g ", "gr"), "    250", false, 0, false, false, true, false, false},
        FrameCase{"GramsGM", frame("-1.5", ' ', "GM", "GR"), "   -1.5", false, 1, false, false, true, false, false},
        FrameCase{"LowerKg", frame("0.250", 'M', "kg", "nt"), "  0.250", false, 3, true, false, false, true, false},
        FrameCase{"Ounces", frame("16", ' ', "OZ", "GR"), "     16", false, 0, false, false, false, false, true},
        FrameCase{"PointLast", frame("1250.", ' ', "XX", "GR"), "  1250.", false, 0, false, false, false, false, false},
        FrameCase{"ShortFrame", QByteArray("  12.3"), "  12.3", false, 1, false, false, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace linktest
