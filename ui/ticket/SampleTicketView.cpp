/*
 * Draws a sample ticket as rows of character cells on a paper-coloured widget. setPage() fixes the
 * widget's size and margins, setTicket() the text and the cell size; each keeps a copy and asks
 * for a repaint, and paintEvent() draws from those copies alone.
 */
#include "ui/ticket/SampleTicketView.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

SampleTicketView::SampleTicketView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TicketPreview"));
}

void SampleTicketView::setPage(const dalmet::ticket::PagePixels& page)
{
    page_ = page;
    setFixedSize(page.size);
    update();
}

void SampleTicketView::setTicket(const dalmet::ticket::SampleTicket& ticket, int lineHeight, int columnWidth)
{
    ticket_ = ticket;
    // At least 1, because paintEvent() divides by the line height.
    lineHeight_ = std::max(1, lineHeight);
    columnWidth_ = std::max(1, columnWidth);
    update();
}

void SampleTicketView::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0xff, 0xfe, 0xf6));
    const QRect printable = rect().marginsRemoved(page_.margins);
    if (printable.isValid()) {
        p.setPen(QPen(QColor(0xa0, 0xa0, 0xa0), 1, Qt::DotLine));
        p.drawRect(printable.adjusted(0, 0, -1, -1));
    }

    // A monospace face sized to the character cell: as tall as the line
    // allows, as wide as the column allows (a glyph is about 0.6 em wide).
    QFont font;
    font.setFamilies({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"),
                      QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace")});
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(std::clamp(std::min(lineHeight_, int(columnWidth_ / 0.6)), 4, 64));
    p.setFont(font);

    const int firstLine = std::max(0, e->rect().top() / lineHeight_);
    const int lastLine = std::min<int>(int(ticket_.lines.size()) - 1, e->rect().bottom() / lineHeight_);
    for (int line = firstLine; line <= lastLine; ++line) {
        const QString& text = ticket_.lines[line];
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] == QLatin1Char(' '))
                continue;
            const QRect cell(int(i) * columnWidth_, line * lineHeight_, columnWidth_, lineHeight_);
            if (cell.left() > width())
                break;
            const bool clash = ticket_.overlaps.contains(QPoint(int(i), line));
            p.setPen(clash ? Qt::red : Qt::black);
            p.drawText(cell, Qt::AlignCenter, QString(text[i]));
        }
    }
    p.setPen(QColor(0x40, 0x40, 0x40));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}
