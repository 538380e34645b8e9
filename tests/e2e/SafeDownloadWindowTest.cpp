// The editor's Compare... and Restore... against the simulated KX480 over a
// pseudo-terminal: real clicks on the buttons, the compare window's texts,
// the backup kept, the verification, and the altered-value fault named.
#include "platform/ProgramFolder.h"
#include "platform/Prompter.h"
#include "sim/PtyDriver.h"
#include "station/SettingsBackups.h"
#include "support/EditorOverPty.h"
#include "ui/ComPorts.h"
#include "ui/CompareWindow.h"
#include "ui/Forms.h"
#include "ui/Main.h"
#include "ui/Params.h"
#include "ui/RestoreWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

using namespace dalmet;

// Each wait returns as soon as its condition holds, so a generous limit costs time only in a test
// that is about to fail.
constexpr int kDeadlineMs = 20000; // generous: the machine may be busy

// Under a real X server (xvfb-run, QT_QPA_PLATFORM=xcb) with
// DALMET_SCREENSHOTS set to a folder, the screen is kept there as name.png,
// for looking at the windows.
void screenshot(const char* name)
{
    // An unset variable reads as an empty string, so an ordinary run skips both the half-second
    // wait and the external program.
    const QString folder = qEnvironmentVariable("DALMET_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QTest::qWait(500); // painted
    // execute() blocks until the picture is taken, so the window can't change meanwhile. Its
    // result is ignored: a machine without the import program still runs the tests.
    QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"),
                                                 folder + QLatin1Char('/') + QLatin1String(name) + ".png"});
}

// Tests run their steps inside inEditor(), mostly in this order: openChangedFile() makes a file
// that differs from the indicator in one value, a click starts Compare, comparedWindow() waits for
// the report, and a second click downloads. The results are then read from the window, the backups
// folder and held().
class SafeDownloadWindow : public testsupport::EditorOverPty {
protected:
    SafeDownloadWindow() : EditorOverPty("dalmet-e2e-safe-") {}
    void SetUp() override
    {
        EditorOverPty::SetUp();
        // The tests count backups exactly, for example 1 after a download and 3 after a restore on
        // top of two, so entries left by an earlier test would break them.
        QDir(backupsFolder()).removeRecursively();
    }

    // The indicator's set uploaded into a file, then Com1 set to 38400 and saved.
    bool openChangedFile()
    {
        // Failures come back as false because gtest's ASSERT macros can't be used in a function
        // that returns a value. Callers wrap the call in ASSERT_TRUE.
        const QString path = ParameterEditorSession::savedFolder() + QStringLiteral("/site.dat");
        QDir().mkpath(ParameterEditorSession::savedFolder());
        editor->FileUploadClick();
        if (!QTest::qWaitFor([&] { return editor->transferStatusLines().contains("Upload Complete!"); },
                             kDeadlineMs))
            return false;
        // The file name has to be queued before the click, because the click is what asks for it.
        prompts.files.push_back(path);
        editor->TransferButton->click();
        // Index 2 is 9600, the simulator's own rate. Checking it shows that the upload reached the
        // editor and fixes the left side of the later "9600 -> 38400".
        if (editor->FileName != path || editor->Com1Baud->currentIndex() != 2)
            return false;
        editor->Com1Baud->setCurrentIndex(4); // 38400
        editor->FileSaveClick();
        // A set still marked as modified would make Compare ask "Save Changes?" first, and most
        // tests here have no answer queued for that.
        return !editor->session().isModified();
    }
    // Waits until the compare window has read the indicator.
    CompareWindow* comparedWindow()
    {
        // The window is looked up inside the condition on every poll, because it may not exist yet
        // when the wait begins.
        if (!QTest::qWaitFor([&] { return editor->LastCompareWindow && editor->LastCompareWindow->isVisible(); },
                             kDeadlineMs))
            return nullptr;
        CompareWindow* w = editor->LastCompareWindow;
        // An idle window alone proves nothing, since it may not have started reading. The report
        // must also have text before the read counts as done.
        if (!QTest::qWaitFor([&] { return !w->running() && !w->Report->toPlainText().isEmpty(); }, kDeadlineMs))
            return nullptr;
        return w;
    }
    // The records the simulator holds after a download, with [CFG] first. Callers use value(0),
    // which yields an empty string when nothing arrived, so the comparison fails instead of the
    // test crashing.
    QStringList held()
    {
        QStringList l;
        for (const QByteArray& r : sim.pcMode().heldLines())
            l << QString::fromLatin1(r);
        return l;
    }
};

// Covers the whole good path in one go: compare, backup, download, read back, copy and close. The
// report text is checked in two parts, the first three lines after the compare and the rest after
// the download.
TEST_F(SafeDownloadWindow, CompareShowsTheChangesThenDownloadsKeepsAndVerifies)
{
    inEditor([&] {
        EXPECT_EQ(editor->FileCompare->text(), "Compare...");
        EXPECT_EQ(editor->FileRestore->text(), "Restore...");
        ASSERT_TRUE(openChangedFile());
        // openChangedFile() has already caused one upload, so the compare is measured against this
        // count and must add exactly one.
        const int uploads = sim.pcMode().uploadsSent;
        QTest::mouseClick(editor->FileCompare, Qt::LeftButton);
        CompareWindow* w = comparedWindow();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), "Compare with the Indicator");
        EXPECT_EQ(w->DownloadButton->text(), "Download These Settings");
        EXPECT_EQ(w->CopyButton->text(), "Copy");
        EXPECT_EQ(w->CloseButton->text(), "Close");
        EXPECT_EQ(w->Report->toPlainText(),
                  "Reading the indicator's settings...\n"
                  "A download of this file changes these settings on the indicator (indicator -> file):\n"
                  "  Configuration / Com1 / Baud: 9600 -> 38400");
        EXPECT_EQ(sim.pcMode().uploadsSent, uploads + 1);
        EXPECT_EQ(sim.pcMode().downloadsAccepted, 0) << "a compare sends nothing";
        ASSERT_TRUE(w->DownloadButton->isEnabled());
        screenshot("compare-window");

        QTest::mouseClick(w->DownloadButton, Qt::LeftButton);
        // After a compare the window is already idle, so waiting for !running() alone could
        // succeed before the download begins. The end leaving Compared is the sign that the
        // download is over.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w->running() && w->result().end != SafeEnd::Compared; },
                                    kDeadlineMs));
        // The folder was emptied in SetUp() and a compare keeps nothing, so the single entry
        // belongs to this download.
        const QList<BackupEntry> kept = listBackups(backupsFolder());
        ASSERT_EQ(kept.size(), 1);
        EXPECT_EQ(kept[0].port, sim.devicePath());
        const QStringList report = w->Report->toPlainText().split('\n');
        // mid(3) drops the three lines already checked above. The empty string is the blank line
        // between the compare and the download.
        EXPECT_EQ(report.mid(3), (QStringList{"", "Keeping a backup: Backups/" + kept[0].fileName, "Downloading...",
                                              "Reading back to verify...",
                                              "Verified: the indicator holds the downloaded settings."}));
        EXPECT_EQ(w->Progress->text(), "Verified: the indicator holds the downloaded settings.");
        screenshot("verified-window");
        // Counting [CFG] as field 0, field 19 is the Com1 rate, one above the index in the
        // editor's box: 38400 is index 4 and is sent as 5.
        EXPECT_EQ(held().value(0),
                  "[CFG],0,2,1,1,0,0,0,0,\"Barrels\",1.0,1.0,0,1,3,3,1,2,02,5,1,1,2,1,1,3,3,2,2,");
        QTest::mouseClick(w->CopyButton, Qt::LeftButton);
        EXPECT_EQ(QApplication::clipboard()->text(), w->Report->toPlainText());
        QTest::mouseClick(w->CloseButton, Qt::LeftButton);
        // The pointer turns null some time after the click, so this has to be awaited. w is not
        // used past this point.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !editor->LastCompareWindow; }, kDeadlineMs));
    });
}

// With the upload silenced the read can end only through the button, which is Cancel while the
// window is running and Close afterwards.
TEST_F(SafeDownloadWindow, CancelWhileReadingSendsNakAndTheNextCompareWorks)
{
    inEditor([&] {
        ASSERT_TRUE(openChangedFile());
        sim.pcMode().faults.silentUpload = true; // the read never ends by itself
        // The upload in openChangedFile() has entered PC mode before, so the compare's own entry
        // shows as this count plus one.
        const int entries = sim.pcMode().pcModeEntries;
        // The read runs in a loop of its own once the window is up: Cancel is
        // clicked from a timer once the indicator is in PC mode and has been
        // asked ("u").
        bool cancelClicked = false;
        bool wasInPcMode = false;
        QString captionWhileReading;
        // Invalid until start() is called, which makes it a flag as well as a clock: the first
        // tick that finds PC mode starts it, and a tick at least 300 ms later clicks.
        QElapsedTimer inPcModeFor;
        QTimer poll;
        poll.setInterval(20);
        // The handler captures locals by reference. They are declared before poll, so the timer
        // and its connection are gone before they are.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            CompareWindow* w = editor->LastCompareWindow;
            if (!w || !w->running() || sim.pcMode().pcModeEntries != entries + 1)
                return;
            if (!inPcModeFor.isValid())
                inPcModeFor.start();
            if (inPcModeFor.elapsed() < 300)
                return;
            // Stopped before the click, so that no later tick can press the same button again once
            // it has become Close.
            poll.stop();
            // Sampled before the click, since cancelling is what takes the indicator out of PC
            // mode.
            wasInPcMode = sim.indicator().mode() != nullptr;
            captionWhileReading = w->CloseButton->text();
            QTest::mouseClick(w->CloseButton, Qt::LeftButton);
            cancelClicked = true;
        });
        // Started before the click on Compare, because the read spins its own event loop and the
        // click may not return until the read is over.
        poll.start();
        QTest::mouseClick(editor->FileCompare, Qt::LeftButton);
        CompareWindow* w = editor->LastCompareWindow;
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return cancelClicked && !w->running(); }, kDeadlineMs));
        EXPECT_TRUE(wasInPcMode);
        EXPECT_EQ(captionWhileReading, "Cancel");
        EXPECT_EQ(w->result().end, SafeEnd::Cancelled) << w->Report->toPlainText().toStdString();
        // The NAK still has to cross the pseudo-terminal after the window has reported Cancelled,
        // hence a short wait and not a direct check.
        EXPECT_TRUE(QTest::qWaitFor([&] { return sim.indicator().mode() == nullptr; }, 2000))
            << "the indicator got NAK and left PC mode";
        EXPECT_EQ(sim.pcMode().downloadsAccepted, 0);
        EXPECT_EQ(w->CloseButton->text(), "Close");
        QTest::mouseClick(w->CloseButton, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->LastCompareWindow; }, kDeadlineMs));

        // Nothing of the cancelled read is left behind: the next Compare works.
        sim.pcMode().faults.silentUpload = false;
        QTest::mouseClick(editor->FileCompare, Qt::LeftButton);
        CompareWindow* again = comparedWindow();
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->result().end, SafeEnd::Compared) << again->Report->toPlainText().toStdString();
        again->close();
    });
}

TEST_F(SafeDownloadWindow, CancelWhilePcModeIsAwaitedEndsWithinASecondAsCancelled)
{
    // A silent indicator: the wait for PC mode would run 20 s and more.
    // Cancel is clicked 300 ms into that wait, once for the first read and
    // once for the download's own entry into PC mode.
    inEditor([&] {
        ASSERT_TRUE(openChangedFile());
        const struct {
            const char* what; // the transfer whose PC mode is awaited
            // Decides when the silence begins, and is also the step the window must report as the
            // one that was cancelled.
            SafeStep step;
        } cases[] = {{"Upload", SafeStep::Reading}, {"Download", SafeStep::Downloading}};
        for (const auto& c : cases) {
            // The first pass is silent before Compare is clicked. The second starts with an
            // answering indicator, which also lifts the first pass's silence, so that its compare
            // can finish.
            sim.indicator().faults().silent = c.step == SafeStep::Reading;
            QTest::mouseClick(editor->FileCompare, Qt::LeftButton);
            CompareWindow* w = editor->LastCompareWindow;
            ASSERT_NE(w, nullptr);
            if (c.step == SafeStep::Downloading) {
                w = comparedWindow();
                ASSERT_NE(w, nullptr);
                ASSERT_EQ(w->result().end, SafeEnd::Compared);
                // Silenced only now, with the compare done, so the download's entry into PC mode
                // is the first to go unanswered.
                sim.indicator().faults().silent = true;
            }
            // Both clocks double as flags: awaited is valid once the wait for PC mode has been
            // seen, sinceCancel once Cancel is about to be clicked.
            QElapsedTimer awaited, sinceCancel;
            QTimer poll;
            poll.setInterval(20);
            QObject::connect(&poll, &QTimer::timeout, [&] {
                const QStringList lines = editor->transferStatusLines();
                // The first status line names the transfer, so an earlier one of the other kind
                // isn't mistaken for it. value(0) is empty when there are no lines, which simply
                // means another tick.
                if (!w->running() || !editor->TransferPanel->isVisible()
                    || !lines.value(0).startsWith(QStringLiteral("Initializing KX480 %1").arg(c.what)))
                    return;
                if (!awaited.isValid())
                    awaited.start();
                if (awaited.elapsed() < 300)
                    return;
                poll.stop();
                // Started before the click, so any time spent inside the click counts toward the
                // one-second limit.
                sinceCancel.start();
                QTest::mouseClick(w->CloseButton, Qt::LeftButton);
            });
            poll.start();
            if (c.step == SafeStep::Downloading)
                QTest::mouseClick(w->DownloadButton, Qt::LeftButton);
            // -1 means not measured yet. The condition below stores the time on the first poll
            // that finds the window idle after the click, and later polls leave it alone.
            qint64 tookMs = -1;
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    if (sinceCancel.isValid() && !w->running() && tookMs < 0)
                        tookMs = sinceCancel.elapsed();
                    return tookMs >= 0;
                },
                kDeadlineMs))
                << c.what << ": " << w->Report->toPlainText().toStdString();
            EXPECT_LT(tookMs, 1000) << c.what;
            EXPECT_EQ(w->result().end, SafeEnd::Cancelled) << c.what << ": " << w->Report->toPlainText().toStdString();
            EXPECT_EQ(w->result().step, c.step) << c.what;
            EXPECT_EQ(w->CloseButton->text(), "Close");
            EXPECT_EQ(sim.pcMode().downloadsAccepted, 0);
            QTest::mouseClick(w->CloseButton, Qt::LeftButton);
            // The next pass reads LastCompareWindow right after its click, so the old window must
            // be gone by then.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->LastCompareWindow; }, kDeadlineMs));
        }
        sim.indicator().faults().silent = false;
    });
}

// No keeps the gm change out of the saved file, yet the report and the download must both carry
// it. The saved Com1 change has to appear beside it.
TEST_F(SafeDownloadWindow, AnUnsavedUnitBoxAnsweredNoIsShownAsTheDownloadSendsIt)
{
    inEditor([&] {
        ASSERT_TRUE(openChangedFile());
        // click() toggles the box, so it has to start unchecked for the click to turn gm on.
        ASSERT_FALSE(editor->RadioGM->isChecked());
        editor->RadioGM->click(); // gm on, not saved (its page is not the one shown)
        ASSERT_TRUE(editor->session().isModified());
        // Queued before Compare is clicked, because the modified set makes that click ask.
        prompts.answers = {PromptAnswer::No}; // "Save Changes?"
        QTest::mouseClick(editor->FileCompare, Qt::LeftButton);
        CompareWindow* w = comparedWindow();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->Report->toPlainText(),
                  "Reading the indicator's settings...\n"
                  "A download of this file changes these settings on the indicator (indicator -> file):\n"
                  "  Configuration / Units / gm: off -> on\n"
                  "  Configuration / Com1 / Baud: 9600 -> 38400");
        QTest::mouseClick(w->DownloadButton, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w->running() && w->result().end != SafeEnd::Compared; },
                                    kDeadlineMs));
        // Field 5 is gm, counting [CFG] as 0. It is 0 in the record of the first test and 1 here.
        EXPECT_EQ(held().value(0).section(',', 5, 5), "1") << "the download sent gm on, as shown";
        w->close();
    });
}

TEST_F(SafeDownloadWindow, TheAlteredValueShowsAsANamedDifference)
{
    // Field 19 of the [CFG] record ends up as 4 where the download sent 5. The field is one above
    // the box index, so 4 means index 3, which is 19200.
    sim.pcMode().alteredValue = {"[CFG],", 19, "4"}; // Com1 kept at 19200
    inEditor([&] {
        ASSERT_TRUE(openChangedFile());
        QTest::mouseClick(editor->FileCompare, Qt::LeftButton);
        CompareWindow* w = comparedWindow();
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w->DownloadButton, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w->running() && w->result().end != SafeEnd::Compared; },
                                    kDeadlineMs));
        EXPECT_EQ(w->result().end, SafeEnd::Differences);
        // The arrow here runs from sent to held, whereas in the compare it runs from indicator to
        // file. Only the end is matched, because the text before it contains the backup's file
        // name.
        EXPECT_TRUE(w->Report->toPlainText().endsWith(
            "Not verified: the indicator holds 1 setting(s) differently from what was sent:\n"
            "  Configuration / Com1 / Baud: 38400 -> 19200"))
            << w->Report->toPlainText().toStdString();
        screenshot("not-verified-window");
        w->close();
    });
}

TEST_F(SafeDownloadWindow, RestoreListsTheBackupsAndSendsTheChosenOneSafely)
{
    // Two backups: the newest holds Com1 at 4800.
    const QDateTime now = QDateTime::currentDateTime();
    // Two lines are enough for this one: it is listed but not restored.
    QStringList older{"[Configuration]", "Com1 Baud=2"};
    // A minute older than the other backup, which fixes the order of the list.
    ASSERT_TRUE(writeBackup(backupsFolder(), older, "/dev/ttyUSB7", now.addSecs(-60)).ok);
    inEditor([&] {
        ASSERT_TRUE(openChangedFile()); // Com1 at 38400 in the file only
        // A full set with Com1 at 4800, as a backup of the indicator.
        QByteArray text;
        {
            QFile f(editor->FileName);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            // The line breaks on both sides are part of the pattern, so only the complete line
            // matches. 4 is the index of 38400 and 1 that of 4800.
            text = f.readAll().replace("\r\nCom1 Baud=4\r\n", "\r\nCom1 Baud=1\r\n");
        }
        ASSERT_TRUE(writeBackup(backupsFolder(), QString::fromLatin1(text).split("\r\n"), "/dev/ttyUSB8", now).ok);

        // Queued before the click on Restore, because the modal window holds that click until it
        // closes. The handler runs from the modal window's own event loop.
        QTimer::singleShot(0, [&] {
            auto* pick = qobject_cast<RestoreWindow*>(QApplication::activeModalWidget());
            ASSERT_NE(pick, nullptr);
            EXPECT_EQ(pick->windowTitle(), "Restore Settings");
            ASSERT_EQ(pick->Backups->count(), 2);
            // The newest backup comes first. The same now was given to writeBackup(), so the time
            // shown can be compared to the second.
            EXPECT_TRUE(pick->Backups->item(0)->text().startsWith(now.toString("yyyy-MM-dd HH:mm:ss") +
                                                                  "    /dev/ttyUSB8    KX480 "));
            EXPECT_TRUE(pick->Backups->item(1)->text().contains("/dev/ttyUSB7"));
            screenshot("restore-window");
            // No row is clicked first: the button takes the newest backup, as the 4800 in the
            // report below confirms.
            QTest::mouseClick(pick->RestoreButton, Qt::LeftButton);
        });
        QTest::mouseClick(editor->FileRestore, Qt::LeftButton);
        CompareWindow* w = comparedWindow();
        ASSERT_NE(w, nullptr);
        // The left side is 9600 and not 38400, because the change made by openChangedFile() went
        // into the file and was not sent.
        EXPECT_TRUE(w->Report->toPlainText().endsWith("  Configuration / Com1 / Baud: 9600 -> 4800"))
            << w->Report->toPlainText().toStdString();
        QTest::mouseClick(w->DownloadButton, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w->running() && w->result().end != SafeEnd::Compared; },
                                    kDeadlineMs));
        EXPECT_EQ(w->result().end, SafeEnd::Verified) << w->Report->toPlainText().toStdString();
        EXPECT_EQ(listBackups(backupsFolder()).size(), 3) << "restoring kept a backup too";
        // 4800 is index 1 in the box and therefore 2 in the record.
        EXPECT_EQ(held().value(0).section(',', 19, 19), "2");
        w->close();
    });
}

} // namespace
