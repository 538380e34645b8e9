#pragma once
// The layout page of the ticket designer: a sheet of the ticket's paper size
// with its margins, at the screen's pixels per inch, carrying the eleven page
// texts. A page text is dragged with the left button as an outline and
// dropped where the button is released; the arithmetic of the drop lives in
// dalmet::ticket.
#include "ticket/PageSetup.h"
#include "ticket/TicketMetrics.h"

#include <QLabel>
#include <QWidget>

#include <array>
#include <optional>

class QScrollArea;

namespace dalmet::ticket {
class TicketLayout;
}

// One page text: a 100 x 16 box with a single border and bold monospace text.
class TicketText : public QLabel {
    Q_OBJECT
public:
    TicketText(int tag, QWidget* paper);
    int tag() const { return tag_; }
    // Drawn with a dashed red border while its place lies off the page.
    void setOffPage(bool off);
    bool isOffPage() const { return offPage_; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    int tag_;
    bool offPage_ = false;
};

class TicketPaper : public QWidget {
    Q_OBJECT
public:
    // The desk is the scrolled widget around the paper; the drag outline
    // moves on it, so it shows also beside the paper.
    TicketPaper(const dalmet::ticket::TicketLayout& layout, QWidget* desk, QScrollArea* scroller);

    static constexpr int kDeskMargin = 16;

    void setPage(const dalmet::ticket::PagePixels& page);
    const dalmet::ticket::PagePixels& page() const { return page_; }
    // Shows each text as the layout says: shown, sample, place, hint.
    void refresh();
    TicketText* text(int tag) const;
    bool isDragging() const { return drag_.has_value(); }
    // The dragged outline, for tests and screenshots (hidden when no drag).
    QWidget* outline() const { return outline_; }

Q_SIGNALS:
    // A mouse button went down on a page text (TextMouseDown).
    void textPressed(int tag);
    // The drag of a page text ended at this raw position (TextEndDock).
    void textDropped(int tag, QPoint rawPosition);

protected:
    void paintEvent(QPaintEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    struct Drag {
        int tag = 0;
        // From where the text is drawn (at the edge when its place is off
        // the page), so that the drop lands where the outline is shown.
        dalmet::ticket::DragStart start;
    };
    QPoint scrollPosition() const;
    void moveOutline(QPoint globalCursor);
    void endDrag(QPoint globalCursor, bool drop);

    const dalmet::ticket::TicketLayout& layout_;
    QWidget* desk_;
    QScrollArea* scroller_;
    QWidget* outline_;
    std::array<TicketText*, 11> texts_{};
    dalmet::ticket::PagePixels page_;
    std::optional<Drag> drag_;
};
