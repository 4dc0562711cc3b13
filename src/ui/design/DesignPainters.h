#pragma once

#include "RestingShadow.h"

#include <QColor>
#include <QImage>
#include "PaintedItem.h"
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// Painted primitives for what Qt Quick draws poorly: continuous corners with gradient rims,
// blurred shadows, the notch outline, the sparkline, the gauge ring and the bloom.

// A rounded rectangle (continuous corners): a solid or top-to-bottom gradient fill, and an
// optional rim drawn wholly inside its edge, fading from `rimColor` at the top to
// `rimBottomColor` (clear by default) at the bottom. A radius of half the shorter side or more
// gives a capsule or circle.
class RoundedSurface : public PaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY appearanceChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY appearanceChanged)
    // Invalid (the default): a solid fill of `color`.
    Q_PROPERTY(QColor bottomColor READ bottomColor WRITE setBottomColor NOTIFY appearanceChanged)
    Q_PROPERTY(QColor rimColor READ rimColor WRITE setRimColor NOTIFY appearanceChanged)
    // Invalid (the default): `rimColor` faded to clear.
    Q_PROPERTY(QColor rimBottomColor READ rimBottomColor WRITE setRimBottomColor NOTIFY appearanceChanged)
    Q_PROPERTY(qreal rimWidth READ rimWidth WRITE setRimWidth NOTIFY appearanceChanged)
public:
    explicit RoundedSurface(QQuickItem *parent = nullptr);

    qreal radius() const { return m_radius; }
    void setRadius(qreal r);
    QColor color() const { return m_color; }
    void setColor(const QColor &c);
    QColor bottomColor() const { return m_bottomColor; }
    void setBottomColor(const QColor &c);
    QColor rimColor() const { return m_rimColor; }
    void setRimColor(const QColor &c);
    QColor rimBottomColor() const { return m_rimBottomColor; }
    void setRimBottomColor(const QColor &c);
    qreal rimWidth() const { return m_rimWidth; }
    void setRimWidth(qreal w);

    bool contains(const QPointF &point) const override;
    void paint(QPainter *painter) override;

Q_SIGNALS:
    void appearanceChanged();

private:
    void changed();
    qreal m_radius = 0;
    QColor m_color = Qt::transparent;
    QColor m_bottomColor;
    QColor m_rimColor = Qt::transparent;
    QColor m_rimBottomColor;
    qreal m_rimWidth = 0;
};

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

// A line chart of a short series with a translucent area under it, filling the item.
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

class SparklineItem : public PaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QList<qreal> values READ values WRITE setValues NOTIFY appearanceChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY appearanceChanged)
    Q_PROPERTY(qreal lineWidth READ lineWidth WRITE setLineWidth NOTIFY appearanceChanged)
    // Without a domain the series' own minimum and maximum set the scale.
    Q_PROPERTY(bool hasDomain READ hasDomain WRITE setHasDomain NOTIFY appearanceChanged)
    Q_PROPERTY(qreal domainMin READ domainMin WRITE setDomainMin NOTIFY appearanceChanged)
    Q_PROPERTY(qreal domainMax READ domainMax WRITE setDomainMax NOTIFY appearanceChanged)
public:
    explicit SparklineItem(QQuickItem *parent = nullptr);

    QList<qreal> values() const { return m_values; }
    void setValues(const QList<qreal> &v);
    QColor color() const { return m_color; }
    void setColor(const QColor &c);
    qreal lineWidth() const { return m_lineWidth; }
    void setLineWidth(qreal w);
    bool hasDomain() const { return m_hasDomain; }
    void setHasDomain(bool on);
    qreal domainMin() const { return m_domainMin; }
    void setDomainMin(qreal v);
    qreal domainMax() const { return m_domainMax; }
    void setDomainMax(qreal v);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void appearanceChanged();

private:
    void changed();
    QList<qreal> m_values;
    QColor m_color = Qt::white;
    qreal m_lineWidth = 1.3;
    bool m_hasDomain = false;
    qreal m_domainMin = 0;
    qreal m_domainMax = 1;
};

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

// The open panel's soft glow: two radial gradients of `accent` near the top-left, every
// opacity scaled by `strength`.
class BloomItem : public PaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor accent READ accent WRITE setAccent NOTIFY appearanceChanged)
    Q_PROPERTY(qreal strength READ strength WRITE setStrength NOTIFY appearanceChanged)
public:
    explicit BloomItem(QQuickItem *parent = nullptr);

    QColor accent() const { return m_accent; }
    void setAccent(const QColor &c);
    qreal strength() const { return m_strength; }
    void setStrength(qreal s);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void appearanceChanged();

private:
    void changed();
    QColor m_accent = Qt::white;
    qreal m_strength = 1;
};

// An image scaled to fill the item (keeping its aspect ratio, cropped, never letterboxed) and
// clipped to a continuous-corner rounded rectangle. Takes `image` from a model, or loads
// `source` (a local file or resource, or an application icon's `AppIcons.source(name)`, drawn
// at the item's size in device pixels; `hasImage` is false where the icon does not exist).
class RoundedImageItem : public PaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // A QImage inside a QVariant: QML has no image value type.
    Q_PROPERTY(QVariant image READ imageValue WRITE setImageValue NOTIFY imageChanged)
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY imageChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
    Q_PROPERTY(bool hasImage READ hasImage NOTIFY imageChanged)
public:
    explicit RoundedImageItem(QQuickItem *parent = nullptr);

    QImage image() const { return m_image; }
    void setImage(const QImage &image);
    QVariant imageValue() const { return QVariant::fromValue(m_image); }
    void setImageValue(const QVariant &image) { setImage(image.value<QImage>()); }
    QUrl source() const { return m_source; }
    void setSource(const QUrl &source);
    qreal radius() const { return m_radius; }
    void setRadius(qreal r);
    bool hasImage() const { return !m_image.isNull(); }

    // The part of an image of `imageSize` that fills `target` without distortion.
    static QRectF cropFor(const QSizeF &imageSize, const QSizeF &target);
    void paint(QPainter *painter) override;

Q_SIGNALS:
    void imageChanged();
    void radiusChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    // Loads the application icon again when the size it is drawn at has changed.
    void loadIcon();

    QImage m_image;
    QUrl m_source;
    QString m_iconName;
    QSize m_iconPixels;
    qreal m_radius = 0;
};
