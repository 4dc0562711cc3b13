#pragma once

#include "PaintedItem.h"
#include "RestingShadow.h"

#include <QColor>
#include <QPainterPath>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

// The notch body: NotchShape filled, stroked with a top-to-bottom gradient, and optionally
// casting a blurred shadow (blurred when the outline rests, see RestingShadow). The outline fills the item less `shapePadding` on every side
// (room for the shadow). Hit testing follows the outline.
class NotchShapeItem : public PaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal topFillet READ topFillet WRITE setTopFillet NOTIFY appearanceChanged)
    Q_PROPERTY(qreal bottomRadius READ bottomRadius WRITE setBottomRadius NOTIFY appearanceChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY appearanceChanged)
    Q_PROPERTY(QColor strokeTop READ strokeTop WRITE setStrokeTop NOTIFY appearanceChanged)
    Q_PROPERTY(QColor strokeBottom READ strokeBottom WRITE setStrokeBottom NOTIFY appearanceChanged)
    Q_PROPERTY(qreal strokeWidth READ strokeWidth WRITE setStrokeWidth NOTIFY appearanceChanged)
    Q_PROPERTY(QColor shadowColor READ shadowColor WRITE setShadowColor NOTIFY appearanceChanged)
    Q_PROPERTY(qreal shadowBlur READ shadowBlur WRITE setShadowBlur NOTIFY appearanceChanged)
    Q_PROPERTY(qreal shadowOffsetY READ shadowOffsetY WRITE setShadowOffsetY NOTIFY appearanceChanged)
    Q_PROPERTY(qreal shapePadding READ shapePadding WRITE setShapePadding NOTIFY appearanceChanged)
    // The outline is animating: the shadow is then stretched from the resting ones, not blurred.
    Q_PROPERTY(bool moving READ moving WRITE setMoving NOTIFY movingChanged)
public:
    explicit NotchShapeItem(QQuickItem *parent = nullptr);

    qreal topFillet() const { return m_topFillet; }
    void setTopFillet(qreal v);
    qreal bottomRadius() const { return m_bottomRadius; }
    void setBottomRadius(qreal v);
    QColor color() const { return m_color; }
    void setColor(const QColor &c);
    QColor strokeTop() const { return m_strokeTop; }
    void setStrokeTop(const QColor &c);
    QColor strokeBottom() const { return m_strokeBottom; }
    void setStrokeBottom(const QColor &c);
    qreal strokeWidth() const { return m_strokeWidth; }
    void setStrokeWidth(qreal v);
    QColor shadowColor() const { return m_shadowColor; }
    void setShadowColor(const QColor &c);
    qreal shadowBlur() const { return m_shadowBlur; }
    void setShadowBlur(qreal v);
    qreal shadowOffsetY() const { return m_shadowOffsetY; }
    void setShadowOffsetY(qreal v);
    qreal shapePadding() const { return m_shapePadding; }
    void setShapePadding(qreal v);
    bool moving() const { return m_moving; }
    void setMoving(bool moving);
    const RestingShadow &shadow() const { return m_shadow; }
    // Forgets the kept blurs (the open panel's, about 1 MB) once the panel has closed for good:
    // the next opening blurs again, as the first one does.
    void releaseKeptShadows() { m_shadow.clear(); }

    // The outline in item coordinates.
    Q_INVOKABLE QRectF shapeRect() const;
    QPainterPath outline() const;
    bool contains(const QPointF &point) const override;
    void paint(QPainter *painter) override;

Q_SIGNALS:
    void appearanceChanged();
    void movingChanged();

private:
    void changed();
    qreal m_topFillet = 6;
    qreal m_bottomRadius = 10;
    QColor m_color = Qt::black;
    QColor m_strokeTop = Qt::transparent;
    QColor m_strokeBottom = Qt::transparent;
    qreal m_strokeWidth = 0;
    QColor m_shadowColor = Qt::transparent;
    qreal m_shadowBlur = 0;
    qreal m_shadowOffsetY = 0;
    qreal m_shapePadding = 0;
    bool m_moving = false;
    RestingShadow m_shadow;
};
