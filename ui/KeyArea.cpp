#include "ui/KeyArea.h"

#include <QMouseEvent>
#include <QPainter>

KeyArea::KeyArea(const QString& name, const QRect& rect, int tag, QWidget* parent)
    : QWidget(parent)
    , tag_(tag)
{
    setObjectName(name);
    setGeometry(rect);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus); // keys typed on the PC keyboard go to the window
}

void KeyArea::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    pressed_ = true;
    update();
}

void KeyArea::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !pressed_)
        return;
    pressed_ = false;
    update();
    if (rect().contains(e->position().toPoint()))
        Q_EMIT clicked(tag_);
}

void KeyArea::paintEvent(QPaintEvent*)
{
    // Transparent; a pressed key darkens a little, like a real cap going down.
    if (!pressed_)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 60));
    p.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 9, 9);
}
