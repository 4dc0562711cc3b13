/*
 * Draws a row of round-ended bars whose heights come from a time value pushed in from outside.
 * Nothing about a bar is kept between frames: each paint works out the rectangles afresh from the
 * index, the time and the moving flag.
 */
#include "VisualizerBarsItem.h"

#include "PaintTools.h"
#include "design/Motion.h"

#include <QPainter>

#include <algorithm>

VisualizerBarsItem::VisualizerBarsItem(QQuickItem *parent) : PaintedItem(parent)
{
    setAntialiasing(true);
    changed();
}

void VisualizerBarsItem::changed()
{
    // A negative count is taken as 0, and 0 bars skip the sum, which would give a width of -2.5.
    // Five bars make 5 x 2.5 + 4 x 2.5 = 22.5.
    const int n = std::max(m_barCount, 0);
    setImplicitWidth(n > 0 ? n * barWidth + (n - 1) * spacing : 0);
    setImplicitHeight(m_maxHeight);
    Q_EMIT appearanceChanged();
    update();
}

void VisualizerBarsItem::setTime(qreal t)
{
    if (t == m_time)
        return;
    m_time = t;
    Q_EMIT timeChanged();
    if (m_moving)
        update();
}

HALYN_SETTER(VisualizerBarsItem, setMoving, m_moving, bool)
HALYN_SETTER(VisualizerBarsItem, setBarCount, m_barCount, int)
HALYN_SETTER(VisualizerBarsItem, setMaxHeight, m_maxHeight, qreal)
HALYN_SETTER(VisualizerBarsItem, setTint, m_tint, const QColor &)

QRectF VisualizerBarsItem::barRect(int index) const
{
    const double h = VisualizerBars::barHeight(VisualizerBars::level(index, m_time, m_moving), m_maxHeight);
    return QRectF(index * (barWidth + spacing), (height() - h) / 2, barWidth, h);
}

void VisualizerBarsItem::paint(QPainter *painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(m_tint);
    for (int i = 0; i < m_barCount; ++i)
        painter->drawRoundedRect(barRect(i), barWidth / 2, barWidth / 2);
}
