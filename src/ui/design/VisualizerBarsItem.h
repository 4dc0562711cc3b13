#pragma once

#include "PaintedItem.h"

#include <QColor>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

// The visualizer's bars in one item: heights from the clock in C++ and one small painted area
// per frame, where a row of rectangles cost a binding, a node and a repaint of each.
class VisualizerBarsItem : public PaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // The timeline's time; a change repaints only while `moving`.
    Q_PROPERTY(qreal time READ time WRITE setTime NOTIFY timeChanged)
    Q_PROPERTY(bool moving READ moving WRITE setMoving NOTIFY appearanceChanged)
    Q_PROPERTY(int barCount READ barCount WRITE setBarCount NOTIFY appearanceChanged)
    Q_PROPERTY(qreal maxHeight READ maxHeight WRITE setMaxHeight NOTIFY appearanceChanged)
    Q_PROPERTY(QColor tint READ tint WRITE setTint NOTIFY appearanceChanged)
public:
    static constexpr qreal barWidth = 2.5;
    static constexpr qreal spacing = 2.5;

    explicit VisualizerBarsItem(QQuickItem *parent = nullptr);

    qreal time() const { return m_time; }
    void setTime(qreal t);
    bool moving() const { return m_moving; }
    void setMoving(bool moving);
    int barCount() const { return m_barCount; }
    void setBarCount(int count);
    qreal maxHeight() const { return m_maxHeight; }
    void setMaxHeight(qreal height);
    QColor tint() const { return m_tint; }
    void setTint(const QColor &tint);

    // Bar `index`'s rectangle in the item, centred on its height.
    QRectF barRect(int index) const;
    void paint(QPainter *painter) override;

Q_SIGNALS:
    void timeChanged();
    void appearanceChanged();

private:
    void changed();
    qreal m_time = 0;
    bool m_moving = false;
    int m_barCount = 5;
    qreal m_maxHeight = 14;
    QColor m_tint = Qt::white;
};
