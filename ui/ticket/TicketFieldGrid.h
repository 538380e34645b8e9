#pragma once
// FieldGrid: the ticket layout as numbers. Column c (1-11) is the field with
// tag c; row 1 its choice ("Visible"), row 2 its ticket line ("Top"), row 3
// its character column ("Left"). Row 0 and column 0 are the headings. The
// texts and the selection live in dalmet::ticket::TicketLayout; this table
// shows them and forwards its events.
#include <QTableWidget>

class QAction;
class QMenu;

namespace dalmet::ticket {
class TicketLayout;
}

class TFieldGrid : public QTableWidget {
    Q_OBJECT
public:
    TFieldGrid(dalmet::ticket::TicketLayout& layout, QWidget* parent = nullptr);

    // Shows the layout's texts.
    void refresh();
    // No cell selected (after a show of the editor and on entering the page).
    void clearSelectionState();
    // Makes (col, row) of the layout's grid the current cell.
    void selectCell(int col, int row);
    // The table item of a layout cell (col and row from 1).
    QTableWidgetItem* cellItem(int col, int row) const;
    // The rectangle of a layout cell, in viewport coordinates.
    QRect cellRect(int col, int row) const;
    // The menu attached to the grid now (none, YesNo, CountPopUp or AccumPopUp).
    QMenu* attachedMenu() const;

    QMenu* YesNo = nullptr;      // " NO ", " YES "
    QMenu* CountPopUp = nullptr; // " NO ", " PIECE", " CNT GR"
    QMenu* AccumPopUp = nullptr; // " NO ", " PIECE", " CNT NT"

Q_SIGNALS:
    // The layout changed through the grid (typing, keys, menus).
    void layoutEdited();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    friend class FieldGridDelegate;
    QMenu* buildMenu(const char* name, const QStringList& captions, const QList<void (TFieldGrid::*)()>& handlers);
    void FieldGridSelectCell(int qtRow, int qtCol);
    void typed(int col, int row, const QString& text, QWidget* editor);
    void PopupNOClick();
    void PopupYESClick();
    void Count1Option1Click();
    void Count1Option2Click();
    void Count2Option1Click();
    void Count2Option2Click();

    dalmet::ticket::TicketLayout& layout_;
};
