#pragma once

#include "ScreenTimeSummary.h"

#include <QColor>
#include "design/PaintedItem.h"
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The screen-time ring: a faint track and one arc per segment ({color, value}), clockwise from
// 12 o'clock in list order, each ending a little before the next begins (UsageDonutArcs), with
// flat ends, on the largest circle that fits (the stroke inside it). When the number of segments
// changes (UsageDonutArcs::animates) the ring moves from what it showed to the new segments as
// `progress` runs from 0 to 1, which the view animates after `transitionBegan`; any other
// change shows at once.
class UsageDonut : public PaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList segments READ segments WRITE setSegments NOTIFY segmentsChanged)
    Q_PROPERTY(qreal lineWidth READ lineWidth WRITE setLineWidth NOTIFY lineWidthChanged)
    Q_PROPERTY(qreal progress READ progress WRITE setProgress NOTIFY progressChanged)
public:
    explicit UsageDonut(QQuickItem *parent = nullptr);

    QVariantList segments() const { return m_segments; }
    void setSegments(const QVariantList &segments);
    qreal lineWidth() const { return m_lineWidth; }
    void setLineWidth(qreal width);
    qreal progress() const { return m_progress; }
    void setProgress(qreal progress);
    // What the ring draws now.
    QList<UsageDonutArcs::Drawn> shown() const;

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void segmentsChanged();
    void lineWidthChanged();
    void progressChanged();
    // The ring is to move to the new segments: the view runs `progress` from 0 to 1 (0.5 s,
    // easing out), or sets it to 1 at once when motion is reduced.
    void transitionBegan();

private:
    QVariantList m_segments;
    qreal m_lineWidth = 13;
    QList<UsageDonutArcs::Drawn> m_from;
    QList<UsageDonutArcs::Drawn> m_to;
    qreal m_progress = 1;
};
