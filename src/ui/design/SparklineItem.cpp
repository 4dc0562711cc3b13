/*
 * Turns a series of values into points across the item, then paints a fading area and a line
 * through them. The points are worked out again on each paint, so nothing derived from the values
 * is stored.
 */
#include "SparklineItem.h"

#include "PaintTools.h"
#include "design/Charts.h"

#include <QPainter>

#include <optional>

SparklineItem::SparklineItem(QQuickItem *parent) : PaintedItem(parent)
{
    setAntialiasing(true);
}

void SparklineItem::changed()
{
    Q_EMIT appearanceChanged();
    update();
}

HALYN_SETTER(SparklineItem, setValues, m_values, const QList<qreal> &)
HALYN_SETTER(SparklineItem, setColor, m_color, const QColor &)
HALYN_SETTER(SparklineItem, setLineWidth, m_lineWidth, qreal)
HALYN_SETTER(SparklineItem, setHasDomain, m_hasDomain, bool)
HALYN_SETTER(SparklineItem, setDomainMin, m_domainMin, qreal)
HALYN_SETTER(SparklineItem, setDomainMax, m_domainMax, qreal)

void SparklineItem::paint(QPainter *painter)
{
    const QRectF r = boundingRect();
    std::optional<Sparkline::Domain> domain;
    // Left unset, the domain tells Sparkline::points to take the scale from the values.
    if (m_hasDomain)
        domain = Sparkline::Domain{m_domainMin, m_domainMax};
    const QList<QPointF> points = Sparkline::points(m_values, r.size(), domain);
    // A line needs two points, so a shorter series leaves the item blank.
    if (points.size() < 2)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    QColor top = m_color, bottom = m_color, line = m_color;
    // These factors multiply the colour's own alpha: at 0.5 the area starts at 0.13 and the line
    // is drawn at 0.425.
    top.setAlphaF(m_color.alphaF() * 0.26);
    bottom.setAlphaF(0);
    line.setAlphaF(m_color.alphaF() * 0.85);
    // The area goes first so that the line stays on top of it.
    painter->fillPath(Sparkline::area(points, r.height()), PaintTools::vertical(r, top, bottom));
    QPen pen(line, m_lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter->strokePath(Sparkline::line(points), pen);
}
