#include "ui/customoutput/OutputGrid.h"

#include "link/ControlNames.h"
#include "platform/IniFile.h"
#include "transfer/FramingBytes.h"

#include <QColor>
#include <QFont>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QValidator>

namespace dalmet::ui {

using customoutput::CustomOutputDesigner;
using customoutput::DataTypeColumn;
using customoutput::ItemColumn;
using customoutput::kMaxItems;
using customoutput::ValueColumn;

namespace {

// The colour of the grid's fixed cells.
const QColor kMoneyGreen(0xC0, 0xDC, 0xC0);

} // namespace

QString framingRefusal(QChar byte)
{
    return QStringLiteral("A text item cannot hold %1, which the transfer cannot carry: a download would refuse it.")
        .arg(controlMark(byte.unicode()));
}

namespace {

class LiteralValidator : public QValidator {
public:
    LiteralValidator(CustomOutputDesigner& designer, int row, QObject* parent)
        : QValidator(parent)
        , designer_(designer)
        , row_(row)
    {
    }
    State validate(QString& input, int&) const override
    {
        // Any byte but a line break or NUL: a tab is what a tab-separated
        // output needs. The bytes 0x80 to 0x9f are typed as they are shown.
        QString bytes;
        if (!customoutput::typedBytes(input, &bytes))
            return Invalid;
        // The bytes that frame a transfer would make a download refuse the
        // whole set later: they are refused here, in the download's words.
        for (const QChar c : bytes)
            if (transfer::isFramingByte(c)) {
                designer_.refuse(framingRefusal(c));
                return Invalid;
            }
        if (IniFile::holdsLineBreak(bytes))
            return Invalid;
        if (const QString why = customoutput::literalRefusal(bytes, designer_.row(row_).value); !why.isEmpty()) {
            designer_.refuse(why);
            return Invalid;
        }
        if (!designer_.fitsTyped(row_, bytes)) {
            designer_.refuseLength();
            return Invalid;
        }
        return Acceptable;
    }

private:
    CustomOutputDesigner& designer_;
    int row_;
};

} // namespace

QString editorText(const QString& bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (const QChar c : bytes)
        out += customoutput::shownByte(c);
    return out;
}

OutputGridModel::OutputGridModel(CustomOutputDesigner& designer, QObject* parent)
    : QAbstractTableModel(parent)
    , designer_(designer)
{
}

int OutputGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kMaxItems; }

int OutputGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 3; }

QVariant OutputGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int r = index.row() + 1;
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        switch (index.column()) {
        case ItemColumn: return QString::number(r);
        case DataTypeColumn: return designer_.row(r).dataType;
        case ValueColumn:
            // Shown with control characters by name ("<HT>"); edited as the
            // characters themselves.
            return role == Qt::DisplayRole ? customoutput::shownText(designer_.row(r).value)
                                           : editorText(designer_.row(r).value);
        default: return {};
        }
    }
    if (role == Qt::BackgroundRole && index.column() == ItemColumn)
        return kMoneyGreen;
    if (role == Qt::TextAlignmentRole && index.column() == ItemColumn)
        return int(Qt::AlignCenter);
    return {};
}

QVariant OutputGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const char* const titles[] = {"Item", "Data Type", "Value"};
    return section >= 0 && section < 3 ? QString::fromLatin1(titles[section]) : QVariant();
}

Qt::ItemFlags OutputGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (index.column() == ItemColumn)
        return Qt::ItemIsEnabled; // the fixed column
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Field items come from the menus only; literals and empty rows can be typed.
    if (designer_.cellEditable(index.column(), index.row() + 1))
        f |= Qt::ItemIsEditable;
    return f;
}

bool OutputGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid())
        return false;
    QString bytes;
    if (!customoutput::typedBytes(value.toString(), &bytes))
        return false;
    return designer_.OutputGridSetEditText(index.column(), index.row() + 1, bytes);
}

void OutputGridModel::rowsChanged()
{
    Q_EMIT dataChanged(index(0, 0), index(kMaxItems - 1, 2));
}

OutputGridDelegate::OutputGridDelegate(CustomOutputDesigner& designer, QObject* parent)
    : QStyledItemDelegate(parent)
    , designer_(designer)
{
}

QWidget* OutputGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const
{
    // A stream format read longer than the indicator takes is cut by the
    // first change: the user agrees to that before typing.
    if (!designer_.confirmCut())
        return nullptr;
    auto* edit = new QLineEdit(parent);
    edit->setFont(option.font); // the grid's bold face, as the cell shows it
    edit->setObjectName(QStringLiteral("OutputGridEditor"));
    edit->setFrame(false);
    const int row = index.row() + 1;
    edit->setValidator(new LiteralValidator(designer_, row, edit));
    // Each keystroke changes the item at once, as the preview shows.
    connect(edit, &QLineEdit::textEdited, this, [this, row](const QString& text) {
        QString bytes;
        if (customoutput::typedBytes(text, &bytes))
            designer_.OutputGridSetEditText(ValueColumn, row, bytes);
    });
    return edit;
}

void OutputGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* edit = static_cast<QLineEdit*>(editor);
    const QString text = index.data(Qt::EditRole).toString();
    if (edit->text() != text) // rewriting the same text would move the cursor while typing
        edit->setText(text);
}

void OutputGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    const QString text = static_cast<QLineEdit*>(editor)->text();
    if (text != index.data(Qt::EditRole).toString())
        model->setData(index, text, Qt::EditRole);
}

void InitOutputGrid(QTableView* grid)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    font.setBold(true);
    grid->setFont(font);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setDefaultSectionSize(20);
    grid->horizontalHeader()->setFont(font);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->horizontalHeader()->setSectionsClickable(false);
    // Column 2 takes the rest of the width, so that the three columns fill the grid.
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setColumnWidth(ItemColumn, 44);
    grid->setColumnWidth(DataTypeColumn, 200);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                          | QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    grid->setTabKeyNavigation(false); // Tab leaves the grid, as in the other pages
    grid->setStyleSheet(QStringLiteral("QTableView { background: white; gridline-color: #808080; }"
                                       "QHeaderView::section { background: #C0DCC0; border: 1px solid #808080;"
                                       " padding: 2px; }"));
}

} // namespace dalmet::ui
