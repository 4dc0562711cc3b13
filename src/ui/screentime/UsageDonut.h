#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The screen-time ring: a faint track and one arc per segment ({color, value}), clockwise from
// 12 o'clock in list order, each ending a little before the next begins (UsageDonutArcs), with
// flat ends, on the largest circle that fits (the stroke inside it).
class UsageDonut : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList segments READ segments WRITE setSegments NOTIFY segmentsChanged)
    Q_PROPERTY(qreal lineWidth READ lineWidth WRITE setLineWidth NOTIFY lineWidthChanged)
public:
    explicit UsageDonut(QQuickItem *parent = nullptr);

    QVariantList segments() const { return m_segments; }
    void setSegments(const QVariantList &segments);
    qreal lineWidth() const { return m_lineWidth; }
    void setLineWidth(qreal width);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void segmentsChanged();
    void lineWidthChanged();

private:
    QVariantList m_segments;
    qreal m_lineWidth = 13;
};
