// The transfer exchange on the scripted port, behind the real receive
// dispatcher and ParameterTimer tick: PC mode, upload, download and every
// reply, with the editor's dialog recorded.
#include "support/TransferRecords.h"
#include "link/LinkFixture.h"
#include "platform/ProgramFolder.h"
#include "support/FileSizeLimit.h"
#include "transfer/TransferExchange.h"

#include <QDir>
#include <QFile>

namespace {

using namespace testrecords;

using namespace dalmet;
using namespace dalmet::transfer;

// Stands in for the editor's dialog and keeps what it was told in three ways: lines is what the
// user would see now, history is each text in order of arrival, and replaced is just the texts
// that overwrote the line before. A test picks the view that shows its point, and clears history
// itself when it runs more than one transfer.
struct RecordedDialog : TransferDialog {
    void showTransferStatus(bool open, bool closing, const QString& text, bool replaceLast) override
    {
        if (open) {
            // An opening starts the visible lines afresh but leaves history and replaced alone, so
            // a test that opens twice still finds the first transfer's texts there.
            lines.clear();
            running = true;
        } else if (closing) {
            running = false;
        }
        // A replacement with no line to replace is appended instead, since last() on an empty list
        // is not allowed. Such a text then shows in lines but not in replaced.
        if (replaceLast && !lines.isEmpty()) {
            lines.last() = text;
            replaced << text;
        } else {
            lines << text;
        }
        // The prefix marks the texts that ended a transfer. closingLines() filters on it, and a
        // joined history shows at which point the dialog was closed.
        history << (closing ? QStringLiteral("closing:") : QString()) + text;
    }
    void serveMessages() override
    {
        // Counted before the callback runs, so onServe sees 1 on the first call, and a test that
        // acts at served == 5 acts during the fifth.
        ++served;
        if (onServe)
            onServe(served);
    }
    // Values an upload falls back on where the records themselves give none. The third, 6.0, turns
    // up as "Height=6.0" in the first upload test.
    UploadFallbacks uploadFallbacks() const override { return {"11", "22", "6.0", "3.0", "1.375", "0.125", "0.0", "0.125"}; }
    // Collects each span for which Cancel is held back. A sent text gives its allowance in
    // milliseconds, and a 0 after it means Cancel is offered again.
    void cancelWithheld(int ms) override { withheld << ms; }

    QStringList lines;
    QStringList history;
    QStringList replaced;
    QList<int> withheld;
    bool running = false;
    int served = 0;
    std::function<void(int)> onServe;
};

// Puts a TransferExchange on the fixture's link, so that bytes fed to the port and ticks of
// ParameterTimerTimer reach it as they would in the program. State, port and semaphore are shared
// with the fixture, which lets a test set a request or a transfer state directly and skip the
// steps before it.
class TransferExchangeTest : public linktest::LinkFixture {
protected:
    TransferExchangeTest()
    {
        TransferParts parts;
        parts.state = &state;
        parts.comPort = &port;
        parts.semaphore = &semaphore;
        parts.parameterTimer = &parameterTimer;
        parts.dialog = &dialog;
        // A callable rather than a number, so a test can still change records after the exchange
        // has been built, as the one with eight records does.
        parts.uploadRecordCount = [this] { return records; };
        exchange = std::make_unique<TransferExchange>(parts);
        link->setTransferHooks(exchange.get());
        // No pause between passes of the wait for PC mode; the silent wait alone serves the dialog
        // 10000 times.
        exchange->passWaitMs = 0;
        env.editor = true; // the transfer runs from the editor
        for (const QString& f : {TransferExchange::kUploadFile, TransferExchange::kUploadBad,
                                 TransferExchange::kDownloadFile}) {
            // Removed both as a folder and as a file, because one test makes a folder named
            // Upload.Txt and QFile::remove does not delete folders. A leftover from an earlier
            // test would spoil the checks on which files exist.
            QDir(programFile(f)).removeRecursively();
            QFile::remove(programFile(f));
        }
    }
    // The link belongs to the base fixture and outlives the exchange, a member of this class.
    // Without this it would keep a pointer to a destroyed object.
    ~TransferExchangeTest() override { link->setTransferHooks(nullptr); }

    // An upload requested and begun as after an acknowledged PC mode.
    void beginUpload()
    {
        // Leads to the state in which upload text is expected: the port is connected, the
        // acknowledgement is set by hand, and one timer tick turns the request 'u' into the byte
        // "u" on the wire. A failed ASSERT here leaves only this helper, not the test that called
        // it.
        connect();
        setTransferEvent(TransferEvent::Acknowledged);
        state.TransferRequest = 'u';
        link->ParameterTimerTimer();
        ASSERT_EQ(port.takeWritten(), "u");
        ASSERT_EQ(transferState(), TransferState::Uploading);
    }
    QStringList closingLines() const { return dialog.history.filter(QStringLiteral("closing:")); }

    RecordedDialog dialog;
    std::unique_ptr<TransferExchange> exchange;
    int records = 10;
};

TEST_F(TransferExchangeTest, UploadInOneReadIsStoredParsedAndAcknowledged)
{
    // The plain course of an upload. The whole text comes in one read, and during that feed it is
    // stored, parsed, answered with ACK and the state set back to Idle, with no further tick
    // needed.
    beginUpload();
    port.feed(STX + kTenRecords + EOT);
    EXPECT_EQ(dialog.history.join("|").toStdString(),
              "Beginning upload...|Uploading Settings...|closing:Upload Complete!");
    EXPECT_EQ(port.takeWritten(), QByteArray(1, ACK));
    EXPECT_EQ(transferState(), TransferState::Idle);
    EXPECT_EQ(readFile(programFile("Upload.Txt")), kTenRecords);
    EXPECT_EQ(exchange->uploadList().value(0), "[Configuration]");
    EXPECT_EQ(exchange->uploadList().value(exchange->uploadList().size() - 1), "Invalid Token=IN");
    EXPECT_TRUE(exchange->uploadList().contains("Height=6.0")) << "page size from the editor";
    EXPECT_FALSE(QFile::exists(programFile("Upload.Bad")));
}

TEST_F(TransferExchangeTest, StrayBytesThenThreeRecordsIsAParseError)
{
    beginUpload();
    // Cuts the set off before [420], which leaves fewer than the ten records the fixture asks for.
    // The framing is sound, so it is the parse that fails and not the reception.
    const QByteArray three = kTenRecords.left(kTenRecords.indexOf("[420]"));
    // The escape ends at \x11 because z is not a hex digit, so three stray bytes precede the STX.
    // They must not reach the stored text.
    port.feed("\x11zz" + QByteArray(1, STX) + three + EOT);
    EXPECT_EQ(readFile(programFile("Upload.Txt")), three) << "only the text after the STX";
    EXPECT_EQ(closingLines().join("|").toStdString(), "closing:Upload Failed.. Error Parsing Data.");
    EXPECT_EQ(port.takeWritten(), QByteArray(1, NAK));
    EXPECT_EQ(transferState(), TransferState::Idle);
    // After a parse error the same text is in both files: Upload.Txt was written before the parse,
    // and Upload.Bad is the copy kept because it failed.
    EXPECT_EQ(readFile(programFile("Upload.Bad")), three) << "a failed upload is kept";
}

TEST_F(TransferExchangeTest, ManySmallReadsAreAnnouncedOnceAndParsedAtTheEot)
{
    beginUpload();
    const QByteArray all = STX + kTenRecords + EOT;
    // Feeds everything but the EOT in pieces of seven bytes; the inner minimum shortens the last
    // piece so that the EOT is left over. With 20 bytes in all, the pieces are 7, 7 and 5, and
    // byte 20 goes in alone after the loop.
    for (qsizetype i = 0; i + 1 < all.size(); i += 7) {
        port.feed(all.mid(i, qMin<qsizetype>(7, all.size() - 1 - i)));
        ASSERT_TRUE(closingLines().isEmpty()) << "no parse before the EOT";
    }
    port.feed(QByteArray(1, EOT));
    EXPECT_EQ(dialog.history.count("Uploading Settings..."), 1);
    EXPECT_EQ(closingLines().join("|").toStdString(), "closing:Upload Complete!");
    EXPECT_EQ(port.takeWritten(), QByteArray(1, ACK));
}

TEST_F(TransferExchangeTest, UploadLongerThanTheDisplayBufferIsCollectedWhole)
{
    // Long stream formats make a set of well over 1023 characters.
    QByteArray big = kTenRecords;
    // Each x becomes the three characters [A], so 500 of them give a format of 1500, and the 400
    // below give 1200. The literals have to match kTenRecords exactly, since replace does nothing
    // when it finds no match.
    big.replace("[CST],<A><B><C><G><T>,", "[CST]," + QByteArray(500, 'x').replace('x', "[A]") + ",");
    big.replace("[CS2],<W><S>[ ]<U>[ ]<M>[  ],", "[CS2]," + QByteArray(400, 'y').replace('y', "[B]") + ",");
    ASSERT_GT(big.size(), 2400);
    // The first chunk size is the set plus its STX and EOT, so all comes in one read. The second
    // splits it into reads of 100 bytes, and both must give the same file and list.
    for (int chunk : {int(big.size()) + 2, 100}) {
        SCOPED_TRACE(chunk);
        // The history outlives each round, so without this the second round would find two closing
        // lines.
        dialog.history.clear();
        beginUpload();
        const QByteArray all = STX + big + EOT;
        for (qsizetype i = 0; i < all.size(); i += chunk)
            port.feed(all.mid(i, chunk));
        EXPECT_EQ(closingLines().join("|").toStdString(), "closing:Upload Complete!");
        EXPECT_EQ(readFile(programFile("Upload.Txt")), big);
        EXPECT_TRUE(exchange->uploadList().contains("Stream Format=" + QString(500, 'x').replace("x", "[A]")));
        EXPECT_EQ(port.takeWritten(), QByteArray(1, ACK));
        port.close();
    }
}

TEST_F(TransferExchangeTest, EotWithoutStxFailsAndLeavesUploadTxt)
{
    // Shows that a text with no STX is not taken as an upload at all. It goes to Upload.Bad only,
    // and the earlier Upload.Txt stays, unlike after a parse error, where Upload.Txt is
    // overwritten.
    writeFile(programFile("Upload.Txt"), "earlier upload");
    beginUpload();
    port.feed("[CFG],1,2,3," + QByteArray(1, EOT));
    // The number of dots tells the failures apart: one for a missing STX, two for text that could
    // not be parsed, three for a failed write and four for a file that could not be created.
    EXPECT_EQ(closingLines().join("|").toStdString(), "closing:Upload Failed.");
    EXPECT_EQ(port.takeWritten(), QByteArray(1, NAK));
    EXPECT_EQ(readFile(programFile("Upload.Txt")), "earlier upload");
    EXPECT_EQ(readFile(programFile("Upload.Bad")), "[CFG],1,2,3,");
    EXPECT_EQ(transferState(), TransferState::Idle);
}

TEST_F(TransferExchangeTest, EightRecordsFromAnOlderIndicatorVersion)
{
    // Read through the callable given to the exchange, so eight records now make a complete set.
    // With the fixture's ten, the same text would be too short.
    records = 8;
    beginUpload();
    port.feed(STX + kTenRecords.left(kTenRecords.indexOf("[CS2]")) + EOT);
    EXPECT_EQ(closingLines().join("|").toStdString(), "closing:Upload Complete!");
    EXPECT_EQ(exchange->uploadList().value(exchange->uploadList().size() - 1), "Invalid Token=I");
}

TEST_F(TransferExchangeTest, UploadTxtThatCannotBeCreatedOrWritten)
{
    beginUpload();
    // A folder in the file's place makes creating the file fail, whatever rights the test runs
    // with. It is removed again before the second half, which needs the file to open and only the
    // write to fail.
    QDir().mkpath(programFile("Upload.Txt")); // a folder of that name
    port.feed(STX + kTenRecords + EOT);
    EXPECT_EQ(closingLines().join("|").toStdString(), "closing:Upload Failed....");
    EXPECT_EQ(port.takeWritten(), QByteArray(1, NAK));
    QDir(programFile("Upload.Txt")).removeRecursively();

    dialog.history.clear();
    beginUpload();
    {
        // In force only for this block, so the limit covers the storing of the upload and not what
        // the test does afterwards.
        FileSizeLimit limit(64);
        port.feed(STX + kTenRecords + EOT);
    }
    EXPECT_EQ(closingLines().join("|").toStdString(), "closing:Upload Failed...");
    EXPECT_EQ(port.takeWritten(), QByteArray(1, NAK));
}

TEST_F(TransferExchangeTest, NakDuringPcModeEntryAbandons)
{
    connect();
    // enterPcMode sends the request and keeps the semaphore while the answer is outstanding. The
    // NAK then has to do three things: close the dialog, end the transfer and free the semaphore,
    // or no later transfer could begin.
    ASSERT_TRUE(exchange->enterPcMode());
    EXPECT_EQ(port.takeWritten(), "pcmode");
    EXPECT_EQ(transferState(), TransferState::PcModeSent);
    EXPECT_FALSE(semaphore.isFree());
    port.feed(QByteArray(1, NAK));
    EXPECT_EQ(dialog.history.join("|").toStdString(), "closing:KX480 Abandoned Operation!");
    EXPECT_EQ(transferState(), TransferState::Idle);
    EXPECT_EQ(transferEvent(), TransferEvent::Ended);
    EXPECT_TRUE(semaphore.isFree());
}

TEST_F(TransferExchangeTest, EnterPcModeRefusals)
{
    // Three reasons for refusal, each with its own closing line and nothing written. The first two
    // leave the port closed and differ only in whether a port number is selected; the third has an
    // open port and a semaphore held by someone else.
    struct Case {
        const char* name;
        int portNumber;
        bool open;
        bool semaphoreTaken;
        const char* line;
    } cases[] = {
        {"NoPort", 0, false, false, "closing:No Communications Port Selected."},
        {"PortClosed", 1, false, false, "closing:Error Opening Communications Port."},
        {"SemaphoreTaken", 1, true, true, "closing:Error Initializing Transfer. Try Again Later."},
    };
    for (const Case& c : cases) {
        dialog.history.clear();
        port.close();
        port.setPortNumber(c.portNumber);
        if (c.open) {
            ASSERT_TRUE(port.open());
        }
        if (c.semaphoreTaken) {
            ASSERT_TRUE(semaphore.tryAcquire());
        }
        // Drops what earlier steps may have written, so that the check for an empty port concerns
        // this call alone.
        port.takeWritten();
        EXPECT_FALSE(exchange->enterPcMode()) << c.name;
        EXPECT_EQ(dialog.history.join("|").toStdString(), c.line) << c.name;
        EXPECT_TRUE(port.written().isEmpty()) << c.name;
        semaphore.release();
    }
}

TEST_F(TransferExchangeTest, DownloadRunsFromRequestToAcknowledgement)
{
    connect();
    const QString file = programFile("set.dat");
    writeFile(file, "[Configuration]\r\nSleep Mode=1\r\n");
    // Takes the place of the indicator's ACK to "pcmode", so that the next tick can send the
    // request.
    setTransferEvent(TransferEvent::Acknowledged);
    ASSERT_TRUE(exchange->requestDownload(file, DownloadEditorState()));
    dialog.history.clear();
    const QByteArray local = readFile(programFile("Download.Txt"));
    ASSERT_TRUE(local.startsWith("[CFG],0,1,"));
    link->ParameterTimerTimer();
    EXPECT_EQ(port.takeWritten(), "d");
    EXPECT_EQ(transferState(), TransferState::DownloadRequested);
    // Cleared once the "d" has gone out. The next tick then goes on to the settings and does not
    // ask again.
    EXPECT_EQ(state.TransferRequest, 0);
    // The reply is recognised in any mix of capitals. It only sets the event; the settings
    // themselves go out at the next timer tick, not during the feed.
    port.feed("rEaDy");
    EXPECT_EQ(transferEvent(), TransferEvent::Ready);
    link->ParameterTimerTimer();
    EXPECT_EQ(port.takeWritten(), STX + local + EOT);
    EXPECT_EQ(transferState(), TransferState::DownloadSent);
    port.feed(QByteArray(1, ACK));
    EXPECT_EQ(dialog.history.join("|").toStdString(),
              "Beginning download...|KX480 Ready Response Received!|Downloading Settings...|"
              "KX480 Acknowledgment Received!|closing:Download complete!");
    EXPECT_EQ(transferEvent(), TransferEvent::DownloadAcknowledged);
}

TEST_F(TransferExchangeTest, NineLinesOfDownloadTxtOnTheWire)
{
    connect();
    const QString file = programFile("set.dat");
    writeFile(file, "[Configuration]\r\nSleep Mode=1\r\n");
    ASSERT_TRUE(exchange->requestDownload(file, DownloadEditorState())); // one custom output: nine records
    const QByteArray nine = readFile(programFile("Download.Txt"));
    ASSERT_EQ(nine.count("\r\n"), 9);
    // requestDownload leaves 'd' behind. Clearing it and setting state and event by hand puts the
    // exchange just after "ready", so the next tick sends the text and not the request.
    state.TransferRequest = 0;
    setTransferState(TransferState::DownloadRequested);
    setTransferEvent(TransferEvent::Ready);
    link->ParameterTimerTimer();
    EXPECT_EQ(port.takeWritten(), STX + nine + EOT);
}

TEST_F(TransferExchangeTest, AnotherProgramsDownloadTxtIsNeverSent)
{
    // dalmet-cli on a second indicator writes Download.Txt in the same
    // program folder between this build and the indicator's "ready".
    connect();
    const QString file = programFile("set.dat");
    writeFile(file, "[Configuration]\r\nSleep Mode=1\r\n");
    setTransferEvent(TransferEvent::Acknowledged);
    ASSERT_TRUE(exchange->requestDownload(file, DownloadEditorState()));
    // Read before the file is overwritten below. What goes on the wire must equal this, which
    // holds because the exchange sends the text it built in requestDownload and does not read the
    // file again.
    const QByteArray own = readFile(programFile("Download.Txt"));
    link->ParameterTimerTimer();
    ASSERT_EQ(port.takeWritten(), "d");
    writeFile(programFile("Download.Txt"), "[CFG],another indicator's,\r\n");
    port.feed("ready");
    link->ParameterTimerTimer();
    EXPECT_EQ(port.takeWritten(), STX + own + EOT);
}

TEST_F(TransferExchangeTest, SecondAckAfterDownloadCompleteRepeatsBothLines)
{
    connect();
    // The state stays DownloadSent after the first ACK, so a second one takes the same path and
    // gives the same two lines again.
    setTransferState(TransferState::DownloadSent);
    port.feed(QByteArray(1, ACK));
    port.feed(QByteArray(1, ACK));
    EXPECT_EQ(dialog.history.join("|").toStdString(),
              "KX480 Acknowledgment Received!|closing:Download complete!|"
              "KX480 Acknowledgment Received!|closing:Download complete!");
    EXPECT_EQ(transferState(), TransferState::DownloadSent);
}

TEST_F(TransferExchangeTest, ReadyInCapitalsAfterTheTextIsTheAbort)
{
    connect();
    setTransferState(TransferState::DownloadSent);
    // Taken here so that the test can see the abort release it.
    ASSERT_TRUE(semaphore.tryAcquire());
    // The same word has two meanings. In DownloadRequested it asks for the text, but once the text
    // has been sent it says that the indicator went back without taking the settings.
    port.feed("READY");
    EXPECT_EQ(dialog.history.join("|").toStdString(), "KX480 Aborted Action!|closing:Download Failed!");
    EXPECT_EQ(transferEvent(), TransferEvent::Ended);
    EXPECT_EQ(transferState(), TransferState::DownloadSent);
    EXPECT_TRUE(semaphore.isFree());
}

TEST_F(TransferExchangeTest, BeginTransferWithThePortClosedSendsNothing)
{
    connect();
    port.close();
    setTransferEvent(TransferEvent::Acknowledged);
    state.TransferRequest = 'u';
    link->ParameterTimerTimer();
    // The request is dropped even though the port was closed. Otherwise each further tick would
    // try again and add another error line, which the size check after the second tick would show.
    EXPECT_EQ(state.TransferRequest, 0);
    EXPECT_TRUE(port.written().isEmpty());
    EXPECT_EQ(dialog.history.join("|").toStdString(), "closing:Communication Port Error. Action Failed.");
    link->ParameterTimerTimer();
    EXPECT_EQ(dialog.history.size(), 1) << "the request went at most once";
}

TEST_F(TransferExchangeTest, RequestThatCannotBeWrittenEndsTheTransfer)
{
    connect();
    // Unlike with a closed port, the failure shows only at the write itself, so "Beginning
    // download..." has already been announced when the closing line comes.
    port.failWrites = true;
    setTransferEvent(TransferEvent::Acknowledged);
    state.TransferRequest = 'd';
    link->ParameterTimerTimer();
    EXPECT_EQ(dialog.history.join("|").toStdString(),
              "Beginning download...|closing:Communication Port Error. Action Failed.");
    EXPECT_EQ(transferState(), TransferState::Idle);
}

TEST_F(TransferExchangeTest, DownloadThatCannotBeSentSaysSo)
{
    struct Case {
        const char* name;
        bool built;
        bool writeFails;
        const char* reason;
    } cases[] = {{"NothingBuilt", false, false, "No settings were prepared to send."},
                 {"PortWriteFails", true, true, "Unable to send the settings on the port."}};
    // NothingBuilt comes first, while this exchange has not yet built a set. The second case
    // builds one, and the exchange keeps it.
    for (const Case& c : cases) {
        connect();
        QFile::remove(programFile("Download.Txt"));
        if (c.built) {
            writeFile(programFile("set.dat"), "[Configuration]\r\nSleep Mode=1\r\n");
            ASSERT_TRUE(exchange->requestDownload(programFile("set.dat"), DownloadEditorState()));
            // Clears the request that requestDownload has just set, so that the tick sends the
            // text, the step under test here.
            state.TransferRequest = 0;
        }
        dialog.history.clear();
        port.failWrites = c.writeFails;
        setTransferState(TransferState::DownloadRequested);
        setTransferEvent(TransferEvent::Ready);
        link->ParameterTimerTimer();
        EXPECT_EQ(dialog.history.value(0), "Downloading Settings...") << c.name;
        // The reason stands as a line of its own between the progress line and the closing line,
        // which is the same for both causes.
        EXPECT_EQ(dialog.history.value(1), c.reason) << c.name;
        EXPECT_EQ(dialog.history.last(), "closing:Download Failed!") << c.name;
        EXPECT_EQ(transferState(), TransferState::Idle) << c.name;
        port.failWrites = false;
        port.close();
    }
}

TEST_F(TransferExchangeTest, CancelIsWithheldFromTheTextUntilItsAnswer)
{
    // The port sends what it was handed: a NAK would reach the indicator
    // behind the text's EOT, too late to stop it.
    struct Case {
        const char* name;
        std::function<void()> answer;
    };
    qint64 now = 0;
    int allowance = 0;
    // Time moves only when the test changes now, so the limit can be checked to the millisecond
    // without waiting.
    exchange->clockMs = [&] { return now; };
    // The lambdas hold references. allowance is still 0 here and gets its value further down,
    // before any of them runs, so NoAnswerInTime adds the real span.
    const Case cases[] = {
        {"Ack", [&] { port.feed(QByteArray(1, ACK)); }},
        {"Nak", [&] { port.feed(QByteArray(1, NAK)); }},
        {"Ready", [&] { port.feed("ready"); }},
        {"TimeOut", [&] {
             link->armLinkTimer(1);
             port.fireTimers();
         }},
        {"LateWriteError", [&] { port.failLateWrite(); }},
        {"NoAnswerInTime", [&] { now += allowance; }},
    };
    const QString file = programFile("set.dat");
    writeFile(file, "[Configuration]\r\nSleep Mode=1\r\n");
    // Built once for all six cases. Each round sends the same kept text again, also after a round
    // that ended in a timeout or a write error.
    ASSERT_TRUE(exchange->requestDownload(file, DownloadEditorState()));
    const QByteArray text = STX + readFile(programFile("Download.Txt")) + EOT;
    // 10 bits a byte at 2400 baud, rounded up to a millisecond, then 5 s for
    // the answer.
    allowance = int((text.size() * 10 * 1000 + 2399) / 2400) + 5000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        connect();
        // Set again in each round after connecting. The expected allowance is worked out for just
        // this speed, and a parity bit would make each byte longer than ten bits.
        port.setBaud(2400);
        port.setParity(PortParity::None);
        dialog.withheld.clear();
        state.TransferRequest = 0;
        setTransferState(TransferState::DownloadRequested);
        setTransferEvent(TransferEvent::Ready);
        link->ParameterTimerTimer();
        ASSERT_EQ(port.takeWritten(), text);
        EXPECT_EQ(dialog.withheld, QList<int>{allowance});
        EXPECT_TRUE(exchange->downloadOnItsWay());
        // While the text is on its way cancel() refuses and writes nothing.
        EXPECT_FALSE(exchange->cancel());
        EXPECT_EQ(port.takeWritten(), "") << "no NAK behind the text";
        // One millisecond before the limit the text still counts as on its way. The clock is then
        // set back, so that NoAnswerInTime lands exactly on the limit, which must already count as
        // over.
        now += allowance - 1;
        EXPECT_TRUE(exchange->downloadOnItsWay()) << "the text's line time and the answer's allowance";
        now -= allowance - 1;

        c.answer();
        EXPECT_FALSE(exchange->downloadOnItsWay());
        // In that case only the clock moved. No reply, timeout or error came in that could prompt
        // a second call to the dialog, so the 0 is not expected.
        if (QLatin1String(c.name) != QLatin1String("NoAnswerInTime")) {
            EXPECT_EQ(dialog.withheld, (QList<int>{allowance, 0})) << "Cancel offered again";
        }
        EXPECT_TRUE(exchange->cancel());
        // Stays true after each kind of answer, and after none: it records that the text went out,
        // not how it ended.
        EXPECT_TRUE(exchange->downloadTextSent());
        port.close();
    }
}

TEST_F(TransferExchangeTest, AWriteErrorDuringTheTextEndsTheDownload)
{
    connect();
    const QString file = programFile("set.dat");
    writeFile(file, "[Configuration]\r\nSleep Mode=1\r\n");
    ASSERT_TRUE(exchange->requestDownload(file, DownloadEditorState()));
    dialog.history.clear();
    state.TransferRequest = 0;
    setTransferState(TransferState::DownloadRequested);
    setTransferEvent(TransferEvent::Ready);
    link->ParameterTimerTimer();
    ASSERT_EQ(transferState(), TransferState::DownloadSent);
    // The port accepted the write and reports the error afterwards, when the state is already
    // DownloadSent. The port's own message becomes part of the reason shown.
    port.failLateWrite(QStringLiteral("Input/output error"));
    EXPECT_EQ(dialog.history.join("|").toStdString(),
              "Downloading Settings...|Unable to send the settings on the port: Input/output error.|"
              "closing:Download Failed!");
    EXPECT_EQ(transferState(), TransferState::Idle);
    // By now the state is Idle, so an error from other traffic on the port must not add a line to
    // a transfer that is over.
    port.failLateWrite();
    EXPECT_EQ(dialog.history.size(), 3) << "a poll's late error after it says nothing";
}

TEST_F(TransferExchangeTest, EveryEndIsOneTypedOutcomeWithItsReason)
{
    // What both faces show: the end, the closing line and why, never a
    // progress line as the reason.
    struct Case {
        const char* name;
        std::function<void()> run;
        TransferEnd end;
        const char* closing;
        const char* detail;
    };
    const Case cases[] = {
        {"UploadReceived", [&] { beginUpload(); port.feed(STX + kTenRecords + EOT); }, TransferEnd::Done,
         "Upload Complete!", ""},
        {"NakAtPcMode", [&] { connect(); exchange->enterPcMode(); port.feed(QByteArray(1, NAK)); },
         TransferEnd::Refused, "KX480 Abandoned Operation!", ""},
        {"SilenceDuringTheUpload",
         [&] {
             beginUpload();
             // Twenty characters and no EOT leave the upload open, so the link timer is what ends
             // it.
             port.feed(STX + kTenRecords.left(20));
             link->armLinkTimer(1);
             port.fireTimers();
         },
         TransferEnd::LineFailed, "Timeout Occurred!", ""},
        {"AbortedAfterTheText",
         [&] {
             connect();
             setTransferState(TransferState::DownloadSent);
             port.feed("ready");
         },
         TransferEnd::Refused, "Download Failed!", "KX480 Aborted Action!"},
        {"UnreadableUpload", [&] { beginUpload(); port.feed(STX + QByteArray("[XYZ],\r\n") + EOT); },
         TransferEnd::Refused, "Upload Failed..", "the indicator's settings could not be read; its text is kept in Upload.Bad"},
        {"CancelThenALateReply",
         [&] {
             connect();
             exchange->enterPcMode();
             exchange->endTransfer(TransferEnd::Cancelled, QStringLiteral("Action Cancelled"));
             // The transfer has already ended as cancelled. This NAK must neither turn the outcome
             // into Refused nor cause a second report.
             port.feed(QByteArray(1, NAK));
         },
         TransferEnd::Cancelled, "Action Cancelled", ""},
    };
    // A list and not a single result, so that a transfer reported twice is noticed.
    std::vector<TransferResult> reported;
    exchange->onEnded = [&](const TransferResult& r) { reported.push_back(r); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The port is closed at this point in each round, so the wait's own request fails at once.
        // The call serves only to reset the outcome; the line and the report that failure leaves
        // are cleared below, before the case runs.
        exchange->waitForPcMode(QString()); // a new transfer: nothing from the last one counts
        port.close();
        dialog.history.clear();
        reported.clear();
        c.run();
        // The outcome asked for afterwards and the one handed to onEnded have to agree in all
        // three parts, since a caller may use either.
        const TransferResult r = exchange->outcome();
        EXPECT_EQ(int(r.end), int(c.end));
        EXPECT_EQ(r.closingLine, QString::fromLatin1(c.closing));
        EXPECT_EQ(r.detail, QString::fromLatin1(c.detail));
        // Reported once, as it ended.
        ASSERT_EQ(reported.size(), 1u);
        EXPECT_EQ(int(reported[0].end), int(c.end));
        EXPECT_EQ(reported[0].closingLine, QString::fromLatin1(c.closing));
        EXPECT_EQ(reported[0].detail, QString::fromLatin1(c.detail));
        port.close();
    }
}

TEST_F(TransferExchangeTest, TimerNotificationDuringATransferIsATimeout)
{
    connect();
    setTransferState(TransferState::DownloadRequested);
    link->armLinkTimer(1);
    port.fireTimers();
    EXPECT_EQ(dialog.history.join("|").toStdString(), "closing:Timeout Occurred!");
    EXPECT_EQ(transferState(), TransferState::Idle);
}

// ---- the wait for PC mode ----

TEST_F(TransferExchangeTest, WaitEndsWithTheAcknowledgement)
{
    connect();
    // This text ends in two blanks and the one given to the wait in one. The expected lines show
    // the single blank, so the wait replaced the opening line and did not add to it.
    exchange->open("Initializing KX480 Upload... please wait.  ");
    dialog.onServe = [&](int served) {
        if (served == 3)
            port.feed(QByteArray(1, ACK));
    };
    const int remaining = exchange->waitForPcMode("Initializing KX480 Upload... please wait. ");
    // The wait gives 0 both when it is acknowledged and when it runs out; waitRanOut() is what
    // tells the two apart.
    EXPECT_EQ(remaining, 0);
    EXPECT_FALSE(exchange->waitRanOut());
    EXPECT_EQ(port.takeWritten(), "pcmode");
    EXPECT_EQ(transferEvent(), TransferEvent::Acknowledged);
    EXPECT_EQ(dialog.lines.join("|").toStdString(),
              "Initializing KX480 Upload... please wait. |KX480 Acknowledgment Received!");
    EXPECT_TRUE(semaphore.isFree());
    exchange->requestUpload();
    link->ParameterTimerTimer();
    EXPECT_EQ(port.takeWritten(), "u");
}

TEST_F(TransferExchangeTest, SilentWaitRepeatsTheRequestWithATurningSpinner)
{
    connect();
    exchange->open("opening  ");
    const int remaining = exchange->waitForPcMode("P ");
    EXPECT_EQ(remaining, 0);
    EXPECT_TRUE(exchange->waitRanOut());
    // One request for every 500 servings of the dialog: 20 requests over the 10000 counted below.
    EXPECT_EQ(port.takeWritten(), QByteArray("pcmode").repeated(20));
    ASSERT_EQ(dialog.replaced.size(), 20);
    // The first pass shows the bare text, and after that the two strokes alternate. Counted from
    // 0, the odd passes have the backslash, so the twentieth, number 19, ends on it.
    EXPECT_EQ(dialog.replaced.mid(0, 4).join("|").toStdString(), "P |P \\|P /|P \\");
    EXPECT_EQ(dialog.replaced.last(), "P \\");
    EXPECT_EQ(dialog.lines.size(), 1) << "each pass line replaces the one before";
    EXPECT_EQ(dialog.served, 10000);
}

TEST_F(TransferExchangeTest, CancelEndsTheWaitAndSendsNoRequest)
{
    connect();
    exchange->open("opening  ");
    dialog.onServe = [&](int served) {
        if (served == 5)
            exchange->endTransfer(TransferEnd::Cancelled, "Action Cancelled");
    };
    const int remaining = exchange->waitForPcMode("P ");
    // More than 0 is left because the wait stopped during the fifth serving, well before the first
    // 500 were used up. That is also why "pcmode" went out only once.
    EXPECT_GT(remaining, 0);
    EXPECT_FALSE(exchange->waitRanOut());
    EXPECT_EQ(dialog.served, 5);
    EXPECT_EQ(port.takeWritten(), "pcmode");
    // An acknowledgement that still comes is reported.
    port.feed(QByteArray(1, ACK));
    EXPECT_EQ(dialog.lines.last(), "KX480 Acknowledgment Received!");
}

TEST_F(TransferExchangeTest, FailedRequestEndsTheWaitAtOnce)
{
    port.setPortNumber(1); // selected but not open
    exchange->open("opening  ");
    exchange->waitForPcMode("P ");
    // The dialog is served once even though the request failed, and the wait then ends without
    // another pass.
    EXPECT_EQ(dialog.served, 1);
    EXPECT_EQ(dialog.lines.join("|").toStdString(), "P |Error Opening Communications Port.");
    EXPECT_FALSE(dialog.running);
}

TEST_F(TransferExchangeTest, RequestDownloadBuildsTheLocalCopyFirst)
{
    connect();
    const QString file = programFile("set.dat");
    writeFile(file, "[Configuration]\r\nSleep Mode=12\r\n");
    // The value 12 for Sleep Mode is refused while the set is built. Nothing is requested and no
    // Download.Txt is left, so a bad settings file never gets as far as the wire.
    EXPECT_FALSE(exchange->requestDownload(file, DownloadEditorState()));
    EXPECT_EQ(state.TransferRequest, 0);
    EXPECT_EQ(closingLines().join("|").toStdString(), "closing:Operation Failed.");
    EXPECT_FALSE(QFile::exists(programFile("Download.Txt")));

    writeFile(file, "[Configuration]\r\nSleep Mode=1\r\n");
    EXPECT_TRUE(exchange->requestDownload(file, DownloadEditorState()));
    EXPECT_EQ(state.TransferRequest, 'd');
    EXPECT_TRUE(readFile(programFile("Download.Txt")).startsWith("[CFG],0,1,0,0,0,0,0,0,\"\",0,,0,2,"));
}

// ---- the whole text gathered, and what a good upload leaves ----

TEST_F(TransferExchangeTest, DisplayFramesAroundTheUploadInOneRead)
{
    // A display frame also ends in EOT, so an EOT alone does not mark the end of an upload. In one
    // read the exchange has to find the text between an STX and the EOT after it, whatever stands
    // before or behind.
    const QByteArray frame = QByteArray("  12.34 LB GR    ") + EOT;
    struct Case {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"FrameBefore", frame + STX + kTenRecords + EOT},
        {"FrameAfter", STX + kTenRecords + EOT + frame},
        {"TwoStx", STX + QByteArray("[CFG],0,") + STX + kTenRecords + EOT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialog.history.clear();
        // Removed so that the content check below cannot pass on the file from the round before.
        QFile::remove(programFile("Upload.Txt"));
        beginUpload();
        port.feed(c.bytes);
        EXPECT_EQ(closingLines().join("|").toStdString(), "closing:Upload Complete!");
        EXPECT_EQ(readFile(programFile("Upload.Txt")), kTenRecords);
        EXPECT_EQ(port.takeWritten(), QByteArray(1, ACK));
        port.close();
    }
}

TEST_F(TransferExchangeTest, ReadyInsideTheUploadTextLeavesUploadCompleteLast)
{
    QByteArray records = kTenRecords;
    // "Already" contains "ready", the indicator's reply to a download request. Inside an upload it
    // must be plain text, both in one read and in pieces of five bytes.
    records.replace("\"Barrels\"", "\"Already\"");
    for (int chunk : {int(records.size()) + 2, 5}) {
        SCOPED_TRACE(chunk);
        dialog.lines.clear();
        beginUpload();
        const QByteArray all = STX + records + EOT;
        for (qsizetype i = 0; i < all.size(); i += chunk)
            port.feed(all.mid(i, chunk));
        EXPECT_EQ(dialog.lines.last(), "Upload Complete!");
        EXPECT_EQ(port.takeWritten(), QByteArray(1, ACK)) << "nothing but the upload's answer";
        EXPECT_TRUE(exchange->uploadList().contains("Custom Name=Already"));
        // Had the word been taken as a reply, this tick could answer it with something on the
        // wire. Nothing may follow the ACK.
        link->ParameterTimerTimer();
        EXPECT_EQ(port.takeWritten(), "");
        port.close();
    }
}

TEST_F(TransferExchangeTest, GoodUploadRemovesTheBadOne)
{
    writeFile(programFile("Upload.Bad"), "an older failed upload");
    beginUpload();
    port.feed(STX + kTenRecords + EOT);
    ASSERT_EQ(closingLines().join("|").toStdString(), "closing:Upload Complete!");
    EXPECT_FALSE(QFile::exists(programFile("Upload.Bad")));
}

TEST_F(TransferExchangeTest, TicketPrintingNothingSurvivesDownloadThenUpload)
{
    connect();
    const QString file = programFile("set.dat");
    // Only these two entries are set to 0 and the other names are left out. The record then goes
    // out as a bare [TKT] with no elements.
    writeFile(file, "[Configuration]\r\nSleep Mode=1\r\n[Ticket Format]\r\nCount Visible=0\r\nAccum Visible=0\r\n");
    ASSERT_TRUE(exchange->requestDownload(file, DownloadEditorState()));
    setTransferEvent(TransferEvent::Acknowledged);
    link->ParameterTimerTimer();
    ASSERT_EQ(port.takeWritten(), "d");
    port.feed("ready");
    link->ParameterTimerTimer();
    QByteArray sent = port.takeWritten();
    ASSERT_TRUE(sent.startsWith(STX) && sent.endsWith(EOT));
    ASSERT_TRUE(sent.contains("\r\n[TKT],\r\n")) << sent.constData();
    port.feed(QByteArray(1, ACK));

    // The indicator sends back what it took (its clock record stands for
    // no second custom output).
    setTransferEvent(TransferEvent::Acknowledged);
    state.TransferRequest = 'u';
    link->ParameterTimerTimer();
    ASSERT_EQ(port.takeWritten(), "u");
    // The bytes sent down are fed back unchanged, STX and EOT included, so whatever the upload
    // reads was written by the download.
    port.feed(sent);
    EXPECT_EQ(closingLines().last().toStdString(), "closing:Upload Complete!");
    EXPECT_EQ(port.takeWritten(), QByteArray(1, ACK));
    const QStringList& lines = exchange->uploadList();
    // An empty ticket record must come back as an explicit 0 for each element. A name missing from
    // the list would leave its earlier setting unknown.
    for (const char* name : {"Time", "Date", "Gross", "Tare", "Net", "Count", "Accum", "Peak", "GR Acc", "NT Acc", "ID"}) {
        EXPECT_TRUE(lines.contains(QStringLiteral("%1 Visible=0").arg(name))) << name;
        EXPECT_TRUE(lines.contains(QStringLiteral("%1 Row=0").arg(name))) << name;
    }
}

// ---- Cancel, and leaving PC mode ----

// PC mode entered as the wait does: "pcmode", then the indicator's ACK.
class CancelTest : public TransferExchangeTest {
protected:
    void enterPcMode()
    {
        connect();
        exchange->open("opening  ");
        // Needed where the helper runs more than once in a test: the ACK is fed only at serving
        // number 1, and without the reset the count would go on from the last round.
        dialog.served = 0;
        dialog.onServe = [&](int served) {
            if (served == 1)
                port.feed(QByteArray(1, ACK));
        };
        ASSERT_EQ(exchange->waitForPcMode("P "), 0);
        ASSERT_EQ(port.takeWritten(), "pcmode");
        ASSERT_TRUE(exchange->indicatorInPcMode());
        // Otherwise the callback would stay in place after the helper returns and could feed
        // another ACK in a later wait.
        dialog.onServe = nullptr;
    }
    void cancel()
    {
        // The dialog is closed first, and only then is the indicator told. cancel() writes the NAK
        // if PC mode was entered, and otherwise leaves it to be sent when a late ACK arrives.
        exchange->endTransfer(TransferEnd::Cancelled, "Action Cancelled");
        exchange->cancel();
    }
};

TEST_F(CancelTest, AfterTheDownloadRequestALateReadySendsNoText)
{
    enterPcMode();
    writeFile(programFile("Download.Txt"), "[CFG],1,\r\n");
    state.TransferRequest = 'd';
    link->ParameterTimerTimer();
    ASSERT_EQ(port.takeWritten(), "d");
    cancel();
    EXPECT_EQ(port.takeWritten(), QByteArray(1, NAK));
    EXPECT_EQ(transferState(), TransferState::Idle);
    port.feed("ready");
    // Two ticks, because "ready" would only set an event during the feed and the text would follow
    // at a later tick.
    link->ParameterTimerTimer();
    link->ParameterTimerTimer();
    EXPECT_EQ(port.takeWritten(), "") << "no STX after Action Cancelled";
}

TEST_F(CancelTest, BeforeTheRequestNothingIsRequested)
{
    enterPcMode();
    cancel();
    EXPECT_EQ(port.takeWritten(), QByteArray(1, NAK));
    // After the Cancel a request is not even noted: TransferRequest stays 0, so the tick has
    // nothing to send.
    exchange->requestUpload();
    EXPECT_FALSE(exchange->requestDownload(programFile("none.dat"), DownloadEditorState()));
    link->ParameterTimerTimer();
    EXPECT_EQ(port.takeWritten(), "");
    EXPECT_EQ(state.TransferRequest, 0);
}

TEST_F(CancelTest, DuringAnUploadItsLateTextIsNeitherTakenNorAnswered)
{
    enterPcMode();
    state.TransferRequest = 'u';
    link->ParameterTimerTimer();
    ASSERT_EQ(port.takeWritten(), "u");
    cancel();
    EXPECT_EQ(port.takeWritten(), QByteArray(1, NAK));
    // A complete and valid set, so nothing but the Cancel can be the reason that it is neither
    // stored nor answered.
    port.feed(STX + kTenRecords + EOT);
    EXPECT_EQ(port.takeWritten(), "");
    EXPECT_FALSE(QFile::exists(programFile("Upload.Txt")));
    EXPECT_TRUE(exchange->uploadList().isEmpty());
    EXPECT_FALSE(dialog.lines.contains("Upload Complete!"));
}

TEST_F(CancelTest, DuringTheWaitALateAcknowledgementIsAnsweredWithNak)
{
    connect();
    exchange->open("opening  ");
    dialog.onServe = [&](int served) {
        if (served == 5)
            cancel();
    };
    EXPECT_GT(exchange->waitForPcMode("P "), 0);
    EXPECT_EQ(port.takeWritten(), "pcmode") << "nothing at the Cancel itself: PC mode was not entered";
    port.feed(QByteArray(1, ACK));
    EXPECT_EQ(dialog.lines.last(), "KX480 Acknowledgment Received!");
    // The indicator entered PC mode only now, after the Cancel, and would stay there. The NAK
    // takes it out again, and indicatorInPcMode() is false afterwards.
    EXPECT_EQ(port.takeWritten(), QByteArray(1, NAK));
    EXPECT_FALSE(exchange->indicatorInPcMode());
    exchange->requestUpload();
    link->ParameterTimerTimer();
    EXPECT_EQ(port.takeWritten(), "");
}

TEST_F(CancelTest, AnIndicatorThatLeftPcModeGetsNoSecondNak)
{
    struct Case {
        const char* name;
        std::function<void()> end;
        // Whether the indicator is still in PC mode after this end and so needs a NAK. Any final
        // answer, its own or ours, has already taken it out; silence or a download that was never
        // requested has not.
        bool nak;
    } cases[] = {
        {"FailedUpload",
         [&] {
             state.TransferRequest = 'u';
             link->ParameterTimerTimer();
             port.feed(QByteArray("[CFG],") + EOT);
         },
         false},
        {"GoodUpload",
         [&] {
             state.TransferRequest = 'u';
             link->ParameterTimerTimer();
             port.feed(STX + kTenRecords + EOT);
         },
         false},
        {"IndicatorsNak", [&] { port.feed(QByteArray(1, NAK)); }, false},
        {"DownloadAborted",
         [&] {
             setTransferState(TransferState::DownloadSent);
             port.feed("ready");
         },
         false},
        {"DownloadAcknowledged",
         [&] {
             setTransferState(TransferState::DownloadSent);
             port.feed(QByteArray(1, ACK));
         },
         false},
        {"SilentAfterTheRequest",
         [&] {
             state.TransferRequest = 'u';
             link->ParameterTimerTimer();
             port.fireTimers();
         },
         true},
        {"BuildRefused", [] {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        enterPcMode();
        c.end();
        // Discards the request and the ACK or NAK that belong to the end itself, so that the check
        // below sees only what leavePcMode writes.
        port.takeWritten();
        // The return value says whether a NAK was sent, and has to match the bytes on the port.
        EXPECT_EQ(exchange->leavePcMode(true), c.nak);
        EXPECT_EQ(port.takeWritten(), c.nak ? QByteArray(1, NAK) : QByteArray());
        EXPECT_EQ(transferState(), TransferState::Idle);
        port.close();
    }
}

} // namespace
