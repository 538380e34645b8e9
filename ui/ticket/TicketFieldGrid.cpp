/*
 * Shows the texts of a TicketLayout in a fixed-size table and hands typing, keys, clicks and menu
 * choices back to it. The layout decides what each event does; the table then copies the layout's
 * texts into its items and emits layoutEdited for the other views. Layout cells are given as
 * (column, row) counted from 1, with the headings at 0, while Qt's are (row, column) counted from
 * 0, so nearly every crossing between the two shifts by one and swaps the order.
 */
#include "ui/ticket/TicketFieldGrid.h"

#include "ticket/TicketFields.h"
#include "ticket/TicketLayout.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QStyleOption>
#include <QStyledItemDelegate>

using dalmet::ticket::GridMenu;
using dalmet::ticket::TicketLayout;

namespace {
constexpr int kColumnWidth = 60;
constexpr int kRowHeight = 20;
} // namespace

// Paints the focused cell white on navy and sends every keystroke of the
// in-place editor to the layout.
class FieldGridDelegate : public QStyledItemDelegate {
public:
    explicit FieldGridDelegate(TFieldGrid* grid)
        : QStyledItemDelegate(grid)
        , grid_(grid)
    {
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        auto* edit = new QLineEdit(parent);
        edit->setFrame(false);
        const int col = index.column() + 1;
        const int row = index.row() + 1;
        TFieldGrid* grid = grid_;
        // textEdited comes only from the user's own changes, so the setText() calls in typed() and
        // setEditorData() do not lead back here. The editor is the connection's context, which
        // ends the connection when the editor is destroyed.
        QObject::connect(edit, &QLineEdit::textEdited, edit,
                         [grid, edit, col, row](const QString& text) { grid->typed(col, row, text, edit); });
        return edit;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        // Also reached while the editor is open: when refresh() changes the item under it, the
        // view loads the editor again.
        auto* edit = static_cast<QLineEdit*>(editor);
        const QString text = index.data().toString();
        if (edit->text() != text) // keeps the cursor where it is while typing
            edit->setText(text);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt = option;
        // The style's own selection and focus marks are dropped, so a current cell looks like any
        // other once the grid loses the focus.
        opt.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        const bool focused = index == grid_->currentIndex() && grid_->hasFocus();
        if (!focused) {
            QStyledItemDelegate::paint(painter, opt, index);
            return;
        }
        const QRect inner = option.rect.adjusted(2, 2, -2, -2);
        painter->save();
        painter->fillRect(inner, QColor(0x00, 0x00, 0x80));
        painter->setPen(Qt::white);
        painter->drawText(inner.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, index.data().toString());
        painter->restore();
        QStyleOptionFocusRect focus;
        // initFrom() fills in the rectangle of the whole grid, so the cell's own has to be set
        // after it.
        focus.initFrom(grid_);
        focus.rect = inner;
        focus.backgroundColor = QColor(0x00, 0x00, 0x80);
        grid_->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, grid_);
    }

private:
    TFieldGrid* grid_;
};

// Row 0 and column 0 of the layout are Qt's headers here, so the table itself has one row and one
// column less.
TFieldGrid::TFieldGrid(TicketLayout& layout, QWidget* parent)
    : QTableWidget(TicketLayout::kRows - 1, TicketLayout::kColumns - 1, parent)
    , layout_(layout)
{
    setObjectName(QStringLiteral("FieldGrid"));
    setItemDelegate(new FieldGridDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    setTabKeyNavigation(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setContextMenuPolicy(Qt::DefaultContextMenu);

    QStringList headings;
    for (int tag = dalmet::ticket::kFirstTag; tag <= dalmet::ticket::kLastTag; ++tag)
        headings << dalmet::ticket::heading(tag);
    setHorizontalHeaderLabels(headings);
    setVerticalHeaderLabels({QStringLiteral("Visible"), QStringLiteral("Top"), QStringLiteral("Left")});
    for (QHeaderView* h : {horizontalHeader(), verticalHeader()}) {
        h->setSectionsClickable(false);
        h->setHighlightSections(false);
        h->setSectionResizeMode(QHeaderView::Fixed);
    }
    horizontalHeader()->setDefaultSectionSize(kColumnWidth);
    horizontalHeader()->setFixedHeight(kRowHeight);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    verticalHeader()->setFixedWidth(kColumnWidth);
    verticalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setCornerButtonEnabled(false);
    // QTableView gives no access to its corner button, so it is looked up among the children.
    if (auto* corner = findChild<QAbstractButton*>())
        corner->installEventFilter(this); // paints "Field"

    for (int row = 1; row < TicketLayout::kRows; ++row) {
        for (int col = 1; col < TicketLayout::kColumns; ++col) {
            // Every cell gets an item, which the table owns from setItem() on. refresh() relies on
            // that and uses the items without a null check.
            auto* item = new QTableWidgetItem;
            Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
            // The Visible row opens no in-place editor; its choices are offered by the popup
            // menus.
            if (row != TicketLayout::kVisibleRow)
                flags |= Qt::ItemIsEditable;
            item->setFlags(flags);
            setItem(row - 1, col - 1, item);
        }
    }
    const int frame = 2 * frameWidth();
    // With the scroll bars off, everything has to fit. Eleven fields and the heading column take
    // 12 * 60 = 720 pixels, to which the frame on both sides and one more pixel are added.
    setFixedSize(kColumnWidth * TicketLayout::kColumns + frame + 1, kRowHeight * TicketLayout::kRows + frame + 1);

    YesNo = buildMenu("YesNo", {QStringLiteral(" NO "), QStringLiteral(" YES ")},
                      {&TFieldGrid::PopupNOClick, &TFieldGrid::PopupYESClick});
    CountPopUp = buildMenu("CountPopUp", {QStringLiteral(" NO "), QStringLiteral(" PIECE"), QStringLiteral(" CNT GR")},
                           {&TFieldGrid::PopupNOClick, &TFieldGrid::Count1Option1Click,
                            &TFieldGrid::Count1Option2Click});
    AccumPopUp = buildMenu("AccumPopUp", {QStringLiteral(" NO "), QStringLiteral(" PIECE"), QStringLiteral(" CNT NT")},
                           {&TFieldGrid::PopupNOClick, &TFieldGrid::Count2Option1Click,
                            &TFieldGrid::Count2Option2Click});

    connect(this, &QTableWidget::currentCellChanged, this,
            [this](int row, int col, int, int) { FieldGridSelectCell(row, col); });
}

// Captions and handlers pair up by position, so both lists need the same length. Each action first
// changes the layout, then updates the cells, and only then tells the listeners, which therefore
// find both in step.
QMenu* TFieldGrid::buildMenu(const char* name, const QStringList& captions,
                             const QList<void (TFieldGrid::*)()>& handlers)
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QLatin1String(name));
    for (qsizetype i = 0; i < captions.size(); ++i) {
        QAction* a = menu->addAction(captions[i]);
        // Copied, because the list passed in is gone by the time an action is triggered.
        const auto handler = handlers[i];
        connect(a, &QAction::triggered, this, [this, handler] {
            (this->*handler)();
            refresh();
            Q_EMIT layoutEdited();
        });
    }
    return menu;
}

// For example, layout cell (3, 1) is the table's item(0, 2).
QTableWidgetItem* TFieldGrid::cellItem(int col, int row) const { return item(row - 1, col - 1); }

QRect TFieldGrid::cellRect(int col, int row) const { return visualRect(model()->index(row - 1, col - 1)); }

void TFieldGrid::refresh()
{
    for (int row = 1; row < TicketLayout::kRows; ++row) {
        for (int col = 1; col < TicketLayout::kColumns; ++col) {
            QTableWidgetItem* it = cellItem(col, row);
            const QString text = layout_.cell(col, row);
            // Setting an equal text would still report a change to the view and its open editor,
            // so only differing cells are written.
            if (it->text() != text)
                it->setText(text);
        }
    }
}

void TFieldGrid::clearSelectionState()
{
    setCurrentItem(nullptr); // also ends an edit in progress, keeping its text
    clearSelection();
    // Clearing the current item does not reach the layout, since FieldGridSelectCell() ignores an
    // index of -1; the layout has to be told separately.
    layout_.clearSelection();
    viewport()->update();
}

// Reaches the layout through currentCellChanged, so picking the cell that is already current tells
// it nothing new.
void TFieldGrid::selectCell(int col, int row) { setCurrentCell(row - 1, col - 1); }

QMenu* TFieldGrid::attachedMenu() const
{
    switch (layout_.menu()) {
    case GridMenu::YesNo:
        return YesNo;
    case GridMenu::Count:
        return CountPopUp;
    case GridMenu::Accum:
        return AccumPopUp;
    case GridMenu::None:
        break;
    }
    return nullptr;
}

void TFieldGrid::FieldGridSelectCell(int qtRow, int qtCol)
{
    // Qt reports -1 when no cell is current.
    if (qtRow < 0 || qtCol < 0)
        return;
    layout_.FieldGridSelectCell(qtCol + 1, qtRow + 1);
}

void TFieldGrid::typed(int col, int row, const QString& text, QWidget* editor)
{
    // The layout returns the text it keeps, which may differ from what was typed. The editor is
    // then corrected before refresh(), so editor and item end up with the same text. The cast
    // holds because createEditor() passes its own QLineEdit.
    const QString kept = layout_.FieldGridSetEditText(col, row, text);
    if (kept != text) {
        auto* edit = static_cast<QLineEdit*>(editor);
        edit->setText(kept);
    }
    refresh();
    Q_EMIT layoutEdited();
}

void TFieldGrid::keyPressEvent(QKeyEvent* e)
{
    const bool command = e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // The layout sees the key first. A key it handles does not reach the table, so it neither
    // moves the current cell nor opens an editor. layoutEdited follows in both cases, so listeners
    // must cope with a signal after which nothing differs.
    const bool handled = layout_.FieldGridKeyDown(e->key(), e->text(), command);
    if (handled) {
        e->accept();
        refresh();
    } else {
        QTableWidget::keyPressEvent(e);
    }
    Q_EMIT layoutEdited();
}

void TFieldGrid::contextMenuEvent(QContextMenuEvent* e)
{
    QPoint where;
    if (e->reason() == QContextMenuEvent::Mouse) {
        const QModelIndex index = indexAt(e->pos());
        if (!index.isValid() || !layout_.FieldGridRightButton(index.column() + 1, index.row() + 1))
            return;
        // The selection goes to the layout before attachedMenu() asks which menu belongs to it
        // now.
        selectCell(index.column() + 1, index.row() + 1);
        where = e->globalPos();
    } else {
        // The menu key: the menu of the selected Visible cell.
        if (layout_.selectedRow() != TicketLayout::kVisibleRow || layout_.selectedColumn() < 1)
            return;
        where = viewport()->mapToGlobal(cellRect(layout_.selectedColumn(), TicketLayout::kVisibleRow).bottomLeft());
    }
    // popup() returns at once; the chosen action runs later. Without an attached menu nothing
    // opens, but the event still counts as used.
    if (QMenu* menu = attachedMenu())
        menu->popup(where);
    e->accept();
}

void TFieldGrid::mouseReleaseEvent(QMouseEvent* e)
{
    QTableWidget::mouseReleaseEvent(e);
    // FieldGridClick() takes no cell: the press has already made the clicked one current.
    layout_.FieldGridClick();
}

void TFieldGrid::focusInEvent(QFocusEvent* e)
{
    QTableWidget::focusInEvent(e);
    // paint() depends on hasFocus(), so the current cell must be drawn again when the focus comes
    // or goes.
    viewport()->update();
}

void TFieldGrid::focusOutEvent(QFocusEvent* e)
{
    QTableWidget::focusOutEvent(e);
    viewport()->update(); // leaving the grid forgets the painted focus
}

bool TFieldGrid::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::Paint && watched->parent() == this && qobject_cast<QAbstractButton*>(watched)) {
        auto* corner = static_cast<QWidget*>(watched);
        QPainter p(corner);
        QStyleOptionHeader opt;
        opt.initFrom(corner);
        // Enabled state and active colours replace what initFrom() read from the button.
        opt.state |= QStyle::State_Enabled;
        opt.palette.setCurrentColorGroup(QPalette::Active);
        opt.rect = corner->rect();
        opt.text = QStringLiteral("Field");
        opt.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        opt.position = QStyleOptionHeader::OnlyOneSection;
        style()->drawControl(QStyle::CE_Header, &opt, &p, corner);
        // Returning true keeps the button from painting over the caption.
        return true;
    }
    return QTableWidget::eventFilter(watched, e);
}

// These only forward to the layout; refresh() and the signal come from the lambda in buildMenu(),
// so a direct call would leave the cells stale.
void TFieldGrid::PopupNOClick() { layout_.PopupNOClick(); }
void TFieldGrid::PopupYESClick() { layout_.PopupYESClick(); }
void TFieldGrid::Count1Option1Click() { layout_.Count1Option1Click(); }
void TFieldGrid::Count1Option2Click() { layout_.Count1Option2Click(); }
void TFieldGrid::Count2Option1Click() { layout_.Count2Option1Click(); }
void TFieldGrid::Count2Option2Click() { layout_.Count2Option2Click(); }
