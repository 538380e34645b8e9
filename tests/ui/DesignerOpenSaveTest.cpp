// A parameter file opened in the editor and saved again stays byte for byte
// as it was, whatever the designers' pages hold: control characters in a
// custom output, a stream format past 511 characters, page sizes typed in a
// form of their own. And the wiring of the designers' fixes: a tab pasted
// into the item grid, a "]" typed into a literal, the template buttons.
#include "customoutput/Templates.h"
#include "params/CustomOutputLines.h"
#include "platform/IniFile.h"
#include "platform/Prompter.h"
#include "support/CustomOutputEditorFixture.h"
#include "ui/ComPorts.h"
#include "ui/Forms.h"
#include "ui/Params.h"
#include "ui/customoutput/CustomOutputPage.h"
#include "ui/ticket/TicketPage.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace dalmet;
using namespace dalmet::customoutput;

// Without this overload GoogleTest would print a QByteArray as a container, byte by byte; the
// leading line break puts each file dump on lines of its own. It has to stand in QByteArray's
// namespace to be found.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QByteArray& b, std::ostream* os) { *os << "\n" << b.toStdString(); }
QT_END_NAMESPACE

namespace {

// The file with the value of key in section replaced; the key must be there.
QByteArray withValue(QByteArray file, const char* section, const char* key, const QByteArray& value)
{
    // The section header is found first and the key after it, with the line break before the key
    // and the "=" behind it, so that "Width" does not match the end of a longer key.
    const qsizetype s = file.indexOf(QByteArray("[") + section + "]\r\n");
    const qsizetype k = file.indexOf(QByteArray("\r\n") + key + "=", s);
    EXPECT_TRUE(s >= 0 && k > s) << section << " " << key;
    // Skips the line break, the key and the "=": for "Width" the value starts at k + 2 + 5 + 1 = k
    // + 8. It runs to the next line break, and the new value may be longer or shorter.
    const qsizetype from = k + 2 + qsizetype(strlen(key)) + 1;
    const qsizetype to = file.indexOf("\r\n", from);
    return file.replace(from, to - from, value);
}

class DesignerOpenSaveTest : public testsupport::CustomOutputEditorFixture {
protected:
    // FormShow() is called directly and reads the file with no window on the screen; the tests
    // that need the keyboard focus show and activate the form themselves.
    void open(const QString& file)
    {
        form.FileName = file;
        form.ReloadRequest = true;
        form.FormShow();
    }
    QByteArray fileBytes() const
    {
        // Opened without the text flag, so that the line ends count in the comparison as well.
        QFile f(path());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    // Types key into the Value cell of row and returns the editor it opened
    // (the one with the focus: a closed one may not be deleted yet).
    QLineEdit* typeIntoCell(int row, char key)
    {
        // The result is null when the key opened no editor, so callers check it before they type
        // on.
        page->OutputGrid->setFocus();
        page->OutputGrid->setCurrentIndex(cell(row, ValueColumn));
        QTest::keyClick(page->OutputGrid, key);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        return editor && editor->objectName() == QLatin1String("OutputGridEditor") ? editor : nullptr;
    }
    // A complete file as the editor writes the factory set, so that a save
    // adds no key of its own.
    QByteArray completeFile()
    {
        // The save goes to path(), the file the tests then overwrite. prompts.clear() drops the
        // save dialog from the record, so that later checks on prompts.asked see only what their
        // own steps brought up.
        open("0");
        prompts.files = {path()};
        form.FileSaveClick();
        prompts.clear();
        return fileBytes();
    }
};

struct OpenSaveCase {
    const char* name;
    const char* section;
    const char* key;
    QByteArray value;
};

// The fourth value is longer than the grid accepts: 302 characters for the first literal, 3 for
// <G>, 205 for the second and 3 for <N> come to 513, already past 511, and "[tail]" makes 519. The
// paper sizes with a comma, a minus sign or letters must not be tidied while nobody edits them.
const OpenSaveCase kOpenSaveCases[] = {
    {"TabInALiteral", "Custom Output", "Stream Format", "<G>[\t]<N>[\t]<U>"},
    {"EscapeAndTabInTokens", "Custom Output 2", "Motion Token", "\x1b" "M\t"},
    {"LiteralEndingInATab", "Custom Output", "Stream Format", "<W>[kg\t]"},
    {"StreamFormatPastFiveHundredEleven", "Custom Output", "Stream Format",
     "[" + QByteArray(300, 'x') + "]<G>[" + QByteArray(203, 'y') + "]<N>[tail]"},
    {"HighBytesInALiteral", "Custom Output", "Stream Format", "<G>[\x80\x9f\xe9]"},
    {"WidthWithAComma", "Page Size", "Width", "8,5"},
    {"NegativeHeight", "Page Size", "Height", "-3"},
    {"MarginInLetters", "Page Size", "Top Margin", "abc"},
};

TEST_F(DesignerOpenSaveTest, OpenedAndSavedWithoutAnEditTheFileStaysByteForByte)
{
    const QByteArray base = completeFile();
    for (const OpenSaveCase& c : kOpenSaveCases) {
        SCOPED_TRACE(c.name);
        const QByteArray before = withValue(base, c.section, c.key, c.value);
        // The same form opens one case after the other, so something left over from the case
        // before would show up here as a changed byte.
        writeFile(before);
        open(path());
        EXPECT_FALSE(form.session().isModified());
        form.FileSaveClick();
        EXPECT_TRUE(prompts.asked.empty()) << prompts.texts().join(" | ").toStdString();
        EXPECT_EQ(fileBytes(), before);
        prompts.clear();
    }
}

TEST_F(DesignerOpenSaveTest, AFileFromATextEditorChangesOnlyWhatTheRulesRewrite)
{
    // A file as a text editor or the old program leaves it: a byte-order
    // mark, LF line ends, keys in other letter cases, "01" for 1, values
    // outside their lists, and no Inhibit key.
    QFile fixture(QStringLiteral(DALMET_SOURCE_DIR "/tests/params/golden/text-editor.dat"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const QByteArray before = fixture.readAll();
    // These checks guard the fixture itself: a checkout or an editor that changed its line ends or
    // dropped the byte-order mark would leave the test proving nothing.
    ASSERT_TRUE(before.startsWith("\xEF\xBB\xBF; KX480 line 3"));
    ASSERT_FALSE(before.contains('\r'));
    // The test works on a copy, so the save does not write to the golden file.
    writeFile(before);
    open(path());
    EXPECT_TRUE(prompts.asked.empty()) << prompts.texts().join(" | ").toStdString();
    EXPECT_EQ(form.TimeEdit->currentIndex(), 1) << "[Configuration] is read after the byte-order mark";
    EXPECT_FALSE(form.session().isModified());
    form.FileSaveClick();
    EXPECT_TRUE(prompts.asked.empty()) << prompts.texts().join(" | ").toStdString();

    // What a plain Open+Save rewrites; every other byte stays.
    const std::pair<const char*, const char*> rewritten[] = {
        {"\nTIME=01\n", "\nTIME=1\n"},                  // an index is written as a plain number
        {"\nLB UNITS=01\n", "\nLB UNITS=1\n"},          // a flag is written as 1 or 0
        {"\nkg Units=2\n", "\nkg Units=1\n"},
        {"\nCom1 Mode=02\n", "\nCom1 Mode=2\n"},
        {"\nPrimary Units=00\n", "\nPrimary Units=0\n"},
        {"\nTime Row=010\n", "\nTime Row=10\n"},
        {"\nCount Visible=5\n", "\nCount Visible=0\n"}, // not 0, 1 or 2: not printed
        {"\nPrinter=01\n", "\nPrinter=1\n"},
        {"\nLines/Inch=7\n", "\nLines/Inch=-1\n"},     // outside its list: written as -1
        {"\nchar width=012\n", "\nchar width=12\nInhibit=0\n"}, // appended with the file's own line end
        {"\nChecksum=01\n", "\nChecksum=1\n"},          // the first one, in [Custom Output]
        {"\ninclude polarity=2\n", "\ninclude polarity=0\n"},
    };
    QByteArray expected = before;
    for (const auto& [from, to] : rewritten) {
        // Each line must occur exactly once in the text built so far, otherwise the replacement
        // could land in the wrong section. The patterns have a line break at both ends, so only
        // whole lines match.
        ASSERT_EQ(expected.count(from), 1) << from;
        expected.replace(expected.indexOf(from), qsizetype(strlen(from)), to);
    }
    const QByteArray after = fileBytes();
    EXPECT_EQ(after, expected);
    // Kept as read: Com1 Baud=07 and Custom Resolution=1 (no item), "Custom
    // Name = Barrels " (blanks do not count), Node Address=01 and
    // Setpoint1=0100 (texts), Width=3.00.
    EXPECT_TRUE(after.contains("\nCom1 Baud=07\n"));
    EXPECT_TRUE(after.contains("\nCustom Name = Barrels \n"));
    // A reader that missed the header because of the byte-order mark would have the save add a
    // second one.
    EXPECT_EQ(after.count("[Configuration]"), 1);
}

TEST_F(DesignerOpenSaveTest, AnEditElsewhereChangesOnlyItsOwnLine)
{
    const QByteArray base = completeFile();
    for (const OpenSaveCase& c : kOpenSaveCases) {
        SCOPED_TRACE(c.name);
        const QByteArray before = withValue(base, c.section, c.key, c.value);
        writeFile(before);
        open(path());
        form.Setpoint1->setText("77");
        ASSERT_TRUE(form.session().isModified());
        // Through the page, the way a user passes it on the way to Save.
        form.Pages->setCurrentWidget(form.TicketPage);
        // Leaving a size field runs its tidying step. The text has not been edited, so "8,5", "-3"
        // and "abc" have to come through it as they are.
        form.TicketPage->PaperSettingsExit(form.TicketPage->EditWidth);
        form.TicketPage->PaperSettingsExit(form.TicketPage->EditHeight);
        form.TicketPage->PaperSettingsExit(form.TicketPage->EditTop);
        form.FileSaveClick();
        EXPECT_TRUE(prompts.asked.empty()) << prompts.texts().join(" | ").toStdString();
        EXPECT_EQ(fileBytes(), withValue(before, "4to20ma", "Setpoint1", "77"));
        prompts.clear();
    }
}

TEST_F(DesignerOpenSaveTest, ASizeTheUserTypesIsSavedTidied)
{
    const QByteArray base = completeFile();
    writeFile(withValue(base, "Page Size", "Width", "8,5"));
    open(path());
    QLineEdit* width = form.TicketPage->EditWidth;
    width->clear();
    QTest::keyClicks(width, "7,5");
    QTest::keyClick(width, Qt::Key_Return); // ends the edit as leaving it does
    // The typed "7,5" becomes "7.0": what follows the comma is not kept, and one decimal is
    // written. The user typed this text, so it is tidied, unlike the unedited "8,5" in the cases
    // above.
    EXPECT_EQ(width->text(), "7.0");
    form.FileSaveClick();
    EXPECT_EQ(IniFile(path()).readString("Page Size", "Width", "?"), "7.0");
}

TEST_F(DesignerOpenSaveTest, TabPastedIntoTheGridIsKeptAndShownByItsName)
{
    open("0");
    form.show();
    QApplication::setActiveWindow(&form);
    form.Pages->setCurrentWidget(page);
    page->Tabs->setCurrentWidget(page->BuildTab);
    page->OutputGrid->setFocus();
    page->OutputGrid->setCurrentIndex(cell(6, ValueColumn));
    QTest::keyClick(page->OutputGrid, 'a');
    auto* editor = page->OutputGrid->findChild<QLineEdit*>(QStringLiteral("OutputGridEditor"));
    ASSERT_TRUE(editor);
    // The tab comes from the clipboard because the Tab key moves the focus in a line edit and
    // enters no character.
    QApplication::clipboard()->setText(QStringLiteral("\tb"));
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    // The tab takes three forms: the row and the built format hold the character itself, the
    // closed cell shows it as "<HT>", and the preview leaves it out and shows "[ab]".
    EXPECT_EQ(designer.row(6).value, QStringLiteral("a\tb"));
    QTest::keyClick(editor, Qt::Key_Return);
    page->OutputGrid->setCurrentIndex(cell(1, DataTypeColumn));
    EXPECT_EQ(gridText(6, ValueColumn), "[a<HT>b]");
    EXPECT_EQ(designer.builtFormat, QStringLiteral("<A><B><C><G><T>[a\tb]"));
    EXPECT_EQ(page->OutputStringLabel->text(), "<A> <B> <C> <G> <T> [ab] ");

    // A pasted line break is no byte of a literal: the paste is refused.
    page->OutputGrid->setCurrentIndex(cell(7, ValueColumn));
    QTest::keyClick(page->OutputGrid, 'c');
    editor = page->OutputGrid->findChild<QLineEdit*>(QStringLiteral("OutputGridEditor"));
    ASSERT_TRUE(editor);
    QApplication::clipboard()->setText(QStringLiteral("d\re"));
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_FALSE(designer.row(7).value.contains(QLatin1Char('\r')));
}

TEST_F(DesignerOpenSaveTest, ClosingBracketTypedIntoALiteralIsRefusedWithAMessage)
{
    open("0");
    form.show();
    QApplication::setActiveWindow(&form);
    form.Pages->setCurrentWidget(page);
    page->Tabs->setCurrentWidget(page->BuildTab);
    page->OutputGrid->setFocus();
    page->OutputGrid->setCurrentIndex(cell(6, ValueColumn));
    QTest::keyClick(page->OutputGrid, 'k');
    auto* editor = page->OutputGrid->findChild<QLineEdit*>(QStringLiteral("OutputGridEditor"));
    ASSERT_TRUE(editor);
    // A "]" ends a literal in the stream format, so one inside would cut the item short. It is
    // refused while the "g" before it stays, and typing goes on after the warning.
    QTest::keyClicks(editor, "g]");
    EXPECT_TRUE(page->OutputWarning->isVisible());
    EXPECT_EQ(page->OutputWarning->text(), kBracketMessage);
    EXPECT_EQ(editor->text(), "kg");
    QTest::keyClick(editor, 'x');
    QTest::keyClick(editor, Qt::Key_Return);
    page->OutputGrid->setCurrentIndex(cell(1, DataTypeColumn));
    EXPECT_EQ(gridText(6, ValueColumn), "[kgx]");
    EXPECT_EQ(designer.builtFormat, "<A><B><C><G><T>[kgx]");
}

TEST_F(DesignerOpenSaveTest, OpeningBracketInsideALiteralIsRefusedAndAnOpenOneIsClosed)
{
    open("0");
    form.show();
    QApplication::setActiveWindow(&form);
    form.Pages->setCurrentWidget(page);
    page->Tabs->setCurrentWidget(page->BuildTab);
    page->OutputGrid->setFocus();
    QLineEdit* editor = typeIntoCell(6, 'a');
    ASSERT_TRUE(editor);
    // The "[" comes after another character here and is refused with a message of its own; as the
    // first character, further down, it is accepted.
    QTest::keyClick(editor, '[');
    EXPECT_TRUE(page->OutputWarning->isVisible());
    EXPECT_EQ(page->OutputWarning->text(), kOpenBracketMessage);
    EXPECT_EQ(editor->text(), "a");
    QTest::keyClick(editor, 'b');
    EXPECT_EQ(editor->text(), "ab");
    QTest::keyClick(editor, Qt::Key_Return);

    // "[" as the first character opens the literal; leaving it closes it,
    // so the weight chosen for the next row stays an item of its own.
    editor = typeIntoCell(7, '[');
    ASSERT_TRUE(editor);
    QTest::keyClicks(editor, "kg");
    EXPECT_FALSE(page->OutputWarning->isVisible());
    QTest::keyClick(editor, Qt::Key_Return);
    page->OutputGrid->setCurrentIndex(cell(8, DataTypeColumn));
    // The choice applies to the row of the current cell, so row 8 has to be made current first.
    ASSERT_TRUE(designer.TypeClicked(GridMenu::Type, 13)); // "Net Weight"
    EXPECT_EQ(gridText(6, ValueColumn), "[ab]");
    EXPECT_EQ(gridText(7, ValueColumn), "[kg]");
    EXPECT_EQ(gridText(8, ValueColumn), "<N>");
    // Had row 7 stayed "[kg", the "<N>" after it would have fallen inside the open literal and
    // counted as text instead of a weight.
    EXPECT_EQ(designer.builtFormat, "<A><B><C><G><T>[ab][kg]<N>");
    EXPECT_EQ(page->OutputStringLabel->text(), "<A> <B> <C> <G> <T> [ab] [kg] <N> ");
}

TEST_F(DesignerOpenSaveTest, TransferFramingBytesPastedIntoALiteralAreRefusedInTheDownloadsWords)
{
    open("0");
    form.show();
    QApplication::setActiveWindow(&form);
    form.Pages->setCurrentWidget(page);
    page->Tabs->setCurrentWidget(page->BuildTab);
    struct Case {
        QString pasted;
        const char* message;
    };
    // The framing byte stands last, alone or first in the pasted text, so its position must not
    // matter. The literal "\x15" "b" is split because b is a hex digit and would otherwise join
    // the escape.
    const Case cases[] = {
        {QStringLiteral("b\x02"), "A text item cannot hold <STX>, which the transfer cannot carry: a download would "
                                  "refuse it."},
        {QStringLiteral("b\x04"), "A text item cannot hold <EOT>, which the transfer cannot carry: a download would "
                                  "refuse it."},
        {QStringLiteral("\x06"), "A text item cannot hold <ACK>, which the transfer cannot carry: a download would "
                                 "refuse it."},
        {QStringLiteral("\x15" "b"), "A text item cannot hold <NAK>, which the transfer cannot carry: a download would "
                                  "refuse it."},
    };
    int row = 6;
    for (const Case& c : cases) {
        SCOPED_TRACE(row);
        // Hidden by hand, so that a visible warning comes from this paste and not from the case
        // before.
        page->OutputWarning->hide();
        QLineEdit* editor = typeIntoCell(row, 'a');
        ASSERT_TRUE(editor);
        QApplication::clipboard()->setText(c.pasted);
        QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        EXPECT_TRUE(page->OutputWarning->isVisible());
        EXPECT_EQ(page->OutputWarning->text(), QLatin1String(c.message));
        // The paste is refused whole: the ordinary "b" beside the framing byte is not taken
        // either.
        EXPECT_EQ(designer.row(row).value, "a");
        QTest::keyClick(editor, Qt::Key_Return);
        // Each case has a row of its own, 6 to 9, which leaves row 10 for the ESC.
        ++row;
    }
    // An ESC is data the transfer carries: it is kept.
    QLineEdit* editor = typeIntoCell(row, 'a');
    ASSERT_TRUE(editor);
    QApplication::clipboard()->setText(QStringLiteral("\x1b"));
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(designer.row(row).value, QStringLiteral("a\x1b"));
}

TEST_F(DesignerOpenSaveTest, ControlCharactersReadIntoATokenStayWhileTheUserTypesBesideThem)
{
    const QByteArray base = completeFile();
    writeFile(withValue(base, "Custom Output", "Motion Token", "\x1bM\t"));
    open(path());
    form.show();
    QApplication::setActiveWindow(&form);
    form.Pages->setCurrentWidget(page);
    page->Tabs->setCurrentWidget(page->TokensTab);
    QLineEdit* motion = page->Motion_Token;
    ASSERT_EQ(motion->text(), QStringLiteral("\x1bM\t"));
    motion->setFocus();
    // Position 2 lies between the M and the tab, since ESC is character 0, M is 1 and the tab is
    // 2. The x goes in there; of the pasted ESC and y only the y follows it.
    motion->setCursorPosition(2);
    QTest::keyClick(motion, 'x');
    EXPECT_EQ(motion->text(), QStringLiteral("\x1bMx\t"));
    // A control character the user pastes is still dropped.
    QApplication::clipboard()->setText(QStringLiteral("\x1by"));
    QTest::keyClick(motion, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(motion->text(), QStringLiteral("\x1bMxy\t"));
    form.FileSaveClick();
    EXPECT_EQ(IniFile(path()).readString("Custom Output", "Motion Token", "?"), QStringLiteral("\x1bMxy\t"));
}

TEST_F(DesignerOpenSaveTest, OverlongStreamFormatAsksBeforeTheFirstKeystroke)
{
    const QByteArray base = completeFile();
    // The first three items take 302 + 3 + 205 = 510 characters and fit; <N> would end at 513. So
    // "<N> [tail]" is the part the grid cannot hold, and the prompt quotes it.
    const QByteArray longFormat = "[" + QByteArray(300, 'x') + "]<G>[" + QByteArray(203, 'y') + "]<N>[tail]";
    writeFile(withValue(base, "Custom Output", "Stream Format", longFormat));
    open(path());
    form.show();
    QApplication::setActiveWindow(&form);
    form.Pages->setCurrentWidget(page);
    page->Tabs->setCurrentWidget(page->BuildTab);
    page->OutputGrid->setFocus();
    page->OutputGrid->setCurrentIndex(cell(5, ValueColumn));
    prompts.answers = {PromptAnswer::Cancel};
    // The question comes before an editor opens. Cancel leaves no editor, row 5 still empty and
    // the long format whole in the file.
    QTest::keyClick(page->OutputGrid, 'a');
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_TRUE(prompts.asked[0].text.contains("<N> [tail]")) << prompts.asked[0].text.toStdString();
    EXPECT_FALSE(page->OutputGrid->findChild<QLineEdit*>(QStringLiteral("OutputGridEditor")));
    EXPECT_EQ(designer.row(5), StreamRow());
    form.FileSaveClick();
    EXPECT_EQ(IniFile(path()).readString("Custom Output", "Stream Format", "?").toLatin1(), longFormat);
}

TEST_F(DesignerOpenSaveTest, HighBytesInATokenAreTypedAndShownAsTheBoxesShowThem)
{
    const QByteArray base = completeFile();
    writeFile(withValue(base, "Custom Output", "Gross Token", "G\x80"));
    open(path());
    form.show();
    QApplication::setActiveWindow(&form);
    form.Pages->setCurrentWidget(page);
    // The boxes show these bytes as Windows-1252 does: 0x80 is the euro sign and 0x99 the trade
    // mark sign. The file holds the single bytes, so the save has to turn the shown characters
    // back.
    EXPECT_EQ(page->Gross_Token->text(), QStringLiteral("G\u20ac")) << "0x80 shown as the euro sign";
    page->Motion_Token->clear();
    QTest::keyClick(page->Motion_Token, 'M');
    // The character 0x99 is shown as; QTest types ASCII only.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("\u2122"));
    QApplication::sendEvent(page->Motion_Token, &press);
    EXPECT_EQ(page->Motion_Token->text(), QStringLiteral("M\u2122"));
    form.FileSaveClick();
    IniFile saved(path());
    EXPECT_EQ(saved.readString("Custom Output", "Motion Token", "?"), QStringLiteral("M\x99"));
    EXPECT_EQ(saved.readString("Custom Output", "Gross Token", "?"), QStringLiteral("G\x80"));
}

TEST_F(DesignerOpenSaveTest, EachTemplateButtonLoadsItsStreamFormat)
{
    struct Case {
        // A pointer to member lets the table name a button without tying it to a page object;
        // "page->*c.button" in the loop picks it.
        QRadioButton* CustomOutputPage::*button;
        const char* format;
        const char* start;
        const char* stop;
    };
    const Case cases[] = {
        {&CustomOutputPage::ToledoDefault, "<A><B><C><G><T>", "STX", "CR"},
        {&CustomOutputPage::WeightronixDefault, "[ ]<M><W>[ ]<U>", "NONE", "CRLF"},
        {&CustomOutputPage::CondecDefault, "<W><U><M><S>", "STX", "CRLF"},
    };
    open("0");
    form.show();
    QApplication::setActiveWindow(&form);
    form.Pages->setCurrentWidget(page);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        // Something else first, so that the template has to change it.
        page->Tabs->setCurrentWidget(page->LoadTab);
        // This template's format is "<W>", which differs from the three in the table, so a button
        // that loaded nothing would be noticed.
        page->PLCDefault->click();
        page->VerifyDefault_OK->click();
        ASSERT_EQ(designer.builtFormat, "<W>");
        // Confirming a template moves the page to the Settings tab, so the Load tab has to be
        // chosen again before the next button.
        page->Tabs->setCurrentWidget(page->LoadTab);
        (page->*c.button)->click();
        ASSERT_TRUE(page->VerifyDefault_Panel->isVisible());
        QTest::mouseClick(page->VerifyDefault_OK, Qt::LeftButton);
        EXPECT_EQ(designer.builtFormat, c.format);
        // The template has to reach the first output's list of values as well, not only the grid.
        EXPECT_EQ(value(designer.TempCom1, "Stream Format"), c.format);
        EXPECT_EQ(page->Start_Token->currentText(), c.start);
        EXPECT_EQ(page->Stop_Token->currentText(), c.stop);
    }
}

} // namespace
