// The simulated indicator's engine: display stream, key reactions, faults and
// plugged-in modes, byte for byte.
#include "sim/Indicator.h"

#include <gtest/gtest.h>

namespace {

using namespace kx480;

// Shared start for the engine tests: 10 kg in kilograms, with the output kept both joined (out)
// and call by call (writes). Nothing runs on its own; a test drives the engine through
// frameTick(), receive() and advance().
class IndicatorEngine : public ::testing::Test {
protected:
    IndicatorEngine()
    {
        ind.setOutput([this](const QByteArray& b) {
            out += b;
            writes.push_back(b);
        });
        ind.setWeightKg(10);
        ind.setUnit(Unit::Kg);
    }
    // The newest frame sent (17 characters), after sending one on request.
    QByteArray frameNow()
    {
        // Clearing first makes sure the frame comes from this request. Tests that still need
        // earlier output must check it before calling this.
        out.clear();
        ind.receive("?");
        EXPECT_TRUE(out.endsWith(Indicator::kEot));
        return out.chopped(1).right(Indicator::kFrameLength);
    }
    Indicator ind;
    QByteArray out;
    std::vector<QByteArray> writes;
};

TEST_F(IndicatorEngine, ContinuousStreamsFramesOfSeventeenAndEot)
{
    ind.frameTick();
    ind.frameTick();
    EXPECT_EQ(out, "  10.00 KG GR    \x04  10.00 KG GR    \x04");
}

TEST_F(IndicatorEngine, DemandSendsOneFramePerCarriageReturn)
{
    ind.setStreamMode(StreamMode::Demand);
    ind.frameTick();
    EXPECT_TRUE(out.isEmpty());
    ind.receive("\r\r");
    EXPECT_EQ(out.count(Indicator::kEot), 2);
    EXPECT_EQ(ind.counters().requests, 2);
}

struct KeyCase {
    const char* name;
    QByteArray keys;
    QByteArray frame;
};
// IndicatorEngine is already a Test, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second Test base.
class KeyReactions : public IndicatorEngine, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyReactions, ChangeTheDisplay)
{
    ind.receive(GetParam().keys);
    EXPECT_EQ(frameNow(), GetParam().frame);
}

// Each case starts afresh at 10 kg. The typed tare gives 10 - 2.5 = 7.50 net, and three presses of
// U step through grams and ounces to pounds. The names become test names, so they must be unique
// and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyReactions,
    ::testing::Values(KeyCase{"UnitsToGrams", "U", "  10000 G  GR    "},
                      KeyCase{"UnitsToOunces", "UU", "  352.7 OZ GR    "},
                      KeyCase{"UnitsBackToPounds", "UUU", "  22.05 LB GR    "},
                      KeyCase{"Zero", "Z", "   0.00 KG GR    "},
                      KeyCase{"AutoTare", "A", "   0.00 KG NT    "},
                      KeyCase{"AutoTareThenGross", "AG", "  10.00 KG GR    "},
                      KeyCase{"TypedTare", "T2.5\r", "   7.50 KG NT    "},
                      KeyCase{"BadTareIgnored", "Tabc\r", "  10.00 KG GR    "},
                      KeyCase{"MenuAndEnter", "M\x07", "  10.00 KG GR    "},
                      KeyCase{"Menu", "M", "   MENU KG GR    "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(IndicatorEngine, CountsKeysAndPrints)
{
    ind.receive("PUZ\x07?");
    // "?" asks for a frame and counts as a poke, not as a key; P counts both as a key and as a
    // print.
    EXPECT_EQ(ind.counters().keys, "PUZ\x07");
    EXPECT_EQ(ind.counters().prints, 1);
    EXPECT_EQ(ind.counters().pokes, 1);
}

TEST_F(IndicatorEngine, HoldFreezesAndMotionFlags)
{
    ind.setHold(true);
    ind.setWeightKg(20);
    // Hold and motion share the character at index 7, between weight and unit: "_" for hold, "M"
    // for motion.
    EXPECT_EQ(frameNow(), "  10.00_KG GR    ");
    ind.setHold(false);
    ind.setMotion(true);
    EXPECT_EQ(frameNow().at(7), 'M');
}

TEST_F(IndicatorEngine, DriftMovesTheWeightSlowly)
{
    ind.setDrift(true);
    // The whole swing thus takes 30 s, and a quarter of the way in the reading is 0.05 kg up.
    ind.advance(7500); // a quarter of the swing
    EXPECT_EQ(frameNow().left(7), "  10.05");
}

TEST_F(IndicatorEngine, Faults)
{
    ind.faults().silent = true;
    ind.frameTick();
    ind.receive("?");
    EXPECT_TRUE(out.isEmpty());
    ind.faults().silent = false;

    ind.faults().split = true;
    ind.frameTick();
    // writes is not cleared in this test, so the count of three also shows that the silent
    // indicator wrote nothing.
    EXPECT_EQ(writes.size(), 3u);
    EXPECT_EQ(out, "  10.00 KG GR    \x04");
    ind.faults().split = false;

    out.clear();
    ind.faults().shortFrames = true;
    ind.frameTick();
    EXPECT_EQ(out, "  10.00 KG\x04");
    ind.faults().shortFrames = false;

    out.clear();
    ind.faults().burstFrames = 40;
    ind.frameTick();
    // Forty frames of 17 characters and an EOT are 720 bytes, well over 511.
    EXPECT_GT(out.size(), 511);
    EXPECT_EQ(ind.faults().burstFrames, 0) << "a burst happens once";

    out.clear();
    ind.faults().garbage = true;
    ind.frameTick();
    // The garbage must hold no EOT and come before the frame, so a reader that cuts at EOT still
    // finds a whole frame at the end of the piece.
    EXPECT_EQ(out.count(Indicator::kEot), 1);
    EXPECT_TRUE(out.endsWith("  10.00 KG GR    \x04"));
}

// A mode that answers "ok" to everything and leaves on "bye".
class EchoMode : public IndicatorMode {
public:
    void receive(Indicator& ind, const QByteArray& bytes) override
    {
        // Bytes are gathered before the search, so "bye" is found even when it arrives in several
        // reads.
        got += bytes;
        if (got.contains("bye"))
            ind.leaveMode();
        else
            ind.send("ok");
    }
    QByteArray got;
};

TEST_F(IndicatorEngine, PluggedModeTakesOverTheLineUntilItLeaves)
{
    EchoMode* echo = nullptr;
    // The indicator gets the owning pointer; echo only looks at the mode and is not used once the
    // mode has been left.
    ind.addModeEntry("PCMODE", [&] {
        auto m = std::make_unique<EchoMode>();
        echo = m.get();
        return m;
    });
    ind.receive("xpcmodeU");
    ASSERT_NE(echo, nullptr);
    EXPECT_EQ(echo->got, "U") << "bytes after the entry text go to the mode";
    EXPECT_EQ(out, "ok");
    out.clear();
    ind.frameTick();
    EXPECT_TRUE(out.isEmpty()) << "the display stream pauses";
    ind.receive("bye");
    EXPECT_EQ(ind.mode(), nullptr);
    ind.receive("U");
    // One step from kilograms is grams. Had the engine also taken the U that followed the entry
    // text, the display would now be in ounces.
    EXPECT_EQ(frameNow(), "  10000 G  GR    ");
}

} // namespace
