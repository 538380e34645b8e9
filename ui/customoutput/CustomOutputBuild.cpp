// The Build tab: the item grid, its two item menus and the preview.
#include "ui/customoutput/CustomOutputPage.h"
#include "ui/customoutput/OutputGrid.h"

#include <QAction>
#include <QApplication>
#include <QFont>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QVBoxLayout>

using namespace dalmet::customoutput;
using dalmet::ui::OutputGridDelegate;
using dalmet::ui::OutputGridModel;

namespace {

// Each action carries its entry's index as data, and typeMenuChosen() gets that number back. It is
// valid only for the same vector the menu was built from, so the entries must keep their order
// while the menu exists.
QMenu* itemMenu(QWidget* parent, const char* name, const std::vector<MenuEntry>& entries)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(QLatin1String(name));
    for (size_t i = 0; i < entries.size(); ++i) {
        // "&" would make a letter an access key: the captions are shown as they are.
        QString caption = entries[i].caption;
        // Qt shows a doubled ampersand as one: "A&B" is stored as "A&&B" and appears as "A&B".
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
        menu->addAction(caption)->setData(int(i));
    }
    return menu;
}

} // namespace

// Has to run before connectGrid(), which uses the grid, its model and both menus made here. The
// page is returned without a parent, so the caller has to place it.
QWidget* CustomOutputPage::buildBuildTab()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    OutputGrid = new QTableView(page);
    OutputGrid->setObjectName(QStringLiteral("OutputGrid"));
    gridModel_ = new OutputGridModel(designer_, this);
    // Setting the model also creates the selection model that connectGrid() listens to. Setting
    // another model later would replace it, and that connection would no longer follow the grid.
    OutputGrid->setModel(gridModel_);
    OutputGrid->setItemDelegate(new OutputGridDelegate(designer_, OutputGrid));
    dalmet::ui::InitOutputGrid(OutputGrid);
    OutputGrid->installEventFilter(this);

    OutputStringLabel = new QLabel(page);
    OutputStringLabel->setObjectName(QStringLiteral("OutputStringLabel"));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(16);
    font.setBold(true);
    OutputStringLabel->setFont(font);
    OutputStringLabel->setWordWrap(true);
    // Plain text keeps characters such as "<" visible instead of having them read as markup.
    OutputStringLabel->setTextFormat(Qt::PlainText);
    OutputStringLabel->setAutoFillBackground(true);
    OutputStringLabel->setStyleSheet(QStringLiteral("background: yellow; color: black; padding: 4px;"));
    OutputStringLabel->setMinimumHeight(48);

    OutputWarning = new QLabel(page);
    OutputWarning->setObjectName(QStringLiteral("OutputWarning"));
    OutputWarning->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
    OutputWarning->setWordWrap(true);
    OutputWarning->hide();

    layout->addWidget(OutputGrid, 1);
    layout->addWidget(OutputStringLabel);
    layout->addWidget(OutputWarning);

    PopUp_Type = itemMenu(this, "PopUp_Type", typeMenu());
    PopUp_Auto = itemMenu(this, "PopUp_Auto", autoMenu());
    return page;
}

void CustomOutputPage::connectGrid()
{
    connect(&designer_, &CustomOutputDesigner::rowsChanged, gridModel_, &OutputGridModel::rowsChanged);
    connect(OutputGrid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) {
                // An invalid index means that no cell is current, for example after a model reset;
                // the designer is then not told of a new cell.
                if (!current.isValid())
                    return;
                // Setting the new index runs this handler a second time with the Data Type column,
                // and that pass tells the designer. The return keeps the Item column from reaching
                // it.
                if (current.column() == ItemColumn) {
                    // The row numbers are fixed cells: the Data Type cell beside them is taken.
                    OutputGrid->setCurrentIndex(gridModel_->index(current.row(), DataTypeColumn));
                    return;
                }
                // The model counts rows from 0 and the designer from 1, so model row 0 is passed
                // as row 1. The column goes first.
                designer_.OutputGridSelectCell(current.column(), current.row() + 1);
            });
    // A click also arrives when the cell was already current and currentChanged stays silent, so a
    // menu can be opened again on the same cell.
    connect(OutputGrid, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (index.column() == ItemColumn) {
            designer_.OutputSettingChange(); // any click counts as a change
            return;
        }
        OutputGridClick();
    });
    connect(PopUp_Type, &QMenu::triggered, this,
            [this](QAction* a) { typeMenuChosen(GridMenu::Type, a->data().toInt()); });
    connect(PopUp_Auto, &QMenu::triggered, this,
            [this](QAction* a) { typeMenuChosen(GridMenu::Auto, a->data().toInt()); });
}

// The designer decides from its own selected cell which menu applies, if any. The menu is placed
// beside the Data Type cell of that row, whichever column was clicked; visualRect() is in viewport
// coordinates, so the viewport is passed with it.
void CustomOutputPage::OutputGridClick()
{
    const GridMenu menu = designer_.OutputGridClick();
    if (menu == GridMenu::None)
        return;
    const QModelIndex cell = gridModel_->index(designer_.selectedRow() - 1, DataTypeColumn);
    popUpBeside(menu == GridMenu::Auto ? PopUp_Auto : PopUp_Type, OutputGrid->viewport(),
                OutputGrid->visualRect(cell));
}

// The entry is the index stored by itemMenu(). Text in the Auto menu is handled here because the
// grid must move to the Value cell afterwards; other choices go straight to the designer. When
// TextClicked() returns false, the current cell and the focus stay as they are.
void CustomOutputPage::typeMenuChosen(GridMenu menu, int entry)
{
    if (menu == GridMenu::Auto && autoMenu()[size_t(entry)].kind == MenuEntry::Text) {
        // TextClicked: the row becomes a literal and its Value cell is ready for typing.
        if (!designer_.TextClicked())
            return;
        OutputGrid->setCurrentIndex(gridModel_->index(designer_.selectedRow() - 1, ValueColumn));
        OutputGrid->setFocus();
        return;
    }
    designer_.TypeClicked(menu, entry);
}

// Climbs from the widget itself through its parents, so the grid, its viewport and an open cell
// editor all count as inside. A null widget gives false.
bool CustomOutputPage::insideGrid(QWidget* w) const
{
    for (; w; w = w->parentWidget())
        if (w == OutputGrid)
            return true;
    return false;
}

// Moving between the grid and its cell editor is no exit, nor is the focus going to a menu, since
// the grid's own menus act on the selected row. A null new widget, as when the application loses
// the focus, is not counted either.
void CustomOutputPage::focusChanged(QWidget* old, QWidget* now)
{
    // OutputGridExit: the grid, with its in-place editor, lost the focus.
    if (now && insideGrid(old) && !insideGrid(now) && !qobject_cast<QMenu*>(now))
        designer_.OutputGridExit();
}
