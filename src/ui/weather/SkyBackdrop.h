#pragma once

#include <QColor>
#include <QList>
#include "design/PaintedItem.h"
#include <QtQml/qqmlregistration.h>

// The weather card's background, clipped to its rounded shape: a sky of three colours from the
// top-leading to the bottom-trailing corner, and a warm sun glow about the top-trailing corner.
class SkyBackdrop : public PaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QList<QColor> colors READ colors WRITE setColors NOTIFY appearanceChanged)
    Q_PROPERTY(qreal sunOpacity READ sunOpacity WRITE setSunOpacity NOTIFY appearanceChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY appearanceChanged)

public:
    static constexpr qreal sunRadius = 70;

    explicit SkyBackdrop(QQuickItem *parent = nullptr);

    QList<QColor> colors() const { return m_colors; }
    void setColors(const QList<QColor> &colors);
    qreal sunOpacity() const { return m_sunOpacity; }
    void setSunOpacity(qreal opacity);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void appearanceChanged();

private:
    QList<QColor> m_colors;
    qreal m_sunOpacity = 0;
    qreal m_radius = 16;
};
