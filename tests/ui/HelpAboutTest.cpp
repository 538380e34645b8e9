// The about box and F1 under the offscreen platform: ten version lines beside
// their labels, the manual button, and the reader set up on the main window's
// first activation.
#include "platform/FakeSerialPort.h"
#include "platform/ProcessStarter.h"
#include "platform/Prompter.h"
#include "platform/ReaderSettings.h"
#include "platform/Waiter.h"
#include "ui/Forms.h"
#include "ui/HelpAbout.h"
#include "ui/Main.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

using namespace dalmet;

// Empty parts are kept by split(), so a version value that is blank still counts as a line.
QStringList lines(const QPlainTextEdit* memo) { return memo->toPlainText().split(QLatin1Char('\n')); }

TEST(HelpAboutForm, ShowsTenVersionValuesBesideTheirLabels)
{
    THelpAboutForm box;
    box.show();
    EXPECT_EQ(box.windowTitle(), "Dalmet Help About");
    EXPECT_EQ(lines(box.VersionLabels),
              (QStringList{"CompanyName...", "FileDescription...", "FileVersion...", "InternalName...",
                           "LegalCopyright...", "LegalTradeMarks...", "OriginalFileName...", "ProductName...",
                           "ProductVersion...", "Comments..."}));
    EXPECT_EQ(box.VersionInfo->document()->blockCount(), 10);
    EXPECT_EQ(lines(box.VersionInfo), (QStringList{"Norvane Scales", "Dalmet", "2.0.0.1", "", "", "", "", "",
                                                   "1.11.13", "PC Utility for the KX480"}));
    EXPECT_EQ(box.VersionLabels->width(), 138);
    EXPECT_EQ(box.OpButton->text(), "&Operators Manual");
    EXPECT_EQ(box.CloseButton->text(), "&Close");

    // Shown again, the values are filled again, not added to.
    box.hide();
    // If showing appended the values, the count below would be 20 instead of 10.
    box.show();
    EXPECT_EQ(box.VersionInfo->document()->blockCount(), 10);
}

TEST(HelpAboutForm, CloseEndsTheBoxWithOk)
{
    THelpAboutForm box;
    // exec() blocks in its own event loop, so the click has to be queued before it and is
    // delivered once that loop runs.
    QTimer::singleShot(0, &box, [&] { QTest::mouseClick(box.CloseButton, Qt::LeftButton); });
    EXPECT_EQ(box.exec(), QDialog::Accepted);
}

TEST(HelpAboutForm, OperatorsManualButtonStartsTheReaderWithTheManual)
{
    QTemporaryDir dir;
    const QString manual = QDir(QString::fromLocal8Bit(qgetenv("DALMET_HOME"))).filePath(QStringLiteral("48207.PDF"));
    QFile m(manual);
    ASSERT_TRUE(m.open(QIODevice::WriteOnly));
    m.write("%PDF-1.4");
    m.close();
    const QString readerPath = dir.filePath(QStringLiteral("reader"));
    // An empty file will do as the reader, since the test looks only at the recorded start and not
    // at a running program.
    QFile r(readerPath);
    ASSERT_TRUE(r.open(QIODevice::WriteOnly));
    r.close();
    // All three paths lie in the temporary folder, which keeps this test away from the shared
    // reader settings.
    ReaderLocations at{dir.filePath(QStringLiteral("ADOBE.INI")), dir.filePath(QStringLiteral("Adobe.Ini")),
                       readerPath};
    ReaderSettings reader(at);
    reader.setup();
    RecordingProcessStarter starts;
    ProcessStarterGuard guard(&starts);
    ScriptedPrompter prompts;
    PrompterGuard prompterGuard(&prompts);

    THelpAboutForm box;
    // The box holds only a pointer, and the reader is declared before it and so outlives it.
    box.Reader = &reader;
    box.show();
    QTest::mouseClick(box.OpButton, Qt::LeftButton);

    ASSERT_EQ(starts.starts.size(), 1u);
    EXPECT_EQ(starts.starts[0].program, readerPath);
    EXPECT_EQ(starts.starts[0].arguments, QStringList{manual});
    EXPECT_TRUE(box.isVisible()) << "the box stays open";
    // The home folder is not the temporary one and stays after the test, so the manual is removed
    // by hand.
    QFile::remove(manual);
}

// Joins a main window and an about box the way F1 needs them. The box is a child of the window,
// which deletes it, and the window is destroyed before the prompter guard and the waiter.
class MainWindowHelp : public ::testing::Test {
protected:
    void SetUp() override
    {
        MainFormOptions o;
        o.comPort = new FakeSerialPort;
        o.waiter = &waiter;
        // Twelve hex digits of a random id give each test a semaphore name of its own.
        o.semaphoreName = QStringLiteral("dalmet-help-test-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        form = std::make_unique<TMainForm>(o);
        about = new THelpAboutForm(form.get());
        connectAboutBox(*form, *about);
    }
    InstantWaiter waiter;
    ScriptedPrompter prompts;
    PrompterGuard guard{&prompts};
    std::unique_ptr<TMainForm> form;
    THelpAboutForm* about = nullptr;
};

TEST_F(MainWindowHelp, FirstActivationSetsUpTheReaderInTheSharedFile)
{
    // TestMain points XDG_CONFIG_HOME at a folder of its own.
    const QString shared = QDir(QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")))
                               .filePath(QStringLiteral("Norvane Scales/ADOBE.INI"));
    // Removed first, so the contents read below can only come from this activation.
    QFile::remove(shared);
    form->FormActivate();
    EXPECT_EQ(form->Reader.ReaderPath, "/usr/bin/xdg-open");
    QFile f(shared);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "[Adobe Reader]\r\nDirectory=/usr/bin/xdg-open\r\n");
    f.close();

    // Only the first activation does it.
    QFile::remove(shared);
    // The file was just removed again, so a second setup would show itself by bringing it back.
    form->FormActivate();
    EXPECT_FALSE(QFileInfo::exists(shared));
}

TEST_F(MainWindowHelp, F1ShowsTheAboutBoxModally)
{
    bool shownModal = false;
    // FormKeyUp does not return while the modal box is open. The check and the closing click are
    // therefore queued beforehand and run inside the box's event loop, and the flag carries the
    // result out.
    QTimer::singleShot(0, form.get(), [&] {
        shownModal = about->isVisible() && about->isModal();
        about->CloseButton->click();
    });
    form->FormKeyUp(Qt::Key_F1, Qt::NoModifier);
    EXPECT_TRUE(shownModal);
    EXPECT_FALSE(about->isVisible());
}

} // namespace
