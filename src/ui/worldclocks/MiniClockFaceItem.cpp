/*
 * Draws a small clock face from two angles in degrees and a day flag, back to front: disc, rim,
 * hands, centre dot. The setters pass a real change on to changed(), which schedules the repaint
 * and signals.
 */
#include "MiniClockFaceItem.h"

#include <QPainter>
#include <QPainterPath>

namespace {
QColor white(qreal opacity)
{
    return QColor::fromRgbF(1, 1, 1, float(opacity));
}

// A capsule `length` long standing on the centre, turned clockwise from 12 by `angle`.
void hand(QPainter *painter, QPointF centre, qreal angle, qreal width, qreal length)
{
    // Without the save and restore, the second hand would add its turn to the first one's.
    painter->save();
    painter->translate(centre);
    painter->rotate(angle);
    // Y grows downwards, so -length points to 12 before the turn; an angle of 90 points to 3.
    painter->drawRoundedRect(QRectF(-width / 2, -length, width, length), width / 2, width / 2);
    painter->restore();
}
}

MiniClockFaceItem::MiniClockFaceItem(QQuickItem *parent) : PaintedItem(parent)
{
    setAntialiasing(true);
}

void MiniClockFaceItem::setHourAngle(qreal angle)
{
    // Compared exactly, so even a tiny step of an animated angle repaints.
    if (angle == m_hourAngle)
        return;
    m_hourAngle = angle;
    changed();
}

void MiniClockFaceItem::setMinuteAngle(qreal angle)
{
    if (angle == m_minuteAngle)
        return;
    m_minuteAngle = angle;
    changed();
}

void MiniClockFaceItem::setDay(bool day)
{
    if (day == m_day)
        return;
    m_day = day;
    changed();
}

void MiniClockFaceItem::changed()
{
    update();
    Q_EMIT appearanceChanged();
}

void MiniClockFaceItem::paint(QPainter *painter)
{
    const qreal size = std::min(width(), height());
    if (size <= 0)
        return;
    const QColor face = m_day ? white(0.92) : white(0.08);
    const QColor hands = m_day ? QColor::fromRgbF(0, 0, 0, 0.85f) : white(0.92);
    const QColor rim = m_day ? white(0.28) : white(0.14);
    const QPointF centre(width() / 2, height() / 2);

    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(face);
    painter->drawEllipse(centre, size / 2, size / 2);
    // The rim lies inside the disc.
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(rim, 1));
    // The stroke is 1 wide, half on each side of its path: at size 40 the path has radius 19.5 and
    // the rim covers 19 to 20.
    painter->drawEllipse(centre, size / 2 - 0.5, size / 2 - 0.5);

    // The pen goes off again, or the hands and the dot would get an outline in the rim's colour.
    painter->setPen(Qt::NoPen);
    painter->setBrush(hands);
    // Lengths scale with the face, widths do not: at size 40 the hands are 10.4 and 14.8 long.
    hand(painter, centre, m_hourAngle, 1.8, size * 0.26);
    hand(painter, centre, m_minuteAngle, 1.3, size * 0.37);
    painter->drawEllipse(centre, 1.25, 1.25);
}
