// What the update driver tells whoever shows it: its state, every look of
// the progress panel and every log line, with no window asked anything.
#include "UpdateRig.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace dalmet;
using updatetest::UpdateRig;

namespace {

// The tests join these with CR LF, which goes only between the records, so the written file has no
// line ending after the last one.
const QList<QByteArray> kSignalsThreeLines{":020000040000FA", ":10000000214601360121470136007EFE09D2190140", ":00000001FF"};

// Records what the driver emits, in order of arrival. It must be built before the update starts,
// because a signal emitted earlier is not replayed. An initial Idle therefore never shows up in
// states.
struct DriverSignals {
    explicit DriverSignals(UpdateDriver& d)
    {
        QObject::connect(&d, &UpdateDriver::stateChanged, [this](UpdateState s) { states.push_back(s); });
        QObject::connect(&d, &UpdateDriver::progressChanged, [this](const ProgressLook& l) {
            // Repeated looks with the same text are folded into one entry, so A, A, B, A is kept
            // as A, B, A. The look itself is stored in last every time, so a change of buttons
            // alone is still seen.
            if (texts.isEmpty() || texts.back() != l.text)
                texts << l.text;
            last = l;
        });
        QObject::connect(&d, &UpdateDriver::logLineAdded, [this](const QString& t) { log << t; });
    }
    std::vector<UpdateState> states;
    QStringList texts;
    ProgressLook last;
    QStringList log;
};

using St = UpdateState;

TEST(UpdateSignals, ACompletedUpdateGoesThroughItsStatesAndBackToIdleOnClose)
{
    UpdateRig rig;
    DriverSignals w(*rig.driver);
    EXPECT_EQ(rig.driver->state(), St::Idle);
    rig.startWith(rig.writeFile(QStringLiteral("fw.hex"), kSignalsThreeLines.join("\r\n")));
    ASSERT_TRUE(rig.run());
    // The whole sequence is compared, so an extra, missing or repeated state fails the test as
    // well as a wrong one.
    EXPECT_EQ(w.states, (std::vector<St>{St::Choosing, St::Sending, St::Reloading, St::Complete}));
    EXPECT_EQ(w.last.text, QStringLiteral("Transfer Complete!!"));
    EXPECT_TRUE(w.last.closeVisible);
    EXPECT_FALSE(w.last.retryVisible);
    // An assertion rather than an expectation, because at(1) below needs a second entry.
    ASSERT_GE(w.texts.size(), 2);
    EXPECT_TRUE(w.texts.at(1).startsWith(QStringLiteral("Transferring fw.hex"))) << w.texts.at(1).toStdString();
    EXPECT_EQ(w.texts, rig.window->texts) << "the window is drawn from the same looks";
    EXPECT_TRUE(rig.driver->panelShown());

    rig.driver->CloseUpdateClick();
    EXPECT_EQ(w.states.back(), St::Idle);
    EXPECT_EQ(rig.driver->state(), St::Idle);
    EXPECT_FALSE(rig.driver->panelShown());
}

TEST(UpdateSignals, AFailureOffersRetryAndRetrySendsAgain)
{
    UpdateRig rig;
    DriverSignals w(*rig.driver);
    // With this fault set, the run is expected to end in Failed rather than Complete.
    rig.loader.faults.nakTimes[1] = 5;
    rig.startWith(rig.writeFile(QStringLiteral("fw.hex"), kSignalsThreeLines.join("\r\n")));
    ASSERT_TRUE(rig.run());
    EXPECT_EQ(w.states, (std::vector<St>{St::Choosing, St::Sending, St::Failed}));
    EXPECT_EQ(w.last.text, QStringLiteral("Transfer Failed!"));
    EXPECT_TRUE(w.last.retryVisible);
    EXPECT_TRUE(w.last.closeVisible);

    // The fault has to go before the retry, or the second transfer would meet the same refusals.
    rig.loader.faults.nakTimes.clear();
    rig.driver->RetryUpdateClick();
    // Checked before run() is called again: the click alone must already have moved the driver to
    // Sending.
    EXPECT_EQ(w.states.back(), St::Sending);
    ASSERT_TRUE(rig.run());
    // Either outcome is accepted here; what must hold is that the final state agrees with the
    // final text.
    EXPECT_EQ(w.states.back(), w.last.text == kTransferFailedText ? St::Failed : St::Complete)
        << w.last.text.toStdString();
}

TEST(UpdateSignals, NoFileChosenIsBackToIdle)
{
    UpdateRig rig;
    DriverSignals w(*rig.driver);
    rig.prompts.files.push_back(QString()); // the dialog cancelled
    rig.driver->F3UpdateButtonClick();
    // Choosing is announced even though nothing is picked, and the panel never gets a look to
    // show.
    EXPECT_EQ(w.states, (std::vector<St>{St::Choosing, St::Idle}));
    EXPECT_TRUE(w.texts.isEmpty());
    EXPECT_FALSE(rig.driver->panelShown());
}

TEST(UpdateSignals, LogLinesAreTheOnesTheListIsGiven)
{
    UpdateRig rig;
    DriverSignals w(*rig.driver);
    rig.state.UpdateLogging = true;
    rig.startWith(rig.writeFile(QStringLiteral("fw.hex"), kSignalsThreeLines.join("\r\n")));
    ASSERT_TRUE(rig.run());
    // Stops the test on an empty log, since front() and back() need at least one line.
    ASSERT_FALSE(w.log.isEmpty());
    EXPECT_TRUE(w.log.front().startsWith(QStringLiteral(">> ")));
    EXPECT_EQ(w.log.back(), QStringLiteral("<< ACK"));
    EXPECT_EQ(w.log, rig.window->log);
    EXPECT_EQ(rig.driver->log().count(), w.log.size());

    // A new update starts a new log, counted afresh: its first line is no
    // reply even though the last one of the old log was.
    w.log.clear();
    // The recorder was emptied by hand because it does not follow the driver's reset; the driver's
    // own count must drop to 0 on the click, before anything is sent.
    rig.driver->RetryUpdateClick();
    EXPECT_EQ(rig.driver->log().count(), 0);
    ASSERT_TRUE(rig.run());
    EXPECT_TRUE(w.log.front().startsWith(QStringLiteral(">> ")));
}

TEST(UpdateSignals, ThePanelTheDriverHidesOnShutdownIsShownAgainByTheNextUpdate)
{
    // The driver knows its panel is gone without asking the window: a new
    // update shows it again.
    UpdateRig rig;
    rig.startWith(rig.writeFile(QStringLiteral("fw.hex"), kSignalsThreeLines.join("\r\n")));
    ASSERT_TRUE(rig.window->panelVisible);
    // The transfer was started but never run to its end, so the panel is hidden in the middle of
    // an update.
    rig.driver->hidePanels();
    EXPECT_FALSE(rig.window->panelVisible);
    EXPECT_FALSE(rig.driver->panelShown());
    rig.driver->RetryUpdateClick();
    EXPECT_TRUE(rig.window->panelVisible);
    EXPECT_TRUE(rig.driver->panelShown());
}

} // namespace
