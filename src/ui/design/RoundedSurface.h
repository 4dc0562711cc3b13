#pragma once

#include "PaintedItem.h"

#include <QColor>
#include <QtQml/qqmlregistration.h>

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
