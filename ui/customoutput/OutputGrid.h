#pragma once
// The item grid of the Build tab: a table view over the designer's 64 rows
// (columns "Item", "Data Type", "Value"), with in-place editing of literal
// values that reaches the designer at every keystroke.
#include "customoutput/Designer.h"

#include <QAbstractTableModel>
#include <QStyledItemDelegate>

#include <functional>

class QTableView;

namespace dalmet::ui {

// Why a byte typed or pasted into a literal is refused: it frames a transfer
// (CR, LF, NUL, STX, EOT, ACK, NAK), so a download could not carry it.
QString framingRefusal(QChar byte);

class OutputGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit OutputGridModel(customoutput::CustomOutputDesigner& designer, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // The designer's rows changed: every cell is shown again (open editors stay).
    void rowsChanged();

private:
    customoutput::CustomOutputDesigner& designer_;
};

// The in-place editor of a Value cell: single-byte characters only, no line
// break, no "]" that would end the literal early, and never a stream format
// past 511 characters. Every
// keystroke goes to the designer at once.
class OutputGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    OutputGridDelegate(customoutput::CustomOutputDesigner& designer, QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    customoutput::CustomOutputDesigner& designer_;
};

// A Value as its in-place editor holds it: the bytes 0x80 to 0x9f as the
// characters they are shown as, every other byte as it is.
QString editorText(const QString& bytes);

// Sets up the view: column titles and widths, fonts, colours, row heights.
void InitOutputGrid(QTableView* grid);

} // namespace dalmet::ui
