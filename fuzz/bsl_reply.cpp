// Fuzzes the update port's reply handling: arbitrary bytes from the loader,
// in arbitrary pieces, mixed with reply time-outs and sender ticks. The
// sender must stay within its states and buffers and report a failure at
// most once per update.
#include "link/LinkState.h"
#include "platform/FakeSerialPort.h"
#include "platform/Timer.h"
#include "update/BslReply.h"
#include "update/BslSender.h"

#include <QCoreApplication>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Counts how updates end: a negative value is a failure, a value above max a completion, and 0 to
// max is plain progress. With max 3, a value of -1 adds a failure, 4 a completion and 3 nothing.
struct Host : dalmet::BslSender::Host {
    int failures = 0;
    int completions = 0;
    void showUpdateProgress(int value, int max) override
    {
        if (value < 0)
            ++failures;
        if (value > max)
            ++completions;
    }
    void showReloadNotice() override {}
    void logUpdateLine(const QString&) override {}
    bool shuttingDown() const override { return false; }
};

QCoreApplication& app()
{
    // Static because Qt allows one application object per process and keeps references to argc and
    // argv, while the fuzzer calls the entry point many times.
    static int argc = 1;
    static char name[] = "fuzz_bsl_reply";
    static char* argv[] = {name, nullptr};
    static QCoreApplication a(argc, argv);
    return a;
}

#define check(cond)                                                          \
    do {                                                                     \
        if (!(cond)) {                                                       \
            std::fprintf(stderr, "broken: %s\n", #cond);                     \
            std::abort();                                                    \
        }                                                                    \
    } while (0)

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    app();
    // The whole input, control bytes included, first goes through the two reply functions in one
    // piece.
    const QByteArray whole(reinterpret_cast<const char*>(data), int(size));
    (void)dalmet::analyseBslReply(whole);
    (void)dalmet::bslUnknownReplyLogLine(whole.left(2048));

    dalmet::FakeSerialPort port;
    port.setPortNumber(1);
    port.open();
    dalmet::LinkState state;
    state.ScaleTimerTrigger = port.addTimerTrigger();
    dalmet::Timer stateTimer(nullptr, 200), watchdog(nullptr, 1000);
    Host host;
    dalmet::BslSender sender(port, state, stateTimer, watchdog, host);
    QObject::connect(&port, &dalmet::SerialPort::trigger,
                     [&](dalmet::TriggerKind k, quint16 h, int n) { sender.ScalePortTrigger(k, h, n); });
    sender.load({":00000001AA", ":00000001BB", ":00000001FF"});
    sender.start();

    // Each piece: a control byte (low 2 bits: action, the rest: length), then bytes.
    size_t i = 0;
    while (i < size) {
        // 0x0C is action 0 with 3 bytes, 0x0D a sender tick that skips 3 bytes. The length is at
        // most 63 and is cut to what remains; the control byte alone moves i on, so the loop ends.
        const uint8_t control = data[i++];
        const size_t len = qMin<size_t>(control >> 2, size - i);
        switch (control & 3) {
        case 0:
            port.feed(QByteArray(reinterpret_cast<const char*>(data + i), int(len)));
            break;
        case 1:
            // A stopped timer gives no tick, so the handler is called only while the timer is
            // enabled.
            if (stateTimer.enabled())
                sender.StateTimerTimer();
            break;
        case 2:
            port.fireTimers();
            break;
        case 3:
            sender.WatchdogTimerTimer();
            break;
        }
        i += len;
        // Checked after each piece, so the abort comes at the step that broke the rule.
        check(sender.BslReply.size() <= dalmet::kBslMaxReply);
        check(sender.BslState >= -1 && sender.BslState <= 3);
        check(sender.BslExpect >= -1 && sender.BslExpect <= 2);
        check(sender.BslLineIndex >= 0 && sender.BslLineIndex <= sender.lineCount());
        check(sender.BslRetryCount <= dalmet::kBslMaxTries);
        // start() runs once per input, so one end report is the limit for the whole loop.
        check(host.failures + host.completions <= 1);
        check(!sender.BslBusy);
    }
    return 0;
}
