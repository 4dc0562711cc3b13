/*
 * Paints two gradients over each other inside one rounded clip: the sky colours along the
 * diagonal, then a sun glow that fades out from the top right corner. The setters store a changed
 * value, signal it and ask for a repaint.
 */
#include "SkyBackdrop.h"

#include "design/ContinuousCorners.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

SkyBackdrop::SkyBackdrop(QQuickItem *parent) : PaintedItem(parent)
{
    setAntialiasing(true);
}

void SkyBackdrop::setColors(const QList<QColor> &colors)
{
    if (colors == m_colors)
        return;
    m_colors = colors;
    Q_EMIT appearanceChanged();
    update();
}

void SkyBackdrop::setSunOpacity(qreal opacity)
{
    if (qFuzzyCompare(opacity, m_sunOpacity))
        return;
    // Kept as given; paint() limits it to 0 to 1.
    m_sunOpacity = opacity;
    Q_EMIT appearanceChanged();
    update();
}

void SkyBackdrop::setRadius(qreal radius)
{
    if (qFuzzyCompare(radius, m_radius))
        return;
    m_radius = radius;
    Q_EMIT appearanceChanged();
    update();
}

void SkyBackdrop::paint(QPainter *painter)
{
    const QRectF bounds(0, 0, width(), height());
    if (bounds.isEmpty() || m_colors.isEmpty())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setClipPath(ContinuousCorners::roundedRect(bounds, m_radius), Qt::IntersectClip);

    QLinearGradient sky(bounds.topLeft(), bounds.bottomRight());
    // Stops are spread evenly, three colours at 0, 0.5 and 1; a single colour goes to 0, as the
    // division would be 0 by 0.
    for (int i = 0; i < m_colors.size(); ++i)
        sky.setColorAt(m_colors.size() == 1 ? 0 : double(i) / double(m_colors.size() - 1), m_colors[i]);
    painter->fillRect(bounds, sky);

    // A radial fade is already soft: the glow needs no separate blur pass.
    QColor sun = QColor::fromRgbF(1.0f, 0.88f, 0.59f, float(qBound(0.0, m_sunOpacity, 1.0)));
    QColor clear = sun;
    clear.setAlphaF(0);
    QRadialGradient glow(bounds.topRight(), sunRadius);
    glow.setColorAt(0, sun);
    glow.setColorAt(1, clear);
    // Past sunRadius the last stop carries on, fully transparent, so the sky there stays as
    // painted.
    painter->fillRect(bounds, glow);
}
