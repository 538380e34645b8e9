/*
 * Paints a near-black triangle pointing down near the bottom edge of its panel, hidden at first
 * and letting mouse events through.
 */
#include "ui/AnnunciatorArrow.h"

#include <QPainter>
#include <QPolygonF>

AnnunciatorArrow::AnnunciatorArrow(const QString& name, int centreX, QWidget* panel)
    : QWidget(panel)
{
    setObjectName(name);
    // The panel's height is read once, here: at 100 high the arrow takes rows 88 to 97.
    setGeometry(centreX - kWidth / 2, panel->height() - kHeight - 2, kWidth, kHeight);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void AnnunciatorArrow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x10, 0x10, 0x10));
    const QPolygonF down{QPointF(0, 0), QPointF(width(), 0), QPointF(width() / 2.0, height())};
    p.drawPolygon(down);
}
