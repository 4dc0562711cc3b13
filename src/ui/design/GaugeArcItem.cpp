/*
 * Paints a ring gauge in three layers: a full track circle, a blurred glow, then the arc with a
 * gradient. The glow and the arc share one outline, so they always match in shape. The blurred
 * image is kept between paints and remade when one of the values in its key differs.
 */
#include "GaugeArcItem.h"

#include "PaintTools.h"
#include "SoftBlur.h"
#include "design/Charts.h"

#include <QPainter>
#include <QPainterPathStroker>

#include <algorithm>

GaugeArcItem::GaugeArcItem(QQuickItem *parent) : PaintedItem(parent)
{
    setAntialiasing(true);
}

void GaugeArcItem::changed()
{
    Q_EMIT appearanceChanged();
    update();
}

HALYN_SETTER(GaugeArcItem, setFraction, m_fraction, qreal)
HALYN_SETTER(GaugeArcItem, setColor, m_color, const QColor &)
HALYN_SETTER(GaugeArcItem, setTrackColor, m_trackColor, const QColor &)
HALYN_SETTER(GaugeArcItem, setRingSize, m_ringSize, qreal)
HALYN_SETTER(GaugeArcItem, setLineWidth, m_lineWidth, qreal)

QPainterPath GaugeArcItem::arc(const QRectF &circle, double fraction)
{
    // The lower limit leaves a sweep of 0.36 degrees at zero, so the round caps still have a line
    // to sit on and show a dot.
    const double f = std::max(GaugeRing::ringFraction(fraction), 0.001);
    QPainterPath path;
    path.moveTo(circle.center().x(), circle.top());
    // Qt's angles run anticlockwise from 3 o'clock: 12 o'clock is 90, clockwise is negative.
    path.arcTo(circle, 90, -360 * f);
    return path;
}

void GaugeArcItem::paint(QPainter *painter)
{
    const QRectF b = boundingRect();
    // With a 62 ring in an 80 x 80 item the circle runs from 9 to 71; a stroke 7 wide reaches 3.5
    // further out on each side.
    const QRectF circle(b.center().x() - m_ringSize / 2, b.center().y() - m_ringSize / 2, m_ringSize, m_ringSize);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(m_trackColor, m_lineWidth, Qt::SolidLine, Qt::FlatCap));
    painter->setBrush(Qt::NoBrush);
    painter->drawEllipse(circle);

    const QPainterPath path = arc(circle, m_fraction);
    QPainterPathStroker stroker;
    stroker.setWidth(m_lineWidth);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    const QPainterPath stroke = stroker.createStroke(path);

    QColor glow = m_color;
    glow.setAlphaF(m_color.alphaF() * 0.5);
    const double dpr = PaintTools::devicePixelRatio(painter);
    // Whatever shapes the glow has to be in this key, otherwise a change would keep showing the
    // old image. The track colour is left out because it doesn't affect the glow.
    const QString key = QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                            .arg(b.width())
                            .arg(b.height())
                            .arg(dpr)
                            .arg(m_fraction)
                            .arg(glow.rgba())
                            .arg(m_ringSize)
                            .arg(m_lineWidth);
    if (key != m_glowKey) {
        m_glowCache = SoftBlur::shadow(stroke, glow, 5, b.size(), dpr);
        m_glowKey = key;
    }
    painter->drawImage(QPointF(0, 0), m_glowCache);
    QColor end = m_color;
    end.setAlphaF(m_color.alphaF() * 0.7);
    // The fade runs diagonally across the ring's square, not along the arc.
    QLinearGradient gradient(circle.topLeft(), circle.bottomRight());
    gradient.setColorAt(0, m_color);
    gradient.setColorAt(1, end);
    painter->fillPath(stroke, gradient);
}
