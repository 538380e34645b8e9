// Settings transfer end to end: the main window and the parameter editor
// against the simulated KX480 over a real pseudo-terminal. Upload, store,
// edit, save and download; the simulator then holds exactly the edited set.
#include "params/CustomOutputLines.h"
#include "platform/ProgramFolder.h"
#include "platform/Prompter.h"
#include "sim/PtyDriver.h"
#include "support/EditorOverPty.h"
#include "transfer/TransferExchange.h"
#include "ui/ComPorts.h"
#include "ui/Forms.h"
#include "ui/Main.h"
#include "ui/Params.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

using namespace dalmet;

constexpr int kDeadlineMs = 15000; // generous: the machine may be busy

// The marker text tells a file that can't be opened from an empty one, so a failed comparison
// shows which it was.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// Drives the editor's own transfer dialog and follows it through its status lines. One button
// serves the whole dialog: it cancels a running transfer, stores a finished upload and closes the
// dialog, so the order of clicks matters.
class TransferOverPty : public testsupport::EditorOverPty {
protected:
    TransferOverPty() : EditorOverPty("dalmet-e2e-transfer-") {}

    QStringList lines() const { return editor->transferStatusLines(); }
    // Matches a complete line anywhere in the list, so a line already followed by others still
    // counts. Part of a line does not.
    bool waitForLine(const QString& line)
    {
        return QTest::qWaitFor([&] { return lines().contains(line); }, kDeadlineMs);
    }
    // Only builds the path. A test that writes there before the editor does has to create the
    // folder itself.
    QString saved(const char* name) const
    {
        return ParameterEditorSession::savedFolder() + QLatin1Char('/') + QLatin1String(name);
    }
    // Upload through the button and store the result in path.
    bool uploadInto(const QString& path)
    {
        editor->FileUploadClick();
        if (!waitForLine(QStringLiteral("Upload Complete!")))
            return false;
        // Queued first, because the click on the button asks for the file name. A second click,
        // left to the caller, closes the dialog.
        prompts.files.push_back(path);
        editor->TransferButton->click();
        return editor->FileName == path;
    }
};

// Follows values from the editor's pages to the records in the simulator. Some are changed through
// their widgets and two through the value set, and the full text is compared, so a value that
// changed unasked would show too.
TEST_F(TransferOverPty, UploadEditDownloadLeavesTheEditedSetInTheIndicator)
{
    const QString path = saved("line1.dat");
    QDir().mkpath(QFileInfo(path).absolutePath());
    {
        // A file of the same name is already there, so that storing the upload has to move it
        // aside as .bak.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("[Configuration]\r\nTime=1\r\n; the user's own file\r\n");
    }
    QStringList held;
    inEditor([&] {
        ASSERT_TRUE(uploadInto(path)) << lines().join("|").toStdString();
        // The acknowledgement can reach the simulator after the dialog has reported completion, so
        // it is awaited.
        EXPECT_TRUE(QTest::qWaitFor([&] { return sim.pcMode().uploadsAcknowledged == 1; }, kDeadlineMs));
        EXPECT_EQ(readFile(path + ".bak"), "[Configuration]\r\nTime=1\r\n; the user's own file\r\n");
        EXPECT_EQ(editor->BackLight->currentIndex(), 2) << "the uploaded set is in the editor";

        // One value on each page.
        editor->DisplayRate->setCurrentIndex(2);          // Configuration
        editor->MotionBand->setCurrentIndex(1);           // Calibration
        editor->Setpoint1->setText(QStringLiteral("250")); // FieldBus / 4-20mA
        // Taken after the widget edits above, so that showing the set again further down doesn't
        // undo them.
        ParameterSet v = editor->currentValues();
        customoutput::setValue(v.TempCom1, QStringLiteral("Stream Format"), QStringLiteral("<G><T>")); // Custom Output
        v.Ticket[TicketGross].row = 13;                                                             // Format Ticket
        editor->session().whileLoading([&] { editor->showValues(v); });
        // Marked by hand, so that the save doesn't depend on how showing values inside
        // whileLoading() affects the mark.
        editor->session().setModified(true);
        editor->FileSaveClick();
        ASSERT_FALSE(editor->session().isModified());

        editor->TransferButton->click(); // close the upload's dialog
        editor->FileDownloadClick();
        ASSERT_TRUE(waitForLine(QStringLiteral("Download complete!"))) << lines().join("|").toStdString();
        for (const QByteArray& l : sim.pcMode().heldLines())
            held << QString::fromLatin1(l);
    });
    // Edits to look for: display rate index 2 as 3 in field 2 of [CFG], 250 in [420], row 13 after
    // G in [TKT], and the stream format in [CST]. Com1 was left alone and stays 3, index 2 plus
    // one.
    EXPECT_EQ(held.join("\n").toStdString(),
              "[CFG],0,3,1,1,0,0,0,0,\"Barrels\",1.0,1.0,0,1,3,3,1,2,02,3,1,1,2,1,1,3,3,2,2,\n"
              "[CAL],5000,1,4,2,1.0,1,2,\n"
              "[ANY],1,1,1,1,0,\n"
              "[420],0,5000,1,1,250,0,\n"
              "[TKT],t,10,6,d,10,8,G,13,8,T,14,8,N,16,8,\n"
              "[PRN],1,1,12,1,\n"
              "[CST],<G><T>,\n"
              "[CFM],0,0,0,6,0,0,0,0,1,0,0,4,0D,W<D>,2,02,3,0D,0,20,lb,kg,M,O,GR,TA,NT,,I,\n"
              "[CS2],<W><S>[ ]<U>[ ]<M>[  ],\n"
              "[CF2],0,1,0,7,1,1,1,2,1,0,0,0,,,2,,4,,0,,LB,KG,MO,OR,G,T,N,OK,IN,");
    EXPECT_EQ(sim.pcMode().clock.size(), 18) << "the PC's clock went with it";
    // Back from the editor, the display runs again.
    const int frames = sim.indicator().counters().frames;
    // More than two above the count means at least three new frames, so a single stray one is not
    // enough.
    EXPECT_TRUE(QTest::qWaitFor([&] { return sim.indicator().counters().frames > frames + 2; }, kDeadlineMs));
}

TEST_F(TransferOverPty, CancelIsNotOfferedWhileTheSettingsAreOnTheLine)
{
    // At 2400 baud the text takes seconds on the wire; the port sends what it
    // was handed whatever comes after, so a Cancel could not call it back.
    const QString path = saved("slow.dat");
    QDir().mkpath(QFileInfo(path).absolutePath());
    QString cfg;
    inEditor([&] {
        ASSERT_TRUE(uploadInto(path)) << lines().join("|").toStdString();
        editor->TransferButton->click(); // close the upload's dialog
        editor->Com1Baud->setCurrentIndex(4); // 38400
        editor->FileSaveClick();
        ASSERT_FALSE(editor->session().isModified());
        // Slowed down only after the upload, which therefore runs at full speed and doesn't
        // lengthen the test.
        sim.setBaud(2400);
        sim.setPaced(true);
        editor->FileDownloadClick();
        ASSERT_TRUE(waitForLine(QStringLiteral("Downloading Settings..."))) << lines().join("|").toStdString();
        // At ten bits a byte, 2400 baud carries 240 bytes a second, so about 190 bytes have gone
        // out after 800 ms and the rest is still waiting.
        QTest::qWait(800);
        ASSERT_FALSE(lines().contains(QStringLiteral("Download complete!"))) << "the text is still on the line";
        EXPECT_FALSE(editor->TransferButton->isEnabled());
        // Both ways of cancelling are tried, the button and the Escape key. Neither may add the
        // cancelled line or stop the download.
        QTest::mouseClick(editor->TransferButton, Qt::LeftButton);
        QTest::keyClick(editor, Qt::Key_Escape);
        EXPECT_FALSE(lines().contains(QStringLiteral("Action Cancelled")));
        ASSERT_TRUE(waitForLine(QStringLiteral("Download complete!"))) << lines().join("|").toStdString();
        EXPECT_TRUE(editor->TransferButton->isEnabled());
        EXPECT_EQ(editor->TransferButton->text(), "OK");
        cfg = QString::fromLatin1(sim.pcMode().heldLines().value(0));
    });
    // What the dialog said is what the indicator holds: Com1 at 38400.
    EXPECT_EQ(cfg.split(QLatin1Char(',')).value(19), "5") << cfg.toStdString();
}

TEST_F(TransferOverPty, OlderIndicatorVersionUploadsEightRecords)
{
    // The editor's version choice and the simulator's record count have to agree, so both are set
    // before the transfer.
    testsupport::portDialogOf(*form).AppVersion->setCurrentIndex(1);
    sim.pcMode().uploadRecords = 8;
    inEditor([&] { EXPECT_TRUE(uploadInto(saved("eight.dat"))) << lines().join("|").toStdString(); });
    // The eighth record is [CFM], whose last field is I. [CS2] and [CF2], which follow it in a
    // full set, are not sent.
    EXPECT_TRUE(readFile(saved("eight.dat")).endsWith("Invalid Token=I\r\n"));
}

TEST_F(TransferOverPty, SlowLineStillCompletes)
{
    sim.setBaud(9600);
    sim.setPaced(true);
    QElapsedTimer t;
    inEditor([&] {
        // Started inside the editor, so the time taken to open it can't satisfy the lower limit
        // below.
        t.start();
        EXPECT_TRUE(uploadInto(saved("slow.dat"))) << lines().join("|").toStdString();
    });
    // About 700 bytes at 960 a second: the pacing is real.
    EXPECT_GT(t.elapsed(), 500);
}

// Faults of the indicator: each ends with its own closing line.
struct FaultCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    const char* name;
    // Filled by position in the table below, so the order of the members in PcModeFaults matters
    // there.
    kx480::PcModeFaults faults;
    // True runs a download, which first needs a saved file. False runs an upload.
    bool download;
    // Has to equal a whole status line, since waitForLine() does not match parts.
    const char* closing;
};

class TransferFaults : public TransferOverPty, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(TransferFaults, EndsWithItsClosingLine)
{
    const FaultCase& c = GetParam();
    // Replaces the whole set of faults, so a case runs with exactly the ones in its row.
    sim.pcMode().faults = c.faults;
    const QString path = saved("fault.dat");
    inEditor([&] {
        if (c.download) {
            // A saved set to send.
            editor->session().setModified(true);
            // The set has no file yet, so saving asks for a name. It must be queued before
            // FileSaveClick().
            prompts.files.push_back(path);
            editor->FileSaveClick();
            ASSERT_EQ(editor->FileName, path);
            editor->FileDownloadClick();
        } else {
            editor->FileUploadClick();
        }
        EXPECT_TRUE(waitForLine(QString::fromLatin1(c.closing))) << lines().join("|").toStdString();
        // The caption shows that the dialog regards the transfer as ended and no longer offers to
        // cancel it.
        EXPECT_EQ(editor->TransferButton->text(), "OK");
    });
}

// The last row is expected to succeed: records that arrive in pieces must be put together again,
// not reported as a failure.
INSTANTIATE_TEST_SUITE_P(
    Indicator, TransferFaults,
    ::testing::Values(FaultCase{"NakAtPcMode", {true, false, false, false, false}, false, "KX480 Abandoned Operation!"},
                      FaultCase{"ReadyAfterTheText", {false, false, true, false, false}, true, "Download Failed!"},
                      FaultCase{"NoStx", {false, false, false, true, false}, false, "Upload Failed."},
                      FaultCase{"RecordsSplitAcrossReads", {false, false, false, false, true}, false,
                                "Upload Complete!"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TransferOverPty, SilenceAfterTheRequestIsEndedWithCancel)
{
    sim.pcMode().faults.silentUpload = true;
    inEditor([&] {
        editor->FileUploadClick();
        ASSERT_TRUE(waitForLine(QStringLiteral("Beginning upload...")));
        // Gives the dialog time to move on by itself. The line checked next shows that it is still
        // waiting.
        QTest::qWait(500);
        EXPECT_EQ(lines().last(), "Beginning upload...");
        // The first click cancels and leaves the dialog open with its closing line. The second one
        // closes it.
        editor->TransferButton->click();
        EXPECT_EQ(lines().last(), "Action Cancelled");
        editor->TransferButton->click();
        EXPECT_FALSE(editor->TransferPanel->isVisible());
    });
    // The unanswered request still counts as one upload, and cancelling must not cause another.
    EXPECT_EQ(sim.pcMode().uploadsSent, 1);
}

} // namespace
