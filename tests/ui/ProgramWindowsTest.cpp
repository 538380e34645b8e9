// The five windows as the program makes them at start: one owner holds them,
// and each window reaches the others only through what it was given.
#include "link/PortSettings.h"
#include "platform/FakeSerialPort.h"
#include "platform/Prompter.h"
#include "platform/Waiter.h"
#include "ui/ComPorts.h"
#include "ui/Forms.h"
#include "ui/HelpAbout.h"
#include "ui/Main.h"
#include "ui/Params.h"
#include "ui/VersionLists.h"
#include "ui/customoutput/CustomOutputPage.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QUuid>
#include <gtest/gtest.h>

#include <functional>

using namespace dalmet;

namespace {

// Builds the whole set of windows with createForms on fake serial ports and checks the wiring
// between them. The tests act on one window and read the effect in another: a choice in the port
// dialog shows up in the main window's settings, and a byte fed to the fake port ends as a status
// line in the editor. SetUp makes a new set for each test, so a setting changed in one window does
// not carry over to the next test.
class ProgramWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        // createForms loads Port.Ini, so a file left by an earlier run would change the starting
        // settings.
        QFile::remove(portIniPath());
        com = new FakeSerialPort;
        MainFormOptions o;
        o.comPort = com;
        o.scalePort = new FakeSerialPort;
        o.waiter = &waiter;
        // Twelve hex digits of a random UUID give each set of windows its own semaphore name, so
        // runs side by side do not share one.
        o.semaphoreName = QStringLiteral("dalmet-windows-test-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        forms = createForms(o);
    }

    // Presses a function key on the main window; whatever modal window it
    // opens is noted, inspected and closed.
    QWidget* modalAfterKey(Qt::Key key, const std::function<void()>& whileOpen = {})
    {
        QWidget* shown = nullptr;
        // Queued before the key is sent, because FormKeyUp does not return while a modal window is
        // open. The timer fires inside that window's event loop, and reject() ends the loop so
        // that the key call can return.
        QTimer::singleShot(0, forms->main, [&] {
            shown = QApplication::activeModalWidget();
            if (whileOpen)
                whileOpen();
            if (auto* dialog = qobject_cast<QDialog*>(shown))
                dialog->reject();
        });
        forms->main->FormKeyUp(key, Qt::NoModifier);
        return shown;
    }

    // Members are destroyed in reverse order, so the windows go before the waiter and the prompter
    // they may still use.
    InstantWaiter waiter;
    ScriptedPrompter prompts;
    PrompterGuard guard{&prompts};
    FakeSerialPort* com = nullptr;
    std::unique_ptr<Forms> forms;
};

TEST_F(ProgramWindows, AreMadeInTheirOrderAndTheDialogsBelongToTheMainWindow)
{
    EXPECT_EQ(forms->main->objectName(), "MainForm");
    EXPECT_EQ(forms->ports->objectName(), "ComForm");
    EXPECT_EQ(forms->editor->objectName(), "ParameterForm");
    EXPECT_EQ(forms->about->objectName(), "HelpAboutForm");
    EXPECT_EQ(forms->lists->objectName(), "ListsForm");
    const QObjectList children = forms->main->children();
    EXPECT_LT(children.indexOf(forms->ports), children.indexOf(forms->editor));
    EXPECT_LT(children.indexOf(forms->editor), children.indexOf(forms->about));
    EXPECT_EQ(forms->lists->parent(), nullptr);
    // Made after the main window, the port dialog has loaded Port.Ini.
    EXPECT_TRUE(forms->main->state.PortSettingsLoaded);
    EXPECT_EQ(forms->about->Reader, &forms->main->Reader) << "the about box starts the main window's reader";
}

TEST_F(ProgramWindows, EachFunctionKeyShowsItsOwnWindow)
{
    struct Case {
        Qt::Key key;
        QWidget* window;
    };
    for (const Case& c : {Case{Qt::Key_F1, forms->about}, Case{Qt::Key_F2, forms->ports},
                          Case{Qt::Key_F4, forms->editor}}) {
        EXPECT_EQ(modalAfterKey(c.key), c.window) << "key " << c.key;
        EXPECT_FALSE(c.window->isVisible()) << "key " << c.key;
    }
}

TEST_F(ProgramWindows, TheMainWindowLinksWithWhatThePortDialogHolds)
{
    forms->ports->BaudRate->setCurrentIndex(6); // 115200
    forms->ports->AppVersion->setCurrentIndex(0);
    // The setting is the list index 6, not the rate, and it follows the dialog without the dialog
    // being shown or accepted.
    EXPECT_EQ(forms->main->portSettings().baud, 6);
    EXPECT_EQ(forms->main->uploadRecordCount(), 10);
    // An indicator of the older version sends no second custom output.
    forms->ports->AppVersion->setCurrentIndex(1);
    EXPECT_EQ(forms->main->uploadRecordCount(), 8);
}

TEST_F(ProgramWindows, TheEditorOpensWithTheCustomOutputsLevelAndTheListsOfTheOtherWindows)
{
    forms->lists->KX480Mode2List->addItem(QStringLiteral("Extra Mode"));
    // The extra mode is added once but the editor opens twice. A count of 8 both times, with the
    // extra at index 7, shows that opening does not append the list again.
    for (const int level : {1, 2}) {
        forms->ports->CustomOutputs = level;
        bool selectorShown = false;
        int mode2Items = 0;
        QString lastMode2;
        EXPECT_EQ(modalAfterKey(Qt::Key_F4,
                                [&] {
                                    selectorShown = !forms->editor->CustomOutput->ComBox->isHidden();
                                    mode2Items = forms->editor->PrintMode2->count();
                                    lastMode2 = forms->editor->PrintMode2->itemText(7);
                                    // Runs before the helper rejects the dialog, so the editor
                                    // closes with no unsaved change.
                                    forms->editor->session().setModified(false);
                                }),
                  forms->editor);
        EXPECT_EQ(selectorShown, level == 2) << "level " << level;
        EXPECT_EQ(mode2Items, 8);
        EXPECT_EQ(lastMode2, "Extra Mode");
    }
}

TEST_F(ProgramWindows, TheEditorTakesTheTransferLinesAndStartsWithoutAFile)
{
    forms->editor->FileName = QStringLiteral("line1.dat");
    forms->main->FormActivate();
    // With the timer stopped, the direct PollTimerTimer call below decides when the fed byte is
    // read.
    forms->main->PollTimer->stop();
    EXPECT_EQ(forms->editor->FileName, "0");

    forms->ports->ComNo->setText(QStringLiteral("1"));
    forms->main->openLink();
    ASSERT_TRUE(forms->main->state.Connected);
    com->feed(QByteArray(1, '\x15')); // a NAK on the idle line
    forms->main->PollTimerTimer();
    // Must stop the test here when there are no lines, since last() needs a list that is not
    // empty.
    ASSERT_FALSE(forms->editor->transferStatusLines().isEmpty());
    EXPECT_EQ(forms->editor->transferStatusLines().last(), "KX480 Abandoned Operation!");
}

} // namespace
