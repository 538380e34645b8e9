// The main window against the simulated KX480 over a real pseudo-terminal:
// the bytes cross a real tty, both ways, with the real serial port class.
#include "link/IndicatorLink.h"
#include "platform/Prompter.h"
#include "sim/PtyDriver.h"
#include "sim/SampleUpdateFile.h"
#include "ui/AnnunciatorArrow.h"
#include "ui/ComPorts.h"
#include "ui/Forms.h"
#include "ui/KeyArea.h"
#include "ui/Main.h"

#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QProcess>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

using namespace dalmet;

constexpr int kDeadlineMs = 10000; // generous: the machine may be busy

// Whether this process has a descriptor open on the device.
bool holdsDevice(const QString& path)
{
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QFileInfo& fd : fds.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
        if (fd.symLinkTarget().startsWith(path))
            return true;
    return false;
}

class LinkOverPty : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim.indicator().setWeightKg(12.5);
        sim.indicator().setUnit(kx480::Unit::Lb);
        sim.setFrameRate(20);
        ASSERT_TRUE(sim.start()) << sim.errorString().toStdString();

        MainFormOptions o;
        o.semaphoreName = QStringLiteral("dalmet-e2e-test-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        form = std::make_unique<TMainForm>(o);
        ports = new TComForm(form->station, form.get());
        connectPortDialog(*form, *ports);
        ports->ComNo->setText(QStringLiteral("1"));
        ports->BaudRate->setCurrentIndex(6); // 115200
        ports->Device->setEditText(sim.devicePath());
        form->showPortDialog = [this] { ++dialogs; };
        // The first PollTimer tick opens the link, as at start-up.
        form->PollTimer->start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->state.Connected || !form->state.AutoConnectPending; },
                                    kDeadlineMs));
        ASSERT_TRUE(form->state.Connected) << form->ComPort->errorString().toStdString() << " "
                                           << ports->deviceForPort(1).toStdString();
        ASSERT_EQ(dialogs, 0);
    }
    void TearDown() override { form.reset(); }
    QString weight() const { return form->Weight->text(); }
    QString expectedWeight() { return QString::fromLatin1(sim.indicator().displayText()); }

    ScriptedPrompter prompts;
    PrompterGuard guard{&prompts};
    kx480::PtyDriver sim;
    std::unique_ptr<TMainForm> form;
    TComForm* ports = nullptr;
    int dialogs = 0;
};

TEST_F(LinkOverPty, LiveWeightReachesTheDisplay)
{
    ASSERT_TRUE(QTest::qWaitFor([&] { return weight() == "  27.56"; }, kDeadlineMs)) << weight().toStdString();
    EXPECT_TRUE(form->ConnectedLabel->text().startsWith("Connected!  "));
    sim.indicator().setWeightKg(3);
    EXPECT_TRUE(QTest::qWaitFor([&] { return weight() == "   6.61"; }, kDeadlineMs)) << weight().toStdString();
}

TEST_F(LinkOverPty, PressedKeyReachesTheIndicatorAfterTheNextFrame)
{
    // Every frame shows a new weight, so every decoded frame changes `Weight`.
    double kg = 12.5;
    sim.beforeFrame = [&] { sim.indicator().setWeightKg(kg += 0.01); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->state.SpinnerIndex != 0; }, kDeadlineMs));
    int shownSinceClick = 0;
    QObject::connect(form.get(), &TMainForm::weightChanged, [&] { ++shownSinceClick; });
    int shownAtArrival = -1;
    QObject::connect(&sim, &kx480::PtyDriver::received, [&](const QByteArray& b) {
        if (b.contains('U'))
            shownAtArrival = shownSinceClick;
    });
    QTest::mouseClick(form->UnitsButton, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownAtArrival >= 0; }, kDeadlineMs));
    EXPECT_EQ(shownAtArrival, 1) << "the command leaves right after the next decoded frame";
    EXPECT_EQ(sim.indicator().counters().keys, "U");
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->kgUnitsArrow->isVisibleTo(form.get()); }, kDeadlineMs));
    EXPECT_FALSE(form->lbUnitsArrow->isVisibleTo(form.get()));
}

TEST_F(LinkOverPty, TypedTareReachesTheIndicator)
{
    ASSERT_TRUE(QTest::qWaitFor([&] { return weight() == "  27.56"; }, kDeadlineMs));
    for (int key : {Qt::Key_7, Qt::Key_Period, Qt::Key_5, Qt::Key_Return})
        QTest::keyClick(form.get(), Qt::Key(key));
    EXPECT_TRUE(QTest::qWaitFor([&] { return weight() == "  20.06"; }, kDeadlineMs)) << weight().toStdString();
    EXPECT_TRUE(form->NetArrow->isVisibleTo(form.get()));
}

TEST_F(LinkOverPty, DemandModeAsksForEachFrame)
{
    sim.indicator().setStreamMode(kx480::StreamMode::Demand);
    ports->Mode->setCurrentIndex(1);
    form->WeightDblClick();
    ASSERT_TRUE(form->state.Connected);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sim.indicator().counters().requests >= 5; }, kDeadlineMs));
    EXPECT_EQ(weight(), "  27.56");
}

// Faults on the line: the display still ends up showing the indicator.
struct FaultCase {
    const char* name;
    kx480::Faults faults;
};
class LinkFaults : public LinkOverPty, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(LinkFaults, DisplayStillFollowsTheIndicator)
{
    sim.indicator().faults() = GetParam().faults;
    sim.indicator().setWeightKg(2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return weight() == "   4.41"; }, kDeadlineMs)) << weight().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Line, LinkFaults,
                         ::testing::Values(FaultCase{"Split", {false, false, true, false, 0}},
                                           FaultCase{"Garbage", {false, true, false, false, 0}},
                                           FaultCase{"Burst", {false, false, false, false, 60}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LinkOverPty, SilenceAndShortFramesBlankTheDisplay)
{
    ASSERT_TRUE(QTest::qWaitFor([&] { return weight() == "  27.56"; }, kDeadlineMs));
    sim.indicator().faults().shortFrames = true;
    EXPECT_TRUE(QTest::qWaitFor([&] { return weight() == "------"; }, kDeadlineMs));
    sim.indicator().faults().shortFrames = false;
    EXPECT_TRUE(QTest::qWaitFor([&] { return sim.indicator().counters().pokes > 0; }, kDeadlineMs))
        << "\"?\" reaches the indicator";
    EXPECT_TRUE(QTest::qWaitFor([&] { return weight() == "  27.56"; }, kDeadlineMs));
}

TEST_F(LinkOverPty, VanishedDeviceIsSurvivedAndF2Reconnects)
{
    ASSERT_TRUE(QTest::qWaitFor([&] { return weight() == "  27.56"; }, kDeadlineMs));
    const QString oldDevice = sim.devicePath();
    sim.stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->ConnectedLabel->text() == "Not Connected."; }, kDeadlineMs));
    EXPECT_EQ(weight(), "------");
    EXPECT_FALSE(form->ComPort->isOpen());
    // The dead line is really let go: a descriptor left open on a hung-up tty
    // keeps waking the program, which then spins.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !holdsDevice(oldDevice); }, kDeadlineMs));
    QTest::qWait(300); // the window keeps running
    EXPECT_FALSE(form->state.Connected);

    ASSERT_TRUE(sim.start());
    sim.indicator().setWeightKg(1);
    ports->Device->setEditText(sim.devicePath()); // the device is back
    QTest::keyClick(form.get(), Qt::Key_F2);
    EXPECT_EQ(dialogs, 1);
    ASSERT_TRUE(form->state.Connected);
    EXPECT_TRUE(QTest::qWaitFor([&] { return weight() == "   2.20"; }, kDeadlineMs)) << weight().toStdString();
}

// The adapter is pulled and plugged back in: its stable name (a link, as in
// /dev/serial/by-id/) goes meanwhile, then leads to the device again. The
// link comes back by itself, with no dialog and no message.
TEST_F(LinkOverPty, DeviceComingBackReopensTheLinkByItself)
{
    QTemporaryDir byId;
    const QString stable = byId.filePath(QStringLiteral("usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0"));
    ASSERT_TRUE(QFile::link(sim.devicePath(), stable));
    ports->Device->setEditText(stable);
    form->WeightDblClick();
    ASSERT_TRUE(form->state.Connected);
    ASSERT_TRUE(QTest::qWaitFor([&] { return weight() == "  27.56"; }, kDeadlineMs)) << weight().toStdString();
    const int dialogsBefore = dialogs;

    sim.stop(); // pulled out: the device goes, and udev takes its stable name away
    ASSERT_TRUE(QFile::remove(stable));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->ConnectedLabel->text() == "Not Connected."; }, kDeadlineMs));
    QTest::qWait(3 * kReturnCheckMs);
    EXPECT_FALSE(form->state.Connected) << "nothing to reopen while the device is away";

    ASSERT_TRUE(sim.start()); // plugged back in
    sim.indicator().setWeightKg(1);
    ASSERT_TRUE(QFile::link(sim.devicePath(), stable));
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->state.Connected; }, kDeadlineMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return weight() == "   2.20"; }, kDeadlineMs)) << weight().toStdString();
    EXPECT_EQ(dialogs, dialogsBefore) << "no port dialog";
    EXPECT_TRUE(prompts.asked.empty()) << prompts.texts().join("|").toStdString();
}

// The simulator as its own program, killed while Dalmet reads from it.
TEST(LinkToSimulatorProgram, KilledSimulatorIsLetGo)
{
    ScriptedPrompter prompts;
    PrompterGuard guard(&prompts);
    QProcess sim;
    sim.start(QStringLiteral(DALMET_BINARY_DIR "/kx480sim"), {QStringLiteral("--rate"), QStringLiteral("20"),
                                                             QStringLiteral("--quiet")});
    ASSERT_TRUE(sim.waitForStarted(kDeadlineMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sim.canReadLine(); }, kDeadlineMs));
    const QString device = QString::fromLocal8Bit(sim.readLine()).trimmed();

    MainFormOptions o;
    o.semaphoreName = QStringLiteral("dalmet-e2e-kill-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    auto form = std::make_unique<TMainForm>(o);
    auto* ports = new TComForm(form->station, form.get());
    connectPortDialog(*form, *ports);
    ports->ComNo->setText(QStringLiteral("1"));
    ports->Device->setEditText(device);
    form->showPortDialog = [] {};
    form->PollTimer->start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->Weight->text() == "  27.56"; }, kDeadlineMs))
        << form->Weight->text().toStdString();

    sim.kill();
    sim.waitForFinished(kDeadlineMs);
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->ConnectedLabel->text() == "Not Connected."; }, kDeadlineMs));
    EXPECT_EQ(form->Weight->text(), "------");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !holdsDevice(device); }, kDeadlineMs));
    form.reset();
}

} // namespace

namespace {

// An update of the simulated indicator through the same line that carries its
// display: the loader takes the line over, the display goes quiet, and after
// Close the front panel shows the weight again.
TEST_F(LinkOverPty, FirmwareUpdateOverTheLinkThenTheWeightComesBack)
{
    ASSERT_TRUE(QTest::qWaitFor([&] { return weight() == expectedWeight(); }, kDeadlineMs));
    sim.bootLoader().reloadMs = 300;

    const QByteArray hex = kx480::sampleUpdateFile(40);
    QTemporaryDir dir;
    const QString file = dir.filePath("kx480.hex");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(hex);
    f.close();
    prompts.files.push_back(file);

    form->F3UpdateButtonClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->CloseUpdate->isVisibleTo(form.get()); }, 60000))
        << form->ScanLabel->text().toStdString();
    EXPECT_EQ(form->ScanLabel->text(), "Transfer Complete!!");
    QList<QByteArray> expected = hex.split('\n');
    expected.removeLast();
    for (QByteArray& l : expected)
        l.chop(1); // the CR: lines reach the loader without their line end
    EXPECT_EQ(sim.bootLoader().lines(), expected);

    // Close hands the line back to the link; the display streams again.
    form->Weight->clear();
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_TRUE(form->Progress_Panel->isHidden());
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->state.Connected && weight() == expectedWeight(); }, kDeadlineMs))
        << weight().toStdString();
}

} // namespace
