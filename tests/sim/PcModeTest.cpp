// PC mode of the simulated indicator: what it sends and takes.
#include "support/TransferRecords.h"
#include "sim/PcMode.h"

#include <gtest/gtest.h>

namespace {

using namespace testrecords;

using namespace kx480;

// These tests play the PC's side of the PC mode dialogue by hand. Bytes go in through receive(),
// replies collect in out, and take() empties it, so each check sees only what was sent since the
// previous take(). The mode works on the shared config: tests set faults and record counts there
// first and read the accepted set and counters back afterwards. An upload runs "pcmode", "u", then
// the PC's ACK; a download runs "pcmode", "d", then the framed records, answered with ACK or NAK.
class PcModeTest : public ::testing::Test {
protected:
    PcModeTest()
    {
        ind.addModeEntry("pcmode", [this] { return enterPcMode(ind, config); });
    }
    QByteArray take()
    {
        QByteArray o = out;
        out.clear();
        return o;
    }
    QByteArray out;
    Indicator ind{[this](const QByteArray& b) { out += b; }};
    PcModeConfig config;
};

TEST_F(PcModeTest, UploadSendsTheHeldSetAndTheAckEndsPcMode)
{
    ind.receive("pcmode");
    EXPECT_EQ(take(), QByteArray(1, ACK));
    ASSERT_NE(ind.mode(), nullptr);
    ind.frameTick();
    EXPECT_TRUE(take().isEmpty()) << "no display while in PC mode";
    ind.receive("u");
    EXPECT_EQ(take(), STX + kTenRecords + EOT);
    ind.receive(QByteArray(1, ACK));
    EXPECT_EQ(ind.mode(), nullptr);
    EXPECT_EQ(config.uploadsAcknowledged, 1);
    ind.frameTick();
    EXPECT_FALSE(take().isEmpty()) << "the display streams again";
}

TEST_F(PcModeTest, RecordCountsOfTheUpload)
{
    config.uploadRecords = 8;
    // The joined lines lack a final line end, while kTenRecords ends each record with one, so it
    // is added here. Cutting at "[CS2]" leaves the eight records from [CFG] to [CFM].
    EXPECT_EQ(config.uploadLines().join("\r\n") + "\r\n", kTenRecords.left(kTenRecords.indexOf("[CS2]")));
    config.uploadRecords = 10;
    // Ten records are asked for, but without a second output [CS2] and [CF2] drop out, so the
    // clock follows [CFM] as the ninth.
    config.secondOutput = false;
    config.clock = "10,15,00,06,14,26,";
    EXPECT_EQ(config.uploadLines().join("\r\n") + "\r\n",
              kTenRecords.left(kTenRecords.indexOf("[CS2]")) + "[TAD],10,15,00,06,14,26,\r\n");
}

TEST_F(PcModeTest, Faults)
{
    struct Case {
        const char* name;
        // Filled by position, so the table depends on the member order: the fourth flag drops the
        // STX, the second suppresses the answer to "u".
        PcModeFaults faults;
        QByteArray afterU;
    } cases[] = {
        {"NoStx", {false, false, false, true, false}, kTenRecords + EOT},
        {"Silent", {false, true, false, false, false}, QByteArray()},
    };
    for (const Case& c : cases) {
        config.faults = c.faults;
        ind.receive("pcmode");
        take();
        ind.receive("u");
        EXPECT_EQ(take(), c.afterU) << c.name;
        // No ACK from the PC ends the upload here, so the mode is left by hand before the next
        // case requests it again.
        ind.leaveMode();
    }
}

TEST_F(PcModeTest, NakFaultRefusesPcMode)
{
    config.faults.nakPcMode = true;
    ind.receive("pcmode");
    EXPECT_EQ(take(), QByteArray(1, NAK));
    EXPECT_EQ(ind.mode(), nullptr);
}

TEST_F(PcModeTest, RepeatedRequestIsAcknowledgedAgainAndIsNoDownload)
{
    ind.receive("pcmode");
    // The word itself contains a "d", which alone starts a download; two ACKs without "ready" show
    // that it is taken as a whole.
    ind.receive("pcmode");
    EXPECT_EQ(take(), QByteArray(2, ACK));
    ind.receive("d");
    EXPECT_EQ(take(), "ready");
}

TEST_F(PcModeTest, DownloadReplacesTheHeldSet)
{
    QByteArray sent = kTenRecords;
    sent.replace("[CAL],5000,", "[CAL],6000,");
    sent += "[TAD],14,05,09,12,31,26,\r\n";
    ind.receive("pcmode");
    ind.receive("d");
    EXPECT_EQ(take(), QByteArray(1, ACK) + "ready");
    ind.receive(STX + sent + EOT);
    EXPECT_EQ(take(), QByteArray(1, ACK));
    EXPECT_EQ(ind.mode(), nullptr);
    // The clock is not among the held lines, so the added [TAD] record shows up only in
    // config.clock.
    EXPECT_EQ(config.heldLines().join("\r\n") + "\r\n", QByteArray(kTenRecords).replace("[CAL],5000,", "[CAL],6000,"));
    EXPECT_EQ(config.clock, "14,05,09,12,31,26,");
    EXPECT_TRUE(config.secondOutput);
}

TEST_F(PcModeTest, NineRecordsMeanNoSecondOutput)
{
    const QByteArray nine = kTenRecords.left(kTenRecords.indexOf("[CS2]")) + "[TAD],14,05,09,12,31,26,\r\n";
    QString why;
    EXPECT_TRUE(config.acceptDownload(nine, &why)) << why.toStdString();
    EXPECT_FALSE(config.secondOutput);
    EXPECT_EQ(config.heldLines().size(), 8);
}

TEST_F(PcModeTest, BrokenDownloadsAreRefusedAndChangeNothing)
{
    const QByteArray good = kTenRecords + "[TAD],14,05,09,12,31,26,\r\n";
    // Each case is the good text with a single defect. OutOfOrder, for example, puts a second
    // [ANY] where [CAL] belongs.
    const std::pair<const char*, QByteArray> cases[] = {
        {"FieldMissing", QByteArray(good).replace("[ANY],1,1,1,1,0,", "[ANY],1,1,1,1,")},
        {"OutOfOrder", QByteArray(good).replace("[CAL]", "[ANY]")},
        {"UnknownTicketLetter", QByteArray(good).replace("[TKT],t,", "[TKT],x,")},
        {"NoClock", good.left(good.indexOf("[TAD]"))},
        {"BadClock", QByteArray(good).replace("[TAD],14,", "[TAD],1,")},
        {"StreamFormatWithoutComma", QByteArray(good).replace("<G><T>,", "<G><T>")},
    };
    for (const auto& [name, text] : cases) {
        QString why;
        EXPECT_FALSE(config.acceptDownload(text, &why)) << name;
        EXPECT_FALSE(why.isEmpty()) << name;
        // Compared after each refusal, so a set taken over halfway would show, even when the
        // defect sits in the last record.
        EXPECT_EQ(config.heldLines().join("\r\n") + "\r\n", kTenRecords) << name;
    }
    ind.receive("pcmode");
    ind.receive("d");
    take();
    ind.receive(STX + cases[0].second + EOT);
    EXPECT_EQ(take(), QByteArray(1, NAK));
}

TEST_F(PcModeTest, ReadyAfterTheTextFault)
{
    config.faults.readyAfterText = true;
    ind.receive("pcmode");
    ind.receive("d");
    take();
    // The records themselves are valid, so the missing ACK and the zero count come from the fault
    // alone.
    ind.receive(STX + kTenRecords + "[TAD],14,05,09,12,31,26,\r\n" + EOT);
    EXPECT_EQ(take(), "ready");
    EXPECT_EQ(config.downloadsAccepted, 0);
}

} // namespace
