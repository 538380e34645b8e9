// Fuzzes the link's receive path: any bytes from the indicator, in any
// chunks, with PollTimer ticks and time-outs in between, must never crash and
// must keep the buffers within their bounds and the display a frame's text.
#include "link/IndicatorLink.h"
#include "platform/FakeSerialPort.h"
#include "platform/Timer.h"
#include "platform/Waiter.h"

#include <QCoreApplication>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

using namespace dalmet;

struct NullView : FrontPanelView {
    void showPanel(const FrontPanel&) override {}
    void errorBeep() override {}
};

struct FixedEnvironment : LinkEnvironment {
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
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_display_stream";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);

    LinkState state;
    FakeSerialPort port;
    Timer pollTimer(nullptr, 100);
    InstantWaiter waiter;
    FixedEnvironment env;
    NullView view;
    LinkParts parts;
    parts.state = &state;
    parts.comPort = &port;
    parts.pollTimer = &pollTimer;
    parts.waiter = &waiter;
    parts.env = &env;
    parts.view = &view;
    IndicatorLink link(parts);
    link.openLink();
    if (!state.Connected)
        std::abort();

    // The first byte of each step says how many bytes follow and what happens
    // after them: a tick, a time-out, a key.
    size_t i = 0;
    while (i < size) {
        const uint8_t control = data[i++];
        const size_t n = std::min<size_t>(control & 0x3f, size - i);
        port.feed(QByteArray(reinterpret_cast<const char*>(data + i), qsizetype(n)));
        i += n;
        switch (control >> 6) {
        case 1:
            link.PollTimerTimer();
            break;
        case 2:
            port.fireTimers();
            link.PollTimerTimer();
            break;
        case 3:
            link.TareNumberClick(2000 + int(n % 11));
            break;
        default:
            break;
        }
        if (state.RxAccumulator.size() > 1023 || (!state.FrameText.isEmpty() && state.FrameText.size() != 17))
            std::abort();
        const QString& w = link.panel().Weight;
        if (w.size() > 7 && w != QLatin1String("------"))
            std::abort();
    }
    return 0;
}
