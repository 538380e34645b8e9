#pragma once
// The print preview beside the layout page: the sample ticket drawn on the
// same paper, one character per character cell (Char Width pixels wide, one
// line height high), so the user sees where each printed value starts, how
// far it runs, and where two fields print over each other (in red).
#include "ticket/PageSetup.h"
#include "ticket/SampleTicket.h"

#include <QWidget>

class SampleTicketView : public QWidget {
    Q_OBJECT
public:
    explicit SampleTicketView(QWidget* parent = nullptr);

    void setPage(const dalmet::ticket::PagePixels& page);
    void setTicket(const dalmet::ticket::SampleTicket& ticket, int lineHeight, int columnWidth);
    const dalmet::ticket::SampleTicket& ticket() const { return ticket_; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    dalmet::ticket::PagePixels page_;
    dalmet::ticket::SampleTicket ticket_;
    int lineHeight_ = 16;
    int columnWidth_ = 12;
};
