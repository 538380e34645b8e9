// The ticket page's fields at the paper's edge: a click changes nothing, a
// drag lands where its outline is shown (also with the page scrolled), the
// hint keeps its form and the off-page note goes to the status line. Also the
// grid's context menu through a real event, a preset picked again, and the
// grid showing what a save writes.
#include "platform/IniFile.h"
#include "platform/Prompter.h"
#include "ticket/TicketLayout.h"
#include "ui/Params.h"
#include "ui/ticket/SampleTicketView.h"
#include "ui/ticket/TicketFieldGrid.h"
#include "ui/ticket/TicketPage.h"
#include "ui/ticket/TicketPaper.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace dalmet;

namespace {

constexpr int Time = 1, Count = 6, Id = 11;

// 3 x 6 inches (288 x 576 pixels at 96 ppi), 6 lines per inch, 12 pixels a
// column; ID on line 10 at column 26 (left 312): off the right edge.
const QByteArray kThreeInchPaper = "[Ticket]\r\nPrinter=0\r\nLines/Inch=0\r\nChar Width=12\r\n"
                                   "[Page Size]\r\nHeight=6.0\r\nWidth=3.0\r\nTop Margin=1.375\r\n"
                                   "Left Margin=0.125\r\nBottom Margin=0.0\r\nRight Margin=0.125\r\n"
                                   "[Ticket Format]\r\nID Visible=1\r\nID Row=10\r\nID Col=26\r\n"
                                   "Time Row=10\r\nTime Col=2\r\n";

class TicketFieldClickTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    ScriptedPrompter prompts;
    PrompterGuard guard{&prompts};
    TParameterForm form;
    TTicketPage* page = form.TicketPage;

    void SetUp() override
    {
        page->setPixelsPerInch(96);
        form.FileName = QStringLiteral("0"); // the factory set
        form.ReloadRequest = true;
        form.FormShow();
    }
    QString path() const { return dir.filePath(QStringLiteral("ticket.dat")); }
    void openFile(const QByteArray& bytes)
    {
        {
            QFile f(path());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
        }
        form.FileName = path();
        form.ReloadRequest = true;
        form.FormShow();
        page->setPixelsPerInch(96);
    }
    void showPage()
    {
        form.resize(1200, 900);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        form.Pages->setCurrentWidget(page);
    }
    QString cell(int col, int row) const { return page->FieldGrid->cellItem(col, row)->text(); }
};

TEST_F(TicketFieldClickTest, AClickOnAFieldAtThePapersEdgeChangesNothing)
{
    openFile(kThreeInchPaper);
    showPage();
    TicketText* id = page->Paper->text(Id);
    ASSERT_TRUE(id->isOffPage());
    EXPECT_EQ(id->pos(), QPoint(188, 160)) << "drawn at the right edge, on its own line";
    ASSERT_FALSE(form.session().isModified());

    QTest::mousePress(id, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(id, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(cell(Id, 2), "10");
    EXPECT_EQ(cell(Id, 3), "26");
    EXPECT_EQ(id->pos(), QPoint(188, 160));
    EXPECT_FALSE(form.session().isModified());
    EXPECT_EQ(page->layout().selectedColumn(), Id) << "the press still selects the field's column";

    form.FileSaveClick();
    EXPECT_EQ(IniFile(path()).readString("Ticket Format", "ID Col", "?"), "26");
}

TEST_F(TicketFieldClickTest, ADragOfAFieldAtThePapersEdgeLandsWhereItsOutlineIsShown)
{
    openFile(kThreeInchPaper);
    showPage();
    TicketText* id = page->Paper->text(Id);
    // 24 pixels right of where ID is drawn (188): the outline's left is at
    // 212, nearest column 18 (216), on the page.
    QTest::mousePress(id, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(id, QPoint(29, 5));
    EXPECT_EQ(page->Paper->outline()->pos() - page->Paper->pos(), QPoint(212, 160))
        << "the outline moves from where the field is drawn";
    QTest::mouseRelease(id, Qt::LeftButton, {}, QPoint(29, 5));
    EXPECT_EQ(cell(Id, 3), "18");
    EXPECT_EQ(cell(Id, 2), "10");
    EXPECT_FALSE(id->isOffPage());
    EXPECT_EQ(id->pos(), QPoint(216, 160));
    EXPECT_TRUE(form.session().isModified());

    // Six columns back from column 18: column 12.
    QTest::mousePress(id, Qt::LeftButton, {}, QPoint(50, 5));
    QTest::mouseRelease(id, Qt::LeftButton, {}, QPoint(-22, 5));
    EXPECT_EQ(cell(Id, 3), "12");
    EXPECT_EQ(id->pos(), QPoint(144, 160));
}

TEST_F(TicketFieldClickTest, ADragWithThePageScrolledCountsTheScroll)
{
    form.resize(700, 500);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.Pages->setCurrentWidget(page);
    page->EditHeight->setText("11.0");
    QScrollBar* bar = page->PageScroll->verticalScrollBar();
    ASSERT_GE(bar->maximum(), 48) << "the page must scroll for this test";
    TicketText* time = page->Paper->text(Time);
    const QString row = cell(Time, 2);
    const QString col = cell(Time, 3);

    QTest::mousePress(time, Qt::LeftButton, {}, QPoint(5, 5));
    bar->setValue(bar->value() + 48); // three lines of 16 pixels, the cursor held still
    // The text moved up with the page: the same screen point is 48 pixels lower on it.
    QTest::mouseRelease(time, Qt::LeftButton, {}, QPoint(5, 5 + 48));
    EXPECT_EQ(cell(Time, 2).toInt(), row.toInt() + 3);
    EXPECT_EQ(cell(Time, 3), col);
}

TEST_F(TicketFieldClickTest, HintKeepsItsFormAndTheOffPageNoteGoesToTheStatusLine)
{
    showPage();
    page->Printer->setCurrentIndex(1);
    Q_EMIT page->Printer->activated(1); // 8.5 inches wide: everything on the page
    page->FieldGrid->selectCell(Time, 3);
    page->layout().FieldGridSetEditText(Time, 3, "26");
    page->applyPageSettings(); // draws the page again
    TicketText* time = page->Paper->text(Time);
    ASSERT_TRUE(time->isVisible());
    ASSERT_FALSE(time->isOffPage());
    EXPECT_EQ(time->toolTip(), "(Time,10,26,16,100)");
    EXPECT_FALSE(page->OffPageStatus->isVisible());

    page->EditWidth->setText("3.0"); // the page shrinks under the field
    EXPECT_TRUE(time->isOffPage());
    EXPECT_EQ(time->toolTip(), "(Time,10,26,16,100)");
    EXPECT_EQ(page->layout().text(Time).hint, "(Time,10,26,16,100)");
    EXPECT_TRUE(page->OffPageStatus->isVisible());
    EXPECT_TRUE(page->OffPageStatus->text().contains("Time")) << page->OffPageStatus->text().toStdString();
    EXPECT_TRUE(page->OffPageStatus->text().contains("off the page")) << page->OffPageStatus->text().toStdString();

    page->EditWidth->setText("8.5");
    EXPECT_FALSE(page->OffPageStatus->isVisible());
}

TEST_F(TicketFieldClickTest, APresetPickedAgainMarksTheSetModified)
{
    ASSERT_GE(page->Printer->currentIndex(), 0);
    page->EditWidth->setText("7.0");
    form.session().setModified(false);
    const int index = page->Printer->currentIndex();
    Q_EMIT page->Printer->activated(index); // the same item: no index change
    EXPECT_EQ(page->Printer->currentIndex(), index);
    EXPECT_TRUE(form.session().isModified());
    EXPECT_NE(page->EditWidth->text(), "7.0") << "the preset's width is back";
}

TEST_F(TicketFieldClickTest, TheGridsContextMenuThroughARealEvent)
{
    showPage();
    TFieldGrid* grid = page->FieldGrid;
    const QRect r = grid->visualRect(grid->model()->index(0, Count - 1)); // Count's Visible cell
    QContextMenuEvent e(QContextMenuEvent::Mouse, r.center(), grid->viewport()->mapToGlobal(r.center()));
    QApplication::sendEvent(grid->viewport(), &e);
    QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu, grid->CountPopUp);
    EXPECT_EQ(page->layout().selectedColumn(), Count);
    menu->close();
    grid->CountPopUp->actions()[2]->trigger(); // " CNT GR"
    EXPECT_EQ(cell(Count, 1), "CNT GR");
    EXPECT_EQ(page->Paper->text(Count)->text(), "COUNT1GR");
    EXPECT_TRUE(page->Paper->text(Count)->isVisible());
}

TEST_F(TicketFieldClickTest, TheGridShowsTheRowsAndColumnsASaveWrites)
{
    openFile("[Ticket Format]\r\nTime Row=-3\r\nTime Col=12000\r\nID Row=10000\r\nID Col=-1\r\n");
    EXPECT_EQ(cell(Time, 2), "0");
    EXPECT_EQ(cell(Time, 3), "9999");
    EXPECT_EQ(cell(Id, 2), "9999");
    EXPECT_EQ(cell(Id, 3), "0");
    form.FileSaveClick();
    const IniFile ini(path());
    EXPECT_EQ(ini.readString("Ticket Format", "Time Row", "?"), "0");
    EXPECT_EQ(ini.readString("Ticket Format", "Time Col", "?"), "9999");
}

TEST_F(TicketFieldClickTest, AHugeCharWidthFromAFileIsDrawnAtTheWidestColumn)
{
    openFile("[Ticket]\r\nChar Width=2000000000\r\n");
    EXPECT_EQ(page->layout().columnWidth(), 99);
    showPage();
    page->Preview->grab(); // paints the sample ticket
    form.FileSaveClick();
    EXPECT_EQ(IniFile(path()).readString("Ticket", "Char Width", "?"), "2000000000") << "kept as read";
}

} // namespace
