#pragma once
// The ticket designer without widgets: the field grid's texts and selection,
// the eleven page texts (shown, sample, position, hint), the line and column
// metrics, and every handler of the grid, its pop-up menus and the page
// texts. The "&Format Ticket" page draws this state and forwards its events
// here; the grid texts are what a save writes.
#include "params/ParameterSet.h"
#include "ticket/TicketMetrics.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <array>
#include <functional>

namespace dalmet::ticket {

// The pop-up menu attached to the grid: YesNo (" NO ", " YES "), Count
// (" NO ", " PIECE", " CNT GR") or Accum (" NO ", " PIECE", " CNT NT").
enum class GridMenu { None, YesNo, Count, Accum };

struct PageText {
    bool shown = false;
    QString sample;
    int left = 0; // where the grid puts it: Col x column width
    int top = 0;  // Row x line height
    QString hint;
};

class TicketLayout {
public:
    // FieldGrid: 12 columns x 4 rows; column 0 and row 0 hold the headings.
    static constexpr int kColumns = 12;
    static constexpr int kRows = 4;
    static constexpr int kVisibleRow = 1;
    static constexpr int kRowRow = 2; // "Top": the ticket line
    static constexpr int kColRow = 3; // "Left": the character column
    // A page text's box.
    static constexpr int kTextWidth = 100;
    static constexpr int kTextHeight = 16;

    // onModified runs for every change the user makes (the editor's common
    // change handler, which itself ignores changes while loading).
    explicit TicketLayout(std::function<void()> onModified = {});

    QString cell(int col, int row) const;
    const PageText& text(int tag) const;

    // ---- metrics ----
    void setPixelsPerInch(int ppi);
    int pixelsPerInch() const { return ppi_; }
    // Lines/Inch item 0 "6", 1 "8", 2 "12"; no item keeps the lines per inch.
    void setLinesPerInchItem(int item);
    void setCharWidthText(const QString& text);
    int linesPerInch() const { return linesPerInch_; }
    int lineHeight() const { return lineHeight_; }
    int columnWidth() const { return columnWidth_; }

    // ---- the page ----
    // The paper in pixels; texts whose place lies off it are shown at its edge.
    void setPageSize(QSize size);
    QSize pageSize() const { return pageSize_; }
    // Where a page text is drawn: its place, moved onto the page when the
    // place lies outside it.
    QPoint displayPosition(int tag) const;
    // The text's place lies outside the page (it is drawn at the edge).
    bool isOffPage(int tag) const;
    // The text's own place (Col x column width, Row x line height), where a
    // drag starts from even when it is drawn at the edge.
    QPoint position(int tag) const;
    // For the status line: says that the field lies off the page; empty
    // when it does not.
    QString offPageNote(int tag) const;

    // ---- loading and saving ----
    // Writes Row, Col and the choice of every field into the grid and places,
    // shows or hides each page text.
    void load(const std::array<TicketField, kTicketFieldCount>& fields);
    // The values a save writes, read from the grid. Rows and columns are
    // kept between 0 and kMaxCoordinate.
    void store(std::array<TicketField, kTicketFieldCount>* fields) const;

    // Sets the page text's top (row 2) or left (row 3) from the leading
    // integer of text.
    void placeTicketField(int tag, int row, const QString& text);
    // Places every text again from the grid (after the metrics changed).
    void placeAll();

    // ---- the grid ----
    void clearSelection();
    int selectedColumn() const { return selectedCol_; }
    int selectedRow() const { return selectedRow_; } // 1 or 0 for none
    GridMenu menu() const { return menu_; }
    bool editingAllowed() const { return editing_; }
    // The grid's current cell (row 0 when there is none).
    int currentColumn() const { return currentCol_; }
    int currentRow() const { return currentRow_; }

    void FieldGridSelectCell(int col, int row);
    // A keystroke changed the text of a cell being edited. Returns the text
    // the cell keeps (at most 3 characters, no trailing non-digit).
    QString FieldGridSetEditText(int col, int row, const QString& typed);
    // A key pressed in the grid. text is what the key types (empty for
    // navigation and function keys). Returns true when the grid must not
    // act on the key itself.
    bool FieldGridKeyDown(int key, const QString& text, bool commandModifier);
    // A right mouse button press on a cell. Returns whether a menu opens.
    bool FieldGridRightButton(int col, int row);
    void FieldGridClick();

    void PopupNOClick();
    void PopupYESClick();
    void Count1Option1Click(); // " PIECE" of the Count menu
    void Count1Option2Click(); // " CNT GR"
    void Count2Option1Click(); // " PIECE" of the Accum menu
    void Count2Option2Click(); // " CNT NT"

    // ---- dragging ----
    // A mouse button went down on a page text: the grid's current cell moves
    // to the field's column in the same row. Returns that cell (col, row).
    QPoint TextMouseDown(int tag);
    // The drag of a page text ended with its raw new position.
    void TextEndDock(int tag, QPoint rawPosition);

private:
    bool offPageAcross(int tag) const;
    bool offPageDown(int tag) const;
    PageText& pageText(int tag) { return texts_[size_t(tag - 1)]; }
    void setCell(int col, int row, const QString& text) { cells_[size_t(row)][size_t(col)] = text; }
    void rebuildHint(int tag);
    void setChoice(int tag, const QString& choice, bool show);
    void setCountChoice(int tag, int choice);
    bool choiceTargets(int tag) const;
    void modified();

    std::array<std::array<QString, kColumns>, kRows> cells_;
    std::array<PageText, 11> texts_;
    std::function<void()> onModified_;
    int ppi_ = 96;
    int linesPerInch_ = 6;
    int lineHeight_ = 16;
    int columnWidth_ = 12;
    QSize pageSize_;
    int selectedCol_ = 0;
    int selectedRow_ = 0;
    GridMenu menu_ = GridMenu::None;
    bool editing_ = false;
    int currentCol_ = 0;
    int currentRow_ = 0;
};

} // namespace dalmet::ticket
