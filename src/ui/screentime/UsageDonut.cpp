#include "UsageDonut.h"

#include "ScreenTimeSummary.h"

#include <QPainter>
#include <QPen>

UsageDonut::UsageDonut(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void UsageDonut::setSegments(const QVariantList &segments)
{
    if (segments == m_segments)
        return;
    m_segments = segments;
    Q_EMIT segmentsChanged();
    update();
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
    const QRectF circle((width() - side) / 2 + m_lineWidth / 2, (height() - side) / 2 + m_lineWidth / 2,
                        side - m_lineWidth, side - m_lineWidth);
    QPen pen(QColor::fromRgbF(1, 1, 1, 0.08), m_lineWidth, Qt::SolidLine, Qt::FlatCap);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawEllipse(circle);

    QList<double> values;
    QList<QColor> colors;
    for (const QVariant &segment : std::as_const(m_segments)) {
        const QVariantMap map = segment.toMap();
        values.append(map.value(QStringLiteral("value")).toDouble());
        colors.append(map.value(QStringLiteral("color")).value<QColor>());
    }
    const QList<UsageDonutArcs::Arc> arcs = UsageDonutArcs::arcs(values);
    for (qsizetype i = 0; i < arcs.size(); ++i) {
        pen.setColor(colors.at(i));
        painter->setPen(pen);
        // Qt's angles run counter-clockwise from 3 o'clock, in 16ths of a degree.
        const int start = qRound((90.0 - arcs.at(i).from * 360.0) * 16);
        const int span = -qRound((arcs.at(i).to - arcs.at(i).from) * 360.0 * 16);
        painter->drawArc(circle, start, span);
    }
}
