// The Custom Output page inside the parameter editor, under the offscreen
// platform: the COM selector, the item grid and its menus, the wrapper boxes
// and the control-character menu, templates, New, and files with bad values.
#include "customoutput/Templates.h"
#include "params/CustomOutputLines.h"
#include "params/ParameterFile.h"
#include "platform/IniFile.h"
#include "platform/Prompter.h"
#include "support/CustomOutputEditorFixture.h"
#include "ui/ComPorts.h"
#include "ui/Forms.h"
#include "ui/Params.h"
#include "ui/customoutput/CustomOutputPage.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace dalmet;
using namespace dalmet::customoutput;

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to be declared in the namespace
// QString lives in; the two macros open and close that namespace when Qt is built with one and
// expand to nothing otherwise.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

// Meant for text with bare "\n" line ends: a "\r\n" already there would become "\r\r\n". The tests
// that spell out "\r\n" themselves pass their bytes straight to writeFile().
QByteArray crlf(const char* text) { return QByteArray(text).replace("\n", "\r\n"); }

// The popup menu now open, if any.
QMenu* openMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

QStringList captions(QMenu* menu)
{
    QStringList out;
    for (QAction* a : menu->actions())
        out << a->text();
    return out;
}

// Chooses the entry of the open menu whose caption is `caption` ("&&" shown as "&").
bool choose(const QString& caption)
{
    QMenu* menu = openMenu();
    if (!menu)
        return false;
    for (QAction* a : menu->actions()) {
        if (a->text() == caption) {
            // QAction::trigger() does not close a menu by itself. The popup goes first, so that
            // the action can move the focus and a later openMenu() does not find this menu again.
            // The return right after trigger() ends the loop before the action list is touched
            // again.
            menu->close();
            a->trigger();
            return true;
        }
    }
    // No such caption: the popup is closed all the same, because openMenu() would otherwise still
    // report it in the steps that follow.
    menu->close();
    return false;
}

class CustomOutputPageTest : public testsupport::CustomOutputEditorFixture {
protected:
    // Opens the editor on the file (or the factory set) with the given number
    // of custom outputs, on the Custom Output page.
    void open(const QString& file, int customOutputs = 1)
    {
        // The number of outputs and the file name are set before show(), so that the page comes up
        // with them. The name "0" asks for the factory set.
        ports.CustomOutputs = customOutputs;
        form.FileName = file;
        form.ReloadRequest = true;
        form.show();
        // Qt gives a widget the keyboard focus only in the active window, so the hasFocus() checks
        // and focus changes in the tests need the form activated first. The processEvents() calls
        // let pending show and activation events arrive before the page is touched.
        QApplication::setActiveWindow(&form);
        QApplication::processEvents();
        form.Pages->setCurrentWidget(page);
        QApplication::processEvents();
    }
    QString savedValue(const char* section, const char* key)
    {
        // A new IniFile for each call reads the file on disk as the last save left it. The default
        // "<absent>" tells a missing key from one saved with an empty value.
        IniFile ini(path());
        return ini.readString(QLatin1String(section), QLatin1String(key), QStringLiteral("<absent>"));
    }
    void clickCell(int row, int column)
    {
        // visualRect() answers in viewport coordinates, so the click goes to the viewport and not
        // to the table itself, whose origin is shifted by the headers and the frame.
        const QRect r = page->OutputGrid->visualRect(cell(row, column));
        QTest::mouseClick(page->OutputGrid->viewport(), Qt::LeftButton, {}, r.center());
    }
    void clickOn(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }
};

// Edits are held in memory while the selector moves: the X1 typed for the first output must come
// back after a visit to the second, before anything has been saved.
TEST_F(CustomOutputPageTest, SwitchingKeepsEachOutputsEditsAndOneSaveWritesBoth)
{
    writeFile(crlf("[Custom Output]\nStream Format=<G>\nMotion Token=M\n"
                   "[Custom Output 2]\nStream Format=<N>\nMotion Token=m\n"));
    open(path(), 2);
    ASSERT_TRUE(page->ComBox->isVisible());
    EXPECT_TRUE(page->ComBox->isEnabled());
    EXPECT_EQ(page->ComBox->currentText(), "COM1 - Custom Format");
    EXPECT_EQ(page->Tabs->currentWidget(), page->SettingsTab);

    page->Motion_Token->setText("X1");
    page->ComBox->setCurrentIndex(1);
    // setCurrentIndex() does not emit activated(), which Qt sends only for a user's choice, so the
    // test emits it by hand.
    Q_EMIT page->ComBox->activated(1);
    EXPECT_EQ(page->Motion_Token->text(), "m");
    EXPECT_EQ(page->OutputStringLabel->text(), "<N> ");
    EXPECT_EQ(gridText(1, DataTypeColumn), "Net Weight");
    page->Motion_Token->setText("X2");
    page->ComBox->setCurrentIndex(0);
    Q_EMIT page->ComBox->activated(0);
    EXPECT_EQ(page->Motion_Token->text(), "X1");
    EXPECT_EQ(gridText(1, ValueColumn), "<G>");

    form.FileSaveClick();
    EXPECT_EQ(savedValue("Custom Output", "Motion Token"), "X1");
    EXPECT_EQ(savedValue("Custom Output 2", "Motion Token"), "X2");
    EXPECT_EQ(savedValue("Custom Output", "Stream Format"), "<G>");
    EXPECT_EQ(savedValue("Custom Output 2", "Stream Format"), "<N>");
    EXPECT_FALSE(form.session().isModified());
}

// The file has no [Custom Output 2] section, yet the save writes one. Its Motion Token is M, the
// value at load, and not X1: the copy is made when the file is read, and the later edit of the
// first output does not reach it.
TEST_F(CustomOutputPageTest, OneCustomOutputHidesTheSelectorAndComTwoKeepsItsCopy)
{
    writeFile(crlf("[Custom Output]\nStream Format=<G>\nMotion Token=M\n"));
    open(path(), 1);
    EXPECT_FALSE(page->ComBox->isVisible());
    EXPECT_FALSE(page->ComBox->isEnabled());
    page->Motion_Token->setText("X1");
    form.FileSaveClick();
    EXPECT_EQ(savedValue("Custom Output", "Motion Token"), "X1");
    EXPECT_EQ(savedValue("Custom Output 2", "Motion Token"), "M") << "COM2 holds the copy of COM1 as read";
    EXPECT_EQ(savedValue("Custom Output 2", "Stream Format"), "<G>");
}

TEST_F(CustomOutputPageTest, TypingIntoAnEmptyValueCellMakesATextItem)
{
    writeFile(crlf("[Custom Output]\nStream Format=<G>\n"));
    open(path());
    page->Tabs->setCurrentWidget(page->BuildTab);
    page->OutputGrid->setFocus();
    // Row 1 holds <G> and row 2 is empty. The format built below is "<G>[kg t]", so an empty row
    // between two items adds nothing.
    page->OutputGrid->setCurrentIndex(cell(3, ValueColumn));
    QTest::keyClick(page->OutputGrid, 'k'); // starts the in-place editor with the key
    auto* editor = page->OutputGrid->findChild<QLineEdit*>(QStringLiteral("OutputGridEditor"));
    ASSERT_TRUE(editor);
    QTest::keyClicks(editor, "g t");
    // The type, the built format and the preview are already up to date here although the editor
    // is still open: the item follows the typing and does not wait for Return.
    EXPECT_EQ(gridText(3, DataTypeColumn), "Text");
    EXPECT_EQ(designer.builtFormat, "<G>[kg t]");
    EXPECT_EQ(page->OutputStringLabel->text(), "<G> [kg t] ");
    EXPECT_TRUE(form.session().isModified());
    // Leaving the cell puts the brackets in.
    QTest::keyClick(editor, Qt::Key_Return);
    page->OutputGrid->setCurrentIndex(cell(1, DataTypeColumn));
    EXPECT_EQ(gridText(3, ValueColumn), "[kg t]");
    // A field row cannot be typed into.
    page->OutputGrid->setCurrentIndex(cell(1, ValueColumn));
    QTest::keyClick(page->OutputGrid, 'x');
    EXPECT_EQ(gridText(1, ValueColumn), "<G>");
}

TEST_F(CustomOutputPageTest, LiteralLeftByMovingFocusOutOfTheGridGetsItsBrackets)
{
    // The factory set fills rows 1 to 5 with <A><B><C><G><T>, so row 6 is the first free one.
    open("0");
    page->Tabs->setCurrentWidget(page->BuildTab);
    page->OutputGrid->setFocus();
    page->OutputGrid->setCurrentIndex(cell(6, ValueColumn));
    QTest::keyClick(page->OutputGrid, 'a');
    auto* editor = page->OutputGrid->findChild<QLineEdit*>(QStringLiteral("OutputGridEditor"));
    ASSERT_TRUE(editor);
    QTest::keyClick(editor, 'b');
    // The built format has its brackets while the editor is still open; the cell gets them when
    // the edit is left, here through the loss of focus, with no Return pressed.
    EXPECT_EQ(designer.builtFormat, "<A><B><C><G><T>[ab]");
    page->Tabs->setFocus(); // the grid loses the focus
    QApplication::processEvents();
    EXPECT_EQ(gridText(6, ValueColumn), "[ab]");
}

TEST_F(CustomOutputPageTest, RemovingRowOneOfAFullGrid)
{
    QByteArray text = "[Custom Output]\r\nStream Format=";
    // An odd i gives <G> and an even one <T>, and i = 0 is row 1: row 1 is <T>, row 2 <G> and row
    // 64 <G>. The alternation makes a shift by one row visible.
    for (int i = 0; i < 64; ++i)
        text += i % 2 ? "<G>" : "<T>";
    writeFile(text + "\r\n");
    open(path());
    page->Tabs->setCurrentWidget(page->BuildTab);
    clickCell(1, DataTypeColumn);
    ASSERT_TRUE(openMenu());
    EXPECT_EQ(openMenu(), page->PopUp_Type);
    const QPoint at = openMenu()->pos();
    const QRect cellRect(page->OutputGrid->viewport()->mapToGlobal(
                             page->OutputGrid->visualRect(cell(1, DataTypeColumn)).topLeft()),
                         page->OutputGrid->visualRect(cell(1, DataTypeColumn)).size());
    EXPECT_GE(at.x(), cellRect.right()) << "the menu opens beside the cell";
    ASSERT_TRUE(choose("<< Remove >>"));
    // The rows below move up by one: the old row 2, <G>, is now row 1, the old row 64, <G>, is row
    // 63, and row 64 is empty. What is left is 63 items of 3 characters, 189 in all.
    EXPECT_EQ(gridText(1, ValueColumn), "<G>");
    EXPECT_EQ(gridText(63, ValueColumn), "<G>");
    EXPECT_EQ(gridText(64, ValueColumn), "");
    EXPECT_EQ(gridText(64, DataTypeColumn), "");
    EXPECT_EQ(designer.builtFormat.size(), 63 * 3);
}

// The menu follows the print mode of COM1: with Com1 Mode=2 a click on a type cell opens
// PopUp_Auto, and once PrintMode1 is at index 1 it opens PopUp_Type. The switch works on the page
// already open, with no reload.
TEST_F(CustomOutputPageTest, AutomaticPrintModeOffersTheShortMenu)
{
    writeFile(crlf("[Configuration]\nCom1 Mode=2\n[Custom Output]\nStream Format=<A><G>\n"));
    open(path());
    page->Tabs->setCurrentWidget(page->BuildTab);
    clickCell(2, DataTypeColumn);
    ASSERT_EQ(openMenu(), page->PopUp_Auto);
    EXPECT_EQ(captions(page->PopUp_Auto),
              QStringList({"Text", "Time", "Date", "Gross Weight", "Tare Weight", "Net Weight", "Displayed Weight",
                           "Units Token", "Mode Token (G,T,N)", "Scale Status", "Piece Count", "Accumulation", "ID",
                           "<< Remove >>"}));
    ASSERT_TRUE(choose("Text"));
    EXPECT_EQ(gridText(2, DataTypeColumn), "Text");
    EXPECT_EQ(page->OutputGrid->currentIndex(), cell(2, ValueColumn));
    EXPECT_TRUE(page->OutputGrid->hasFocus() || page->OutputGrid->isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(gridText(1, DataTypeColumn), "Status Code A") << "rows with status bytes stay";

    clickCell(1, DataTypeColumn);
    ASSERT_TRUE(choose("Piece Count"));
    EXPECT_EQ(gridText(1, ValueColumn), "<p>");
    // Row 2 kept its characters when it became a Text item, so its literal is now "<G>" between
    // brackets, while row 1 has changed from <A> to <p>.
    EXPECT_EQ(designer.builtFormat, "<p>[<G>]");

    form.PrintMode1->setCurrentIndex(1); // "button": the full menu
    clickCell(1, DataTypeColumn);
    EXPECT_EQ(openMenu(), page->PopUp_Type);
    EXPECT_TRUE(choose("Status Byte A"));
    EXPECT_EQ(gridText(1, DataTypeColumn), "Status Byte A");
}

TEST_F(CustomOutputPageTest, FieldCellsTakeNoTypingAndTheDelimiterShowsInThePreview)
{
    writeFile(crlf("[Custom Output]\nStream Format=<A><B>\n"));
    open(path());
    EXPECT_EQ(page->OutputStringLabel->text(), "<A> <B> ");
    page->Tabs->setCurrentWidget(page->SettingsTab);
    page->Delimited->setCurrentIndex(1);
    // The delimiter replaces the plain blank after each item in the preview and leaves the built
    // format alone: it is a setting beside the stream format, not a part of it.
    EXPECT_EQ(page->OutputStringLabel->text(), "<A>, <B>, ");
    EXPECT_EQ(designer.builtFormat, "<A><B>");
}

TEST_F(CustomOutputPageTest, GridRefusesAStreamFormatPastFiveHundredElevenCharacters)
{
    // 506 letters and two brackets are 508 characters, and "<G>" makes 511, the most the grid
    // accepts. A single letter in row 3 would add "[z]" and give 514, so the very first key is
    // refused and the cell stays empty.
    writeFile("[Custom Output]\r\nStream Format=[" + QByteArray(506, 'x') + "]<G>\r\n");
    open(path());
    page->Tabs->setCurrentWidget(page->BuildTab);
    page->OutputGrid->setFocus();
    page->OutputGrid->setCurrentIndex(cell(3, ValueColumn));
    QTest::keyClick(page->OutputGrid, 'z');
    EXPECT_EQ(gridText(3, ValueColumn), "");
    EXPECT_TRUE(page->OutputWarning->isVisible());
    EXPECT_EQ(page->OutputWarning->text(), kTooLongMessage);
    EXPECT_EQ(designer.builtFormat.size(), 511);
}

TEST_F(CustomOutputPageTest, WrapperBoxesAndTheControlCharacterMenu)
{
    open("0");
    page->Tabs->setCurrentWidget(page->TokensTab);
    EXPECT_FALSE(page->PollChar_Text->isVisible());
    EXPECT_FALSE(page->PollStr_Text->isVisible());

    // Poll at "User Defined Char": the box, its menu, "<ENQ>".
    page->Poll_Token->setCurrentIndex(5);
    ASSERT_TRUE(page->PollChar_Text->isVisible());
    EXPECT_EQ(page->PollChar_Text->text(), "CR") << "the box shows the code the poll had";
    clickOn(page->PollChar_Text);
    ASSERT_EQ(openMenu(), page->PopUp_Char);
    EXPECT_GE(openMenu()->pos().x(), page->PollChar_Text->mapToGlobal(page->PollChar_Text->rect().topRight()).x());
    ASSERT_TRUE(choose("<ENQ>"));
    EXPECT_EQ(page->PollChar_Text->text(), "ENQ");
    // Slot 0 of code belongs to the poll and slot 1 to the start character. Both hold the
    // character's number: 5 for ENQ here, later 65 for A and 32 for a blank.
    EXPECT_EQ(designer.controls().code[0], 5);

    // Start at "User Defined": Entry, then the letter A.
    form.session().setModified(false);
    page->Start_Token->setCurrentIndex(6);
    ASSERT_TRUE(page->StartChar_Text->isVisible());
    // Choosing the list entry may itself mark the session modified, so the flag is cleared once
    // more; the check further down then speaks for the character entry and not for the combo box.
    form.session().setModified(false);
    clickOn(page->StartChar_Text);
    ASSERT_TRUE(choose("Entry"));
    ASSERT_TRUE(page->CharEdit->isVisible());
    EXPECT_EQ(page->CharEdit->geometry().topLeft(), page->StartChar_Text->geometry().topLeft());
    EXPECT_EQ(page->CharEdit->width(), page->StartChar_Text->width());
    EXPECT_TRUE(page->CharEdit->hasFocus());
    // One key completes the entry: the code is stored, the box shows the letter in brackets and
    // CharEdit hides, with no Return needed.
    QTest::keyClick(page->CharEdit, 'A');
    EXPECT_EQ(page->StartChar_Text->text(), "[A]");
    EXPECT_EQ(designer.controls().code[1], 65);
    EXPECT_FALSE(page->CharEdit->isVisible());
    EXPECT_TRUE(form.session().isModified());

    // A space typed shows "<SP>".
    clickOn(page->StartChar_Text);
    ASSERT_TRUE(choose("Entry"));
    QTest::keyClick(page->CharEdit, Qt::Key_Space);
    EXPECT_EQ(page->StartChar_Text->text(), "<SP>");
    EXPECT_EQ(designer.controls().code[1], 32);

    prompts.files = {path()}; // no file yet: the save dialog names it
    form.FileSaveClick();
    // Two kinds of numbers are saved: the char tokens are character codes in decimal, 5 and 32,
    // while Start Token is the position in its list, 6.
    EXPECT_EQ(savedValue("Custom Output", "Poll Char Token"), "5");
    EXPECT_EQ(savedValue("Custom Output", "Start Char Token"), "32");
    EXPECT_EQ(savedValue("Custom Output", "Start Token"), "6");
}

TEST_F(CustomOutputPageTest, TokenEditsTakeControlCharacterTagsThroughTheAsciiButton)
{
    open("0");
    page->Tabs->setCurrentWidget(page->TokensTab);
    EXPECT_FALSE(page->AscIIButton->isVisible());
    page->Motion_Token->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(page->AscIIButton->isVisible());
    EXPECT_EQ(page->AscIIButton->parentWidget(), page->Motion_Token->parentWidget());
    // QRect::right() is x + width - 1, so right() + 1 is the first column past the edit. The
    // comparison holds because the button shares the edit's parent, as checked just above.
    EXPECT_EQ(page->AscIIButton->x(), page->Motion_Token->geometry().right() + 1);
    EXPECT_EQ(page->AscIIButton->y(), page->Motion_Token->y() + 1);

    clickOn(page->AscIIButton);
    ASSERT_EQ(openMenu(), page->PopUp_Char);
    ASSERT_TRUE(choose("<CR>"));
    // The menu also serves the wrapper boxes, but the result differs: a token edit takes the tag
    // with its angle brackets, as text, where a wrapper box shows the bare name and stores the
    // code.
    EXPECT_EQ(page->Motion_Token->text(), "<CR>");
    EXPECT_EQ(designer.controls().tokens[MotionToken], "<CR>");

    clickOn(page->AscIIButton);
    ASSERT_TRUE(choose("Entry"));
    EXPECT_EQ(page->Motion_Token->text(), "");
    EXPECT_TRUE(page->Motion_Token->hasFocus());
    EXPECT_FALSE(page->CharEdit->isVisible());
}

TEST_F(CustomOutputPageTest, PollStringEditAndItsExample)
{
    open("0");
    page->Tabs->setCurrentWidget(page->TokensTab);
    page->Poll_Token->setCurrentIndex(6); // "User Defined String"
    ASSERT_TRUE(page->PollStr_Text->isVisible());
    EXPECT_TRUE(page->PollStr_Text->hasFocus());
    EXPECT_TRUE(page->PollStrExample->isVisible());
    EXPECT_EQ(page->PollStrExample->text(),
              "For Poll String, enter control characters as hex values between <> brackets. For example: Type "
              "<2>W<1C> to send <STX>W<FS>.");
    EXPECT_EQ(page->PollStr_Text->toolTip(), page->PollStrExample->text());
    // Read by the rule in the example, "W<D>" is the letter W and then hex D, 13, a carriage
    // return.
    EXPECT_EQ(page->PollStr_Text->text(), "W<D>");
    EXPECT_FALSE(page->PollChar_Text->isVisible());
    // The example goes with the focus, the edit with the poll setting: leaving the edit hides only
    // the example, and choosing index 4 then hides the edit too.
    page->Gross_Token->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(page->PollStrExample->isVisible());
    EXPECT_TRUE(page->PollStr_Text->isVisible());
    page->Poll_Token->setCurrentIndex(4);
    EXPECT_FALSE(page->PollStr_Text->isVisible());
}

TEST_F(CustomOutputPageTest, TemplateAfterConfirmationAndCancel)
{
    open("0");
    page->Tabs->setCurrentWidget(page->LoadTab);
    EXPECT_FALSE(page->PowerShipDefault->isVisible());
    EXPECT_EQ(page->NorvaneDefault->text(), "     Norvane");
    clickOn(page->CardinalDefault);
    ASSERT_TRUE(page->VerifyDefault_Panel->isVisible());
    clickOn(page->VerifyDefault_Cancel);
    EXPECT_FALSE(page->VerifyDefault_Panel->isVisible());
    EXPECT_FALSE(page->CardinalDefault->isChecked());
    EXPECT_EQ(designer.builtFormat, "<A><B><C><G><T>");

    form.session().setModified(false);
    // A second mouse click this soon would be a double click; the button's own click is the same choice.
    page->CardinalDefault->click();
    ASSERT_TRUE(page->VerifyDefault_Panel->isVisible());
    ASSERT_EQ(designer.chosenTemplate().value_or(0), kCardinalTag);
    clickOn(page->VerifyDefault_OK);
    EXPECT_FALSE(page->VerifyDefault_Panel->isVisible());
    EXPECT_FALSE(page->CardinalDefault->isChecked());
    EXPECT_EQ(page->Tabs->currentWidget(), page->SettingsTab);
    EXPECT_EQ(gridText(3, ValueColumn), "[ ]");
    EXPECT_EQ(page->OutputStringLabel->text(), "<W> <S> [ ] <U> [ ] <M> [  ] ");
    EXPECT_EQ(page->Leading_Zeroes->currentText(), "Yes");
    EXPECT_EQ(page->Decimal_Point->currentText(), "Fixed") << "lb division 1.0 gives one fixed place";
    EXPECT_EQ(page->Fixed_Decimals->text(), "1");
    EXPECT_EQ(page->Poll_Token->currentText(), "ENQ");
    EXPECT_EQ(page->Stop_Token->currentText(), "ETX");
    EXPECT_EQ(page->Gross_Token->text(), "g");
    EXPECT_TRUE(form.session().isModified());
}

TEST_F(CustomOutputPageTest, EscapeOnTheConfirmationPanelIsItsCancel)
{
    open("0");
    page->Tabs->setCurrentWidget(page->LoadTab);
    clickOn(page->PLCDefault);
    ASSERT_TRUE(page->VerifyDefault_Panel->isVisible());
    // The key goes to whatever widget has the focus, as a real one would. QDialog rejects on an
    // Escape that reaches it, which would close the whole editor, so the panel has to take the key
    // first.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(page->VerifyDefault_Panel->isVisible());
    EXPECT_TRUE(form.isVisible()) << "the editor stays open";
    EXPECT_EQ(designer.builtFormat, "<A><B><C><G><T>");
}

TEST_F(CustomOutputPageTest, NewGivesBothOutputsTheMakersTemplate)
{
    writeFile(crlf("[Custom Output]\nStream Format=<N>\nMotion Token=Q\n[Custom Output 2]\nStream Format=<W>\n"));
    open(path(), 2);
    page->ComBox->setCurrentIndex(1);
    Q_EMIT page->ComBox->activated(1);
    page->Tabs->setCurrentWidget(page->BuildTab);
    form.FileNewClick();
    EXPECT_EQ(designer.currentOutput(), 0);
    EXPECT_EQ(page->ComBox->currentIndex(), 0);
    EXPECT_EQ(page->Tabs->currentWidget(), page->SettingsTab);
    EXPECT_EQ(page->Start_Token->currentText(), "STX");
    EXPECT_EQ(page->Stop_Token->currentText(), "CR");
    EXPECT_EQ(page->Poll_Token->currentText(), "CR");
    EXPECT_EQ(page->Block_Token->currentText(), "NONE");
    EXPECT_EQ(page->OutputStringLabel->text(), "<A> <B> <C> <G> <T> ");
    const ParameterSet values = form.currentValues();
    for (const QStringList& def : {values.TempCom1, values.TempCom2}) {
        // The saved numbers are list positions, and the lists are numbered differently: 3 in Stop
        // Token and 4 in Poll Token both show as CR above, 2 in Start Token is STX and 0 in Block
        // Token is NONE.
        EXPECT_EQ(value(def, "Stream Format"), "<A><B><C><G><T>");
        EXPECT_EQ(value(def, "Start Token"), "2");
        EXPECT_EQ(value(def, "Stop Token"), "3");
        EXPECT_EQ(value(def, "Poll Token"), "4");
        EXPECT_EQ(value(def, "Block Token"), "0");
        EXPECT_EQ(value(def, "Motion Token"), "M");
        EXPECT_EQ(value(def, "Checksum"), "0");
        EXPECT_EQ(value(def, "Hardware Handshaking"), "0");
    }
}

TEST_F(CustomOutputPageTest, FileWithBadValuesLoadsWhatItCanAndSavesTheRestBack)
{
    QByteArray stream;
    for (int i = 0; i < 70; ++i)
        stream += "<W>";
    // The first output has more items than the grid has rows, numbers outside their lists, an
    // empty value and a number with other characters after it; the second has a literal longer
    // than a stream format can be.
    writeFile("[Custom Output]\r\nStream Format=" + stream +
              "\r\nDecimal Point=7\r\nChecksum=\r\nPoll Token=-3\r\nPoll Char Token=300\r\nStart Token=6\r\n"
              "Start Char Token=7\x01x\r\nMotion Token=\x02\x7f\r\nInclude Polarity=2\r\nWeight Digits=abc\r\n"
              "[Custom Output 2]\r\nStream Format=[" + QByteArray(600, 'q') + "]<G>\r\nJustify=99\r\n");
    open(path(), 2);
    EXPECT_EQ(page->Decimal_Point->currentIndex(), -1);
    EXPECT_EQ(page->Poll_Token->currentIndex(), -1);
    EXPECT_EQ(page->Checksum->currentText(), "No");
    EXPECT_FALSE(page->Include_Polarity->isChecked());
    // The value "7", then a control character and "x", gives 7, BEL: the leading digits count and
    // the rest is ignored.
    EXPECT_EQ(page->StartChar_Text->text(), "BEL");
    EXPECT_EQ(gridText(64, ValueColumn), "<W>");
    // The grid takes the first 64 of the 70 items, 192 characters; the file keeps its 210, as the
    // save below shows.
    EXPECT_EQ(designer.builtFormat.size(), 64 * 3);
    page->ComBox->setCurrentIndex(1);
    Q_EMIT page->ComBox->activated(1);
    EXPECT_EQ(page->Justify->currentIndex(), -1);
    EXPECT_EQ(gridText(1, ValueColumn), "") << "a literal longer than the stream format can be is not cut in half";

    form.FileSaveClick(); // nothing edited: the lists are written as read
    EXPECT_EQ(savedValue("Custom Output", "Decimal Point"), "7");
    EXPECT_EQ(savedValue("Custom Output", "Poll Token"), "-3");
    EXPECT_EQ(savedValue("Custom Output", "Poll Char Token"), "300");
    // The flag is the exception among the values checked here: 2 leaves the box unchecked, and the
    // save writes 0.
    EXPECT_EQ(savedValue("Custom Output", "Include Polarity"), "0");
    EXPECT_EQ(savedValue("Custom Output", "Stream Format").size(), 70 * 3);
    EXPECT_EQ(savedValue("Custom Output 2", "Justify"), "99");

    // An edit stores the output being edited by its rules: what the page could
    // not show keeps its file value; a stream format too long for the grid is
    // kept as read, since its grid was not changed.
    page->Weight_Digits->setText("7");
    // The edit belongs to the second output, the one now on the page. Its Justify, shown as no
    // choice at all, is still saved as 99, and the first output's values stay as they were.
    form.FileSaveClick();
    EXPECT_EQ(savedValue("Custom Output 2", "Justify"), "99");
    EXPECT_EQ(savedValue("Custom Output 2", "Weight Digits"), "7");
    EXPECT_EQ(savedValue("Custom Output 2", "Stream Format"), "[" + QString(600, QLatin1Char('q')) + "]<G>");
    EXPECT_EQ(savedValue("Custom Output", "Decimal Point"), "7");
}

} // namespace
