#pragma once

#include "PaintedItem.h"

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The gauge's ring: a hairline track and a gradient arc from 12 o'clock clockwise, with a
// glow in the load colour. The ring (`ringSize` across) is centred; the rest of the item is
// room for the stroke and the glow.
class GaugeArcItem : public PaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal fraction READ fraction WRITE setFraction NOTIFY appearanceChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY appearanceChanged)
    Q_PROPERTY(QColor trackColor READ trackColor WRITE setTrackColor NOTIFY appearanceChanged)
    Q_PROPERTY(qreal ringSize READ ringSize WRITE setRingSize NOTIFY appearanceChanged)
    Q_PROPERTY(qreal lineWidth READ lineWidth WRITE setLineWidth NOTIFY appearanceChanged)
public:
    explicit GaugeArcItem(QQuickItem *parent = nullptr);

    qreal fraction() const { return m_fraction; }
    void setFraction(qreal f);
    QColor color() const { return m_color; }
    void setColor(const QColor &c);
    QColor trackColor() const { return m_trackColor; }
    void setTrackColor(const QColor &c);
    qreal ringSize() const { return m_ringSize; }
    void setRingSize(qreal s);
    qreal lineWidth() const { return m_lineWidth; }
    void setLineWidth(qreal w);

    // The arc from 12 o'clock, clockwise over `fraction` (at least 0.001) of the circle.
    static QPainterPath arc(const QRectF &circle, double fraction);
    void paint(QPainter *painter) override;

Q_SIGNALS:
    void appearanceChanged();

private:
    void changed();
    qreal m_fraction = 0;
    QColor m_color = Qt::white;
    QColor m_trackColor = QColor(255, 255, 255, 26);
    qreal m_ringSize = 62;
    qreal m_lineWidth = 7;
    QImage m_glowCache;
    QString m_glowKey;
};
