/*
 * Paints an arc described by four properties. Each setter skips an unchanged value, then changed()
 * schedules a repaint and emits the signal the properties share; paint() works the shape out
 * afresh from the fields.
 */
#include "ArcStrokeItem.h"

#include <QPainter>

#include <algorithm>

ArcStrokeItem::ArcStrokeItem(QQuickItem *parent) : PaintedItem(parent)
{
    setAntialiasing(true);
}

void ArcStrokeItem::changed()
{
    update();
    Q_EMIT appearanceChanged();
}

void ArcStrokeItem::setFraction(qreal fraction)
{
    fraction = std::clamp(fraction, 0.0, 1.0);
    // qFuzzyCompare is relative, so near 0 it hardly ever matches; adding 1 to both sides makes it
    // usable for an empty arc.
    if (qFuzzyCompare(fraction + 1, m_fraction + 1))
        return;
    m_fraction = fraction;
    changed();
}

void ArcStrokeItem::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    changed();
}

void ArcStrokeItem::setLineWidth(qreal width)
{
    if (qFuzzyCompare(width, m_lineWidth))
        return;
    m_lineWidth = width;
    changed();
}

void ArcStrokeItem::setRoundCaps(bool round)
{
    if (round == m_roundCaps)
        return;
    m_roundCaps = round;
    changed();
}

void ArcStrokeItem::paint(QPainter *painter)
{
    if (m_fraction <= 0)
        return;
    // The pen straddles its path, so half a line width is kept free on each side: a 20 by 30 item
    // with width 2 gets a circle of 18 at (1, 6).
    const qreal side = std::min(width(), height()) - m_lineWidth;
    if (side <= 0)
        return;
    const QRectF circle((width() - side) / 2, (height() - side) / 2, side, side);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(m_color, m_lineWidth, Qt::SolidLine, m_roundCaps ? Qt::RoundCap : Qt::FlatCap));
    painter->setBrush(Qt::NoBrush);
    // An ellipse has no ends, so a full turn shows no caps or seam at 12 o'clock.
    if (m_fraction >= 1) {
        painter->drawEllipse(circle);
        return;
    }
    // Qt counts sixteenths of a degree, anticlockwise from 3 o'clock.
    painter->drawArc(circle, 90 * 16, -int(std::lround(m_fraction * 360 * 16)));
}
