#include "ticket/TicketLayout.h"

#include "params/NumberText.h"
#include "ticket/TicketFields.h"

#include <algorithm>

namespace dalmet::ticket {

namespace {

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

bool isPositionRow(int row) { return row == TicketLayout::kRowRow || row == TicketLayout::kColRow; }

// A key that types a character (not a navigation, editing or function key).
bool typesCharacter(const QString& text)
{
    if (text.isEmpty())
        return false;
    const char16_t c = text.at(0).unicode();
    return c >= 0x20 && c != 0x7f;
}

} // namespace

TicketLayout::TicketLayout(std::function<void()> onModified)
    : onModified_(std::move(onModified))
{
    setCell(0, 0, QStringLiteral("Field"));
    setCell(0, kVisibleRow, QStringLiteral("Visible"));
    setCell(0, kRowRow, QStringLiteral("Top"));
    setCell(0, kColRow, QStringLiteral("Left"));
    for (int tag = kFirstTag; tag <= kLastTag; ++tag) {
        setCell(tag, 0, heading(tag));
        pageText(tag).sample = initialSample(tag);
    }
    lineHeight_ = lineHeightFor(ppi_, linesPerInch_);
}

QString TicketLayout::cell(int col, int row) const
{
    if (col < 0 || col >= kColumns || row < 0 || row >= kRows)
        return QString();
    return cells_[size_t(row)][size_t(col)];
}

const PageText& TicketLayout::text(int tag) const
{
    static const PageText none;
    return isFieldTag(tag) ? texts_[size_t(tag - 1)] : none;
}

void TicketLayout::modified()
{
    if (onModified_)
        onModified_();
}

// ---- metrics ----

void TicketLayout::setPixelsPerInch(int ppi)
{
    ppi_ = ppi;
    lineHeight_ = lineHeightFor(ppi_, linesPerInch_);
    placeAll();
}

void TicketLayout::setLinesPerInchItem(int item)
{
    const int lpi = linesPerInchOfItem(item);
    if (lpi == 0)
        return; // no item selected: nothing changes
    linesPerInch_ = lpi;
    lineHeight_ = lineHeightFor(ppi_, linesPerInch_);
    // The page shows the layout with the new line height at once, so that
    // what it shows is what the grid says.
    placeAll();
}

void TicketLayout::setCharWidthText(const QString& text)
{
    columnWidth_ = columnWidthFor(text);
    placeAll();
}

// ---- the page ----

void TicketLayout::setPageSize(QSize size)
{
    pageSize_ = size;
    for (int tag = kFirstTag; tag <= kLastTag; ++tag)
        rebuildHint(tag);
}

// Off the page along one axis when not even the first character cell fits
// on the paper there.
bool TicketLayout::offPageAcross(int tag) const
{
    const PageText& t = text(tag);
    return isFieldTag(tag) && (t.left < 0 || qint64(t.left) + columnWidth_ > pageSize_.width());
}

bool TicketLayout::offPageDown(int tag) const
{
    const PageText& t = text(tag);
    return isFieldTag(tag) && (t.top < 0 || qint64(t.top) + lineHeight_ > pageSize_.height());
}

bool TicketLayout::isOffPage(int tag) const { return offPageAcross(tag) || offPageDown(tag); }

QPoint TicketLayout::displayPosition(int tag) const
{
    // Only the axis that lies off the paper is drawn at its edge; the other
    // keeps the field's own place.
    const PageText& t = text(tag);
    const int maxLeft = std::max(0, pageSize_.width() - kTextWidth);
    const int maxTop = std::max(0, pageSize_.height() - kTextHeight);
    return QPoint(offPageAcross(tag) ? std::clamp(t.left, 0, maxLeft) : t.left,
                  offPageDown(tag) ? std::clamp(t.top, 0, maxTop) : t.top);
}

QPoint TicketLayout::position(int tag) const
{
    const PageText& t = text(tag);
    return QPoint(t.left, t.top);
}

QString TicketLayout::offPageNote(int tag) const
{
    if (!isOffPage(tag))
        return {};
    return QStringLiteral("%1 (line %2, column %3) lies off the page and is drawn at its edge; drag it onto the "
                          "page or change Top and Left in the grid.")
        .arg(heading(tag), cell(tag, kRowRow), cell(tag, kColRow));
}

void TicketLayout::rebuildHint(int tag)
{
    pageText(tag).hint = QStringLiteral("(%1,%2,%3,%4,%5)")
                             .arg(heading(tag), cell(tag, kRowRow), cell(tag, kColRow))
                             .arg(kTextHeight)
                             .arg(kTextWidth);
}

// ---- loading and saving ----

void TicketLayout::load(const std::array<TicketField, kTicketFieldCount>& fields)
{
    for (int tag = kFirstTag; tag <= kLastTag; ++tag) {
        const TicketField& f = fields[size_t(tag - 1)];
        // The grid shows what a save writes: rows and columns between 0 and 9999.
        const QString row = QString::number(std::clamp(f.row, 0, kMaxCoordinate));
        setCell(tag, kRowRow, row);
        placeTicketField(tag, kRowRow, row);
        const QString col = QString::number(std::clamp(f.col, 0, kMaxCoordinate));
        setCell(tag, kColRow, col);
        placeTicketField(tag, kColRow, col);
        PageText& t = pageText(tag);
        if (hasCountChoices(tag)) {
            if (f.visible == 1 || f.visible == 2) {
                setCell(tag, kVisibleRow, f.visible == 1 ? QLatin1String(kPiece) : secondCountChoice(tag));
                t.sample = countSample(tag, f.visible);
            } else {
                setCell(tag, kVisibleRow, QLatin1String(kNo));
            }
        } else {
            setCell(tag, kVisibleRow, QLatin1String(f.visible != 0 ? kYes : kNo));
        }
        // The page shows exactly what the grid says is printed (a stored
        // choice the grid cannot show reads "NO" and is saved as 0).
        t.shown = cell(tag, kVisibleRow) != QLatin1String(kNo);
    }
}

void TicketLayout::store(std::array<TicketField, kTicketFieldCount>* fields) const
{
    for (int tag = kFirstTag; tag <= kLastTag; ++tag) {
        TicketField& f = (*fields)[size_t(tag - 1)];
        f.visible = visibleFromChoice(tag, cell(tag, kVisibleRow));
        f.row = std::clamp(leadingInteger(cell(tag, kRowRow)), 0, kMaxCoordinate);
        f.col = std::clamp(leadingInteger(cell(tag, kColRow)), 0, kMaxCoordinate);
    }
}

void TicketLayout::placeTicketField(int tag, int row, const QString& text)
{
    if (!isFieldTag(tag) || !isPositionRow(row))
        return;
    const int v = leadingInteger(text);
    if (row == kRowRow)
        pageText(tag).top = pixelOf(v, lineHeight_);
    else
        pageText(tag).left = pixelOf(v, columnWidth_);
    rebuildHint(tag);
}

void TicketLayout::placeAll()
{
    for (int tag = kFirstTag; tag <= kLastTag; ++tag) {
        placeTicketField(tag, kRowRow, cell(tag, kRowRow));
        placeTicketField(tag, kColRow, cell(tag, kColRow));
    }
}

// ---- the grid ----

void TicketLayout::clearSelection()
{
    selectedCol_ = 0;
    selectedRow_ = 0;
    menu_ = GridMenu::None;
    editing_ = false;
    currentCol_ = 0;
    currentRow_ = 0;
}

void TicketLayout::FieldGridSelectCell(int col, int row)
{
    currentCol_ = col;
    currentRow_ = row;
    if (row == kVisibleRow) {
        selectedRow_ = kVisibleRow;
        menu_ = col == kCountTag ? GridMenu::Count : col == kAccumTag ? GridMenu::Accum : GridMenu::YesNo;
        editing_ = false; // choices come from the menus and keys, never typed
    } else {
        selectedRow_ = 0;
        menu_ = GridMenu::None;
        editing_ = true;
    }
    selectedCol_ = col;
}

QString TicketLayout::FieldGridSetEditText(int col, int row, const QString& typed)
{
    if (col < 1 || col >= kColumns || !isPositionRow(row))
        return typed;
    QString t = typed;
    if (t.size() > 3)
        t.truncate(3);
    // Only the last character is checked: "a5" stays (and places at 0).
    if (!t.isEmpty() && !isDigit(t.back()))
        t.chop(1);
    // A negative number (pasted, or a sign typed in front) is saved as 0:
    // the cell says so.
    if (leadingInteger(t) < 0)
        t = QStringLiteral("0");
    setCell(col, row, t);
    placeTicketField(col, row, t);
    modified();
    return t;
}

bool TicketLayout::FieldGridKeyDown(int key, const QString& text, bool commandModifier)
{
    modified(); // any key pressed in the grid counts as a change
    if (commandModifier || selectedRow_ != kVisibleRow)
        return false;
    const int tag = selectedCol_;
    if (key == 'N') {
        PopupNOClick();
        return true;
    }
    if (hasCountChoices(tag) && (key == 'P' || key == 'C')) {
        setCountChoice(tag, key == 'P' ? 1 : 2);
        return true;
    }
    if (!hasCountChoices(tag) && key == 'Y') {
        PopupYESClick();
        return true;
    }
    // Any other character means "not printed"; navigation keys only move.
    if (typesCharacter(text)) {
        PopupNOClick();
        return true;
    }
    return false;
}

bool TicketLayout::FieldGridRightButton(int col, int row)
{
    if (row != kVisibleRow || col < 1 || col >= kColumns)
        return false;
    FieldGridSelectCell(col, row);
    return true;
}

void TicketLayout::FieldGridClick()
{
    if (selectedCol_ != 0 || selectedRow_ != 0)
        return;
    // Nothing selected: as a selection of the heading column's Visible
    // cell. Menu choices then change nothing (no field is selected).
    selectedRow_ = kVisibleRow;
    menu_ = GridMenu::YesNo;
    editing_ = false;
}

bool TicketLayout::choiceTargets(int tag) const
{
    return selectedRow_ == kVisibleRow && selectedCol_ == tag && isFieldTag(tag);
}

void TicketLayout::setChoice(int tag, const QString& choice, bool show)
{
    setCell(tag, kVisibleRow, choice);
    pageText(tag).shown = show;
    modified();
}

void TicketLayout::setCountChoice(int tag, int choice)
{
    setCell(tag, kVisibleRow, choice == 1 ? QLatin1String(kPiece) : secondCountChoice(tag));
    PageText& t = pageText(tag);
    t.sample = countSample(tag, choice);
    t.shown = true;
    modified();
}

void TicketLayout::PopupNOClick()
{
    if (choiceTargets(selectedCol_))
        setChoice(selectedCol_, QLatin1String(kNo), false);
}

void TicketLayout::PopupYESClick()
{
    if (choiceTargets(selectedCol_) && !hasCountChoices(selectedCol_))
        setChoice(selectedCol_, QLatin1String(kYes), true);
}

void TicketLayout::Count1Option1Click()
{
    if (choiceTargets(kCountTag))
        setCountChoice(kCountTag, 1);
}

void TicketLayout::Count1Option2Click()
{
    if (choiceTargets(kCountTag))
        setCountChoice(kCountTag, 2);
}

void TicketLayout::Count2Option1Click()
{
    if (choiceTargets(kAccumTag))
        setCountChoice(kAccumTag, 1);
}

void TicketLayout::Count2Option2Click()
{
    if (choiceTargets(kAccumTag))
        setCountChoice(kAccumTag, 2);
}

// ---- dragging ----

QPoint TicketLayout::TextMouseDown(int tag)
{
    if (!isFieldTag(tag))
        return QPoint(currentCol_, currentRow_);
    const int row = currentRow_ >= 1 ? currentRow_ : kVisibleRow;
    FieldGridSelectCell(tag, row);
    return QPoint(tag, row);
}

void TicketLayout::TextEndDock(int tag, QPoint rawPosition)
{
    if (!isFieldTag(tag))
        return;
    const int left = snapToStep(rawPosition.x(), columnWidth_);
    const int top = snapToStep(rawPosition.y(), lineHeight_);
    const QString row = QString::number(coordinateOf(top, lineHeight_));
    const QString col = QString::number(coordinateOf(left, columnWidth_));
    setCell(tag, kRowRow, row);
    setCell(tag, kColRow, col);
    placeTicketField(tag, kRowRow, row);
    placeTicketField(tag, kColRow, col);
    modified();
}

} // namespace dalmet::ticket
