#pragma once
// A link over the scripted port, with a recording view and environment and
// instant waits: tests drive the handlers and read the state and the panel.
#include "link/IndicatorLink.h"
#include "platform/FakeSerialPort.h"
#include "platform/NamedSemaphore.h"
#include "platform/Prompter.h"
#include "platform/Timer.h"
#include "platform/Waiter.h"

#include <QUuid>
#include <gtest/gtest.h>

namespace linktest {

using namespace dalmet;

// Keeps a copy of the panel as last painted. The link's own panel() can differ from it when a
// change was not painted, so tests can check either.
struct RecordingView : FrontPanelView {
    void showPanel(const FrontPanel& p) override { shown = p; ++paints; }
    void errorBeep() override { ++beeps; }
    FrontPanel shown;
    int paints = 0;
    int beeps = 0;
};

struct ScriptedEnvironment : LinkEnvironment {
    bool shuttingDown() const override { return shutting; }
    bool updateRunning() const override { return update; }
    bool editorVisible() const override { return editor; }
    PortSettings portSettings() const override { return settings; }
    void showPortSettings() override
    {
        ++dialogs;
        // Plays the user in the dialog: the callback changes the settings before the dialog
        // returns, and the link reads them afterwards through portSettings(). Without a callback
        // the dialog closes with nothing changed.
        if (onDialog)
            onDialog(settings);
    }
    void showEditorTime() override { ++clockShown; }
    bool shutting = false;
    bool update = false;
    bool editor = false;
    PortSettings settings;
    int dialogs = 0;
    int clockShown = 0;
    std::function<void(PortSettings&)> onDialog;
};

struct RecordingHooks : TransferHooks {
    void showTransferStatus(const QString& line, bool closing) override
    {
        // The prefix keeps the closing flag in the same list as the text, so one comparison covers
        // both.
        lines << (closing ? QStringLiteral("closing:") : QString()) + line;
    }
    void receiveUpload(int n) override { uploads.push_back(n); }
    void beginTransfer() override { ++begun; }
    void sendDownload() override { ++downloads; }
    QStringList lines;
    std::vector<int> uploads;
    int begun = 0;
    int downloads = 0;
};

// A display frame: 7 display characters, status, unit, a spare, mode, 4 spares.
inline QByteArray frame(const char* display, char status = ' ', const char* unit = "LB",
                        const char* mode = "GR")
{
    // Pads on the left and cuts what is longer, so the later fields stay in place. For "12.34" the
    // frame is 7 + 1 + 2 + 1 + 2 + 4 = 17 bytes.
    QByteArray f = QByteArray(display).rightJustified(7, ' ', true);
    f += status;
    f += QByteArray(unit).leftJustified(2, ' ', true);
    f += ' ';
    f += QByteArray(mode).leftJustified(2, ' ', true);
    f += "    ";
    return f;
}
// EOT ends a frame; the link reports FrameReady once it has arrived.
inline QByteArray withEot(const QByteArray& f) { return f + char(0x04); }

class LinkFixture : public ::testing::Test {
protected:
    LinkFixture()
        : semaphore(QStringLiteral("dalmet-test-") + QUuid::createUuid().toString(QUuid::Id128).left(12))
    {
        semaphore.create();
        env.settings.comNo = QStringLiteral("1");
        LinkParts parts;
        parts.state = &state;
        parts.comPort = &port;
        parts.scalePort = &scalePort;
        parts.pollTimer = &pollTimer;
        parts.parameterTimer = &parameterTimer;
        parts.debugTimer = &debugTimer;
        parts.transferSemaphore = &semaphore;
        parts.waiter = &waiter;
        parts.env = &env;
        parts.view = &view;
        link = std::make_unique<IndicatorLink>(parts);
        link->setTransferHooks(&hooks);
    }

    // Opens the link as the first tick would, with the settings in env.
    void connect(int mode = 0)
    {
        env.settings.mode = mode;
        // Opens directly instead of through a tick, so PortSettingsLoaded need not be set.
        link->openLink();
        ASSERT_TRUE(state.Connected);
        // Drops whatever the opening wrote, so tests see only their own traffic.
        port.takeWritten();
    }
    // One PollTimer tick.
    void tick() { link->PollTimerTimer(); }
    // Feeds a frame and decodes it on the next tick.
    void showFrame(const QByteArray& f)
    {
        port.feed(withEot(f));
        // Receiving only marks the frame as ready; the panel changes in the tick that follows.
        ASSERT_EQ(pollState(), PollState::FrameReady);
        tick();
    }
    const FrontPanel& panel() const { return link->panel(); }
    // The link's step, and the transfer's state and event as the transfer
    // attached to the link holds them.
    PollState pollState() const { return link->pollState(); }
    void setPollState(PollState s) { link->setPollStateForTest(s); }
    TransferState transferState() const { return link->transferHooks().transferState(); }
    void setTransferState(TransferState s) { link->transferHooks().setTransferStateForTest(s); }
    TransferEvent transferEvent() const { return link->transferHooks().transferEvent(); }
    void setTransferEvent(TransferEvent e) { link->transferHooks().setTransferEventForTest(e); }

    LinkState state;
    FakeSerialPort port;
    FakeSerialPort scalePort;
    Timer pollTimer{nullptr, 100};
    Timer parameterTimer{nullptr, 100};
    Timer debugTimer{nullptr, 100};
    NamedSemaphore semaphore;
    InstantWaiter waiter;
    ScriptedEnvironment env;
    RecordingView view;
    RecordingHooks hooks;
    ScriptedPrompter prompts;
    PrompterGuard prompterGuard{&prompts};
    // Declared last and so destroyed first, while the ports, timers and recorders it was given
    // pointers to still exist.
    std::unique_ptr<IndicatorLink> link;
};

} // namespace linktest
