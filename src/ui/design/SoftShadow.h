#pragma once

#include "PaintedItem.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The blurred shadow (or glow) of a rounded rectangle. The shape is the item's rectangle
// less `padding` on every side, moved by the offset; the blur spills into the padding, so
// place it with `anchors.fill: target; anchors.margins: -padding`. `blur` is the standard
// deviation in pixels.
class SoftShadow : public PaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY appearanceChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY appearanceChanged)
    Q_PROPERTY(qreal blur READ blur WRITE setBlur NOTIFY appearanceChanged)
    Q_PROPERTY(qreal offsetX READ offsetX WRITE setOffsetX NOTIFY appearanceChanged)
    Q_PROPERTY(qreal offsetY READ offsetY WRITE setOffsetY NOTIFY appearanceChanged)
    Q_PROPERTY(qreal padding READ padding NOTIFY appearanceChanged)
public:
    explicit SoftShadow(QQuickItem *parent = nullptr);

    qreal radius() const { return m_radius; }
    void setRadius(qreal r);
    QColor color() const { return m_color; }
    void setColor(const QColor &c);
    qreal blur() const { return m_blur; }
    void setBlur(qreal b);
    qreal offsetX() const { return m_offsetX; }
    void setOffsetX(qreal v);
    qreal offsetY() const { return m_offsetY; }
    void setOffsetY(qreal v);
    qreal padding() const;

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void appearanceChanged();

private:
    void changed();
    qreal m_radius = 0;
    QColor m_color = QColor(0, 0, 0, 90);
    qreal m_blur = 4;
    qreal m_offsetX = 0;
    qreal m_offsetY = 0;
    QImage m_cache;
    QString m_cacheKey;
};
