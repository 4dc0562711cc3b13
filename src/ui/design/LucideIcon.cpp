/*
 * Draws an icon from SVG path strings. The strings are parsed once, when they change, into a path
 * in grid units; paint() centres and scales that path, so size, weight and colour can change
 * without parsing again. Each setter ignores an equal value and otherwise requests a repaint and
 * signals.
 */
#include "LucideIcon.h"

#include "SVGPath.h"

#include <QPainter>
#include <QPen>

LucideIcon::LucideIcon(QQuickItem *parent) : PaintedItem(parent)
{
    setAntialiasing(true);
    setImplicitSize(m_size, m_size);
}

QPainterPath LucideIcon::buildPath(const QStringList &paths)
{
    QPainterPath path;
    for (const QString &data : paths)
        SVGPath::parse(data, path);
    return path;
}

void LucideIcon::setPaths(const QStringList &paths)
{
    if (m_paths == paths)
        return;
    m_paths = paths;
    m_gridPath = buildPath(paths);
    update();
    Q_EMIT pathsChanged();
}

void LucideIcon::setSize(qreal size)
{
    if (qFuzzyCompare(m_size, size))
        return;
    m_size = size;
    // The implicit size follows, so an item without an explicit size fits its icon.
    setImplicitSize(size, size);
    update();
    Q_EMIT sizeChanged();
}

void LucideIcon::setWeight(qreal weight)
{
    if (qFuzzyCompare(m_weight, weight))
        return;
    m_weight = weight;
    update();
    Q_EMIT weightChanged();
}

void LucideIcon::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    update();
    Q_EMIT colorChanged();
}

void LucideIcon::paint(QPainter *painter)
{
    if (m_gridPath.isEmpty() || m_size <= 0 || m_weight <= 0)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    // Shift before scaling, while units are still item pixels: a 24 icon in an item 30 wide moves
    // by 3.
    painter->translate((width() - m_size) / 2, (height() - m_size) / 2);
    // Scaling the painter scales the pen too, so a width of `weight` grid units comes out
    // as weight x size / 24 pixels.
    painter->scale(m_size / 24, m_size / 24);
    QPen pen(m_color, m_weight, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(m_gridPath);
}
