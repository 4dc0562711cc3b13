/*
 * Publishes pointer positions and turns them, view by view, into enter and leave answers by
 * comparing each with the remembered one.
 */
#include "HoverBus.h"

HoverBus::HoverBus(QObject *parent) : QObject(parent) {}

void HoverBus::send(std::optional<QPointF> location)
{
    m_location = location;
    Q_EMIT locationChanged();
}

bool HoverTracker::contains(const QRectF &frame, const QPointF &p)
{
    // Written as negations so that a NaN size is refused along with zero and negative ones.
    if (!(frame.width() > 0) || !(frame.height() > 0))
        return false;
    return frame.left() <= p.x() && p.x() < frame.right() && frame.top() <= p.y() && p.y() < frame.bottom();
}

std::optional<bool> HoverTracker::test(std::optional<QPointF> location, const QRectF &frame)
{
    const bool now = location && contains(frame, *location);
    if (now == m_inside)
        return std::nullopt;
    m_inside = now;
    return now;
}

std::optional<bool> HoverTracker::disappear()
{
    if (!m_inside)
        return std::nullopt;
    m_inside = false;
    return false;
}
