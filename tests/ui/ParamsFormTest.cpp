// The parameter editor window under the offscreen platform: F4, the file
// commands with scripted prompts, and the rules between its controls.
#include "params/ParameterFile.h"
#include "params/ParameterLists.h"
#include "platform/FakeSerialPort.h"
#include "platform/IniFile.h"
#include "platform/Prompter.h"
#include "platform/Waiter.h"
#include "ui/Forms.h"
#include "ui/Main.h"
#include "ui/Params.h"
#include "ui/VersionLists.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>
#include "support/ParameterSetPrinter.h"

#include <gtest/gtest.h>

#include <functional>

using namespace dalmet;

namespace {

// Sends the press and the release straight to the widget, so it needs neither focus nor an active
// window. The text argument is what an edit inserts; keys such as Escape and Backspace work by
// their code alone.
void pressKey(QWidget* w, int key, const QString& text = QString())
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &release);
}

void typeText(QWidget* w, const QString& text)
{
    // Qt's codes for letter keys are those of the capital letters, so the code is taken from the
    // upper case while the text keeps the character as written.
    for (const QChar c : text)
        pressKey(w, c.toUpper().unicode(), QString(c));
}

// The form is built directly, without a main window. A test loads it either with runModal(), as F4
// does, or with showWith(), which only runs the show handler. A FileName of "0" means that no file
// is chosen, and the factory set is shown.
class ParamsFormTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    ScriptedPrompter prompts;
    PrompterGuard guard{&prompts};
    TParameterForm form;

    QString path(const char* name = "line1.dat") const { return dir.filePath(QLatin1String(name)); }

    // Opens the editor modally as F4 does, runs `whileOpen` inside it and
    // closes it with Exit unless whileOpen closed it already.
    void runModal(const std::function<void()>& whileOpen)
    {
        // Asks the form to load its set anew on this show, from FileName or from the factory set.
        form.ReloadRequest = true;
        // The call is queued and runs once exec() has started its event loop. The references it
        // captures stay valid because exec() returns only after the form has closed.
        QTimer::singleShot(0, &form, [&] {
            whileOpen();
            if (form.isVisible())
                form.ScreenCloseClick();
            if (form.isVisible())
                form.done(QDialog::Rejected); // never leave the test waiting
        });
        // Blocks until the form is closed, so a test can check results right after runModal().
        form.exec();
    }
    void showWith(const QString& file)
    {
        form.FileName = file;
        form.ReloadRequest = true;
        form.FormShow();
    }
};

TEST_F(ParamsFormTest, F4WithoutFileShowsFactoryDefaultsAndClosesQuietly)
{
    MainFormOptions options;
    options.comPort = new FakeSerialPort;
    options.scalePort = new FakeSerialPort;
    InstantWaiter waiter;
    options.waiter = &waiter;
    options.semaphoreName = QStringLiteral("/dalmet_params_test_%1").arg(QCoreApplication::applicationPid());
    auto* main = new TMainForm(options);
    TParameterForm* editor = makeEditor(*main);

    bool timerRan = false;
    QString title;
    // Starts with the opposite of the expected value, as timerRan does, so the test fails if the
    // queued call below does not run.
    bool modified = true;
    ParameterSet shown;
    QString clock;
    QTimer::singleShot(0, editor, [&] {
        timerRan = main->ParameterTimer->enabled();
        title = editor->windowTitle();
        modified = editor->session().isModified();
        shown = editor->currentValues();
        editor->TimeTicker->clear();
        // Emits the signal itself rather than calling a handler, so the connection from the main
        // window's timer to the editor's clock is tested too.
        Q_EMIT main->ParameterTimer->timeout();
        clock = editor->TimeTicker->text();
        // F4OptionsButtonClick() returns only when the editor has closed, so the queued call has
        // to close it.
        editor->ScreenCloseClick();
    });
    main->F4OptionsButtonClick();

    EXPECT_TRUE(timerRan);
    EXPECT_FALSE(main->ParameterTimer->enabled());
    EXPECT_EQ(title, "Parameters Editor");
    EXPECT_FALSE(modified);
    EXPECT_EQ(shown, factoryDefaults());
    // Eight characters are hours, colon, minutes, a space and AM or PM, as in "09:30 PM".
    EXPECT_EQ(clock.size(), 8) << "12-hour clock ticked by ParameterTimer: " << clock.toStdString();
    EXPECT_TRUE(prompts.asked.empty());
    // Deleted here, while the waiter on the stack, which the window points to, still exists.
    delete main;
}

TEST_F(ParamsFormTest, EveryControlShowsAndGivesBackItsField)
{
    ParameterSet s = factoryDefaults();
    s.TimeEdit = 0;
    s.DisplayRate = 2;
    s.ZeroRange = 2;
    s.SleepMode = 6;
    s.BackLight = 4;
    s.TimeInSeconds = 3;
    s.OperatingMode = 5;
    s.RadioLB = false;
    s.RadioGM = s.RadioOZ = s.RadioLBOZ = s.RadioCustom = true;
    s.CustomName = "Tonnes";
    s.CustomFactor = "0.0005";
    // An index of -1 stands for a list with nothing selected, and it must come back as -1 and not
    // as the first item.
    s.CustomResolution = -1;
    s.Interface1 = 2;
    s.PrintMode1 = 12;
    s.Com1Baud = 6;
    s.Com1Parity = 1;
    s.Com1StopBits = 1;
    s.Com1DataBits = 0;
    s.Interface2 = 3;
    s.PrintMode2 = 6;
    s.Com2Baud = -1;
    s.Com2Parity = 2;
    s.Com2StopBits = 0;
    s.Com2DataBits = 0;
    // Not a number on purpose: the edit has to give back what the set holds, character for
    // character.
    s.ScaleCapacity = "12a";
    s.PrimaryUnits = 3;
    s.AZTracking = 0;
    s.MotionBand = 1;
    s.DivisionSize = 17;
    s.Filter = 3;
    s.AutoTareMode = 2;
    s.NEBusID = "125";
    s.NEBusBaud = 3;
    s.NEBusType = 2;
    s.NEBusEndian = 1;
    s.NEEthernet = true;
    s._4to20_Enabled = 1;
    s._4to20_Low = "-9999";
    s._4to20_High = "x";
    s._4to20_Mode = 1;
    s.Setpoint1 = "999999";
    s.Setpoint2 = "";
    s.Ticket[TicketCount].visible = 2;
    s.EditHeight = "11.0";
    s.TempCom1 = {"Stream Format=<W>"};
    // whileLoading() keeps the control changes inside it from marking the set modified; the last
    // check of this test relies on that.
    form.session().whileLoading([&] { form.showValues(s); });
    EXPECT_EQ(form.currentValues(), s);
    // Index 17 is the last of the 18 sizes. Its text depends on the primary unit, here 3, so
    // showing the set must fill the list for that unit as well as select the position.
    EXPECT_EQ(form.DivisionSize->currentText(), "20000.0");
    EXPECT_TRUE(form.CustomGroup->isEnabled());
    EXPECT_FALSE(form.session().isModified());
}

TEST_F(ParamsFormTest, ASetOnTheFieldBusChecksThatOptionAfterOneOnEthernet)
{
    ParameterSet s = factoryDefaults();
    s.NEEthernet = true;
    form.session().whileLoading([&] { form.showValues(s); });
    ASSERT_TRUE(form.NEEthernet->isChecked());
    // In an exclusive group Qt does not let the checked button be unchecked, so going back works
    // only if the form checks the other option. Starting from Ethernet is what brings this case
    // out.
    s.NEEthernet = false;
    form.session().whileLoading([&] { form.showValues(s); });
    EXPECT_TRUE(form.NEFieldBus->isChecked());
    EXPECT_FALSE(form.NEEthernet->isChecked());
    EXPECT_FALSE(form.currentValues().NEEthernet);
}

TEST_F(ParamsFormTest, NewThenExitAsksToSave)
{
    runModal([&] {
        form.FileNewClick();
        // Queued after New and before Exit: New on an unmodified set asks nothing, and the single
        // question counted below comes from Exit.
        prompts.answers = {PromptAnswer::No};
        form.ScreenCloseClick();
    });
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, "Save Changes?");
    EXPECT_FALSE(form.isVisible());
}

TEST_F(ParamsFormTest, SaveAsCancelledLeavesTheBareTitle)
{
    writeParameterFile(path(), factoryDefaults());
    form.FileName = path();
    QString title;
    runModal([&] {
        // No file name is queued, so the dialog counts as cancelled.
        form.FileSaveAsClick();
        title = form.windowTitle();
    });
    EXPECT_EQ(title, "Parameters... ");
    // Cancelling also drops the file that was open: the name goes back to "0", the value for no
    // file.
    EXPECT_EQ(form.FileName, "0");
}

TEST_F(ParamsFormTest, EditClosedWithNoShowsTheFileAgainOnTheNextF4)
{
    ParameterSet stored = factoryDefaults();
    // Differs from the index 0 chosen below, so the test can tell the stored value from the
    // discarded edit.
    stored.Com1Baud = 4;
    writeParameterFile(path(), stored);
    form.FileName = path();
    runModal([&] {
        form.Com1Baud->setCurrentIndex(0);
        prompts.answers = {PromptAnswer::No};
        form.ScreenCloseClick();
    });
    EXPECT_EQ(prompts.texts(), QStringList{"Save Changes?"});
    // Neither a position nor the -1 of an empty selection, so a call that did not run cannot pass
    // for a result.
    int shownBaud = -2;
    runModal([&] { shownBaud = form.Com1Baud->currentIndex(); });
    EXPECT_EQ(shownBaud, 4);
}

TEST_F(ParamsFormTest, EscapeAndTheCloseBoxGoThroughTheCloseRequest)
{
    runModal([&] {
        form.CustomName->setText("Bins");
        prompts.answers = {PromptAnswer::No};
        // QDialog would simply reject on Escape; the one question recorded shows that the key
        // takes the path of Exit instead.
        pressKey(&form, Qt::Key_Escape);
    });
    EXPECT_EQ(prompts.texts(), QStringList{"Save Changes?"});
}

TEST_F(ParamsFormTest, DivisionSizeKeepsItsPositionWhenThePrimaryUnitChanges)
{
    showWith("0");
    // The factory set stands at position 12 of 18. The position stays when the unit changes and
    // only the text there differs: 0.5, 1.0, 20.0 and 500.0 for units 1, 0, 2 and 3.
    ASSERT_EQ(form.DivisionSize->currentIndex(), 12);
    form.PrimaryUnits->setCurrentIndex(1);
    EXPECT_EQ(form.DivisionSize->currentText(), "0.5");
    EXPECT_TRUE(form.session().isModified()) << "a new primary unit is a change to save";
    form.PrimaryUnits->setCurrentIndex(0);
    EXPECT_EQ(form.DivisionSize->currentText(), "1.0");
    form.PrimaryUnits->setCurrentIndex(2);
    EXPECT_EQ(form.DivisionSize->currentText(), "20.0");
    form.PrimaryUnits->setCurrentIndex(3);
    EXPECT_EQ(form.DivisionSize->currentText(), "500.0");
    EXPECT_EQ(form.DivisionSize->count(), 18);

    // With nothing selected there is no position to keep, and refilling the list must not select
    // one.
    form.DivisionSize->setCurrentIndex(-1);
    form.PrimaryUnits->setCurrentIndex(1);
    EXPECT_EQ(form.DivisionSize->currentIndex(), -1);
}

TEST_F(ParamsFormTest, UnitsAndTheCustomUnitsGroup)
{
    showWith("0");
    form.RadioCustom->setChecked(true);
    EXPECT_TRUE(form.CustomGroup->isEnabled());
    form.CustomName->setText("Bins");
    form.RadioCustom->setChecked(false);
    EXPECT_FALSE(form.CustomGroup->isEnabled());
    // Switching the custom unit off only disables its group; the name stays and is still part of
    // the set returned below.
    EXPECT_EQ(form.CustomName->text(), "Bins");
    EXPECT_TRUE(form.session().isModified());
    for (QCheckBox* unit : {form.RadioLB, form.RadioKG, form.RadioGM, form.RadioOZ, form.RadioLBOZ})
        unit->setChecked(false);
    const ParameterSet s = form.currentValues();
    // No unit is forced to remain checked, so a set without one is allowed.
    EXPECT_FALSE(s.RadioLB || s.RadioKG || s.RadioGM || s.RadioOZ || s.RadioLBOZ || s.RadioCustom);
    EXPECT_EQ(s.CustomName, "Bins");
}

TEST_F(ParamsFormTest, EditsMarkTheSetModifiedAndLoadingDoesNot)
{
    struct Edit {
        const char* name;
        std::function<void()> act;
    };
    const Edit edits[] = {
        {"CustomName", [&] { form.CustomName->setText("X"); }},
        {"CustomFactor", [&] { form.CustomFactor->setText("2.5"); }},
        {"ScaleCapacity", [&] { form.ScaleCapacity->setText("100"); }},
        {"Setpoint2", [&] { form.Setpoint2->setText("7"); }},
        {"Time", [&] { form.TimeEdit->setCurrentIndex(0); }},
        {"Com2 Mode", [&] { form.PrintMode2->setCurrentIndex(3); }},
        {"Network", [&] { form.NEEthernet->setChecked(true); }},
        {"Interface while Com1 Mode has no selection", [&] {
             // Clearing the selection is a change of its own, so the flag is reset after it. Only
             // the new interface can then set it again, and it must do so even though Com1 Mode
             // shows nothing.
             form.PrintMode1->setCurrentIndex(-1);
             form.session().setModified(false);
             form.Interface2->setCurrentIndex(2);
         }},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.name);
        // Loads the factory set afresh for each edit, so one edit's mark does not carry over to
        // the next.
        showWith("0");
        EXPECT_FALSE(form.session().isModified());
        e.act();
        EXPECT_TRUE(form.session().isModified());
    }
}

TEST_F(ParamsFormTest, TypedTextStopsAtTheLimitButLongerFileValuesAreKept)
{
    showWith("0");
    form.RadioCustom->setChecked(true); // the custom units group takes keys only while enabled
    form.CustomName->clear();
    typeText(form.CustomName, "ABCDEFGHIJ");
    EXPECT_EQ(form.CustomName->text(), "ABCDEFGH");
    form.CustomName->clear();
    typeText(form.CustomName, QStringLiteral("\u20acA\u00e9"));
    EXPECT_EQ(form.CustomName->text(), QStringLiteral("A\u00e9")) << "the euro sign has no single-byte code";
    form.NEBusID->clear();
    typeText(form.NEBusID, "12345");
    EXPECT_EQ(form.NEBusID->text(), "123");

    ParameterSet s = factoryDefaults();
    s.CustomName = "VeryLongCustomerName";
    s.RadioCustom = true;
    form.session().whileLoading([&] { form.showValues(s); });
    // The name has 20 characters against a typing limit of 8. The limit holds for keys only; a
    // value put in by the program is neither cut nor refused.
    EXPECT_EQ(form.currentValues().CustomName, "VeryLongCustomerName");
    // Typing straight after the program put the long value in does not make it longer.
    typeText(form.CustomName, "X");
    EXPECT_EQ(form.CustomName->text(), "VeryLongCustomerName");
    pressKey(form.CustomName, Qt::Key_Backspace);
    // Deleting still works above the limit. 19 characters remain, which is still more than 8, so
    // the X and Y typed next are refused.
    EXPECT_EQ(form.CustomName->text(), "VeryLongCustomerNam");
    typeText(form.CustomName, "XY");
    EXPECT_EQ(form.CustomName->text(), "VeryLongCustomerNam");
}

TEST_F(ParamsFormTest, ClockFollowsTheTimeList)
{
    showWith("0");
    form.TimeEdit->setCurrentIndex(1);
    EXPECT_TRUE(form.TimeTicker->text().endsWith("M")) << form.TimeTicker->text().toStdString();
    form.TimeEdit->setCurrentIndex(0);
    // The 24-hour form has five characters, such as "21:30".
    EXPECT_EQ(form.TimeTicker->text().size(), 5);
    EXPECT_TRUE(form.TimeTicker->isReadOnly());
    // Keeps the clock out of the tab order, as it is written by the program alone.
    EXPECT_EQ(form.TimeTicker->focusPolicy(), Qt::NoFocus);
    // Only the length is checked, since the text depends on the day the test runs.
    EXPECT_EQ(form.DateEdit->text().size(), 8);
}

TEST_F(ParamsFormTest, PrintModeListsComeFromTheListsWindow)
{
    TListsForm lists;
    connectPrintModeLists(form, lists);
    // Added after connecting and before the show, so the test proves that the lists are read when
    // the editor is shown and not copied earlier.
    lists.KX480Mode2List->addItem("Extra Mode");
    showWith("0");
    // The form belongs to the fixture and outlives the local lists window, so the two hooks are
    // cleared before that window goes.
    form.printMode1Items = nullptr;
    form.printMode2Items = nullptr;
    EXPECT_EQ(form.PrintMode1->count(), 13);
    EXPECT_EQ(form.PrintMode2->count(), 8);
    EXPECT_EQ(form.PrintMode2->itemText(7), "Extra Mode");
    EXPECT_EQ(form.PrintMode1->maxVisibleItems(), 14);
}

TEST_F(ParamsFormTest, FileWithOutOfListValuesShowsNothingSelectedAndSavesTheFileValuesBack)
{
    {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Neither value has an entry in its list: 7 is no position in the baud list, and 0.00005
        // is not among the division sizes of unit 0.
        f.write("[Configuration]\r\nCom1 Baud=7\r\n[Calibration]\r\nPrimary Units=0\r\nDivision Size=0.00005\r\n");
    }
    showWith(path());
    EXPECT_EQ(form.Com1Baud->currentIndex(), -1);
    EXPECT_EQ(form.Com1Baud->currentText(), "");
    EXPECT_EQ(form.DivisionSize->currentIndex(), -1);
    // With nothing selected there is no item to write, so saving has to fall back on the values
    // read from the file.
    form.FileSaveClick();
    ParameterSet back;
    readParameterFile(path(), back);
    // Read as plain text, because going through the editor's lists would hide what was really
    // written.
    IniFile ini(path());
    EXPECT_EQ(ini.readString("Configuration", "Com1 Baud", ""), "7");
    EXPECT_EQ(ini.readString("Calibration", "Division Size", ""), "0.00005");
}

} // namespace

namespace {

// Every control of the Configuration, Calibration and FieldBus / 4-20mA pages:
// whether a change by the user marks the set modified, how many characters an
// edit takes, how many items a list shows without scrolling.
struct ControlCase {
    // Object name, used to find the control on the pages and as the last part of the test's name.
    const char* name;
    int maxLength;    // edits: characters the user can type; 0: a pick-only list, a check box or an option
    // Expected state of the modified flag after the change, starting from an unmodified set.
    bool marksModified;
    int visibleItems; // lists: items shown without scrolling; 0: not stated
};

void PrintTo(const ControlCase& c, std::ostream* os) { *os << c.name; }

// Feeds both tests of EditorControls and the completeness check further down. A control added to
// one of the three pages needs a row here, or a place in the read-only list, or that check fails.
const ControlCase kControls[] = {
    // Configuration
    {"TimeEdit", 0, true, 0},
    {"DisplayRate", 0, true, 0},
    {"ZeroRange", 0, true, 0},
    {"SleepMode", 0, true, 0},
    {"BackLight", 0, true, 0},
    {"TimeInSeconds", 0, true, 0},
    {"OperatingMode", 0, true, 0},
    {"RadioLB", 0, true, 0},
    {"RadioOZ", 0, true, 0},
    {"RadioLBOZ", 0, true, 0},
    {"RadioKG", 0, true, 0},
    {"RadioGM", 0, true, 0},
    {"RadioCustom", 0, true, 0},
    {"CustomName", 8, true, 0},
    {"CustomFactor", 8, true, 0},
    {"CustomResolution", 0, true, 0},
    {"Interface1", 0, true, 0},
    {"PrintMode1", 0, true, 14},
    {"Com1Baud", 0, true, 0},
    {"Com1DataBits", 0, true, 0},
    {"Com1Parity", 0, true, 0},
    {"Com1StopBits", 0, true, 0},
    {"Interface2", 0, true, 0},
    {"PrintMode2", 0, true, 7},
    {"Com2Baud", 0, true, 0},
    {"Com2DataBits", 0, true, 0},
    {"Com2Parity", 0, true, 0},
    {"Com2StopBits", 0, true, 0},
    // Calibration
    {"ScaleCapacity", 6, true, 0},
    // A new primary unit changes the saved Primary Units and Division Size,
    // so it is a change to save like any other: closing must not drop it.
    {"PrimaryUnits", 0, true, 0},
    {"AZTracking", 0, true, 0},
    {"MotionBand", 0, true, 0},
    {"DivisionSize", 0, true, 18},
    {"Filter", 0, true, 0},
    {"AutoTareMode", 0, true, 0},
    // FieldBus / 4-20mA
    {"NEBusID", 3, true, 0},
    {"NEBusBaud", 0, true, 0},
    {"NEBusType", 0, true, 0},
    {"NEBusEndian", 0, true, 0},
    {"NEFieldBus", 0, true, 0},
    {"NEEthernet", 0, true, 0},
    {"_4to20_Enabled", 0, true, 0},
    {"_4to20_Low", 6, true, 0},
    {"_4to20_High", 6, true, 0},
    {"_4to20_Mode", 0, true, 0},
    {"Setpoint1", 6, true, 0},
    {"Setpoint2", 6, true, 0},
};

// Shown by the program, never typed into.
const char* const kReadOnly[] = {"TimeTicker", "DateEdit", "DebugList"};

// prepare() brings the form into a known, unmodified state and finds the control; change() then
// does what a user would. The tests differ only in whether change() runs as an edit or as part of
// a load.
class EditorControls : public ParamsFormTest, public ::testing::WithParamInterface<ControlCase> {
protected:
    // The factory set with the custom units group enabled, unmodified.
    QWidget* prepare(const ControlCase& c)
    {
        showWith("0");
        // The custom name, factor and resolution take input only while their group is enabled, and
        // doing it as a load leaves the set unmodified.
        form.session().whileLoading([&] { form.RadioCustom->setChecked(true); });
        // Null for a name that is not on the pages; the casts below pass null through, and the
        // callers check for it.
        QWidget* w = form.Pages->findChild<QWidget*>(QLatin1String(c.name));
        if (auto* option = qobject_cast<QRadioButton*>(w)) {
            // Start from the other option, so that a click changes something.
            QRadioButton* other = option == form.NEFieldBus ? form.NEEthernet : form.NEFieldBus;
            // Checking the other option unchecks this one, as the two exclude each other. A click
            // on an option already checked would change nothing.
            form.session().whileLoading([&] { other->setChecked(true); });
        }
        return w;
    }
    // What the user does to change the control.
    void change(QWidget* w)
    {
        // Goes to the next item and wraps at the end: position 17 of 18 leads to 0, and so does
        // -1, nothing selected.
        if (auto* list = qobject_cast<QComboBox*>(w))
            list->setCurrentIndex((list->currentIndex() + 1) % list->count());
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            button->click();
        else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            // Emptied as a load, so only the typing that follows can mark the set. The 12
            // characters typed exceed the longest limit, 8.
            form.session().whileLoading([&] { edit->clear(); });
            typeText(edit, "123456789012");
        }
    }
};

TEST_P(EditorControls, AChangeByTheUser)
{
    const ControlCase& c = GetParam();
    QWidget* w = prepare(c);
    ASSERT_NE(w, nullptr) << "no control named " << c.name;
    // A disabled control ignores clicks and keys, which would look like a change that marks
    // nothing.
    ASSERT_TRUE(w->isEnabled());
    ASSERT_FALSE(form.session().isModified());
    change(w);
    EXPECT_EQ(form.session().isModified(), c.marksModified);
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        // Typing must stop at the limit: 3 leaves "123", 6 leaves "123456" and 8 leaves
        // "12345678".
        EXPECT_EQ(edit->text(), QString("123456789012").left(c.maxLength));
        EXPECT_FALSE(edit->isReadOnly());
    } else {
        // Guards the table itself: a length given for something that is not an edit is a mistake
        // in its row.
        EXPECT_EQ(c.maxLength, 0) << "not an edit";
    }
    if (auto* list = qobject_cast<QComboBox*>(w)) {
        EXPECT_FALSE(list->isEditable()) << "lists are pick-only";
        if (c.visibleItems > 0) {
            EXPECT_EQ(list->maxVisibleItems(), c.visibleItems);
        }
    }
}

TEST_P(EditorControls, TheSameChangeWhileLoadingMarksNothing)
{
    const ControlCase& c = GetParam();
    QWidget* w = prepare(c);
    ASSERT_NE(w, nullptr) << "no control named " << c.name;
    // For an edit, change() opens a second whileLoading() inside this one and types after it has
    // ended, so leaving the inner one must not end the outer one.
    form.session().whileLoading([&] { change(w); });
    EXPECT_FALSE(form.session().isModified());
}

// The names become parts of test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(EveryControl, EditorControls, ::testing::ValuesIn(kControls),
                         [](const ::testing::TestParamInfo<ControlCase>& info) { return std::string(info.param.name); });

TEST_F(ParamsFormTest, TheControlTableHoldsEveryControlOfTheThreePages)
{
    QStringList inTable;
    for (const ControlCase& c : kControls)
        inTable << QLatin1String(c.name);
    for (const char* name : kReadOnly) {
        auto* edit = form.findChild<QLineEdit*>(QLatin1String(name));
        ASSERT_NE(edit, nullptr) << name;
        EXPECT_TRUE(edit->isReadOnly()) << name;
        inTable << QLatin1String(name);
    }
    QStringList onPages;
    // Pages 0 to 2 are Configuration, Calibration and FieldBus / 4-20mA, the ones the table
    // covers.
    for (int page = 0; page < 3; ++page)
        for (QWidget* w : form.Pages->widget(page)->findChildren<QWidget*>())
            if (qobject_cast<QComboBox*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractButton*>(w))
                if (w != form.DebugAnyBus)
                    onPages << w->objectName();
    // The table and the pages list the controls in different orders. Comparing the sorted lists
    // finds a control without a row as well as a row without a control.
    inTable.sort();
    onPages.sort();
    EXPECT_EQ(onPages, inTable);
}

TEST_F(ParamsFormTest, PageCaptionsAndAltOOpensAFile)
{
    QStringList captions;
    for (int i = 0; i < form.Pages->count(); ++i)
        captions << form.Pages->tabText(i);
    // The character after & is the access key, so "Conf&iguration" answers to Alt+I. No key is
    // used twice among the tabs and the buttons below.
    EXPECT_EQ(captions, QStringList({"Conf&iguration", "Calib&ration", "FieldBus / &4-20mA", "Custom Output",
                                     "&Format Ticket"}));
    QStringList buttons;
    for (QPushButton* b : {form.FileNew, form.FileOpen, form.FileSave, form.FileSaveAs, form.FileUpload,
                           form.FileDownload, form.ScreenClose})
        buttons << b->text();
    EXPECT_EQ(buttons, QStringList({"Ne&w", "&Open", "&Save", "Sa&ve As", "&Upload", "&Download", "E&xit"}));

    bool active = false;
    runModal([&] {
        form.activateWindow();
        // Access keys work only in the active window, so the result is kept and checked first
        // below; otherwise a missing prompt would have no clear cause.
        active = QTest::qWaitForWindowActive(&form);
        // Moves away from the first page, to show that the button's key works from another page
        // too.
        form.Pages->setCurrentIndex(2);
        QTest::keyClick(&form, Qt::Key_O, Qt::AltModifier);
        // A button's access key clicks it a moment later, as a click shows.
        static_cast<void>(QTest::qWaitFor([&] { return !prompts.asked.empty(); }, 5000));
    });
    ASSERT_TRUE(active);
    ASSERT_FALSE(prompts.asked.empty());
    EXPECT_EQ(prompts.asked[0].kind, PromptRequest::Kind::OpenFile);
    EXPECT_EQ(prompts.asked[0].caption, "Open KX480 file.");
}

TEST_F(ParamsFormTest, NewAndTheFirstShowWithoutAFileStartOnTheConfigurationPage)
{
    int onShow = -1;
    int afterNew = -1;
    int afterOpen = -1;
    // Starts on another page, so that ending on page 0 has to come from the show.
    form.Pages->setCurrentIndex(3);
    writeParameterFile(path(), factoryDefaults());
    runModal([&] {
        onShow = form.Pages->currentIndex();
        form.Pages->setCurrentIndex(4);
        form.FileNewClick();
        afterNew = form.Pages->currentIndex();
        form.Pages->setCurrentIndex(1);
        prompts.files = {path()};
        // New has left the set modified, so opening a file first asks whether to save; No lets the
        // open go on.
        prompts.answers = {PromptAnswer::No};
        form.FileOpenClick();
        afterOpen = form.Pages->currentIndex();
        // An answer kept ready in case closing the form asks as well.
        prompts.answers = {PromptAnswer::No};
    });
    EXPECT_EQ(form.Pages->tabText(0), "Conf&iguration");
    EXPECT_EQ(onShow, 0);
    EXPECT_EQ(afterNew, 0);
    EXPECT_EQ(afterOpen, 1) << "a file opened leaves the page as it was";
}

} // namespace
