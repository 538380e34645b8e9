// The "&Format Ticket" page of the parameter editor under the offscreen
// platform: dragging page texts, the field grid's keys and menus, printer
// presets, the size and margin edits, and what a save writes.
#include "params/ParameterFile.h"
#include "platform/IniFile.h"
#include "platform/Prompter.h"
#include "ticket/TicketLayout.h"
#include "ui/Params.h"
#include "ui/ticket/SampleTicketView.h"
#include "ui/ticket/TicketFieldGrid.h"
#include "ui/ticket/TicketPage.h"
#include "ui/ticket/TicketPaper.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace dalmet;

namespace {

constexpr int Time = 1, Count = 6, Id = 11;

class TicketPageTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    ScriptedPrompter prompts;
    PrompterGuard guard{&prompts};
    TParameterForm form;
    // Initialised from form, so it has to stay declared after it.
    TTicketPage* page = form.TicketPage;

    void SetUp() override
    {
        // Fixes the scale, so the pixel numbers in the tests do not depend on the screen.
        page->setPixelsPerInch(96);
        showWith("0");
    }
    QString path(const char* name = "ticket.dat") const { return dir.filePath(QLatin1String(name)); }
    // Loads a set as opening the editor does. The name "0" stands for the factory set, and
    // ReloadRequest has to be set before FormShow for the values to be read anew.
    void showWith(const QString& file)
    {
        form.FileName = file;
        form.ReloadRequest = true;
        form.FormShow();
    }
    // Saves through the Save button into path() and reads the file back.
    IniFile saved()
    {
        // The factory set has no file of its own, so the save asks for a name and the prompter
        // answers with this one.
        prompts.files = {path()};
        form.FileSaveClick();
        return IniFile(path());
    }
    // Rows count from the headings: 1 is Visible, 2 the line and 3 the column. The table widget's
    // own rows are one lower.
    QString cell(int col, int row) const { return page->FieldGrid->cellItem(col, row)->text(); }
    void writeFile(const QByteArray& bytes)
    {
        // f closes when the function returns, so the bytes are all on disk before a test loads the
        // file.
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

TEST_F(TicketPageTest, DraggedFieldLandsSnappedInTheGridAndTheFile)
{
    form.resize(1200, 900);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.Pages->setCurrentWidget(page);
    TicketText* time = page->Paper->text(Time);
    ASSERT_TRUE(time->isVisible());
    ASSERT_EQ(time->pos(), QPoint(96, 160)) << "factory defaults: line 10, column 8";
    ASSERT_EQ(page->PageScroll->verticalScrollBar()->value(), 0);

    // Grab at (5, 5) and let go 5 pixels right and 121 up: raw left 101, top 39.
    QTest::mousePress(time, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(page->Paper->isDragging());
    // Mouse positions are relative to the field, which stays in place until the release; only the
    // outline moves. Each position therefore counts from the press point, not from the move
    // before.
    QTest::mouseMove(time, QPoint(8, -60));
    EXPECT_TRUE(page->Paper->outline()->isVisible()) << "the drag shows an outline";
    QTest::mouseMove(time, QPoint(10, -116));
    // Subtracting the paper's position turns the outline's position into paper coordinates.
    EXPECT_EQ(page->Paper->outline()->pos() - page->Paper->pos(), QPoint(101, 39));
    QTest::mouseRelease(time, Qt::LeftButton, {}, QPoint(10, -116));
    EXPECT_FALSE(page->Paper->outline()->isVisible());

    EXPECT_EQ(cell(Time, 2), "2");
    EXPECT_EQ(cell(Time, 3), "8");
    EXPECT_EQ(time->pos(), QPoint(96, 32));
    EXPECT_EQ(time->toolTip(), "(Time,2,8,16,100)");
    EXPECT_TRUE(form.session().isModified());
    EXPECT_EQ(page->layout().selectedColumn(), Time) << "pressing a page text selects its grid column";

    const IniFile ini = saved();
    EXPECT_EQ(ini.readString("Ticket Format", "Time Row", "?"), "2");
    EXPECT_EQ(ini.readString("Ticket Format", "Time Col", "?"), "8");
    EXPECT_EQ(ini.readString("Ticket Format", "Time Visible", "?"), "1");
    form.hide();
}

TEST_F(TicketPageTest, ARightButtonPressSelectsButDoesNotDrag)
{
    TicketText* time = page->Paper->text(Time);
    QTest::mousePress(time, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_FALSE(page->Paper->isDragging());
    QTest::mouseRelease(time, Qt::RightButton, {}, QPoint(50, 50));
    EXPECT_EQ(time->pos(), QPoint(96, 160));
    EXPECT_EQ(page->layout().selectedColumn(), Time);
    EXPECT_EQ(page->FieldGrid->attachedMenu(), page->FieldGrid->YesNo);
}

TEST_F(TicketPageTest, TypingIntoATopCellMovesTheField)
{
    TFieldGrid* grid = page->FieldGrid;
    grid->selectCell(Time, 2);
    QTest::keyClick(grid, Qt::Key_1); // opens the in-place editor with the key
    auto* editor = grid->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "234");
    // The cell holds three digits, so the 4 is refused.
    EXPECT_EQ(editor->text(), "123");
    EXPECT_EQ(page->Paper->text(Time)->pos().y(), 560) << "line 123 lies below the paper: shown at its edge";
    EXPECT_TRUE(page->Paper->text(Time)->isOffPage());
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClick(editor, Qt::Key_X);
    EXPECT_EQ(editor->text(), "12");
    // The field follows each key while the editor is still open: 12 * 16 = 192. The X was refused,
    // as only digits count.
    EXPECT_EQ(page->Paper->text(Time)->pos(), QPoint(96, 192));
    EXPECT_FALSE(page->Paper->text(Time)->isOffPage());
    EXPECT_EQ(cell(Time, 2), "12");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(cell(Time, 2), "12");
    EXPECT_EQ(saved().readString("Ticket Format", "Time Row", "?"), "12");
}

TEST_F(TicketPageTest, CountKeysShowTheirSamples)
{
    TFieldGrid* grid = page->FieldGrid;
    TicketText* count = page->Paper->text(Count);
    EXPECT_TRUE(count->isHidden()) << "factory defaults print no count";
    grid->selectCell(Count, 1);
    EXPECT_EQ(grid->attachedMenu(), grid->CountPopUp);
    QTest::keyClick(grid, Qt::Key_P);
    EXPECT_EQ(cell(Count, 1), "PIECE");
    EXPECT_EQ(count->text(), "COUNT1PC");
    EXPECT_FALSE(count->isHidden());
    QTest::keyClick(grid, Qt::Key_C);
    EXPECT_EQ(cell(Count, 1), "CNT GR");
    EXPECT_EQ(count->text(), "COUNT1GR");
    // The file holds the choice as a number, which for CNT GR is also its place in the menu
    // counted from 0.
    EXPECT_EQ(saved().readString("Ticket Format", "Count Visible", "?"), "2");
    // Count has several ways to print and no plain yes, so here Y leads to NO, although the same
    // key shows the ID field.
    QTest::keyClick(grid, Qt::Key_Y);
    EXPECT_EQ(cell(Count, 1), "NO");
    EXPECT_TRUE(count->isHidden());
    QTest::keyClick(grid, Qt::Key_Down); // moves to the Top cell, changes nothing
    EXPECT_EQ(grid->currentRow(), 1) << "the Top row is row 1 of the table";
    EXPECT_EQ(cell(Count, 1), "NO");
}

TEST_F(TicketPageTest, NoFromTheMenuHidesTheIdField)
{
    TFieldGrid* grid = page->FieldGrid;
    grid->selectCell(Id, 1);
    ASSERT_EQ(grid->attachedMenu(), grid->YesNo);
    const QList<QAction*> items = grid->YesNo->actions();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->text(), " NO ");
    EXPECT_EQ(items[1]->text(), " YES ");
    EXPECT_EQ(grid->CountPopUp->actions()[2]->text(), " CNT GR");
    EXPECT_EQ(grid->AccumPopUp->actions()[2]->text(), " CNT NT");
    // The factory set hides ID, so it is shown first; otherwise the NO below would have nothing to
    // change.
    items[1]->trigger();
    EXPECT_FALSE(page->Paper->text(Id)->isHidden());
    items[0]->trigger();
    EXPECT_EQ(cell(Id, 1), "NO");
    EXPECT_TRUE(page->Paper->text(Id)->isHidden());
    EXPECT_EQ(saved().readString("Ticket Format", "ID Visible", "?"), "0");
}

TEST_F(TicketPageTest, PickingAPrinterAppliesItsPaper)
{
    // These three are moved off their starting values, so that a preset which wrongly reset them
    // would be noticed.
    page->LinesPerInch->setCurrentIndex(2);
    page->CharWidth->setText("10");
    page->Inhibit->setCurrentIndex(1);
    form.session().setModified(false);

    page->Printer->setCurrentIndex(3);
    // QComboBox emits activated only for a pick by the user, not for setCurrentIndex, so the test
    // sends the signal itself.
    Q_EMIT page->Printer->activated(3); // as a pick by the user
    EXPECT_EQ(page->EditHeight->text(), "5.5");
    EXPECT_EQ(page->EditWidth->text(), "3.0");
    EXPECT_EQ(page->EditTop->text(), "1.5");
    EXPECT_EQ(page->EditLeft->text(), "0.25");
    EXPECT_EQ(page->EditRight->text(), "0.25");
    EXPECT_EQ(page->EditBottom->text(), "0.0");
    EXPECT_TRUE(form.session().isModified());
    EXPECT_EQ(page->LinesPerInch->currentIndex(), 2);
    EXPECT_EQ(page->CharWidth->text(), "10");
    EXPECT_EQ(page->Inhibit->currentIndex(), 1);
    // At 96 ppi, 3.0 by 5.5 inches is 288 by 528 pixels. QMargins takes left, top, right, bottom:
    // 0.25 inch is 24 and 1.5 inches is 144.
    EXPECT_EQ(page->Paper->size(), QSize(288, 528));
    EXPECT_EQ(page->Paper->page().margins, QMargins(24, 144, 24, 0));

    // While values are being loaded a printer selection applies no preset.
    form.session().whileLoading([&] {
        page->Printer->setCurrentIndex(1);
        page->PrinterClick();
    });
    EXPECT_EQ(page->EditWidth->text(), "3.0");
}

TEST_F(TicketPageTest, ReadingAFileKeepsItsPageEvenWithAnotherPrinter)
{
    // The page size differs on purpose from the 3.0 by 5.5 inches that printer 3 brings as a
    // preset, so applying the preset during the load would show.
    writeFile("[Ticket]\r\nPrinter=3\r\nLines/Inch=1\r\nChar Width=8\r\n"
              "[Page Size]\r\nHeight=11.0\r\nWidth=8.5\r\nTop Margin=0.5\r\nLeft Margin=0.5\r\n"
              "Bottom Margin=0.5\r\nRight Margin=0.5\r\n"
              "[Ticket Format]\r\nTime Row=4\r\nTime Col=3\r\n");
    showWith(path());
    EXPECT_EQ(page->Printer->currentText(), "Epson TM-U295");
    EXPECT_EQ(page->EditHeight->text(), "11.0");
    EXPECT_EQ(page->EditWidth->text(), "8.5");
    EXPECT_EQ(page->Paper->size(), QSize(816, 1056));
    EXPECT_EQ(page->layout().lineHeight(), 12) << "Lines/Inch 8 at 96 ppi";
    EXPECT_EQ(page->Paper->text(Time)->pos(), QPoint(24, 48));
    EXPECT_FALSE(form.session().isModified());
}

TEST_F(TicketPageTest, LinesPerInchAndCharWidthMoveTheFields)
{
    page->LinesPerInch->setCurrentIndex(1);
    EXPECT_EQ(page->layout().lineHeight(), 12);
    EXPECT_EQ(page->Paper->text(Time)->pos(), QPoint(96, 120));
    EXPECT_TRUE(form.session().isModified());
    page->LinesPerInch->setCurrentIndex(2);
    EXPECT_EQ(page->layout().lineHeight(), 8);

    form.session().setModified(false);
    page->CharWidth->setText("9");
    EXPECT_EQ(page->Paper->text(Time)->pos(), QPoint(72, 80));
    EXPECT_TRUE(form.session().isModified()) << "a new character width is saved, so it is a change";
    const IniFile ini = saved();
    // The list index is saved, not the number of lines per inch.
    EXPECT_EQ(ini.readString("Ticket", "Lines/Inch", "?"), "2");
    EXPECT_EQ(ini.readString("Ticket", "Char Width", "?"), "9");
}

TEST_F(TicketPageTest, LeavingASizeEditTidiesIt)
{
    struct Case {
        QLineEdit* edit;
        const char* typed;
        const char* tidy;
    };
    // A tidied size has at least one decimal and at most two, rounded. Text that is no number, and
    // a negative number, become 0.0.
    const Case cases[] = {
        {page->EditHeight, "11", "11.0"},
        {page->EditHeight, "8.25", "8.25"},
        {page->EditTop, "1.4567", "1.46"},
        {page->EditWidth, "abc", "0.0"},
        {page->EditRight, "-1", "0.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        c.edit->clear();
        QTest::keyClicks(c.edit, QLatin1String(c.typed));
        QTest::keyClick(c.edit, Qt::Key_Return); // ends the edit as leaving it does
        EXPECT_EQ(c.edit->text(), QLatin1String(c.tidy));
    }
    EXPECT_TRUE(form.session().isModified());
}

TEST_F(TicketPageTest, BadSizesNeverPutAFieldOffThePaperAndSaveSaneValues)
{
    page->EditHeight->setText("-3");
    page->EditWidth->setText("wide");
    page->EditTop->setText("99999");
    // A negative height and a width that is no number both count as zero, which leaves an empty
    // paper with every field held at its corner.
    EXPECT_EQ(page->Paper->size(), QSize(0, 0));
    EXPECT_EQ(page->Preview->size(), QSize(0, 0));
    for (int tag = 1; tag <= 11; ++tag)
        EXPECT_EQ(page->Paper->text(tag)->pos(), QPoint(0, 0)) << "tag " << tag;

    page->EditHeight->setText("2");
    page->EditWidth->setText("2");
    // Two inches are 192 pixels. A field may be marked as off the page, but it is still drawn from
    // within the paper, and one not marked must fit its 16-pixel height.
    for (int tag = 1; tag <= 5; ++tag) {
        SCOPED_TRACE(tag);
        const QRect r = page->Paper->text(tag)->geometry();
        EXPECT_GE(r.left(), 0);
        EXPECT_GE(r.top(), 0);
        EXPECT_LE(r.bottom(), 192);
        EXPECT_TRUE(page->Paper->text(tag)->isOffPage() || r.top() + 16 <= 192);
    }

    const IniFile ini = saved();
    // Text set by the program is saved as it stands: "2" does not become "2.0", and the huge
    // margin is kept.
    EXPECT_EQ(ini.readString("Page Size", "Height", "?"), "2");
    EXPECT_EQ(ini.readString("Page Size", "Width", "?"), "2");
    EXPECT_EQ(ini.readString("Page Size", "Top Margin", "?"), "99999");
    // Typed by the user, such sizes are saved tidied.
    for (auto [edit, typed] : {std::pair{page->EditHeight, "-3"}, std::pair{page->EditWidth, "wide"}}) {
        edit->clear();
        QTest::keyClicks(edit, QLatin1String(typed));
    }
    // No Return or change of focus has ended these edits, so the save itself has to tidy them.
    const IniFile again = saved();
    EXPECT_EQ(again.readString("Page Size", "Height", "?"), "0.0");
    EXPECT_EQ(again.readString("Page Size", "Width", "?"), "0.0");
}

TEST_F(TicketPageTest, EveryChangeOnThePageMarksTheSetModified)
{
    struct Change {
        const char* name;
        std::function<void()> act;
    };
    // Each action must leave a value other than the factory one, because setting an equal value
    // sends no change signal.
    const Change changes[] = {
        {"Printer", [&] { page->Printer->setCurrentIndex(4); }},
        {"Inhibit", [&] { page->Inhibit->setCurrentIndex(2); }},
        {"Lines/Inch", [&] { page->LinesPerInch->setCurrentIndex(1); }},
        {"Char Width", [&] { page->CharWidth->setText("8"); }},
        {"Bottom margin", [&] { page->EditBottom->setText("0.5"); }},
        {"grid key", [&] {
             page->FieldGrid->selectCell(Time, 1);
             QTest::keyClick(page->FieldGrid, Qt::Key_Right);
         }},
        {"grid menu", [&] {
             page->FieldGrid->selectCell(Id, 1);
             page->FieldGrid->YesNo->actions()[1]->trigger();
         }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        // Loading again clears the mark left by the case before, so each action is tested alone.
        showWith("0");
        EXPECT_FALSE(form.session().isModified());
        c.act();
        EXPECT_TRUE(form.session().isModified());
    }
    ParameterSet s = factoryDefaults();
    s.Printer = 2;
    s.LinesPerInch = 2;
    s.EditBottom = "1.0";
    s.Ticket[0].row = 3;
    // The last case left the set modified. With the mark cleared, only the loading itself could
    // set it again.
    form.session().setModified(false);
    form.session().whileLoading([&] { form.showValues(s); });
    EXPECT_FALSE(form.session().isModified()) << "loading values is no change";
    EXPECT_EQ(form.currentValues(), s);
}

TEST_F(TicketPageTest, EnteringThePageClearsTheGridSelection)
{
    // Selected before the page is brought to the front, because the clearing hangs on the change
    // of page. Column and row 0 then mean that nothing is selected, as real ones start at 1.
    page->FieldGrid->selectCell(Id, 1);
    ASSERT_EQ(page->layout().selectedColumn(), Id);
    form.Pages->setCurrentWidget(page);
    EXPECT_EQ(page->layout().selectedColumn(), 0);
    EXPECT_EQ(page->layout().selectedRow(), 0);
    EXPECT_EQ(page->FieldGrid->currentItem(), nullptr);
}

TEST_F(TicketPageTest, ThePreviewShowsTheSampleTicket)
{
    const QStringList& lines = page->Preview->ticket().lines;
    ASSERT_EQ(lines.size(), 19) << "the fifth field, Net, prints on line 18";
    // List index and line number agree, both from 0, and the eight leading spaces are the field's
    // column 8.
    EXPECT_EQ(lines[10], "        02:05 PM");
    EXPECT_EQ(lines[12], "        03/14/25");
    page->FieldGrid->selectCell(Id, 1);
    QTest::keyClick(page->FieldGrid, Qt::Key_Y);
    EXPECT_EQ(page->Preview->ticket().lines.size(), 31);
    EXPECT_EQ(page->Preview->ticket().lines[30], "        ID 0042");
}

} // namespace
