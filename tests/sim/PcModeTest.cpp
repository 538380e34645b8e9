// PC mode of the simulated indicator: what it sends and takes.
#include "sim/PcMode.h"

#include <gtest/gtest.h>

namespace {

using namespace kx480;

constexpr char STX = 0x02;
constexpr char EOT = 0x04;
constexpr char ACK = 0x06;
constexpr char NAK = 0x15;

const QByteArray kHeld =
    "[CFG],0,2,1,1,0,0,0,0,\"Barrels\",1.0,1.000,0,1,3,3,1,2,02,3,1,1,2,1,1,3,3,2,2,\r\n"
    "[CAL],5000,1,4,4,1.0000,1,2,\r\n"
    "[ANY],1,1,1,1,0,\r\n"
    "[420],0,5000,1,1,0,0,\r\n"
    "[TKT],t,10,6,d,10,8,G,12,8,T,14,8,N,16,8,\r\n"
    "[PRN],1,1,12,1,\r\n"
    "[CST],<A><B><C><G><T>,\r\n"
    "[CFM],0,0,0,6,0,0,0,0,1,0,0,4,0D,W<D>,2,02,3,0D,0,20,lb,kg,M,O,GR,TA,NT,,I,\r\n"
    "[CS2],<W><S>[ ]<U>[ ]<M>[  ],\r\n"
    "[CF2],0,1,0,7,1,1,1,2,1,0,0,0,0D,,2,02,4,0D,0,20,LB,KG,MO,OR,G,T,N,OK,IN,\r\n";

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
    EXPECT_EQ(take(), STX + kHeld + EOT);
    ind.receive(QByteArray(1, ACK));
    EXPECT_EQ(ind.mode(), nullptr);
    EXPECT_EQ(config.uploadsAcknowledged, 1);
    ind.frameTick();
    EXPECT_FALSE(take().isEmpty()) << "the display streams again";
}

TEST_F(PcModeTest, RecordCountsOfTheUpload)
{
    config.uploadRecords = 8;
    EXPECT_EQ(config.uploadLines().join("\r\n") + "\r\n", kHeld.left(kHeld.indexOf("[CS2]")));
    config.uploadRecords = 10;
    config.secondOutput = false;
    config.clock = "10,15,00,06,14,26,";
    EXPECT_EQ(config.uploadLines().join("\r\n") + "\r\n",
              kHeld.left(kHeld.indexOf("[CS2]")) + "[TAD],10,15,00,06,14,26,\r\n");
}

TEST_F(PcModeTest, Faults)
{
    struct Case {
        const char* name;
        PcModeFaults faults;
        QByteArray afterU;
    } cases[] = {
        {"NoStx", {false, false, false, true, false}, kHeld + EOT},
        {"Silent", {false, true, false, false, false}, QByteArray()},
    };
    for (const Case& c : cases) {
        config.faults = c.faults;
        ind.receive("pcmode");
        take();
        ind.receive("u");
        EXPECT_EQ(take(), c.afterU) << c.name;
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
    ind.receive("pcmode");
    EXPECT_EQ(take(), QByteArray(2, ACK));
    ind.receive("d");
    EXPECT_EQ(take(), "ready");
}

TEST_F(PcModeTest, DownloadReplacesTheHeldSet)
{
    QByteArray sent = kHeld;
    sent.replace("[CAL],5000,", "[CAL],6000,");
    sent += "[TAD],14,05,09,12,31,26,\r\n";
    ind.receive("pcmode");
    ind.receive("d");
    EXPECT_EQ(take(), QByteArray(1, ACK) + "ready");
    ind.receive(STX + sent + EOT);
    EXPECT_EQ(take(), QByteArray(1, ACK));
    EXPECT_EQ(ind.mode(), nullptr);
    EXPECT_EQ(config.heldLines().join("\r\n") + "\r\n", QByteArray(kHeld).replace("[CAL],5000,", "[CAL],6000,"));
    EXPECT_EQ(config.clock, "14,05,09,12,31,26,");
    EXPECT_TRUE(config.secondOutput);
}

TEST_F(PcModeTest, NineRecordsMeanNoSecondOutput)
{
    const QByteArray nine = kHeld.left(kHeld.indexOf("[CS2]")) + "[TAD],14,05,09,12,31,26,\r\n";
    QString why;
    EXPECT_TRUE(config.acceptDownload(nine, &why)) << why.toStdString();
    EXPECT_FALSE(config.secondOutput);
    EXPECT_EQ(config.heldLines().size(), 8);
}

TEST_F(PcModeTest, BrokenDownloadsAreRefusedAndChangeNothing)
{
    const QByteArray good = kHeld + "[TAD],14,05,09,12,31,26,\r\n";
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
        EXPECT_EQ(config.heldLines().join("\r\n") + "\r\n", kHeld) << name;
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
    ind.receive(STX + kHeld + "[TAD],14,05,09,12,31,26,\r\n" + EOT);
    EXPECT_EQ(take(), "ready");
    EXPECT_EQ(config.downloadsAccepted, 0);
}

} // namespace
