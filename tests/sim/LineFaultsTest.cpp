// Faults of the line itself: an answer's last byte lost, an upload that
// trickles out, and a device that vanishes and comes back under its name.
#include "support/TransferRecords.h"
#include "sim/DeviceName.h"
#include "sim/PcMode.h"
#include "sim/PtyDriver.h"

#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <unistd.h>
#include <gtest/gtest.h>

namespace {

using namespace testrecords;
using namespace kx480;

constexpr int kDeadlineMs = 10000; // generous: the machine may be busy

class PcModeLineFaults : public ::testing::Test {
protected:
    PcModeLineFaults()
    {
        ind.addModeEntry("pcmode", [this] { return enterPcMode(ind, config); });
        config.sendAfter = [this](const QByteArray& b, int gapMs) { pieces.push_back({b, gapMs}); };
    }
    QByteArray take()
    {
        QByteArray o = out;
        out.clear();
        return o;
    }
    QByteArray out;
    std::vector<std::pair<QByteArray, int>> pieces;
    Indicator ind{[this](const QByteArray& b) { out += b; }};
    PcModeConfig config;
};

TEST_F(PcModeLineFaults, TheLastByteOfEachAnswerIsLost)
{
    config.faults.dropEnd = true;
    ind.receive("pcmode");
    EXPECT_EQ(take(), QByteArray(1, ACK)) << "entering PC mode is not an answer that ends";
    ind.receive("u");
    EXPECT_EQ(take(), STX + kTenRecords) << "the upload without its EOT";
    ind.receive(QByteArray(1, NAK));
    EXPECT_EQ(ind.mode(), nullptr);

    ind.receive("pcmode");
    ind.receive("d");
    EXPECT_EQ(take(), QByteArray(1, ACK) + "ready");
    ind.receive(STX + QByteArray(kTenRecords).replace("[CAL],5000,", "[CAL],6000,") + "[TAD],14,05,09,12,31,26,\r\n"
                + EOT);
    EXPECT_EQ(take(), QByteArray()) << "the ACK is lost";
    EXPECT_EQ(config.downloadsAccepted, 1) << "the indicator took the set all the same";
    EXPECT_TRUE(config.heldLines().contains("[CAL],6000,1,4,4,1.0000,1,2,"));
}

TEST_F(PcModeLineFaults, ASlowUploadLeavesInSixteenBytePiecesSixtyMsApart)
{
    config.faults.slowChunks = true;
    ind.receive("pcmode");
    take();
    ind.receive("u");
    EXPECT_EQ(take(), QByteArray());
    QByteArray joined;
    for (const auto& [bytes, gap] : pieces) {
        EXPECT_LE(bytes.size(), 16);
        EXPECT_EQ(gap, 60);
        joined += bytes;
    }
    EXPECT_EQ(joined, STX + kTenRecords + EOT);
    EXPECT_GE(pieces.size(), size_t((joined.size() + 15) / 16));
}

QString linkTarget(const QString& name) { return QFileInfo(name).symLinkTarget(); }

TEST(DeviceNameTest, TheDeviceVanishesAndComesBackUnderItsName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    PtyDriver driver;
    ASSERT_TRUE(driver.start());
    DeviceName name(driver, dir.filePath("kx480"));
    ASSERT_TRUE(name.place()) << name.errorString().toStdString();
    const QString first = driver.devicePath();
    EXPECT_EQ(linkTarget(name.path()), first);
    // The PC holds the device open, as Dalmet does: the number stays taken.
    const int pc = ::open(QFile::encodeName(name.path()).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(pc, 0);

    name.setVanishing(0, 300);
    name.vanishNow();
    EXPECT_FALSE(driver.running());
    EXPECT_FALSE(QFileInfo::exists(name.path()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return name.vanished() == 1; }, kDeadlineMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return name.returned() == 1; }, kDeadlineMs));
    EXPECT_TRUE(driver.running());
    EXPECT_NE(driver.devicePath(), first);
    EXPECT_EQ(linkTarget(name.path()), driver.devicePath());
    // The old device is dead to the PC: a hung-up line.
    char b;
    EXPECT_LE(::read(pc, &b, 1), 0);
    ::close(pc);
}

TEST(DeviceNameTest, ALineDroppedByTheLoaderComesBackWithTheLoaderOutOfIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    PtyDriver driver;
    ASSERT_TRUE(driver.start());
    DeviceName name(driver, dir.filePath("kx480"));
    ASSERT_TRUE(name.place());
    name.setVanishing(0, 200);
    driver.bootLoader().faults.dropAtBlock = 0;
    driver.bootLoader().faults.nakTimes[3] = 2;

    const int pc = ::open(QFile::encodeName(name.path()).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(pc, 0);
    // The entry block: STX "BSL" ETX and its check byte.
    const QByteArray entry("\x02" "BSL" "\x03" "\xDC");
    ASSERT_EQ(::write(pc, entry.constData(), size_t(entry.size())), entry.size());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !driver.running(); }, kDeadlineMs));
    EXPECT_FALSE(QFileInfo::exists(name.path()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return name.returned() == 1; }, kDeadlineMs));
    EXPECT_EQ(driver.bootLoader().mode(), BootLoader::Mode::Normal);
    EXPECT_EQ(driver.bootLoader().faults.dropAtBlock, -1) << "a fault that struck once";
    EXPECT_EQ(driver.bootLoader().faults.nakTimes[3], 2) << "other faults stay";
    EXPECT_TRUE(QFileInfo::exists(name.path()));
    ::close(pc);
}

} // namespace

namespace {

// On a paced line the loader's ACK takes its own byte time after the block
// has arrived, as a real line's would: at 300 baud the entry block's six
// bytes and the ACK take 7 x 33.3 ms.
TEST(PacedLine, TheLoadersAnswerTakesItsByteTimeAfterTheBlock)
{
    PtyDriver driver;
    driver.setBaud(300);
    driver.setPaced(true);
    driver.setFrameRate(0.01); // no display frame during the test
    ASSERT_TRUE(driver.start());
    const int pc = ::open(QFile::encodeName(driver.devicePath()).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(pc, 0);
    const QByteArray entry("\x02" "BSL" "\x03" "\xDC");
    QElapsedTimer t;
    t.start();
    ASSERT_EQ(::write(pc, entry.constData(), size_t(entry.size())), entry.size());
    char b = 0;
    ASSERT_TRUE(QTest::qWaitFor([&] { return ::read(pc, &b, 1) == 1; }, kDeadlineMs));
    const qint64 ms = t.elapsed();
    EXPECT_EQ(b, 0x06);
    EXPECT_GE(ms, 233) << "six bytes in and the ACK out, at 300 baud";
    ::close(pc);
}

} // namespace
