/*
 * Draws a progress ring: a faint full track, an optional blurred glow, then the accent arc on top.
 * The setters ignore unchanged values and otherwise go through `changed`, which repaints and
 * notifies. The item is larger than the ring by a margin on each side, so that the glow has room.
 */
#include "TimerRing.h"

#include "TimerLabels.h"
#include "design/SoftBlur.h"

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QQuickWindow>

#include <cmath>

TimerRing::TimerRing(QQuickItem *parent) : PaintedItem(parent)
{
    setAntialiasing(true);
    setImplicitSize(m_size + 2 * glowMargin, m_size + 2 * glowMargin);
}

qreal TimerRing::lineWidthFor(qreal size)
{
    return size > 100 ? 6 : 5;
}

qreal TimerRing::shownFraction(qreal fraction)
{
    return TimerLabels::shownFraction(fraction);
}

void TimerRing::changed()
{
    update();
    Q_EMIT appearanceChanged();
}

void TimerRing::setFraction(qreal fraction)
{
    // NaN never equals itself, so without the second test a repeated NaN would repaint each time.
    if (fraction == m_fraction || (std::isnan(fraction) && std::isnan(m_fraction)))
        return;
    m_fraction = fraction;
    changed();
}

void TimerRing::setAccent(const QColor &accent)
{
    if (accent == m_accent)
        return;
    m_accent = accent;
    changed();
}

void TimerRing::setSize(qreal size)
{
    if (size == m_size)
        return;
    m_size = size;
    setImplicitSize(size + 2 * glowMargin, size + 2 * glowMargin);
    changed();
}

void TimerRing::setGlow(bool glow)
{
    if (glow == m_glow)
        return;
    m_glow = glow;
    // A blurred glow is too costly to run on every redraw of the ring's area.
    setPainting(glow ? Painting::Buffered : Painting::Direct);
    changed();
}

void TimerRing::paint(QPainter *painter)
{
    const qreal w = lineWidthFor(m_size);
    // The stroke is centred on the circle, so the circle is smaller by one line width: size 120
    // with a line of 6 gives 114, and the outer edge lands on 120.
    const qreal side = m_size - w;
    if (side <= 0)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF circle((width() - side) / 2, (height() - side) / 2, side, side);

    painter->setPen(QPen(QColor::fromRgbF(1, 1, 1, trackOpacity), w, Qt::SolidLine, Qt::FlatCap));
    painter->setBrush(Qt::NoBrush);
    painter->drawEllipse(circle);

    const qreal shown = shownFraction(m_fraction);
    QPainterPath arc;
    // A full ring is a closed ellipse, with no start or end to cap.
    if (shown >= 1) {
        arc.addEllipse(circle);
    } else {
        // Qt counts degrees anticlockwise from 3 o'clock.
        arc.arcMoveTo(circle, 90);
        // The negative sweep runs clockwise from 12 o'clock: 0.25 gives -90 degrees and ends at 3
        // o'clock.
        arc.arcTo(circle, 90, -shown * 360);
    }
    if (m_glow) {
        QPainterPathStroker stroker;
        // Same width and caps as the arc drawn below, so the glow follows its exact outline.
        stroker.setWidth(w);
        stroker.setCapStyle(Qt::RoundCap);
        QColor shadow = m_accent;
        shadow.setAlphaF(float(glowOpacity * m_accent.alphaF()));
        // The item has no window until it is in a scene; the ratio is then 1.
        const qreal dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
        const QImage image =
            SoftBlur::shadow(stroker.createStroke(arc), shadow, glowSigma, QSizeF(width(), height()), dpr);
        painter->drawImage(QRectF(0, 0, width(), height()), image);
    }
    painter->setPen(QPen(m_accent, w, Qt::SolidLine, Qt::RoundCap));
    painter->drawPath(arc);
}
