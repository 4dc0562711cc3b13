/*
 * Turns the segment list into coloured arcs and paints them over a faint full circle. A new list
 * becomes a pair of arc sets, m_from and m_to, and shown() mixes the pair at the current progress
 * for paint() to draw.
 */
#include "UsageDonut.h"

#include "ScreenTimeSummary.h"

#include <QPainter>
#include <algorithm>
#include <QPen>

UsageDonut::UsageDonut(QQuickItem *parent) : PaintedItem(parent)
{
    setAntialiasing(true);
}

namespace {
QList<UsageDonutArcs::Drawn> drawnOf(const QVariantList &segments)
{
    QList<double> values;
    QList<QColor> colors;
    for (const QVariant &segment : segments) {
        const QVariantMap map = segment.toMap();
        values.append(map.value(QStringLiteral("value")).toDouble());
        colors.append(map.value(QStringLiteral("color")).value<QColor>());
    }
    const QList<UsageDonutArcs::Arc> arcs = UsageDonutArcs::arcs(values);
    QList<UsageDonutArcs::Drawn> drawn;
    for (qsizetype i = 0; i < arcs.size(); ++i)
        drawn.append({arcs.at(i), colors.at(i), 1});
    return drawn;
}
}

void UsageDonut::setSegments(const QVariantList &segments)
{
    if (segments == m_segments)
        return;
    // Needs the old count, so it comes before m_segments is overwritten.
    const bool moves = UsageDonutArcs::animates(m_segments.size(), segments.size());
    m_segments = segments;
    const QList<UsageDonutArcs::Drawn> target = drawnOf(segments);
    if (moves) {
        // shown() reads m_from, m_to and m_progress, so it runs before they are replaced; a change
        // in mid-transition then starts from the mix on screen.
        m_from = shown();
        m_to = target;
        m_progress = 0;
    } else {
        m_from = target;
        m_to = target;
        m_progress = 1;
    }
    Q_EMIT segmentsChanged();
    Q_EMIT progressChanged();
    // Comes after the reset to 0, so a handler that sets progress to 1 at once is not undone.
    if (moves)
        Q_EMIT transitionBegan();
    update();
}

void UsageDonut::setProgress(qreal progress)
{
    progress = std::clamp(progress, 0.0, 1.0);
    if (qFuzzyCompare(progress, m_progress))
        return;
    m_progress = progress;
    Q_EMIT progressChanged();
    update();
}

QList<UsageDonutArcs::Drawn> UsageDonut::shown() const
{
    return UsageDonutArcs::between(m_from, m_to, m_progress);
}

void UsageDonut::setLineWidth(qreal width)
{
    if (qFuzzyCompare(width, m_lineWidth))
        return;
    m_lineWidth = width;
    Q_EMIT lineWidthChanged();
    update();
}

void UsageDonut::paint(QPainter *painter)
{
    const qreal side = std::min(width(), height());
    if (side <= m_lineWidth)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    // The pen straddles the circle, hence the inset of half its width: in a 100 by 80 item with
    // width 13 the circle starts at (16.5, 6.5) and is 67 across.
    const QRectF circle((width() - side) / 2 + m_lineWidth / 2, (height() - side) / 2 + m_lineWidth / 2,
                        side - m_lineWidth, side - m_lineWidth);
    QPen pen(QColor::fromRgbF(1, 1, 1, 0.08), m_lineWidth, Qt::SolidLine, Qt::FlatCap);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawEllipse(circle);

    for (const UsageDonutArcs::Drawn &drawn : shown()) {
        if (drawn.opacity <= 0)
            continue;
        QColor color = drawn.color;
        color.setAlphaF(float(color.alphaF() * drawn.opacity));
        pen.setColor(color);
        painter->setPen(pen);
        // Qt's angles run counter-clockwise from 3 o'clock, in 16ths of a degree.
        const int start = qRound((90.0 - drawn.arc.from * 360.0) * 16);
        // A negative span runs clockwise: an arc from 0.25 to 0.5 has start 0 and span -1440, the
        // quarter from 3 to 6 o'clock.
        const int span = -qRound((drawn.arc.to - drawn.arc.from) * 360.0 * 16);
        painter->drawArc(circle, start, span);
    }
}
