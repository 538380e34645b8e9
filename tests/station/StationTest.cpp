// The station: it publishes every frame with its reading, and owns the
// link's and the update's ports and timers.
#include "platform/FakeSerialPort.h"
#include "platform/Prompter.h"
#include "platform/Waiter.h"
#include "station/Station.h"
#include "support/UniqueNames.h"
#include "update/UpdateDriver.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

using namespace dalmet;

namespace {

// A face with nobody behind it: nothing is painted, nothing is asked.
struct SilentFace : FrontPanelView, LinkEnvironment, transfer::TransferDialog {
    void showPanel(const FrontPanel&) override { ++paints; }
    void errorBeep() override {}
    bool shuttingDown() const override { return false; }
    bool updateRunning() const override { return false; }
    bool editorVisible() const override { return false; }
    PortSettings portSettings() const override
    {
        PortSettings s;
        s.comNo = QStringLiteral("1");
        return s;
    }
    void showPortSettings() override {}
    void showTransferStatus(bool, bool, const QString&, bool) override {}
    bool abandoned() const override { return false; }
    void serveMessages() override {}
    transfer::UploadFallbacks uploadFallbacks() const override { return {}; }
    int paints = 0;
};

// Frames as the indicator sends them: 17 characters before an EOT.
const QByteArray kNetKg = QByteArray("  12.50 KG NT    ") + char(0x04);
// The eighth character carries the status: a space reads as stable, an underscore as hold.
const QByteArray kGrossLbHeld = QByteArray("   3.00_LB GR    ") + char(0x04);

// Puts a Station on two fake ports, one for the link and one for the update, and opens the link
// before each test. Tests feed bytes into a port and look at the readings collected from
// frameReceived, or at what the station wrote.
class StationOnFakePort : public ::testing::Test {
protected:
    void SetUp() override
    {
        port = new FakeSerialPort;
        scale = new FakeSerialPort;
        StationOptions o;
        o.comPort = port;
        o.scalePort = scale;
        o.waiter = &waiter;
        o.semaphoreName = testsupport::uniqueSemaphoreName(QStringLiteral("dalmet-station-test-"));
        station = std::make_unique<Station>(o);
        // One SilentFace fills all three roles, each through a different base class.
        StationFace f;
        f.view = &face;
        f.env = &face;
        f.dialog = &face;
        f.uploadRecordCount = [] { return 10; };
        station->attach(f);
        // Connected without a receiver object, the lambda runs directly inside the emit, so
        // readings is already filled when feed() returns.
        QObject::connect(station.get(), &Station::frameReceived,
                         [this](const DisplayReading& r) { readings.push_back(r); });
        // No port dialog exists here to load settings, so the flag is set by hand, before the link
        // is opened.
        station->state().PortSettingsLoaded = true;
        station->link().openLink();
        // A fatal failure in SetUp keeps the test body from running, so each test can rely on an
        // open link.
        ASSERT_TRUE(station->state().Connected);
    }

    InstantWaiter waiter;
    ScriptedPrompter prompts;
    PrompterGuard guard{&prompts};
    SilentFace face;
    FakeSerialPort* port = nullptr;
    FakeSerialPort* scale = nullptr;
    // Declared after the waiter and the face, whose addresses it was given, so it is destroyed
    // before them.
    std::unique_ptr<Station> station;
    std::vector<DisplayReading> readings;
};

// An update window that shows nothing.
struct BlankUpdateWindow : UpdateWindow {
    void setBusyCursor(bool) override {}
    void showWeightDashes() override {}
    void setFrontPanelEnabled(bool) override {}
    void openLink() override {}
    void showProgressPanel() override {}
    void hideProgressPanel() override {}
    void renderProgress(const ProgressLook&) override {}
    void setReloadNoticeVisible(bool) override {}
    void showLog() override {}
    void hideLog() override {}
    void clearLog() override {}
    void removeFirstLogLine() override {}
    void appendLogLine(const QString&) override {}
};

TEST_F(StationOnFakePort, EveryFramePublishedWithItsReadingAsItArrives)
{
    // Two frames in one read, before any poll tick: both are published.
    port->feed(kNetKg + kGrossLbHeld);
    // Fatal, because the lines below index both elements.
    ASSERT_EQ(readings.size(), 2u);
    EXPECT_EQ(readings[0].weight, QStringLiteral("12.50"));
    ASSERT_TRUE(readings[0].value.has_value());
    EXPECT_DOUBLE_EQ(*readings[0].value, 12.5);
    // The frame says KG; the reading gives the unit in lower case.
    EXPECT_EQ(readings[0].unit, QStringLiteral("kg"));
    EXPECT_TRUE(readings[0].net);
    EXPECT_EQ(readings[0].status, QStringLiteral("stable"));
    EXPECT_EQ(readings[1].weight, QStringLiteral("3.00"));
    EXPECT_EQ(readings[1].unit, QStringLiteral("lb"));
    EXPECT_FALSE(readings[1].net);
    EXPECT_EQ(readings[1].status, QStringLiteral("hold"));
    // The frame carries no time, so the time is added on the receiving side.
    EXPECT_TRUE(readings[1].time.isValid());
}

TEST_F(StationOnFakePort, OwnsTheLinksTimersUnderTheirNames)
{
    struct Case {
        Timer* timer;
        const char* name;
        int ms;
    };
    // The type is spelled out for each entry because a range-for cannot deduce a list of bare
    // braces.
    for (const Case& c : {Case{station->pollTimer, "PollTimer", 100}, Case{station->parameterTimer, "ParameterTimer", 100},
                          Case{station->debugTimer, "DebugTimer", 100}, Case{station->stateTimer, "StateTimer", 200},
                          Case{station->watchdogTimer, "WatchdogTimer", 1000},
                          Case{station->retryTimer, "RetryTimer", 2500}}) {
        EXPECT_EQ(c.timer->objectName(), QString::fromLatin1(c.name));
        EXPECT_EQ(c.timer->interval(), c.ms) << c.name;
    }
    // The fixture never names its two fakes, which are of the same class, so the differing names
    // come from the station.
    EXPECT_EQ(station->comPort().objectName(), QStringLiteral("ComPort"));
    ASSERT_NE(station->scalePort(), nullptr);
    EXPECT_EQ(station->scalePort()->objectName(), QStringLiteral("ScalePort"));
}

TEST_F(StationOnFakePort, TheUpdateRunsOnTheStationsUpdatePortAndTimers)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("fw.hex"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A lone Intel HEX end record: no data bytes, type 01, and the checksum FF, which brings the
    // sum 01 + FF to zero in its low byte.
    f.write(":00000001FF\r\n");
    // Closing flushes the text to disk before the update opens the file.
    f.close();
    UpdateDriver& update = station->attachUpdate(std::make_unique<BlankUpdateWindow>(), [] { return false; });
    EXPECT_EQ(station->updater(), &update);
    // Queued before the click, because the click asks for the file and goes straight on to
    // Sending.
    prompts.files.push_back(file);
    update.F3UpdateButtonClick();
    EXPECT_EQ(update.state(), UpdateState::Sending);
    EXPECT_FALSE(port->isOpen()) << "the update takes the line from the link";
    ASSERT_TRUE(scale->isOpen());
    // Discards whatever opening the port wrote, so the next check sees only the bytes of the timer
    // tick.
    scale->takeWritten();
    // The station's StateTimer drives the sender: its tick sends the entry
    // block, STX "BSL" ETX and the check byte.
    Q_EMIT station->stateTimer->timeout();
    // The literal is split because a hex escape swallows each hex digit after it: written
    // together, the B of BSL would become part of \x02.
    EXPECT_EQ(scale->takeWritten(), QByteArray("\x02" "BSL" "\x03" "\xDC"));
    // The loader's ACK on the update port reaches the sender too: the first
    // line follows 2 s later.
    station->stateTimer->stop();
    scale->feed("\x06");
    // The timer was stopped by hand just above, so finding it running proves that the ACK
    // restarted it.
    EXPECT_TRUE(station->stateTimer->enabled());
    // The same timer serves both uses: its interval goes from the 200 ms it has at the start to
    // the wait before the first line.
    EXPECT_EQ(station->stateTimer->interval(), 2000);
}

} // namespace
