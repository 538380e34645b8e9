// The simulated indicator leaves PC mode when the PC sends NAK at any step:
// that is how a station calls a transfer off.
#include "sim/PcMode.h"
#include "support/TransferRecords.h"

#include <gtest/gtest.h>

namespace {

using namespace kx480;
using namespace testrecords;

class StationSimNak : public ::testing::Test {
protected:
    StationSimNak()
    {
        ind.addModeEntry("pcmode", [this] { return enterPcMode(ind, config); });
    }
    QByteArray out;
    Indicator ind{[this](const QByteArray& b) { out += b; }};
    PcModeConfig config;
};

TEST_F(StationSimNak, NakFromThePcEndsPcModeAtEveryStep)
{
    struct Case {
        const char* step;
        QByteArray before; // what the PC sent after "pcmode"
    };
    const Case cases[] = {
        {"right after the ACK", ""},
        {"after the upload was sent", "u"},
        {"after \"ready\"", "d"},
        {"half way through a download's text", QByteArray("d") + STX + "[CFG],0,2,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        const auto heldBefore = config.records;
        ind.receive("pcmode" + c.before);
        ASSERT_NE(ind.mode(), nullptr);
        ind.receive(QByteArray(1, NAK));
        EXPECT_EQ(ind.mode(), nullptr);
        EXPECT_EQ(config.records, heldBefore) << "the held set stays";
        out.clear();
        ind.frameTick();
        EXPECT_TRUE(out.endsWith(EOT)) << "the display streams again";
        out.clear();
    }
}

} // namespace
