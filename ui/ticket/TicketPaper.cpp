#include "ui/ticket/TicketPaper.h"

#include "ticket/TicketFields.h"
#include "ticket/TicketLayout.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

using dalmet::ticket::TicketLayout;

namespace {

// The outline that follows the cursor while a page text is dragged.
class DragOutline : public QWidget {
public:
    explicit DragOutline(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("TicketDragOutline"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        resize(TicketLayout::kTextWidth, TicketLayout::kTextHeight);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QPen pen(Qt::black, 1, Qt::DashLine);
        p.setPen(pen);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        pen.setColor(Qt::white);
        pen.setDashOffset(3);
        p.setPen(pen);
        p.drawRect(rect().adjusted(1, 1, -2, -2));
    }
};

QFont pageTextFont()
{
    QFont f;
    f.setFamilies({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono"),
                   QStringLiteral("monospace")});
    f.setStyleHint(QFont::TypeWriter);
    f.setBold(true);
    f.setPixelSize(16);
    return f;
}

} // namespace

TicketText::TicketText(int tag, QWidget* paper)
    : QLabel(paper)
    , tag_(tag)
{
    setObjectName(QStringLiteral("TicketText%1").arg(tag));
    setFixedSize(TicketLayout::kTextWidth, TicketLayout::kTextHeight);
    setFont(pageTextFont());
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setIndent(2);
    // Its own roles: inherited ones would be the dark desk's.
    setBackgroundRole(QPalette::Window);
    setForegroundRole(QPalette::WindowText);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);
    setCursor(Qt::SizeAllCursor);
    hide();
}

void TicketText::setOffPage(bool off)
{
    if (off == offPage_)
        return;
    offPage_ = off;
    update();
}

void TicketText::paintEvent(QPaintEvent* e)
{
    QLabel::paintEvent(e);
    QPainter p(this);
    p.setPen(offPage_ ? QPen(Qt::red, 1, Qt::DashLine) : QPen(Qt::black, 1));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

TicketPaper::TicketPaper(const TicketLayout& layout, QWidget* desk, QScrollArea* scroller)
    : QWidget(desk)
    , layout_(layout)
    , desk_(desk)
    , scroller_(scroller)
{
    setObjectName(QStringLiteral("TicketPaper"));
    move(kDeskMargin, kDeskMargin);
    for (int tag = dalmet::ticket::kFirstTag; tag <= dalmet::ticket::kLastTag; ++tag) {
        auto* t = new TicketText(tag, this);
        t->installEventFilter(this);
        texts_[size_t(tag - 1)] = t;
    }
    outline_ = new DragOutline(desk);
}

TicketText* TicketPaper::text(int tag) const
{
    return dalmet::ticket::isFieldTag(tag) ? texts_[size_t(tag - 1)] : nullptr;
}

void TicketPaper::setPage(const dalmet::ticket::PagePixels& page)
{
    page_ = page;
    setFixedSize(page.size);
    desk_->setFixedSize(page.size + QSize(2 * kDeskMargin, 2 * kDeskMargin));
    update();
}

void TicketPaper::refresh()
{
    for (TicketText* t : texts_) {
        const dalmet::ticket::PageText& state = layout_.text(t->tag());
        t->setText(state.sample);
        t->move(layout_.displayPosition(t->tag()));
        t->setToolTip(state.hint);
        t->setOffPage(layout_.isOffPage(t->tag()));
        t->setVisible(state.shown);
    }
    update(); // the line guides follow the line height
}

void TicketPaper::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    // Faint guides on each ticket line, so that a drop's snapping is visible.
    const int lineHeight = layout_.lineHeight();
    if (lineHeight >= 6) {
        p.setPen(QColor(0xe6, 0xea, 0xf4));
        for (int y = lineHeight; y < height(); y += lineHeight)
            p.drawLine(0, y, width(), y);
    }
    // The margins: the part of the paper the printer prints on.
    const QRect printable = rect().marginsRemoved(page_.margins);
    if (printable.isValid()) {
        p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1, Qt::DashLine));
        p.drawRect(printable.adjusted(0, 0, -1, -1));
    }
    p.setPen(QColor(0x40, 0x40, 0x40));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

QPoint TicketPaper::scrollPosition() const
{
    return QPoint(scroller_->horizontalScrollBar()->value(), scroller_->verticalScrollBar()->value());
}

bool TicketPaper::eventFilter(QObject* watched, QEvent* e)
{
    auto* t = qobject_cast<TicketText*>(watched);
    if (!t || t->parent() != this)
        return QWidget::eventFilter(watched, e);
    switch (e->type()) {
    case QEvent::MouseButtonPress: {
        auto* me = static_cast<QMouseEvent*>(e);
        const QPoint global = me->globalPosition().toPoint();
        Q_EMIT textPressed(t->tag());
        if (me->button() == Qt::LeftButton && !drag_) {
            // The drag starts from where the field is drawn: the outline
            // shows there, and the drop lands where the outline is.
            drag_ = Drag{t->tag(), {t->pos(), global, scrollPosition()}};
            outline_->move(pos() + t->pos());
            outline_->show();
            outline_->raise();
        }
        return true;
    }
    case QEvent::MouseMove:
        if (drag_ && drag_->tag == t->tag())
            moveOutline(static_cast<QMouseEvent*>(e)->globalPosition().toPoint());
        return true;
    case QEvent::MouseButtonRelease: {
        auto* me = static_cast<QMouseEvent*>(e);
        if (drag_ && drag_->tag == t->tag() && me->button() == Qt::LeftButton)
            endDrag(me->globalPosition().toPoint(), true);
        return true;
    }
    case QEvent::Hide:
        // A text hidden while it is dragged (New, a load) ends its drag.
        if (drag_ && drag_->tag == t->tag())
            endDrag(QPoint(), false);
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, e);
}

void TicketPaper::moveOutline(QPoint globalCursor)
{
    // The outline moves from where the text is drawn, by as much as the cursor and the page moved.
    outline_->move(pos() + dalmet::ticket::dropPosition(drag_->start, globalCursor, scrollPosition()));
}

void TicketPaper::endDrag(QPoint globalCursor, bool drop)
{
    outline_->hide();
    const Drag d = *drag_;
    drag_.reset();
    const QPoint raw = dalmet::ticket::dropPosition(d.start, globalCursor, scrollPosition());
    // A press and release that moved nothing is a click, not a drop: the
    // field keeps its place (one drawn at the edge is not moved there).
    if (drop && raw != d.start.textPosition)
        Q_EMIT textDropped(d.tag, raw);
}
