// The update exchange against the simulated loader: blocks, pauses, retries,
// failures and how the update ends, with time taken from the timers.
#include "UpdateRig.h"

#include "update/BslBlocks.h"

#include <gtest/gtest.h>
#include <functional>
#include <string>

using namespace dalmet;
using updatetest::UpdateRig;

namespace {

// Drives the update driver and its block sender against a simulated loader and checks what goes
// out, after which pause, and what the window, log and timers show afterwards. A test writes a hex
// file and starts the update, then either lets run() carry the exchange on with automatic answers
// or turns autoReply off and places each answer itself with step() and feed(). The normal order is
// entry block, one block for each file line, end block, with the next one scheduled only by an
// ACK. Tests that loop over cases build a new rig each time, so that no timer, fault or sent block
// carries over.
QByteArray block(const QByteArray& body) { return bslBlock(body); }

// Gives the hex text of a whole clean transfer, to compare with sentBlocks(): n lines make n + 2
// entries, so the fixture's three lines make five. A resend, a skipped line or a second entry
// block all show up as a difference.
QStringList expectedBlocks(const QList<QByteArray>& lines)
{
    QStringList out{QString::fromLatin1(block(bslEntryBody()).toHex())};
    for (const QByteArray& l : lines)
        out << QString::fromLatin1(block(bslLineBody(l)).toHex());
    out << QString::fromLatin1(block(bslEndBody()).toHex());
    return out;
}

class UpdateExchange : public ::testing::Test {
protected:
    UpdateRig rig;
    const QList<QByteArray> three{":020000040000FA", ":10000000214601360121470136007EFE09D2190140", ":00000001FF"};
    QString threeLineFile()
    {
        return rig.writeFile(QStringLiteral("fw.hex"), three.join("\r\n") + "\r\n");
    }
};

// Five blocks mean five pauses: 200 ms before the entry block, 2000 ms between its ACK and the
// first line, then LineDelay before the second line, the third line and the end block. With
// LineDelay 37 that is 200, 2000, 37, 37, 37, so the setting has no effect on the first two.
TEST_F(UpdateExchange, ThreeLinesGoOutWithTheirPauses)
{
    for (int lineDelay : {1, 10, 37}) {
        UpdateRig r;
        r.state.LineDelay = lineDelay;
        r.startWith(r.writeFile(QStringLiteral("fw.hex"), three.join("\r\n") + "\r\n"));
        r.run();
        EXPECT_EQ(r.sentBlocks(), expectedBlocks(three)) << lineDelay;
        EXPECT_EQ(r.delays(), (std::vector<int>{200, 2000, lineDelay, lineDelay, lineDelay})) << lineDelay;
        EXPECT_EQ(r.loader.lines(), three);
        EXPECT_EQ(r.loader.mode(), kx480::BootLoader::Mode::Reloading);
        EXPECT_EQ(r.window->look.text, kTransferCompleteText);
        EXPECT_TRUE(r.window->look.closeVisible);
        EXPECT_FALSE(r.window->look.retryVisible);
        EXPECT_EQ(r.window->noticeShows, 2) << "shown on the end block's ACK and for the reload wait";
        EXPECT_FALSE(r.window->noticeVisible);
        EXPECT_EQ(r.waiter.total, 100);
        EXPECT_FALSE(r.retryTimer.enabled());
        EXPECT_FALSE(r.driver->sender().running());
        // A BslState of -1 goes with no transfer running; the failure tests expect the same value.
        EXPECT_EQ(r.driver->sender().BslState, -1);
    }
}

// Looks at the state right after the start, before any block has gone out. The link and the update
// use the same port number, so the link's port must be closed and its polling stopped when the
// update port takes over, with the link's own line settings.
TEST_F(UpdateExchange, F3TakesTheLineFromTheLink)
{
    rig.com.setBaud(9600);
    rig.com.setParity(PortParity::Even);
    rig.com.setStopBits(2);
    rig.com.setPortNumber(4);
    rig.pollTimer.start();
    rig.startWith(threeLineFile());
    EXPECT_FALSE(rig.com.isOpen());
    EXPECT_FALSE(rig.pollTimer.enabled());
    EXPECT_TRUE(rig.scale.isOpen());
    EXPECT_EQ(rig.scale.portNumber(), 4);
    EXPECT_EQ(rig.scale.baud(), 9600);
    EXPECT_EQ(rig.scale.parity(), PortParity::Even);
    EXPECT_EQ(rig.scale.stopBits(), 2);
    // The reply time-out is raised through this value: ShutdownStopsEverything hands it to
    // fireTimer().
    EXPECT_NE(rig.state.ScaleTimerTrigger, 0);
    EXPECT_TRUE(rig.window->dashes);
    EXPECT_FALSE(rig.window->frontPanelEnabled);
    EXPECT_TRUE(rig.window->busy);
    ASSERT_EQ(rig.prompts.asked.size(), 1u);
    const PromptRequest& dialog = rig.prompts.asked.front();
    EXPECT_EQ(dialog.kind, PromptRequest::Kind::OpenFile);
    EXPECT_EQ(dialog.caption, QStringLiteral("Find KX480 Update file."));
    EXPECT_EQ(dialog.filter, QStringLiteral("Hex File|*.hex"));
    EXPECT_EQ(dialog.defaultExt, QStringLiteral("HEX"));
    EXPECT_EQ(dialog.folder, rig.home.path());
    EXPECT_TRUE(rig.window->panelVisible);
    EXPECT_EQ(rig.driver->UpdateFileName, threeLineFile());
}

// Three ways in which no transfer can start. Each must undo what F3 did to the window and the
// link: link reopened once, polling on, front panel enabled, busy state cleared, and no block left
// scheduled or written.
TEST_F(UpdateExchange, NoFileMeansBackToTheLink)
{
    struct Case {
        const char* name;
        QString file; // empty: dialog cancelled
        int scaleOpenFailures;
    };
    // This rig only lends its home folder, for one path that exists and one that was never
    // written. In the third case the file is there, so the port alone stops the update.
    UpdateRig probe;
    const QString existing = probe.writeFile(QStringLiteral("a.hex"), ":00000001FF\r\n");
    const Case cases[] = {
        {"cancelled", QString(), 0},
        {"missing file", probe.home.filePath(QStringLiteral("missing.hex")), 0},
        {"update port does not open", existing, -1},
    };
    for (const Case& c : cases) {
        UpdateRig r;
        r.scale.failOpens = c.scaleOpenFailures;
        r.prompts.files.push_back(c.file);
        r.driver->F3UpdateButtonClick();
        EXPECT_EQ(r.window->openLinkCalls, 1) << c.name;
        EXPECT_FALSE(r.window->panelVisible) << c.name;
        EXPECT_TRUE(r.window->frontPanelEnabled) << c.name;
        EXPECT_TRUE(r.pollTimer.enabled()) << c.name;
        EXPECT_FALSE(r.window->busy) << c.name;
        EXPECT_FALSE(r.stateTimer.enabled()) << c.name;
        EXPECT_TRUE(r.scale.written().isEmpty()) << c.name;
    }
}

TEST_F(UpdateExchange, FilesThatCannotBeSentAreRefusedBeforeAnyByte)
{
    struct Case {
        const char* name;
        QByteArray contents;
        QString mention;
    };
    const Case cases[] = {
        {"no lines", "", QStringLiteral("no lines")},
        {"line too long", ":00\r\n" + QByteArray(258, 'F') + "\r\n", QStringLiteral("line 2 ")},
    };
    for (const Case& c : cases) {
        UpdateRig r;
        const QString path = r.writeFile(QStringLiteral("bad.hex"), c.contents);
        r.startWith(path);
        r.run();
        EXPECT_TRUE(r.sent.empty()) << c.name;
        // The file dialog is the first prompt, the refusal the second.
        ASSERT_EQ(r.prompts.asked.size(), 2u) << c.name;
        const QString text = r.prompts.asked.back().text;
        EXPECT_TRUE(text.contains(path)) << c.name << qPrintable(text);
        EXPECT_TRUE(text.contains(c.mention)) << c.name << qPrintable(text);
        EXPECT_EQ(r.window->openLinkCalls, 1) << c.name;
        EXPECT_TRUE(r.window->frontPanelEnabled) << c.name;
        EXPECT_FALSE(r.window->panelVisible) << c.name;
    }
}

// NAKs and silences since the last ACK: four are retried, the fifth fails.
struct RetryCase {
    const char* name;
    bool silent; // time-outs instead of NAKs
    int block;   // 1: first line, 3: end block of a 2-line file
    // Refusals in a row on that block before the loader accepts it.
    int times;
    bool passes;
};

class UpdateRetries : public ::testing::TestWithParam<RetryCase> {};

TEST_P(UpdateRetries, FifthRefusalEndsTheUpdate)
{
    const RetryCase& c = GetParam();
    UpdateRig rig;
    // The two lines differ so that copies of one can be counted by their bytes. AA is not the
    // checksum a HEX record with these fields would carry, and the passing cases show that the
    // line is still sent as it stands.
    const QList<QByteArray> lines{":00000001AA", ":00000001FF"};
    (c.silent ? rig.loader.faults.silentTimes : rig.loader.faults.nakTimes)[c.block] = c.times;
    // Bare line feeds and no line end after the last line: both lines must still be found.
    rig.startWith(rig.writeFile(QStringLiteral("fw.hex"), lines.join("\n")));
    rig.run();

    // Block 0 is the entry block, so block n is line n - 1 of the list, and 3 is the end block
    // after two lines.
    const QByteArray target = c.block == 3 ? block(bslEndBody()) : block(bslLineBody(lines.at(c.block - 1)));
    int copies = 0;
    for (const auto& s : rig.sent) {
        if (s.bytes == target) {
            ++copies;
            if (copies > 1) {
                EXPECT_EQ(s.delayMs, 100) << "a resend follows 100 ms after the NAK or time-out";
            }
        }
    }
    // Four refusals make five copies, the last one accepted. Five refusals also make five copies,
    // because the fifth refusal ends the update instead of causing a sixth.
    EXPECT_EQ(copies, qMin(c.times + 1, 5));
    EXPECT_EQ(rig.timeouts, c.silent ? qMin(c.times, 5) : 0);
    if (c.passes) {
        EXPECT_EQ(rig.window->look.text, kTransferCompleteText);
        EXPECT_EQ(rig.loader.lines(), lines);
        EXPECT_EQ(rig.failuresShown(), 0);
    } else {
        EXPECT_EQ(rig.window->look.text, kTransferFailedText);
        EXPECT_EQ(rig.failuresShown(), 1);
        EXPECT_TRUE(rig.window->look.retryVisible);
        EXPECT_TRUE(rig.window->look.closeVisible);
        EXPECT_FALSE(rig.window->busy);
        EXPECT_EQ(rig.sent.back().bytes, target) << "nothing goes out after the failure";
        // The sender must be back in its idle state with the count at zero, or a retry would begin
        // with refusals already counted against it.
        EXPECT_EQ(rig.driver->sender().BslState, -1);
        EXPECT_EQ(rig.driver->sender().BslExpect, -1);
        EXPECT_EQ(rig.driver->sender().BslRetryCount, 0);
    }
}

// The last argument makes the case name part of the test name, so these names must be unique and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(, UpdateRetries,
                         ::testing::Values(RetryCase{"FourNaksThenAck", false, 1, 4, true},
                                           RetryCase{"FiveNaks", false, 1, 5, false},
                                           RetryCase{"FiveNaksOnTheEndBlock", false, 3, 5, false},
                                           RetryCase{"FourSilencesThenAck", true, 1, 4, true},
                                           RetryCase{"FiveSilences", true, 2, 5, false},
                                           RetryCase{"FourSilencesOnTheEndBlock", true, 3, 4, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Block 4 is the end block here. Sixteen NAKs in all still pass, because the count goes back to
// zero on each ACK. The entry block is left out since a single NAK to it fails the update.
TEST_F(UpdateExchange, RetryCountStartsAgainAfterEachAck)
{
    // Four NAKs on every line: never five in a row since an ACK.
    rig.loader.faults.nakTimes = {{1, 4}, {2, 4}, {3, 4}, {4, 4}};
    rig.startWith(threeLineFile());
    rig.run();
    EXPECT_EQ(rig.window->look.text, kTransferCompleteText);
    EXPECT_EQ(rig.loader.lines(), three);
}

// The entry block is the exception to the retry rule: one NAK to it ends the update, where a line
// gets four more tries. A time-out on it is retried, as RepliesCountByTheirLastByte shows.
TEST_F(UpdateExchange, NakToTheEntryBlockFailsAtOnce)
{
    rig.autoReply = false;
    rig.startWith(threeLineFile());
    rig.step(); // entry block
    ASSERT_TRUE(rig.replyTimerArmed());
    rig.scale.feed("\x15");
    // Checked before any further step: no resend is scheduled, no time-out left.
    EXPECT_EQ(rig.failuresShown(), 1);
    EXPECT_EQ(rig.window->look.text, kTransferFailedText);
    EXPECT_FALSE(rig.stateTimer.enabled());
    EXPECT_FALSE(rig.replyTimerArmed());
    // Running on proves that nothing was left pending that could send again or report the failure
    // a second time.
    EXPECT_TRUE(rig.run());
    EXPECT_EQ(rig.sent.size(), 1u);
    EXPECT_EQ(rig.failuresShown(), 1);
}

TEST_F(UpdateExchange, RepliesCountByTheirLastByte)
{
    // CR then ACK is an ACK; ACK then CR is not, so the block times out and
    // is sent again until the fifth try fails.
    struct Case {
        QByteArray ack;
        bool passes;
    };
    for (const Case& c : {Case{"\r\x06", true}, Case{"\x06\r", false}, Case{"xyz\x06", true}}) {
        UpdateRig r;
        r.state.UpdateLogging = true;
        r.loader.faults.ack = c.ack;
        r.startWith(r.writeFile(QStringLiteral("fw.hex"), three.join("\r\n")));
        r.run();
        EXPECT_EQ(r.window->look.text, c.passes ? kTransferCompleteText : kTransferFailedText) << c.ack.toHex().constData();
        if (!c.passes) {
            // All five are the entry block: its answer never counts as an ACK, so no line is
            // reached.
            EXPECT_EQ(r.sent.size(), 5u);
            EXPECT_TRUE(r.window->log.contains(QStringLiteral("<< ??? - <06><0D>")));
            EXPECT_TRUE(r.window->log.contains(QStringLiteral("<< !TIMEOUT!")));
        }
    }
}

TEST_F(UpdateExchange, GarbageBeforeTheAckIsLoggedAndCollected)
{
    rig.state.UpdateLogging = true;
    rig.autoReply = false;
    rig.startWith(threeLineFile());
    rig.step(); // entry block
    // The bytes come one at a time, and the sender judges all it has collected after each: F0,
    // then F0 0D, then F0 0D 06, whose last byte is an ACK. That is why the second log line
    // repeats the F0.
    rig.scale.feed("\xF0");
    rig.scale.feed("\x0D");
    rig.scale.feed("\x06");
    EXPECT_EQ(rig.window->log,
              QStringList({QString::fromLatin1(">> \x02" "BSL" "\x03" "\xDC" "  <DC>"), QStringLiteral("<< ??? - <F0>"),
                           QStringLiteral("<< ??? - <F0><0D>"), QStringLiteral("<< ACK")}));
    EXPECT_TRUE(rig.stateTimer.enabled());
    // 2000 ms is the pause before the first line, so the ACK was taken as the entry block's. The
    // collected bytes must be gone by then, or they would be mixed into the next answer.
    EXPECT_EQ(rig.stateTimer.interval(), 2000);
    EXPECT_TRUE(rig.driver->sender().BslReply.isEmpty());
}

TEST_F(UpdateExchange, ALogOfTheWholeExchange)
{
    rig.state.UpdateLogging = true;
    rig.loader.faults.nakTimes[2] = 1;
    rig.startWith(threeLineFile());
    rig.run();
    // The cast matters because a check byte has its top bit set, and as a signed char it would be
    // formatted as a negative number. toUpper() applies only to the bracketed part, not to the
    // block's own text.
    const QString line1 = QString::fromLatin1(">> ") + QString::fromLatin1(block(bslLineBody(three[1])))
        + QStringLiteral("  <%1>").arg(quint8(block(bslLineBody(three[1])).back()), 2, 16, QLatin1Char('0')).toUpper();
    const QStringList expected{
        QString::fromLatin1(">> \x02" "BSL" "\x03" "\xDC" "  <DC>"), QStringLiteral("<< ACK"),
        QString::fromLatin1(">> ") + QString::fromLatin1(block(bslLineBody(three[0]))) + QStringLiteral("  <")
            + QString::fromLatin1(QByteArray(1, block(bslLineBody(three[0])).back()).toHex().toUpper()) + QStringLiteral(">"),
        QStringLiteral("<< ACK"), line1, QStringLiteral("<< NAK"), line1, QStringLiteral("<< ACK"),
    };
    // The eight entries above end with the ACK for the second line's resend. The third line and
    // the end block, each with its ACK, add four more, and the size must be known before at() is
    // used below.
    ASSERT_GE(rig.window->log.size(), expected.size() + 4);
    EXPECT_EQ(rig.window->log.mid(0, expected.size()), expected);
    EXPECT_EQ(rig.window->log.back(), QStringLiteral("<< ACK"));
    EXPECT_EQ(rig.window->log.at(rig.window->log.size() - 2), QString::fromLatin1(">> \x04\x84  <84>"));
}

// Once failed, the sender must ignore whatever still arrives. The last item holds five NAKs, as
// many as end an update, so counting them would show as a second failure text.
TEST_F(UpdateExchange, ARepliesAfterFailureChangeNothing)
{
    rig.loader.faults.nakTimes[1] = 5;
    rig.startWith(threeLineFile());
    rig.run();
    ASSERT_EQ(rig.failuresShown(), 1);
    const auto textsBefore = rig.window->texts;
    const size_t sentBefore = rig.sent.size();
    for (const QByteArray& late : {QByteArray("\x06"), QByteArray("\x15"), QByteArray("\x15"), QByteArray("\x06"),
                                   QByteArray("\x15\x15\x15\x15\x15")}) {
        rig.scale.feed(late);
        EXPECT_FALSE(rig.stateTimer.enabled()) << late.toHex().constData();
        EXPECT_FALSE(rig.replyTimerArmed()) << late.toHex().constData();
        EXPECT_TRUE(rig.run());
    }
    EXPECT_EQ(rig.sent.size(), sentBefore);
    EXPECT_EQ(rig.window->texts, textsBefore);
    EXPECT_EQ(rig.driver->sender().BslState, -1);
}

TEST_F(UpdateExchange, RetryStartsAgainFromTheEntryBlock)
{
    rig.loader.faults.nakTimes[2] = 5;
    rig.startWith(threeLineFile());
    rig.run();
    ASSERT_EQ(rig.window->look.text, kTransferFailedText);
    // Without this the loader could go on refusing, and the first attempt's blocks would be mixed
    // into the list compared below.
    rig.loader.faults.nakTimes.clear();
    rig.sent.clear();

    rig.driver->RetryUpdateClick();
    EXPECT_FALSE(rig.window->look.retryVisible);
    EXPECT_FALSE(rig.window->look.closeVisible);
    rig.run();
    EXPECT_EQ(rig.sentBlocks(), expectedBlocks(three));
    EXPECT_EQ(rig.delays().front(), 200);
    EXPECT_EQ(rig.window->look.text, kTransferCompleteText);
    EXPECT_EQ(rig.loader.lines(), three);
}

TEST_F(UpdateExchange, CloseGivesTheLineBackToTheLink)
{
    // keep.going is present: a completed update has its repeat pending when
    // Close is pressed, and Close must stop it; a failed one never repeats.
    for (bool failed : {true, false}) {
        UpdateRig r;
        r.state.UpdateLogging = true;
        r.writeFile(QStringLiteral("keep.going"), "");
        // A single NAK to block 0, the entry block, is enough to fail the update.
        r.loader.faults.nakTimes[0] = failed ? 1 : 0;
        r.startWith(r.writeFile(QStringLiteral("fw.hex"), three.join("\r\n")));
        ASSERT_TRUE(r.run());
        ASSERT_TRUE(r.window->look.closeVisible);
        ASSERT_EQ(r.retryTimer.enabled(), !failed) << failed;
        // Set by hand so that the check below can tell whether Close hides the log.
        r.window->logShown = true;
        const size_t sentBefore = r.sent.size();
        r.driver->CloseUpdateClick();
        EXPECT_EQ(r.window->openLinkCalls, 1);
        EXPECT_FALSE(r.window->panelVisible);
        EXPECT_FALSE(r.window->logShown);
        EXPECT_TRUE(r.window->frontPanelEnabled);
        EXPECT_TRUE(r.pollTimer.enabled());
        EXPECT_FALSE(r.window->busy);
        EXPECT_FALSE(r.retryTimer.enabled()) << failed;
        // Nothing of the update goes on: no repeat, no answer to a late reply.
        r.scale.feed("\x15");
        EXPECT_TRUE(r.run());
        EXPECT_EQ(r.sent.size(), sentBefore) << failed;
    }
}

TEST_F(UpdateExchange, SendFailuresAreRetriedFiveTimes)
{
    rig.startWith(threeLineFile());
    // Set after the start, so that the update port has opened and only the writes fail.
    rig.scale.failWrites = true;
    // Six tries 200 ms apart, then the failure and nothing more.
    std::vector<int> tries;
    // The limit of 20 ends the loop if the sender should keep rescheduling without end.
    while (rig.stateTimer.enabled() && tries.size() < 20) {
        tries.push_back(rig.stateTimer.interval());
        EXPECT_EQ(rig.failuresShown(), 0) << "failed before try " << tries.size();
        rig.step();
    }
    // The entry block's ordinary first try and five repeats, all after 200 ms. The failure may be
    // reported only after the sixth.
    EXPECT_EQ(tries, std::vector<int>(6, 200));
    EXPECT_EQ(rig.failuresShown(), 1);
    EXPECT_TRUE(rig.sent.empty());
    EXPECT_EQ(rig.driver->sender().BslSendFailures, 0);
}

// A line error ends the update directly, without waiting for the reply time-out or using up
// retries. The run() that follows checks that the time-out of the waiting line does not report the
// failure again.
TEST_F(UpdateExchange, UpdatePortLostMidUpdateFailsAtOnce)
{
    rig.autoReply = false;
    rig.startWith(threeLineFile());
    rig.step();
    rig.scale.feed("\x06");
    rig.step(); // first line out, its reply awaited
    rig.scale.failDevice();
    EXPECT_EQ(rig.window->look.text, kTransferFailedText);
    EXPECT_EQ(rig.failuresShown(), 1);
    rig.run();
    EXPECT_EQ(rig.failuresShown(), 1);
    EXPECT_TRUE(rig.window->look.closeVisible);
}

// Here the port closes without a line error, so the sender learns of it only when a write fails.
// The resend and its five repeats make six ticks, the same limit as for failing writes.
TEST_F(UpdateExchange, ResendOnAClosedPortCountsAsAFailedSend)
{
    rig.autoReply = false;
    rig.startWith(threeLineFile());
    rig.step();
    rig.scale.feed("\x06");
    rig.step();
    rig.scale.feed("\x15"); // resend scheduled
    rig.scale.close();      // closed without a line error
    int ticks = 0;
    while (rig.stateTimer.enabled() && ticks < 20) {
        rig.step();
        ++ticks;
    }
    EXPECT_EQ(ticks, 6);
    EXPECT_EQ(rig.failuresShown(), 1);
}

// 1000 bytes are kept, and 30 more go over the limit, which empties the collected reply and the
// port's input as a whole. The test fixes the limit only to somewhere between the two sizes. The
// update itself goes on, as the ACK afterwards is still accepted.
TEST_F(UpdateExchange, TooManyStrayBytesAreDropped)
{
    rig.autoReply = false;
    rig.startWith(threeLineFile());
    rig.step();
    rig.scale.feed(QByteArray(1000, 'x'));
    EXPECT_EQ(rig.driver->sender().BslReply.size(), 1000);
    rig.scale.feed(QByteArray(30, 'y'));
    EXPECT_TRUE(rig.driver->sender().BslReply.isEmpty());
    EXPECT_EQ(rig.scale.inBuffUsed(), 0);
    rig.scale.feed("\x06");
    EXPECT_EQ(rig.stateTimer.interval(), 2000) << "collection starts afresh";
}

TEST_F(UpdateExchange, KeepGoingRepeatsACompletedUpdate)
{
    rig.writeFile(QStringLiteral("keep.going"), "");
    rig.startWith(threeLineFile());
    rig.run();
    EXPECT_EQ(rig.window->look.text, kTransferCompleteText);
    ASSERT_TRUE(rig.retryTimer.enabled());
    EXPECT_EQ(rig.retryTimer.interval(), 2500);
    // The loader is still reloading when an update has just completed, so its clock is moved on
    // before it is asked to take another one.
    rig.loader.advance(rig.nowMs + 10000);
    rig.sent.clear();
    // run() leaves this timer pending, so its handler is called directly. It must switch the timer
    // off, or the repeat would come due again during the new transfer.
    rig.driver->RetryTimerTimer();
    EXPECT_FALSE(rig.retryTimer.enabled());
    rig.run();
    EXPECT_EQ(rig.sentBlocks(), expectedBlocks(three));
    EXPECT_EQ(rig.loader.reloads(), 1);
}

TEST_F(UpdateExchange, ShutdownStopsEverything)
{
    // Each moment at which the update could go on once the shutdown banner
    // is up; each must leave it as it stands: nothing sent, nothing
    // scheduled, no failure reported.
    struct Case {
        const char* name;
        std::function<void(UpdateRig&)> act;
    };
    const Case cases[] = {
        {"the next block's tick", [](UpdateRig& r) { r.driver->StateTimerTimer(); }},
        {"an ACK", [](UpdateRig& r) { r.scale.feed("\x06"); }},
        {"a NAK", [](UpdateRig& r) { r.scale.feed("\x15"); }},
        {"the reply time-out", [](UpdateRig& r) { r.scale.fireTimer(r.state.ScaleTimerTrigger); }},
        {"F3", [](UpdateRig& r) { r.driver->F3UpdateButtonClick(); }},
    };
    for (const Case& c : cases) {
        UpdateRig r;
        r.autoReply = false;
        r.startWith(r.writeFile(QStringLiteral("fw.hex"), three.join("\r\n")));
        r.step();
        r.scale.feed("\x06");
        r.step(); // the first line is out, its reply awaited
        ASSERT_TRUE(r.replyTimerArmed());
        // The first case needs a tick that would send: the line's ACK came.
        if (std::string(c.name) == "the next block's tick") {
            // With this ACK the second line is scheduled, so the tick in this case has something
            // it could send. The other cases start while the first line's answer is awaited.
            r.scale.feed("\x06");
            ASSERT_TRUE(r.stateTimer.enabled());
        }
        const size_t sentBefore = r.sent.size();
        r.shutting = true;
        c.act(r);
        EXPECT_EQ(r.scale.takeWritten(), QByteArray()) << c.name;
        EXPECT_FALSE(r.stateTimer.enabled()) << c.name << ": a next step was scheduled";
        // The one prompt is the file dialog from the start; the F3 case must not add another.
        EXPECT_EQ(r.prompts.asked.size(), 1u) << c.name << ": no dialog";
        EXPECT_TRUE(r.run()) << c.name;
        EXPECT_EQ(r.sent.size(), sentBefore) << c.name;
        EXPECT_EQ(r.failuresShown(), 0) << c.name;
    }
}

TEST_F(UpdateExchange, F3OnceShuttingDownAsksForNothing)
{
    rig.pollTimer.start();
    rig.shutting = true;
    // A dialog opened by mistake would find this file and start an update, which the checks below
    // would show.
    rig.prompts.files.push_back(threeLineFile());
    rig.driver->F3UpdateButtonClick();
    EXPECT_TRUE(rig.prompts.asked.empty());
    EXPECT_TRUE(rig.com.isOpen()) << "the link keeps the line";
    EXPECT_FALSE(rig.scale.isOpen());
    EXPECT_TRUE(rig.window->frontPanelEnabled);
    EXPECT_FALSE(rig.window->panelVisible);
}

TEST_F(UpdateExchange, ShutdownDuringTheReloadWaitStopsTheRepeat)
{
    // The banner can come up while the completion waits for the reload.
    rig.writeFile(QStringLiteral("keep.going"), "");
    // The shutdown starts inside the wait, after the transfer is done but before the repeat is
    // armed. The update still counts as complete, but keep.going must no longer have any effect.
    rig.waiter.onWait = [this](int) { rig.shutting = true; };
    rig.startWith(threeLineFile());
    ASSERT_TRUE(rig.run());
    ASSERT_EQ(rig.waiter.total, 100);
    EXPECT_EQ(rig.window->look.text, kTransferCompleteText);
    EXPECT_FALSE(rig.retryTimer.enabled());
}

// Here the repeat was armed before the shutdown began, so the timer's handler has to look at the
// shutdown state itself when it comes due.
TEST_F(UpdateExchange, ARepeatDueDuringShutdownSendsNothing)
{
    rig.writeFile(QStringLiteral("keep.going"), "");
    rig.startWith(threeLineFile());
    ASSERT_TRUE(rig.run());
    ASSERT_TRUE(rig.retryTimer.enabled());
    rig.shutting = true;
    const size_t sentBefore = rig.sent.size();
    rig.driver->RetryTimerTimer();
    EXPECT_FALSE(rig.retryTimer.enabled());
    EXPECT_FALSE(rig.stateTimer.enabled());
    EXPECT_TRUE(rig.run());
    EXPECT_EQ(rig.sent.size(), sentBefore);
}

// A second F3 must open no dialog and leave the running transfer alone: the blocks still come out
// once each and in order.
TEST_F(UpdateExchange, F3IsIgnoredWhileATransferRuns)
{
    rig.startWith(threeLineFile());
    rig.step();
    rig.driver->F3UpdateButtonClick();
    EXPECT_EQ(rig.prompts.asked.size(), 1u);
    rig.run();
    EXPECT_EQ(rig.sentBlocks(), expectedBlocks(three));
}

// When an update has ended, F3 works again although the panel is still up. keep.going leaves a
// repeat pending after the completed ones, which the new selection has to cancel.
TEST_F(UpdateExchange, F3AfterAnUpdateEndedStartsANewSelection)
{
    struct Case {
        const char* name;
        bool failed;
        bool pick; // a file is chosen (else the dialog is cancelled)
    };
    // Different lines from the first file, so the blocks sent show which of the two was used.
    const QList<QByteArray> other{":00000001AB", ":00000001FF"};
    for (const Case& c : {Case{"after Transfer Failed!, a file", true, true},
                          Case{"after Transfer Complete!!, a file", false, true},
                          Case{"after Transfer Complete!!, cancelled", false, false}}) {
        UpdateRig r;
        r.writeFile(QStringLiteral("keep.going"), "");
        r.loader.faults.nakTimes[1] = c.failed ? 5 : 0;
        r.startWith(r.writeFile(QStringLiteral("fw.hex"), three.join("\r\n")));
        ASSERT_TRUE(r.run());
        ASSERT_EQ(r.window->look.text, c.failed ? kTransferFailedText : kTransferCompleteText) << c.name;
        r.loader.faults.nakTimes.clear();
        r.loader.advance(r.nowMs + 10000);
        r.sent.clear();

        const QString next = r.writeFile(QStringLiteral("next.hex"), other.join("\r\n"));
        r.prompts.files.push_back(c.pick ? next : QString());
        r.driver->F3UpdateButtonClick();
        ASSERT_EQ(r.prompts.asked.size(), 2u) << c.name << ": no new selection";
        EXPECT_EQ(r.prompts.asked.back().caption, QStringLiteral("Find KX480 Update file.")) << c.name;
        // The completed update's repeat does not start under the new one.
        EXPECT_FALSE(r.retryTimer.enabled()) << c.name;
        if (c.pick) {
            EXPECT_EQ(r.driver->UpdateFileName, next) << c.name;
            EXPECT_FALSE(r.window->look.closeVisible) << c.name;
            EXPECT_FALSE(r.window->look.retryVisible) << c.name;
            // The line passes straight from the old update to the new one; the link is reopened
            // only when the dialog is cancelled.
            EXPECT_EQ(r.window->openLinkCalls, 0) << c.name;
            ASSERT_TRUE(r.run());
            EXPECT_EQ(r.sentBlocks(), expectedBlocks(other)) << c.name;
            EXPECT_EQ(r.delays().front(), 200) << c.name;
            EXPECT_EQ(r.window->look.text, kTransferCompleteText) << c.name;
        } else {
            EXPECT_EQ(r.window->openLinkCalls, 1) << c.name;
            EXPECT_FALSE(r.window->panelVisible) << c.name;
            EXPECT_TRUE(r.window->frontPanelEnabled) << c.name;
            EXPECT_TRUE(r.run());
            EXPECT_TRUE(r.sent.empty()) << c.name;
        }
    }
}

} // namespace

namespace {

// Answers that arrive when no block awaits one: a second ACK for a line (the
// late answer to a copy that timed out) and a stray NAK between blocks.
TEST_F(UpdateExchange, ExtraAnswersBetweenBlocksNeitherSkipNorStall)
{
    // After the ACK the next block is only scheduled, not sent, when the extra bytes come.
    // Counting an extra ACK would skip that block, and counting an extra NAK would send the
    // previous one again; either would change the list of five blocks.
    for (const QByteArray& extra : {QByteArray("\x06"), QByteArray("\x15"), QByteArray("\x06\x15\x06")}) {
        UpdateRig r;
        r.autoReply = false;
        r.startWith(r.writeFile(QStringLiteral("fw.hex"), three.join("\r\n")));
        int steps = 0;
        // The limit of 100 steps stops the loop if the exchange never ends; a clean one takes
        // five.
        while (r.step() && ++steps < 100) {
            r.scale.feed("\x06");
            r.scale.feed(extra);
        }
        EXPECT_EQ(r.sentBlocks(), expectedBlocks(three)) << extra.toHex().constData();
        EXPECT_EQ(r.window->look.text, kTransferCompleteText) << extra.toHex().constData();
    }
}

} // namespace
