// The ticket designer's grid and page texts without widgets: loading,
// typing, keys, menus, drops and what a save takes from the grid.
#include "params/ParameterFile.h"
#include "platform/IniFile.h"
#include "ticket/TicketLayout.h"

#include <gtest/gtest.h>

using namespace dalmet;
using namespace dalmet::ticket;

namespace {

// These tags are grid columns, counted from 1 because column 0 holds the row headings. The field
// arrays count from 0, so tests index them with tag - 1: Count = 6 is element 5.
constexpr int Time = 1, Gross = 3, Count = 6, Accum = 7, Peak = 8, Id = 11;
constexpr int VisibleRow = 1, TopRow = 2, LeftRow = 3;

// The layout as the factory defaults leave it: field n (from 0) on line
// 10 + 2n, column 8; the first five printed. 96 ppi, 6 lines per inch,
// Char Width 12, the Citizens paper (3 x 6 inches).
class TicketLayoutTest : public ::testing::Test {
protected:
    // Declared before layout because members are built in declaration order: the callback writes
    // to this counter, so it has to exist first.
    int changes = 0;
    TicketLayout layout{[this] { ++changes; }};

    void SetUp() override
    {
        // With 96 pixels per inch and item 0, 6 lines per inch, a line is 96 / 6 = 16 pixels high.
        // A column is 12 pixels wide, and the expected positions in the tests come from these two
        // steps.
        layout.setPixelsPerInch(96);
        layout.setLinesPerInchItem(0);
        layout.setCharWidthText("12");
        layout.setPageSize(QSize(288, 576));
        layout.load(defaults());
        // Setting up is not part of a test, so counting starts again here. Tests that expect an
        // exact number of changes depend on it.
        changes = 0;
    }
    static std::array<TicketField, kTicketFieldCount> defaults()
    {
        std::array<TicketField, kTicketFieldCount> f;
        // Gives rows 10, 12, 14 up to 30, all at column 8, so a field written to the wrong column
        // of the grid shows up by its row.
        for (int i = 0; i < kTicketFieldCount; ++i)
            f[size_t(i)] = TicketField{i < 5 ? 1 : 0, 10 + 2 * i, 8};
        return f;
    }
    // What a save would take from the grid at this moment. It is const, so a test can ask in the
    // middle of a sequence without disturbing the layout.
    std::array<TicketField, kTicketFieldCount> stored() const
    {
        std::array<TicketField, kTicketFieldCount> f;
        layout.store(&f);
        return f;
    }
    // Builds each keystroke on what the cell kept, not on what was typed. With "12x" the third
    // call passes the kept "12" plus "x", as an editor does after a character was refused.
    void type(int col, int row, const QString& text)
    {
        // Each keystroke reports the text so far.
        for (qsizetype n = 1; n <= text.size(); ++n)
            layout.FieldGridSetEditText(col, row, layout.cell(col, row).left(n - 1) + text.mid(0, n).right(1));
    }
    // Presses a key without Ctrl or Alt, which is what the false stands for. The result tells
    // whether the layout took the key; false leaves it to the grid.
    bool key(int k, const char* text) { return layout.FieldGridKeyDown(k, QLatin1String(text), false); }
};

TEST_F(TicketLayoutTest, GridHasItsHeadings)
{
    const char* headings[] = {"Field", "Time", "Date", "Gross", "Tare", "Net", "Count1",
                              "Count2", "Peak Wt", "GR Acc", "NT Acc", "ID"};
    for (int col = 0; col < 12; ++col)
        EXPECT_EQ(layout.cell(col, 0), QLatin1String(headings[col]));
    EXPECT_EQ(layout.cell(0, 1), "Visible");
    EXPECT_EQ(layout.cell(0, 2), "Top");
    EXPECT_EQ(layout.cell(0, 3), "Left");
}

TEST_F(TicketLayoutTest, LoadingWritesTheGridAndPlacesThePageTexts)
{
    EXPECT_EQ(layout.cell(Time, VisibleRow), "YES");
    EXPECT_EQ(layout.cell(Time, TopRow), "10");
    EXPECT_EQ(layout.cell(Time, LeftRow), "8");
    EXPECT_EQ(layout.text(Time).top, 160);
    EXPECT_EQ(layout.text(Time).left, 96);
    EXPECT_TRUE(layout.text(Time).shown);
    EXPECT_EQ(layout.text(Time).sample, "HH:MM AM");
    EXPECT_EQ(layout.text(Time).hint, "(Time,10,8,16,100)");
    EXPECT_EQ(layout.cell(Gross, TopRow), "14");
    EXPECT_EQ(layout.text(Gross).sample, "GGGGGG");
    EXPECT_EQ(layout.cell(Peak, VisibleRow), "NO");
    // A field that is not printed still gets its sample, hint and position; only shown differs.
    EXPECT_FALSE(layout.text(Peak).shown);
    EXPECT_EQ(layout.text(Peak).sample, "PEAK WT");
    EXPECT_EQ(layout.text(Id).hint, "(ID,30,8,16,100)");
    EXPECT_EQ(changes, 0) << "loading is no change by the user";

    std::array<TicketField, kTicketFieldCount> read = defaults();
    // A second load has to replace the first one completely: column 6 gives 6 * 12 = 72 pixels and
    // a new hint.
    read[0] = TicketField{1, 10, 6};
    layout.load(read);
    EXPECT_EQ(layout.text(Time).hint, "(Time,10,6,16,100)");
    EXPECT_EQ(layout.text(Time).left, 72);
}

// Takes stored Visible numbers through the grid and back. Count and Accum know 0, 1 and 2 and fall
// back to NO for others such as 7 or -1, while Time shows YES for 5 and saves it as 1.
TEST_F(TicketLayoutTest, CountAndAccumChoicesFromAFile)
{
    struct Case {
        int tag;
        int visible;
        const char* grid;
        bool shown;
        const char* sample;
        int saved;
    };
    const Case cases[] = {
        {Count, 0, "NO", false, "COUNT1PC", 0},
        {Count, 1, "PIECE", true, "COUNT1PC", 1},
        {Count, 2, "CNT GR", true, "COUNT1GR", 2},
        {Count, 7, "NO", false, "COUNT1PC", 0}, // what the grid cannot show is not printed
        {Accum, 1, "PIECE", true, "COUNT2PC", 1},
        {Accum, 2, "CNT NT", true, "COUNT2NT", 2},
        {Accum, -1, "NO", false, "COUNT2PC", 0},
        {Time, 5, "YES", true, "HH:MM AM", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tag " << c.tag << " visible " << c.visible);
        // A new layout for each case keeps an earlier choice from showing through. It has no
        // change callback and no metrics set, and loading and storing must work like that too.
        TicketLayout fresh;
        std::array<TicketField, kTicketFieldCount> fields = defaults();
        fields[size_t(c.tag - 1)].visible = c.visible;
        fresh.load(fields);
        EXPECT_EQ(fresh.cell(c.tag, VisibleRow), QLatin1String(c.grid));
        EXPECT_EQ(fresh.text(c.tag).shown, c.shown);
        EXPECT_EQ(fresh.text(c.tag).sample, QLatin1String(c.sample));
        std::array<TicketField, kTicketFieldCount> back;
        fresh.store(&back);
        EXPECT_EQ(back[size_t(c.tag - 1)].visible, c.saved);
    }
}

// Runs texts through the cell filter and checks both the cell and the page text. "1234" keeps
// three characters, so the top is 123 * 16 = 1968; "x" leaves the cell empty, which counts as 0.
TEST_F(TicketLayoutTest, TypingIntoTopAndLeftCells)
{
    struct Case {
        int row;
        const char* typed;
        const char* kept;
        int position; // top or left of the page text
    };
    const Case cases[] = {
        {TopRow, "1234", "123", 123 * 16},
        {TopRow, "12x", "12", 12 * 16},
        {TopRow, "7", "7", 7 * 16},
        {LeftRow, "15", "15", 15 * 12},
        {LeftRow, "x", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        layout.load(defaults());
        layout.FieldGridSelectCell(Gross, c.row);
        EXPECT_TRUE(layout.editingAllowed());
        layout.FieldGridSetEditText(Gross, c.row, QString());
        type(Gross, c.row, QLatin1String(c.typed));
        EXPECT_EQ(layout.cell(Gross, c.row), QLatin1String(c.kept));
        // Top moves by the line height and Left by the column width, so the row decides which
        // coordinate to compare.
        EXPECT_EQ(c.row == TopRow ? layout.text(Gross).top : layout.text(Gross).left, c.position);
    }
    EXPECT_GT(changes, 0);

    // Only the last character is checked: a5 stays and places the field at 0.
    EXPECT_EQ(layout.FieldGridSetEditText(Gross, TopRow, "a5"), "a5");
    EXPECT_EQ(layout.text(Gross).top, 0);
    // A text that is too long and has a letter inside loses both the surplus 9 and the x before
    // it.
    EXPECT_EQ(layout.FieldGridSetEditText(Gross, TopRow, "99x9"), "99");
}

// P and C pick the two printed forms and any other character means NO. The cell, the sample on the
// page and the stored number must change together.
TEST_F(TicketLayoutTest, KeysOnTheCountVisibleCell)
{
    layout.FieldGridSelectCell(Count, VisibleRow);
    EXPECT_EQ(layout.menu(), GridMenu::Count);
    EXPECT_FALSE(layout.editingAllowed());

    // The key code is the capital letter either way and only the text differs in case, so this
    // call and the next cover small and capital letters.
    EXPECT_TRUE(key('P', "p"));
    EXPECT_EQ(layout.cell(Count, VisibleRow), "PIECE");
    EXPECT_EQ(layout.text(Count).sample, "COUNT1PC");
    EXPECT_TRUE(layout.text(Count).shown);

    EXPECT_TRUE(key('C', "C"));
    EXPECT_EQ(layout.cell(Count, VisibleRow), "CNT GR");
    EXPECT_EQ(layout.text(Count).sample, "COUNT1GR");
    EXPECT_TRUE(layout.text(Count).shown);

    EXPECT_TRUE(key('Y', "y")) << "Y is no choice of Count";
    EXPECT_EQ(layout.cell(Count, VisibleRow), "NO");
    EXPECT_FALSE(layout.text(Count).shown);
    EXPECT_EQ(stored()[size_t(Count - 1)].visible, 0);

    // Accum takes the same two letters, but C stands for CNT NT here and the samples begin with
    // COUNT2.
    layout.FieldGridSelectCell(Accum, VisibleRow);
    EXPECT_EQ(layout.menu(), GridMenu::Accum);
    key('C', "c");
    EXPECT_EQ(layout.cell(Accum, VisibleRow), "CNT NT");
    EXPECT_EQ(layout.text(Accum).sample, "COUNT2NT");
    key('P', "P");
    EXPECT_EQ(layout.text(Accum).sample, "COUNT2PC");
    EXPECT_EQ(stored()[size_t(Accum - 1)].visible, 1);
}

// In a yes/no cell Y means YES and any other character means NO. Keys without a character, and
// characters typed with Ctrl or Alt, are handed back and leave the cell alone.
TEST_F(TicketLayoutTest, KeysOnOtherVisibleCells)
{
    layout.FieldGridSelectCell(Peak, VisibleRow);
    EXPECT_EQ(layout.menu(), GridMenu::YesNo);
    EXPECT_TRUE(key('Y', "y"));
    EXPECT_EQ(layout.cell(Peak, VisibleRow), "YES");
    EXPECT_TRUE(layout.text(Peak).shown);
    EXPECT_TRUE(key('N', "n"));
    EXPECT_EQ(layout.cell(Peak, VisibleRow), "NO");
    EXPECT_FALSE(layout.text(Peak).shown);

    key('Y', "Y");
    EXPECT_TRUE(key('7', "7")) << "any other character means NO";
    EXPECT_EQ(layout.cell(Peak, VisibleRow), "NO");

    // Start from YES, because a navigation key wrongly read as "any other character" would turn
    // the cell to NO and be noticed.
    key('Y', "Y");
    changes = 0;
    for (int navigation : {Qt::Key_Right, Qt::Key_Left, Qt::Key_Down, Qt::Key_Home, Qt::Key_End, Qt::Key_PageDown,
                           Qt::Key_Tab}) {
        EXPECT_FALSE(layout.FieldGridKeyDown(navigation, QString(), false)) << "the grid moves on it";
        EXPECT_EQ(layout.cell(Peak, VisibleRow), "YES") << "navigation keys leave the choice";
    }
    EXPECT_GT(changes, 0) << "any key pressed in the grid marks the set modified";
    EXPECT_FALSE(layout.FieldGridKeyDown('N', "n", true)) << "Ctrl+N and Alt+N are no choice";
    EXPECT_EQ(layout.cell(Peak, VisibleRow), "YES");

    // In a Top cell keys are typing, not choices.
    layout.FieldGridSelectCell(Peak, TopRow);
    EXPECT_FALSE(key('N', "n"));
    EXPECT_EQ(layout.cell(Peak, VisibleRow), "YES");
}

// Menu clicks act on the selected cell, so each group selects its column first. Count and Accum
// have handlers of their own for their two printed forms and share NO with the other fields.
TEST_F(TicketLayoutTest, MenuChoices)
{
    layout.FieldGridSelectCell(Id, VisibleRow);
    layout.PopupNOClick();
    EXPECT_EQ(layout.cell(Id, VisibleRow), "NO");
    EXPECT_FALSE(layout.text(Id).shown);
    layout.PopupYESClick();
    EXPECT_EQ(layout.cell(Id, VisibleRow), "YES");
    EXPECT_TRUE(layout.text(Id).shown);

    layout.FieldGridSelectCell(Count, VisibleRow);
    layout.Count1Option2Click();
    EXPECT_EQ(layout.cell(Count, VisibleRow), "CNT GR");
    EXPECT_EQ(layout.text(Count).sample, "COUNT1GR");
    layout.Count1Option1Click();
    EXPECT_EQ(layout.cell(Count, VisibleRow), "PIECE");
    layout.PopupNOClick();
    EXPECT_EQ(layout.cell(Count, VisibleRow), "NO");
    layout.PopupYESClick();
    EXPECT_EQ(layout.cell(Count, VisibleRow), "NO") << "YES is no choice of Count";

    layout.FieldGridSelectCell(Accum, VisibleRow);
    layout.Count2Option2Click();
    EXPECT_EQ(layout.cell(Accum, VisibleRow), "CNT NT");
    EXPECT_EQ(layout.text(Accum).sample, "COUNT2NT");
    layout.Count2Option1Click();
    EXPECT_EQ(layout.text(Accum).sample, "COUNT2PC");
    // Eight choices are clicked above and seven count as changes, so not every click marks the set
    // modified. A click added to this test may move the number.
    EXPECT_EQ(changes, 7);
}

// Column 0 is the heading column and also what "nothing selected" looks like. A choice applied
// there would overwrite the word "Visible" with YES or NO.
TEST_F(TicketLayoutTest, AMenuChoiceWithNothingSelectedChangesNothing)
{
    layout.clearSelection();
    layout.FieldGridClick(); // attaches the YES/NO menu for the heading column
    EXPECT_EQ(layout.menu(), GridMenu::YesNo);
    EXPECT_EQ(layout.selectedColumn(), 0);
    layout.PopupNOClick();
    layout.PopupYESClick();
    layout.Count1Option1Click();
    layout.Count2Option2Click();
    EXPECT_EQ(layout.cell(0, VisibleRow), "Visible");
    // The first five fields are printed by default, so no cell may differ from what SetUp loaded.
    for (int tag = 1; tag <= 11; ++tag)
        EXPECT_EQ(layout.cell(tag, VisibleRow), tag <= 5 ? "YES" : "NO");
    EXPECT_EQ(changes, 0);

    // A Count choice reaches only the Count column.
    layout.FieldGridSelectCell(Time, VisibleRow);
    layout.Count1Option1Click();
    EXPECT_EQ(layout.cell(Count, VisibleRow), "NO");
    EXPECT_EQ(layout.cell(Time, VisibleRow), "YES");
}

// Follows a NO from the grid into the parameter set and on to the file text. YES is chosen first,
// so the 0 comes from the click and not from the loaded default.
TEST_F(TicketLayoutTest, NoForTheIdFieldIsSavedAsIdVisible0)
{
    layout.FieldGridSelectCell(Id, VisibleRow);
    layout.PopupYESClick();
    layout.PopupNOClick();
    ParameterSet set = factoryDefaults();
    layout.store(&set.Ticket);
    IniFile ini;
    writeParameters(ini, set);
    // The "?" is the fallback for a missing key, so a 0 that was never written cannot pass. Row 30
    // is the default 10 + 2 * 10 of the eleventh field.
    EXPECT_EQ(ini.readString("Ticket Format", "ID Visible", "?"), "0");
    EXPECT_EQ(ini.readString("Ticket Format", "ID Row", "?"), "30");
}

// selectedRow is not the grid's row number: it is 1 in the Visible row and 0 for the Left row or
// when nothing is selected. The menu goes with it, and typing is allowed only where there is no
// menu.
TEST_F(TicketLayoutTest, SelectingCells)
{
    layout.FieldGridSelectCell(Time, VisibleRow);
    EXPECT_EQ(layout.selectedRow(), 1);
    EXPECT_EQ(layout.selectedColumn(), Time);
    layout.FieldGridSelectCell(Gross, LeftRow);
    EXPECT_EQ(layout.selectedRow(), 0);
    EXPECT_EQ(layout.selectedColumn(), Gross);
    EXPECT_EQ(layout.menu(), GridMenu::None);
    EXPECT_TRUE(layout.editingAllowed());

    EXPECT_FALSE(layout.FieldGridRightButton(Gross, TopRow)) << "only a Visible cell has a menu";
    EXPECT_TRUE(layout.FieldGridRightButton(Accum, VisibleRow));
    EXPECT_EQ(layout.selectedColumn(), Accum) << "the right button selects the cell first";
    EXPECT_EQ(layout.menu(), GridMenu::Accum);

    layout.clearSelection();
    EXPECT_EQ(layout.selectedColumn(), 0);
    EXPECT_EQ(layout.selectedRow(), 0);
    EXPECT_EQ(layout.menu(), GridMenu::None);
}

// Returns the cell the grid should move to. With nothing selected that is the Visible row;
// otherwise the row stays and only the column changes, so Time/Left becomes Count/Left.
TEST_F(TicketLayoutTest, PressingAPageTextSelectsItsColumnInTheSameRow)
{
    layout.clearSelection();
    EXPECT_EQ(layout.TextMouseDown(Gross), QPoint(Gross, VisibleRow));
    EXPECT_EQ(layout.menu(), GridMenu::YesNo);
    layout.FieldGridSelectCell(Time, LeftRow);
    EXPECT_EQ(layout.TextMouseDown(Count), QPoint(Count, LeftRow));
    EXPECT_EQ(layout.selectedColumn(), Count);
    EXPECT_TRUE(layout.editingAllowed());
}

TEST_F(TicketLayoutTest, DroppingATextSnapsItAndWritesTheGrid)
{
    struct Case {
        QPoint raw;
        const char* row;
        const char* col;
        QPoint placed;
    };
    const Case cases[] = {
        {{101, 39}, "2", "8", {96, 32}},
        {{103, 39}, "2", "9", {108, 32}},
        {{102, 40}, "2", "8", {96, 32}},   // exact halves round down
        {{-30, -5}, "0", "0", {0, 0}},     // above and left of the page
        {{50, -40}, "0", "4", {48, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.raw.x() << "," << c.raw.y());
        // One drop writes two cells but must report a single change, so the counter starts again
        // for each case.
        changes = 0;
        layout.TextEndDock(Time, c.raw);
        EXPECT_EQ(layout.cell(Time, TopRow), QLatin1String(c.row));
        EXPECT_EQ(layout.cell(Time, LeftRow), QLatin1String(c.col));
        EXPECT_EQ(QPoint(layout.text(Time).left, layout.text(Time).top), c.placed);
        EXPECT_EQ(layout.text(Time).hint, QStringLiteral("(Time,%1,%2,16,100)").arg(c.row, c.col));
        EXPECT_EQ(changes, 1);
    }
    EXPECT_EQ(stored()[0], (TicketField{1, 0, 4}));
}

TEST_F(TicketLayoutTest, NewMetricsPlaceTheFieldsAgain)
{
    layout.setLinesPerInchItem(1); // "8": 12 pixels a line at 96 ppi
    EXPECT_EQ(layout.lineHeight(), 12);
    EXPECT_EQ(layout.text(Time).top, 120);
    layout.setLinesPerInchItem(2); // "12"
    EXPECT_EQ(layout.lineHeight(), 8);
    EXPECT_EQ(layout.text(Time).top, 80);
    layout.setLinesPerInchItem(-1);
    EXPECT_EQ(layout.lineHeight(), 8) << "no item selected: nothing changes";
    layout.setCharWidthText("10");
    EXPECT_EQ(layout.text(Time).left, 80);
    layout.setCharWidthText("");
    EXPECT_EQ(layout.columnWidth(), 12);
    EXPECT_EQ(layout.cell(Time, TopRow), "10") << "the grid keeps its lines and columns";
    layout.TextEndDock(Time, QPoint(101, 39));
    EXPECT_EQ(layout.cell(Time, TopRow), "5") << "39 snaps to 40 with 8-pixel lines";
}

TEST_F(TicketLayoutTest, FieldsOffThePageAreShownAtItsEdge)
{
    struct Case {
        const char* name;
        TicketField field;
        QPoint shownAt;
        bool off;
        TicketField saved;
    };
    const Case cases[] = {
        {"inside", {1, 10, 8}, {96, 160}, false, {1, 10, 8}},
        {"last line", {1, 35, 0}, {0, 560}, false, {1, 35, 0}},
        {"below the paper", {1, 999, 8}, {96, 560}, true, {1, 999, 8}},
        {"right of the paper", {1, 10, 50}, {188, 160}, true, {1, 10, 50}},
        // Shown as a save writes it: line 0, column 0, on the page.
        {"negative", {1, -4, -9}, {0, 0}, false, {1, 0, 0}},
        {"beyond any ticket", {1, 2000000000, 12345}, {188, 560}, true, {1, 9999, 9999}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::array<TicketField, kTicketFieldCount> fields = defaults();
        fields[0] = c.field;
        layout.load(fields);
        EXPECT_EQ(layout.displayPosition(Time), c.shownAt);
        EXPECT_EQ(layout.isOffPage(Time), c.off);
        EXPECT_EQ(layout.offPageNote(Time).contains("off the page"), c.off);
        EXPECT_EQ(layout.text(Time).hint,
                  QStringLiteral("(Time,%1,%2,16,100)").arg(c.saved.row).arg(c.saved.col))
            << "the hint stays as it is; the note goes to the status line";
        EXPECT_EQ(stored()[0], c.saved);
        const QPoint at = layout.displayPosition(Time);
        EXPECT_TRUE(at.x() >= 0 && at.x() + TicketLayout::kTextWidth <= 288);
        EXPECT_TRUE(at.y() >= 0 && at.y() + TicketLayout::kTextHeight <= 576);
    }
    // A page smaller than the text must not give a negative place such as 0 - 100.
    layout.setPageSize(QSize(0, 0)); // Height and Width read as 0
    EXPECT_EQ(layout.displayPosition(Gross), QPoint(0, 0));
}

TEST_F(TicketLayoutTest, OnlyTheAxisOffThePaperIsDrawnAtItsEdge)
{
    // 288 x 576 pixels; 8 lines per inch (12 pixels a line), 12 a column.
    layout.setLinesPerInchItem(1);
    struct Case {
        const char* name;
        int row, col;
        bool off;
        QPoint drawnAt;
    };
    const Case cases[] = {
        {"one column inside the right edge", 10, 23, false, {276, 120}},
        {"one column outside the right edge", 10, 24, true, {188, 120}},
        {"off to the right, last line", 47, 26, true, {188, 564}},
        {"last line, on the page", 47, 8, false, {96, 564}},
        {"one line below the paper", 48, 8, true, {96, 560}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::array<TicketField, kTicketFieldCount> fields = defaults();
        fields[Id - 1] = TicketField{1, c.row, c.col};
        layout.load(fields);
        EXPECT_EQ(layout.isOffPage(Id), c.off);
        EXPECT_EQ(layout.displayPosition(Id), c.drawnAt);
        // position gives the place by line and column without the limit of the paper, while
        // displayPosition gives where the text is drawn.
        EXPECT_EQ(layout.position(Id), QPoint(c.col * 12, c.row * 12)) << "its own place is kept";
        EXPECT_EQ(layout.text(Id).hint, QStringLiteral("(ID,%1,%2,16,100)").arg(c.row).arg(c.col));
    }
}

// Column 26 starts at 26 * 12 = 312 pixels, inside a page 816 wide and outside one 288 wide. The
// fields are not loaded again in between, so the new page size alone must bring up the note.
TEST_F(TicketLayoutTest, HintsStayAsTheyAreWhenThePageSizeChanges)
{
    std::array<TicketField, kTicketFieldCount> fields = defaults();
    fields[Id - 1] = TicketField{1, 10, 26};
    layout.setPageSize(QSize(816, 1056));
    layout.load(fields);
    ASSERT_FALSE(layout.isOffPage(Id));
    EXPECT_EQ(layout.text(Id).hint, "(ID,10,26,16,100)");
    EXPECT_TRUE(layout.offPageNote(Id).isEmpty());
    layout.setPageSize(QSize(288, 576));
    ASSERT_TRUE(layout.isOffPage(Id));
    EXPECT_EQ(layout.text(Id).hint, "(ID,10,26,16,100)");
    EXPECT_TRUE(layout.offPageNote(Id).contains("ID")) << layout.offPageNote(Id).toStdString();
}

// Values outside 0 to 9999 are limited on loading, so the user sees the number that will be saved.
TEST_F(TicketLayoutTest, TheGridShowsRowsAndColumnsAsASaveWritesThem)
{
    std::array<TicketField, kTicketFieldCount> fields = defaults();
    fields[0] = TicketField{1, -3, 12000};
    layout.load(fields);
    EXPECT_EQ(layout.cell(Time, TopRow), "0");
    EXPECT_EQ(layout.cell(Time, LeftRow), "9999");
    EXPECT_EQ(stored()[0], (TicketField{1, 0, 9999}));

    layout.FieldGridSelectCell(Time, TopRow);
    // The returned text is what the cell editor should show, so it has to agree with the cell
    // checked next.
    EXPECT_EQ(layout.FieldGridSetEditText(Time, TopRow, "-5"), "0") << "a pasted negative number";
    EXPECT_EQ(layout.cell(Time, TopRow), "0");
    EXPECT_EQ(layout.FieldGridSetEditText(Time, TopRow, "a5"), "a5") << "as before: only the sign is mended";
}

} // namespace
