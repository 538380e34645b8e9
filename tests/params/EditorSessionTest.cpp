// The editor's file commands, driven through a view without widgets and
// prompts answered from a script.
#include "params/EditorSession.h"
#include "params/ParameterFile.h"
#include "params/TimeDisplay.h"
#include "platform/Prompter.h"
#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include "support/ParameterSetPrinter.h"

#include <gtest/gtest.h>

#include "GoldenFile.h"

using namespace dalmet;

namespace {

// Stands in for the editor window: showValues and currentValues share one field, so what the
// session shows is also what it reads back when saving, and a test can change a value between the
// two.
class FakeView : public ParameterEditorView {
public:
    ParameterSet values;
    QString title;
    // Counts nested busy requests; 0 after a command means that each setBusy(true) was matched by
    // a setBusy(false).
    int busy = 0;
    QString failure;
    int defaultPagesShown = 0;
    ParameterSet currentValues() const override { return values; }
    void showValues(const ParameterSet& v) override { values = v; }
    void setTitle(const QString& t) override { title = t; }
    void setBusy(bool b) override { busy += b ? 1 : -1; }
    void showLoadFailure(const QString& t) override { failure = t; }
    void showDefaultPages() override { ++defaultPagesShown; }
};

// The session works on the fixture's own fileName and reload: tests change them after construction
// and read back what the session puts there. Both, and the view, must stay declared before the
// session, as members are constructed in order of declaration.
class EditorSessionTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // "0" is the name that means no current file.
    QString fileName = QStringLiteral("0");
    bool reload = false;
    FakeView view;
    ParameterEditorSession session{view, fileName, reload};
    ScriptedPrompter prompts;
    // Declared after prompts, so it is destroyed first, while the prompter it points to still
    // exists.
    PrompterGuard guard{&prompts};

    QString path(const char* name = "line1.dat") const { return dir.filePath(QLatin1String(name)); }
    // What the main window's F4 does before the window appears.
    void showEditor()
    {
        // The session loads values only when this is set, and clears it in FormShow, so it has to
        // be set again before each show that should reload.
        reload = true;
        session.FormShow();
    }
    void edit()
    {
        // The value changes before the notice, as with a real control; ParameterChanged carries no
        // value and only marks the session as modified.
        view.values.Com1Baud = 5;
        session.ParameterChanged();
    }
    QStringList asked() const { return prompts.texts(); }
};

// A session counts as loading from construction until its first show is done. Filling in the
// defaults must not count as an edit, otherwise closing an untouched editor would ask about
// saving.
TEST_F(EditorSessionTest, FirstShowWithoutFileShowsFactoryDefaultsUnmodified)
{
    EXPECT_TRUE(session.isLoading());
    showEditor();
    EXPECT_EQ(view.values, factoryDefaults());
    EXPECT_EQ(view.title, "Parameters Editor");
    EXPECT_FALSE(session.isModified());
    EXPECT_FALSE(session.isLoading());
    EXPECT_FALSE(reload);
    EXPECT_TRUE(session.FormCloseQuery());
    EXPECT_TRUE(asked().isEmpty());
    EXPECT_EQ(view.busy, 0);
}

// Without the reload request FormShow leaves both the values and the modified mark alone, so
// hiding and showing the window does not lose an edit.
TEST_F(EditorSessionTest, ShowWithoutReloadRequestKeepsTheValues)
{
    showEditor();
    edit();
    session.FormShow();
    EXPECT_EQ(view.values.Com1Baud, 5);
    EXPECT_TRUE(session.isModified());
}

// Filling the controls triggers change notices too; whileLoading makes the session ignore those
// that come during the call.
TEST_F(EditorSessionTest, ChangesWhileLoadingDoNotCount)
{
    showEditor();
    session.whileLoading([&] { session.ParameterChanged(); });
    EXPECT_FALSE(session.isModified());
}

TEST_F(EditorSessionTest, FactoryDefaultsBringTheConfigurationPageToTheFront)
{
    // New and a show without a file apply the factory defaults, pages included;
    // a show that loads a file leaves the pages where the user had them.
    showEditor();
    EXPECT_EQ(view.defaultPagesShown, 1);
    session.FileNew();
    EXPECT_EQ(view.defaultPagesShown, 2);
    writeParameterFile(path(), factoryDefaults());
    fileName = path();
    // New left the session marked as modified; clearing the mark lets the next show start as if
    // there were nothing to save.
    session.setModified(false);
    showEditor();
    EXPECT_EQ(view.defaultPagesShown, 2);
}

// New counts as a change, so closing asks, and Yes needs a name because there is no current file.
// The dialog opens in the SAVED folder, which must exist by then. The chosen path becomes the
// current file, and the bytes written must equal the golden file exactly.
TEST_F(EditorSessionTest, NewThenExitAsksAndYesShowsTheSaveDialogInTheSavedFolder)
{
    showEditor();
    session.FileNew();
    EXPECT_TRUE(session.isModified());
    EXPECT_EQ(view.title, "Parameters Editor");
    prompts.answers = {PromptAnswer::Yes};
    prompts.files = {path()};
    EXPECT_TRUE(session.FormCloseQuery());
    ASSERT_EQ(prompts.asked.size(), 2u);
    EXPECT_EQ(prompts.asked[0].text, "Save Changes?");
    EXPECT_EQ(prompts.asked[0].caption, "Changes Found");
    EXPECT_EQ(prompts.asked[0].icon, PromptIcon::Question);
    EXPECT_EQ(prompts.asked[0].buttons, PromptButtons::YesNo);
    const PromptRequest& dialog = prompts.asked[1];
    EXPECT_EQ(dialog.kind, PromptRequest::Kind::SaveFile);
    EXPECT_EQ(dialog.caption, "Open KX480 file.");
    EXPECT_EQ(dialog.folder, programFolder() + "/SAVED");
    EXPECT_TRUE(QDir(dialog.folder).exists());
    EXPECT_TRUE(dialog.fileName.isEmpty());
    EXPECT_TRUE(splitFilter(dialog.filter).value(0).second.contains("*.dat"));
    EXPECT_EQ(fileName, path());
    EXPECT_EQ(view.title, "Parameters... (" + path() + ")");
    EXPECT_FALSE(session.isModified());
    QFile saved(path());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    const QByteArray golden = goldenFile("factory-defaults.dat");
    EXPECT_TRUE(bytes == golden) << firstDifference(golden, bytes);
}

// New keeps the name but no longer treats that file as open, so Yes asks where to save instead of
// overwriting it. The dialog merely starts at the old name. No file is scripted, so the dialog
// counts as cancelled.
TEST_F(EditorSessionTest, SaveDialogStartsAtTheCurrentFileAfterNew)
{
    writeParameterFile(path(), factoryDefaults());
    fileName = path();
    showEditor();
    session.FileNew();
    EXPECT_EQ(fileName, path()) << "New keeps the current file name";
    prompts.answers = {PromptAnswer::Yes};
    session.FormCloseQuery();
    ASSERT_EQ(prompts.asked.size(), 2u);
    EXPECT_EQ(prompts.asked[1].folder, dir.path());
    EXPECT_EQ(prompts.asked[1].fileName, path());
}

// A cancelled Open closes the current file but leaves its name in the title, so the title does not
// tell whether Save will ask. isFileOpen does.
TEST_F(EditorSessionTest, OpenCancelledThenSaveAsksForANameAlthoughTheTitleNamesTheOldFile)
{
    writeParameterFile(path(), factoryDefaults());
    prompts.files = {path()};
    showEditor();
    session.FileOpen();
    EXPECT_EQ(view.title, "Parameters... (" + path() + ")");
    // Empties the script and the record: the next file dialog finds no answer and is cancelled,
    // and the two prompts counted below are those of the second Open and the Save.
    prompts.clear();
    session.FileOpen(); // cancelled
    EXPECT_EQ(view.title, "Parameters... (" + path() + ")");
    EXPECT_FALSE(session.isFileOpen());
    session.FileSave(SaveSender::SaveButton);
    ASSERT_EQ(prompts.asked.size(), 2u);
    EXPECT_EQ(prompts.asked[0].kind, PromptRequest::Kind::OpenFile);
    EXPECT_EQ(prompts.asked[1].kind, PromptRequest::Kind::SaveFile);
}

// Cancelling does not fall back to the old file: the name returns to "0", and the title keeps only
// its prefix with the trailing blank. A later plain Save therefore opens the dialog again.
TEST_F(EditorSessionTest, SaveAsCancelledForgetsTheCurrentFile)
{
    writeParameterFile(path(), factoryDefaults());
    fileName = path();
    showEditor();
    EXPECT_FALSE(session.FileSave(SaveSender::SaveAsButton));
    EXPECT_EQ(view.title, "Parameters... ");
    EXPECT_EQ(fileName, "0");
    EXPECT_EQ(prompts.asked.back().folder, programFolder() + "/SAVED");
    prompts.clear();
    session.FileSave(SaveSender::SaveButton);
    EXPECT_EQ(prompts.asked.size(), 1u) << "the next Save asks for a name";
}

// Deleting the file makes a write visible. With SaveSender::None an unmodified session returns
// true without writing, while the Save button writes regardless of changes.
TEST_F(EditorSessionTest, SaveButtonWritesEvenWithoutChangesButCloseDoesNot)
{
    writeParameterFile(path(), factoryDefaults());
    fileName = path();
    showEditor();
    QFile::remove(path());
    EXPECT_TRUE(session.FileSave(SaveSender::None));
    EXPECT_FALSE(QFile::exists(path()));
    EXPECT_TRUE(session.FileSave(SaveSender::SaveButton));
    EXPECT_TRUE(QFile::exists(path()));
    EXPECT_TRUE(asked().filter("could not").isEmpty());
}

// Answering No lets the window close without touching the file, and the next show with a reload
// request reads the stored values over the edit.
TEST_F(EditorSessionTest, EditClosedWithNoIsGoneOnTheNextShow)
{
    writeParameterFile(path(), factoryDefaults());
    fileName = path();
    showEditor();
    edit();
    prompts.answers = {PromptAnswer::No};
    EXPECT_TRUE(session.FormCloseQuery());
    showEditor();
    EXPECT_EQ(view.values.Com1Baud, factoryDefaults().Com1Baud);
    EXPECT_FALSE(session.isModified());
}

// Opening a folder for writing fails on any system, which makes the save fail without changing
// permissions. FormCloseQuery must then return false, because closing would lose the edit, and
// both the modified mark and the file name stay for another try.
TEST_F(EditorSessionTest, FailedSaveKeepsChangesAndTheEditorOpen)
{
    QDir(dir.path()).mkdir("taken.dat"); // a folder where the file should go
    fileName = path("taken.dat");
    showEditor();
    // Reading the folder during the show may already have prompted; only the question and the save
    // error are to be counted below.
    prompts.clear();
    edit();
    prompts.answers = {PromptAnswer::Yes};
    EXPECT_FALSE(session.FormCloseQuery());
    EXPECT_TRUE(session.isModified());
    ASSERT_EQ(prompts.asked.size(), 2u);
    EXPECT_EQ(prompts.asked[1].caption, "Error Saving File");
    EXPECT_TRUE(prompts.asked[1].text.contains(QDir::toNativeSeparators(path("taken.dat"))));
    EXPECT_EQ(view.title, "Parameters... (" + path("taken.dat") + ")");
    // The user gives up: No closes.
    prompts.answers = {PromptAnswer::No};
    EXPECT_TRUE(session.FormCloseQuery());
}

// No drops the edit but does not cancel New, so the factory values replace it.
TEST_F(EditorSessionTest, NewAsksBeforeDroppingUnsavedChanges)
{
    showEditor();
    edit();
    prompts.answers = {PromptAnswer::No};
    session.FileNew();
    EXPECT_EQ(asked(), QStringList{"Save Changes?"});
    EXPECT_EQ(view.values.Com1Baud, factoryDefaults().Com1Baud);
}

// The question comes before the file dialog, and No goes on to the dialog instead of ending the
// command. The loaded file then replaces the edit and clears the modified mark. Com2Baud is set to
// 6 so that the loaded values can be told from the defaults.
TEST_F(EditorSessionTest, OpenAsksAboutChangesAndLoadsTheChosenFile)
{
    ParameterSet stored = factoryDefaults();
    stored.Com2Baud = 6;
    writeParameterFile(path(), stored);
    showEditor();
    edit();
    prompts.answers = {PromptAnswer::No};
    prompts.files = {path()};
    session.FileOpen();
    ASSERT_EQ(prompts.asked.size(), 2u);
    EXPECT_EQ(prompts.asked[0].text, "Save Changes to current file?");
    EXPECT_EQ(prompts.asked[1].caption, "Open KX480 file.");
    EXPECT_EQ(prompts.asked[1].folder, programFolder() + "/SAVED");
    EXPECT_EQ(view.values.Com2Baud, 6);
    EXPECT_FALSE(session.isModified());
    EXPECT_TRUE(session.isFileOpen());
}

// A failed read must not leave the name as a target for Save. The Save button then returns false,
// as no name is scripted, and the folder is still there.
TEST_F(EditorSessionTest, UnreadableFileSaysSoAndIsNotOverwritten)
{
    QDir(dir.path()).mkdir("odd.dat");
    prompts.files = {path("odd.dat")};
    showEditor();
    session.FileOpen();
    ASSERT_EQ(prompts.asked.size(), 2u);
    EXPECT_EQ(prompts.asked[1].caption, "Error Reading File");
    EXPECT_TRUE(prompts.asked[1].text.contains("odd.dat"));
    EXPECT_FALSE(session.FileSave(SaveSender::SaveButton));
    EXPECT_TRUE(QFileInfo(path("odd.dat")).isDir());
}

// A named file that is missing gives a default-constructed ParameterSet, not factoryDefaults(),
// and one message with its name. This differs from a show with no current file, which shows the
// factory defaults silently.
TEST_F(EditorSessionTest, VanishedCurrentFileReadsAsDefaultsAndSaysSo)
{
    fileName = path("gone.dat");
    showEditor();
    EXPECT_EQ(view.values, ParameterSet());
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_TRUE(prompts.asked[0].text.contains("gone.dat"));
}

// Index 1 selects the 12-hour form, where 0:30 becomes 12:30 AM and noon 12:00 PM. Index 0 gives
// 24 hours, and so does -1. Dates are month, day and two-digit year, so 4 March 2026 reads
// 03/04/26.
TEST(TimeDisplay, FormatsFollowTheTimeList)
{
    EXPECT_EQ(timeDisplayText(QTime(14, 5), 1), "02:05 PM");
    EXPECT_EQ(timeDisplayText(QTime(14, 5), 0), "14:05");
    EXPECT_EQ(timeDisplayText(QTime(0, 30), 1), "12:30 AM");
    EXPECT_EQ(timeDisplayText(QTime(12, 0), 1), "12:00 PM");
    EXPECT_EQ(timeDisplayText(QTime(9, 7), -1), "09:07");
    EXPECT_EQ(dateDisplayText(QDate(2026, 3, 4)), "03/04/26");
}

} // namespace
