// The main window on its station: what the window shows comes from the
// station it holds rather than a link of its own.
#include "station/Station.h"
#include "support/MainWindowOnFakePort.h"
#include "ui/Main.h"
#include "update/UpdateDriver.h"

#include <QLabel>
#include <gtest/gtest.h>
#include <vector>

using namespace dalmet;

namespace {

// Frames as the indicator sends them: 17 characters before an EOT.
const QByteArray kNetKg = QByteArray("  12.50 KG NT    ") + char(0x04);

class WindowOnStation : public testsupport::MainWindowOnFakePort {
protected:
    WindowOnStation()
        : MainWindowOnFakePort("dalmet-window-station-")
    {
    }
};

TEST_F(WindowOnStation, TheWindowShowsTheFramesItsStationPublishes)
{
    std::vector<DisplayReading> readings;
    QObject::connect(form->station, &Station::frameReceived, [&](const DisplayReading& r) { readings.push_back(r); });
    EXPECT_EQ(form->ComPort, &form->station->comPort());
    EXPECT_EQ(&form->state, &form->station->state());
    port->feed(kNetKg);
    form->PollTimerTimer();
    ASSERT_EQ(readings.size(), 1u);
    EXPECT_EQ(readings[0].weight, QStringLiteral("12.50"));
    EXPECT_EQ(form->Weight->text(), QStringLiteral("  12.50"));
}

TEST_F(WindowOnStation, TheUpdateStatesAreTheOnesTheWindowDraws)
{
    std::vector<UpdateState> states;
    QObject::connect(form->Updater, &UpdateDriver::stateChanged, [&](UpdateState s) { states.push_back(s); });
    prompts.files.push_back(QString()); // the file dialog cancelled
    form->F3UpdateButtonClick();
    EXPECT_EQ(states, (std::vector<UpdateState>{UpdateState::Choosing, UpdateState::Idle}));
    EXPECT_TRUE(form->WeighPanel->isEnabled()) << "back at the front panel";
}

} // namespace
