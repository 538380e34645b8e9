// The editor's transfer dialog with the main window on scripted ports: the
// Upload and Download buttons with their prompts, the status panel, Cancel
// and OK, and storing an upload as a parameter file.
#include "support/TransferRecords.h"
#include "platform/FakeSerialPort.h"
#include "platform/ProgramFolder.h"
#include "platform/Prompter.h"
#include "platform/Waiter.h"
#include "transfer/TransferExchange.h"
#include "ui/ComPorts.h"
#include "ui/Forms.h"
#include "ui/Main.h"
#include "ui/Params.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QUuid>
#include <gtest/gtest.h>

using namespace dalmet;

namespace {

using namespace testrecords;

// Runs the transfer dialog against a real main form whose serial ports are fakes. A test feeds
// bytes as the indicator would, reads back what the form wrote, and advances the transfer by
// calling the timer handler itself. Message boxes and file dialogs are answered from a script, so
// the answers must be queued before the click that raises them.
class TransferDialogTest : public ::testing::Test {
protected:
    // Builds the forms, opens the link and then clears the traces of doing so. The editor is made
    // before the fatal check on the link because the test framework runs TearDown even when SetUp
    // fails, and TearDown uses the editor.
    void SetUp() override
    {
        MainFormOptions o;
        com = new FakeSerialPort;
        o.comPort = com;
        o.scalePort = new FakeSerialPort;
        o.waiter = &waiter;
        // A fresh name for each fixture, so that test processes running side by side do not meet
        // on one semaphore.
        o.semaphoreName = QStringLiteral("dalmet-dialog-test-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        main = new TMainForm(o);
        ports = new TComForm(main->station, main);
        connectPortDialog(*main, *ports);
        ports->ComNo->setText(QStringLiteral("1"));
        editor = makeEditor(*main);
        connectCustomOutputs(*editor, *ports);
        main->openLink();
        ASSERT_TRUE(main->state.Connected);
        // Takes the delay out of the passes of the wait, so a test in which the indicator stays
        // silent does not have to sit through it.
        main->transfer->passWaitMs = 0;
        // These files live in the program folder and would survive from an earlier test. One test
        // expects Download.Txt to be absent after a refusal, and others read it as the text just
        // built.
        for (const char* f : {"Upload.Txt", "Upload.Bad", "Download.Txt"})
            QFile::remove(programFile(QLatin1String(f)));
        QDir(ParameterEditorSession::savedFolder()).removeRecursively();
        // "0" stands for no open file: with it a download is refused and the save dialog offers no
        // name. It is set together with ReloadRequest before the editor is shown.
        editor->FileName = QStringLiteral("0");
        editor->ReloadRequest = true;
        editor->show();
        // Drops what opening the link and showing the editor may have written, so the first read
        // in a test holds only the bytes that test caused.
        com->takeWritten();
        prompts.clear();
    }
    // Hides the editor while the main form still exists. The scripted prompter is still installed
    // here, since the fixture's members are destroyed only after TearDown.
    void TearDown() override
    {
        editor->hide();
        delete main;
    }

    // The indicator acknowledges PC mode during the wait.
    void acknowledgeSoon()
    {
        // A zero timer does not fire at once but when events are next processed, which happens
        // inside the wait that the button handler runs. It therefore has to be queued before the
        // click; the ACK would otherwise come too late for that wait.
        QTimer::singleShot(0, main, [this] { com->feed(QByteArray(1, ACK)); });
    }
    // Stands in for the parameter timer. The request letter after the handshake goes out on one
    // call, and the download text goes out on a later one, once "ready" has come in.
    void tick() { main->ParameterTimerTimer(); }
    QStringList lines() const { return editor->transferStatusLines(); }
    std::string shownLines() const { return lines().join("|").toStdString(); }
    // One button serves as both Cancel and OK, so its caption tells whether the transfer is still
    // running or has ended.
    QString caption() const { return editor->TransferButton->text(); }
    // A whole upload, from the button to "Upload Complete!".
    void uploadAll(const QByteArray& records = kTenRecords)
    {
        acknowledgeSoon();
        editor->FileUploadClick();
        // A fatal check in a helper returns from the helper only, so the calling test carries on
        // after a failure here. The read also empties the buffer, which lets the next check see
        // the "u" alone.
        ASSERT_EQ(com->takeWritten(), "pcmode");
        tick();
        ASSERT_EQ(com->takeWritten(), "u");
        // The ACK that answers a good upload is left unread in the port. A test that uploads a
        // second time must take it out first.
        com->feed(STX + records + EOT);
    }
    QString savedFile(const char* name) const
    {
        return ParameterEditorSession::savedFolder() + QLatin1Char('/') + QLatin1String(name);
    }
    // Opens a parameter file in the editor as Open would.
    void openFile(const QString& path)
    {
        // The queued path is the answer to the open dialog. The script is cleared afterwards so
        // that tests can count their own prompts from zero.
        prompts.files.push_back(path);
        editor->FileOpenClick();
        prompts.clear();
    }

    ScriptedPrompter prompts;
    // Declared after the prompter it points to, so it is destroyed before it.
    PrompterGuard guard{&prompts};
    // The main form keeps a pointer to this from its options; TearDown deletes the form before the
    // member goes.
    InstantWaiter waiter;
    TMainForm* main = nullptr;
    FakeSerialPort* com = nullptr;
    TComForm* ports = nullptr;
    TParameterForm* editor = nullptr;
};

// Drives the panel directly, with no transfer running, to pin down its geometry and the meaning of
// the flags passed to showTransferStatus.
TEST_F(TransferDialogTest, PanelLiesCentredOverThePagesWhichItDisables)
{
    editor->resize(900, 700);
    editor->showTransferStatus(true, false, QStringLiteral("first"), false);
    QCoreApplication::processEvents();
    EXPECT_EQ(editor->TransferPanel->size(), QSize(417, 209));
    EXPECT_EQ(editor->TransferPanel->x(), (editor->width() - 417) / 2);
    // The panel sits at three quarters of the centred height. With a height of 700, (700 - 209) /
    // 2 is 245.5, times 0.75 is 184.125, cut to 184.
    EXPECT_EQ(editor->TransferPanel->y(), int(0.75 * ((editor->height() - 209) / 2.0)));
    EXPECT_TRUE(editor->TransferPanel->isVisible());
    EXPECT_FALSE(editor->BackPanel->isEnabled());
    EXPECT_TRUE(editor->FileUpload->isEnabled()) << "the button bar stays enabled";
    EXPECT_EQ(caption(), "Cancel");
    // The first flag opens the panel, the second marks the end and turns the caption to OK, and
    // the last one replaces the latest line instead of adding one. Four calls therefore leave
    // three lines.
    editor->showTransferStatus(false, false, QStringLiteral("second"), false);
    editor->showTransferStatus(false, false, QStringLiteral("second, replaced"), true);
    editor->showTransferStatus(false, true, QStringLiteral("last"), false);
    EXPECT_EQ(shownLines(), "first|second, replaced|last");
    EXPECT_EQ(editor->TransferStatus->toPlainText(), "first\nsecond, replaced\nlast");
    EXPECT_EQ(caption(), "OK");
    editor->TransferButton->click();
    EXPECT_FALSE(editor->TransferPanel->isVisible());
    EXPECT_TRUE(editor->BackPanel->isEnabled());
    editor->showTransferStatus(true, false, QStringLiteral("again"), false);
    EXPECT_EQ(shownLines(), "again") << "opening empties the box";
}

// The upload is held until OK is pressed; only then is a file name asked for and the set written
// and loaded.
TEST_F(TransferDialogTest, UploadStoredOverAnExistingFileKeepsItsBackup)
{
    const QString target = savedFile("line1.dat");
    writeFile(target, "[Configuration]\r\nBacklight=4\r\n");
    uploadAll();
    EXPECT_EQ(shownLines(), "Initializing KX480 Upload... please wait. |KX480 Acknowledgment Received!|"
                            "Beginning upload...|Uploading Settings...|Upload Complete!");
    // The ACK goes back once the records have been accepted, before the user has chosen where to
    // store them.
    EXPECT_EQ(com->takeWritten(), QByteArray(1, ACK));
    EXPECT_EQ(caption(), "OK");

    prompts.files.push_back(target);
    editor->TransferButton->click();
    ASSERT_EQ(prompts.asked.size(), 1u);
    const PromptRequest& dialog = prompts.asked[0];
    EXPECT_EQ(dialog.kind, PromptRequest::Kind::SaveFile);
    EXPECT_EQ(dialog.caption, "Open KX480 file.");
    EXPECT_EQ(QDir(dialog.folder), QDir(ParameterEditorSession::savedFolder()));
    // No file was open, so no name is suggested. The next test shows the opposite case.
    EXPECT_TRUE(dialog.fileName.isEmpty());
    EXPECT_EQ(dialog.defaultExt.toLower(), "dat");

    // The old content moves to the .bak file whole, and the target is written anew from the
    // records rather than merged with what it held.
    EXPECT_EQ(readFile(target + ".bak"), "[Configuration]\r\nBacklight=4\r\n");
    EXPECT_TRUE(readFile(target).startsWith("[Configuration]\r\nTime=0\r\nDisplay Rate=1\r\n"));
    EXPECT_EQ(editor->windowTitle(), "Parameters... (" + target + ")");
    EXPECT_EQ(editor->FileName, target);
    // The replaced file held 4, so a 2 here can only come from the uploaded records.
    EXPECT_EQ(editor->BackLight->currentIndex(), 2) << "the stored set is read into the editor";
    EXPECT_EQ(editor->Setpoint1->text(), "0");
    EXPECT_FALSE(editor->session().isModified());
    EXPECT_FALSE(editor->TransferPanel->isVisible());
}

// With a file open, the save dialog starts in its folder with its name filled in. Cancelling must
// leave both the file and the editor's current name as they were.
TEST_F(TransferDialogTest, StoringNextToTheCurrentFileOffersItsName)
{
    const QString current = savedFile("current.dat");
    writeFile(current, "[Configuration]\r\nTime=1\r\n");
    openFile(current);
    uploadAll();
    prompts.files.push_back(QString()); // the save dialog is cancelled
    editor->TransferButton->click();
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].fileName, current);
    EXPECT_EQ(QDir(prompts.asked[0].folder), QDir(QFileInfo(current).absolutePath()));
    EXPECT_EQ(readFile(current), "[Configuration]\r\nTime=1\r\n");
    EXPECT_EQ(editor->FileName, current);
}

TEST_F(TransferDialogTest, StoringThatFailsKeepsTheCurrentFile)
{
    uploadAll();
    // The folder does not exist, so the write fails after the dialog has returned a path. That
    // gives two prompts: the save dialog, then the error.
    prompts.files.push_back(programFile("no/such/folder/x.dat"));
    editor->TransferButton->click();
    ASSERT_EQ(prompts.asked.size(), 2u);
    EXPECT_TRUE(prompts.asked[1].text.startsWith("File could not be saved."));
    EXPECT_EQ(prompts.asked[1].caption, "Error Saving File");
    EXPECT_EQ(prompts.asked[1].icon, PromptIcon::Error);
    // The chosen path must not become the current file, or a later save or download would refer to
    // a file that was never written.
    EXPECT_EQ(editor->FileName, "0");
    EXPECT_EQ(editor->windowTitle(), "Parameters Editor");
}

TEST_F(TransferDialogTest, OkAfterAFailedUploadOnlyCloses)
{
    // Puts a record with "x" as its first field in place of the text from [TKT] up to [PRN]. The
    // framing and the other records stay as they were, so the upload fails on content, not on a
    // broken transmission.
    uploadAll(kTenRecords.left(kTenRecords.indexOf("[TKT]")) + "[TKT],x,1,1,\r\n" + kTenRecords.mid(kTenRecords.indexOf("[PRN]")));
    EXPECT_EQ(lines().last(), "Upload Failed..");
    editor->TransferButton->click();
    EXPECT_TRUE(prompts.asked.empty());
    EXPECT_FALSE(editor->TransferPanel->isVisible());
}

TEST_F(TransferDialogTest, CancelDuringTheWait)
{
    // The click is queued before the upload starts and lands inside its wait, the only moment when
    // the handler has not yet returned and no ACK has come.
    QTimer::singleShot(0, editor, [this] { editor->TransferButton->click(); });
    editor->FileUploadClick();
    EXPECT_EQ(shownLines(), "Initializing KX480 Upload... please wait. |Action Cancelled");
    EXPECT_EQ(caption(), "OK");
    // The timer must find the transfer cancelled and send no request. The single "pcmode" in the
    // next check also shows that the wait stopped without another pass.
    tick();
    EXPECT_EQ(com->takeWritten(), "pcmode") << "no \"u\"";
    com->feed(QByteArray(1, ACK));
    // The late reply is shown, and the Cancel stays the last word.
    EXPECT_EQ(shownLines(),
              "Initializing KX480 Upload... please wait. |KX480 Acknowledgment Received!|Action Cancelled");
}

TEST_F(TransferDialogTest, CancelIsGreyedWhileTheSettingsAreOnTheirWay)
{
    // The port sends what it was handed; a NAK would queue behind the text
    // and reach the indicator after its EOT, too late to stop it.
    const QString current = savedFile("set.dat");
    writeFile(current, "[Configuration]\r\nTime=1\r\n");
    openFile(current);
    acknowledgeSoon();
    editor->FileDownloadClick();
    tick();
    // The port was not read after the handshake, so "pcmode" and the request "d" come out as one
    // string.
    ASSERT_EQ(com->takeWritten(), "pcmoded");
    com->feed("ready");
    tick();
    ASSERT_EQ(lines().last(), "Downloading Settings...");
    ASSERT_TRUE(com->takeWritten().startsWith(STX));
    EXPECT_FALSE(editor->TransferButton->isEnabled());
    // Both ways to cancel are tried, the mouse on the button and Escape in the editor, because
    // Escape acts through the same button and must respect its disabled state.
    QTest::mouseClick(editor->TransferButton, Qt::LeftButton);
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_EQ(lines().last(), "Downloading Settings...") << "no \"Action Cancelled\"";
    EXPECT_EQ(com->takeWritten(), "") << "no NAK behind the text";

    // Only the indicator's answer ends this phase; it enables the button again, now as OK.
    com->feed(QByteArray(1, ACK));
    EXPECT_EQ(lines().last(), "Download complete!");
    EXPECT_TRUE(editor->TransferButton->isEnabled());
    EXPECT_EQ(caption(), "OK");
}

// Between the request and "ready" no settings have been sent, so Cancel can still stop the
// download with a NAK.
TEST_F(TransferDialogTest, CancelAfterTheDownloadRequestSendsNakAndNoText)
{
    const QString current = savedFile("set.dat");
    writeFile(current, "[Configuration]\r\nTime=1\r\n");
    openFile(current);
    acknowledgeSoon();
    editor->FileDownloadClick();
    tick();
    ASSERT_EQ(com->takeWritten(), "pcmoded");
    QTest::mouseClick(editor->TransferButton, Qt::LeftButton);
    EXPECT_EQ(lines().last(), "Action Cancelled");
    EXPECT_EQ(com->takeWritten(), QByteArray(1, NAK)) << "the indicator is taken out of PC mode";
    // The indicator may already have sent "ready" when Cancel was pressed. The late reply must not
    // restart the transfer, and the second tick would catch text that was merely delayed by one
    // step.
    com->feed("ready");
    tick();
    tick();
    EXPECT_EQ(com->takeWritten(), "") << "no STX after \"Action Cancelled\"";
}

TEST_F(TransferDialogTest, CancelDuringAnUploadStoresNothing)
{
    acknowledgeSoon();
    editor->FileUploadClick();
    tick();
    ASSERT_EQ(com->takeWritten(), "pcmodeu");
    QTest::mouseClick(editor->TransferButton, Qt::LeftButton);
    EXPECT_EQ(com->takeWritten(), QByteArray(1, NAK));
    // A complete and valid upload arriving after Cancel is dropped: no ACK goes out and nothing is
    // kept for storing.
    com->feed(STX + kTenRecords + EOT);
    EXPECT_EQ(com->takeWritten(), "") << "the late upload is not answered";
    EXPECT_NE(lines().last(), "Upload Complete!");
    QTest::mouseClick(editor->TransferButton, Qt::LeftButton); // OK
    EXPECT_TRUE(prompts.asked.empty()) << "nothing is offered for storing";
}

// Storing an upload replaces the set in the editor, so unsaved edits are asked about before the
// save dialog appears. The test covers Yes and then No.
TEST_F(TransferDialogTest, StoringAnUploadOverUnsavedEditsOffersASaveFirst)
{
    const QString current = savedFile("current.dat");
    writeFile(current, "[Configuration]\r\nTime=1\r\n");
    openFile(current);
    editor->BackLight->setCurrentIndex(4);
    ASSERT_TRUE(editor->session().isModified());
    uploadAll();
    const QString target = savedFile("uploaded.dat");
    // Answers and file names are separate queues: Yes goes to the save question, and the path to
    // the save dialog that follows it.
    prompts.answers = {PromptAnswer::Yes};
    prompts.files.push_back(target);
    editor->TransferButton->click();
    ASSERT_GE(prompts.asked.size(), 2u);
    EXPECT_EQ(prompts.asked[0].text, "Save Changes?");
    EXPECT_EQ(prompts.asked[0].caption, "Changes Found");
    EXPECT_EQ(prompts.asked[0].icon, PromptIcon::Question);
    EXPECT_TRUE(readFile(current).contains("Backlight=4\r\n")) << "the edits were saved first";
    EXPECT_EQ(editor->FileName, target);

    // Answered No: the edits go, the upload is stored.
    editor->BackLight->setCurrentIndex(1);
    // Removes the ACK left by the first upload; otherwise it would stand in front of "pcmode" and
    // fail the check in uploadAll.
    com->takeWritten();
    uploadAll();
    prompts.clear();
    prompts.answers = {PromptAnswer::No};
    prompts.files.push_back(target);
    editor->TransferButton->click();
    EXPECT_EQ(prompts.asked[0].text, "Save Changes?");
    // After No, the target holds the upload and not the discarded edit, which had set the value to
    // 1.
    EXPECT_FALSE(readFile(target).contains("Backlight=1\r\n"));
    EXPECT_EQ(editor->BackLight->currentIndex(), 2) << "the stored set is in the editor";
}

// The same key cancels at first and closes the panel the second time, following whatever the
// button means at that moment.
TEST_F(TransferDialogTest, EscapePressesTheDialogButton)
{
    editor->showTransferStatus(true, false, QStringLiteral("waiting"), false);
    QTest::keyClick(editor->TransferButton, Qt::Key_Escape);
    EXPECT_EQ(lines().last(), "Action Cancelled");
    QTest::keyClick(editor->TransferButton, Qt::Key_Escape);
    EXPECT_FALSE(editor->TransferPanel->isVisible());
    EXPECT_TRUE(editor->isVisible()) << "the editor stays open";
}

TEST_F(TransferDialogTest, SilentIndicatorEndsWithNotReady)
{
    // A stale acknowledgment must be cleared when a new transfer starts; if it counted, the wait
    // would end at once with no indicator there.
    main->transfer->setTransferEventForTest(TransferEvent::Acknowledged); // left over from an earlier transfer
    editor->FileUploadClick();
    // The wait repeats the request on each pass and gives up after twenty without an answer.
    EXPECT_EQ(com->takeWritten(), QByteArray("pcmode").repeated(20));
    // The doubled backslash is a single character at the end of the waiting line, which is updated
    // in place during the wait; the bar after it comes from joining the lines.
    EXPECT_EQ(shownLines(), "Initializing KX480 Upload... please wait. \\|KX480 is not ready. Operation Failed.");
    EXPECT_EQ(caption(), "OK");
    tick();
    EXPECT_TRUE(com->takeWritten().isEmpty()) << "no request to an indicator that never answered";
}

// The refusal comes before the panel opens and before anything is written to the port, so the
// indicator never enters PC mode for a download that cannot happen.
TEST_F(TransferDialogTest, DownloadWithoutAFileRefusesBeforeTheDialog)
{
    editor->FileDownloadClick();
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, "Save settings or open an existing file.");
    EXPECT_EQ(prompts.asked[0].caption, "NO FILE OPENED");
    EXPECT_EQ(prompts.asked[0].icon, PromptIcon::Error);
    EXPECT_FALSE(editor->TransferPanel->isVisible());
    EXPECT_TRUE(com->written().isEmpty());
}

TEST_F(TransferDialogTest, DownloadOfAFileThatIsGoneRefusesPlainly)
{
    const QString current = savedFile("gone.dat");
    writeFile(current, "[Configuration]\r\nTime=1\r\n");
    openFile(current);
    // The editor still holds the name, but the file behind it is gone. The check has to look at
    // the disk, and the message then adds the path.
    QFile::remove(current);
    editor->FileDownloadClick();
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_TRUE(prompts.asked[0].text.startsWith("Save settings or open an existing file."));
    EXPECT_TRUE(prompts.asked[0].text.contains(current));
    EXPECT_FALSE(editor->TransferPanel->isVisible());
    EXPECT_TRUE(com->written().isEmpty());
}

TEST_F(TransferDialogTest, DownloadAnsweredNoOpensNothing)
{
    const QString current = savedFile("set.dat");
    writeFile(current, "[Configuration]\r\nTime=1\r\n");
    openFile(current);
    // No scripted answer is queued in the tests where the download goes ahead, so the refusal has
    // to be given explicitly here.
    prompts.answers.push_back(PromptAnswer::No);
    editor->FileDownloadClick();
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, "Existing KX480 settings will be lost?");
    EXPECT_EQ(prompts.asked[0].caption, "DOWNLOAD NEW SETTINGS TO KX480");
    EXPECT_EQ(prompts.asked[0].icon, PromptIcon::Question);
    EXPECT_FALSE(editor->TransferPanel->isVisible());
    EXPECT_TRUE(com->written().isEmpty());
}

TEST_F(TransferDialogTest, DownloadOffersToSaveChangesFirst)
{
    const QString current = savedFile("set.dat");
    writeFile(current, "[Configuration]\r\nTime=1\r\n");
    openFile(current);
    editor->BackLight->setCurrentIndex(4);
    ASSERT_TRUE(editor->session().isModified());
    // Yes saves the edits, then No stops before the transfer. The order matters because the
    // download is built from the file, which must hold the edits first.
    prompts.answers = {PromptAnswer::Yes, PromptAnswer::No};
    editor->FileDownloadClick();
    ASSERT_EQ(prompts.asked.size(), 2u);
    EXPECT_EQ(prompts.asked[0].text, "Save Changes?");
    EXPECT_EQ(prompts.asked[0].caption, "Changes Found");
    EXPECT_TRUE(readFile(current).contains("Backlight=4\r\n"));
    EXPECT_EQ(prompts.asked[1].text, "Existing KX480 settings will be lost?");
}

TEST_F(TransferDialogTest, DownloadRunsToCompletion)
{
    const QString current = savedFile("set.dat");
    writeFile(current, "[Configuration]\r\nTime=1\r\nSleep Mode=3\r\n");
    openFile(current);
    acknowledgeSoon();
    editor->FileDownloadClick();
    EXPECT_EQ(com->takeWritten(), "pcmode");
    // The text is already on disk when the click handler returns, before the first tick. It is
    // built right after the acknowledgment, so a text that cannot be built is found before the "d"
    // is sent.
    const QByteArray local = readFile(programFile("Download.Txt"));
    EXPECT_TRUE(local.startsWith("[CFG],1,1,1,0,0,0,0,0,\"\",0,,0,4,")) << local.constData();
    tick();
    EXPECT_EQ(com->takeWritten(), "d");
    com->feed("ready");
    tick();
    // What goes over the line is the file byte for byte, framed by STX and EOT.
    EXPECT_EQ(com->takeWritten(), STX + local + EOT);
    com->feed(QByteArray(1, ACK));
    EXPECT_EQ(shownLines(), "Initializing KX480 Download... please wait. |KX480 Acknowledgment Received!|"
                            "Preparing download string...|Beginning download...|KX480 Ready Response Received!|"
                            "Downloading Settings...|KX480 Acknowledgment Received!|Download complete!");
    EXPECT_EQ(caption(), "OK");
}

TEST_F(TransferDialogTest, DownloadWithAFieldThatDoesNotFitSendsNothing)
{
    const QString current = savedFile("odd.dat");
    // A 9 can be stored in the parameter file but does not fit the record's field, so the whole
    // download is refused instead of sending a cut or changed value.
    writeFile(current, "[Configuration]\r\nBacklight=9\r\n");
    openFile(current);
    acknowledgeSoon();
    editor->FileDownloadClick();
    com->takeWritten();
    // Skips the waiting line and the acknowledgment, which are the same as in a good run.
    EXPECT_EQ(lines().mid(2).join("|").toStdString(),
              "Preparing download string...|Download refused: \"Backlight\" holds 9, which does not fit its field.|"
              "Unable to Write Configuration Data.|Operation Failed.");
    EXPECT_EQ(caption(), "OK");
    tick();
    EXPECT_TRUE(com->takeWritten().isEmpty());
    // SetUp removed any older copy, so its absence proves that the refused text was not written
    // even in part.
    EXPECT_FALSE(QFile::exists(programFile("Download.Txt")));
}

TEST_F(TransferDialogTest, DownloadTakesTheWrapperListsAndUnitsFromTheEditor)
{
    const QString current = savedFile("set.dat");
    writeFile(current, "[Configuration]\r\nlb Units=1\r\n[Custom Output]\r\nPoll Token=5\r\nPoll Char Token=65\r\n");
    openFile(current);
    editor->RadioLB->setChecked(false); // not saved: the check box counts as it stands
    editor->RadioOZ->setChecked(true);
    // Marks the set as unmodified so that no save question appears; the file keeps its old units
    // while the check boxes differ from it.
    editor->session().setModified(false);
    acknowledgeSoon();
    editor->FileDownloadClick();
    const QByteArray local = readFile(programFile("Download.Txt"));
    EXPECT_TRUE(local.startsWith("[CFG],0,1,0,0,0,1,0,0,")) << local.constData();
    // The character code is decimal in the parameter file and hexadecimal in the record: 65
    // becomes 41. It follows the token 5, the list entry for a user-defined character.
    EXPECT_TRUE(local.contains("\r\n[CFM],0,0,0,,0,0,0,,0,0,0,5,41,")) << local.constData();
}

TEST_F(TransferDialogTest, EachCustomOutputRecordFollowsItsOwnPortsWrapperLists)
{
    // COM1 stops with a user-defined ESC; COM2 with "CR" (index 3), an ESC
    // stored beside it.
    const QString current = savedFile("two.dat");
    writeFile(current, "[Custom Output]\r\nStop Token=5\r\nStop Char Token=27\r\n"
                       "[Custom Output 2]\r\nStop Token=3\r\nStop Char Token=27\r\n");
    // The editor is hidden and shown again with a reload request so that it takes up the second
    // output and shows the page selector.
    ports->CustomOutputs = 2;
    editor->hide();
    editor->ReloadRequest = true;
    editor->show();
    openFile(current);
    auto* page = editor->findChild<QComboBox*>(QStringLiteral("ComBox"));
    auto* stop = editor->findChild<QComboBox*>(QStringLiteral("Stop_Token"));
    ASSERT_TRUE(page && stop);
    ASSERT_FALSE(page->isHidden());
    const auto download = [&] {
        // Removing the file first ensures that a run which builds nothing cannot pass off the text
        // of the previous run.
        QFile::remove(programFile("Download.Txt"));
        // Unsaved edits stay unsaved: the file on disk is the one opened.
        if (editor->session().isModified())
            prompts.answers = {PromptAnswer::No, PromptAnswer::Yes};
        acknowledgeSoon();
        editor->FileDownloadClick();
        editor->TransferButton->click(); // Cancel: the text is built already
        editor->TransferButton->click(); // OK
        return readFile(programFile("Download.Txt"));
    };
    const auto stopField = [](const QByteArray& text, const char* tag) {
        // Cuts the record from its tag to the line end and takes piece 18, counting the tag as 0.
        // A record with fewer pieces gives an empty field.
        const qsizetype at = text.indexOf(tag);
        return text.mid(at, text.indexOf("\r\n", at) - at).split(',').value(18);
    };

    // The page shows COM1.
    QByteArray local = download();
    // 27 in the file is 1B in the record. COM1 uses list entry 5, so its character is sent.
    EXPECT_EQ(stopField(local, "[CFM],"), "1B") << local.constData();
    // COM2 has the same 27 stored, but its entry is 3, so the field stays empty.
    EXPECT_EQ(stopField(local, "[CF2],"), "") << local.constData();

    // The page shows COM2, where the stop list is changed to "User Defined"
    // without a save: COM2's record carries its ESC, COM1's keeps its own.
    page->setCurrentIndex(1);
    // Setting the index in code does not emit activated, which Qt reserves for a choice by the
    // user, so the test emits it to make the editor change pages.
    Q_EMIT page->activated(1);
    // Confirms that the page now shows COM2's own token before it is changed; without this the
    // following checks could be testing COM1's list.
    ASSERT_EQ(stop->currentIndex(), 3);
    stop->setCurrentIndex(5);
    local = download();
    EXPECT_EQ(stopField(local, "[CFM],"), "1B") << local.constData();
    EXPECT_EQ(stopField(local, "[CF2],"), "1B") << local.constData();
    // Going back to entry 3 must empty COM2's field again, which shows that each download reads
    // the list afresh and COM1's record is not touched by it.
    stop->setCurrentIndex(3);
    local = download();
    EXPECT_EQ(stopField(local, "[CFM],"), "1B") << local.constData();
    EXPECT_EQ(stopField(local, "[CF2],"), "") << local.constData();
}

} // namespace
