#pragma once

#include <QColor>
#include "PaintedItem.h"
#include <QtQml/qqmlregistration.h>

// A stroked arc of the largest circle that fits the item (the stroke inside it), from 12
// o'clock clockwise over `fraction` of the turn; a full turn is a closed ring. Spinners turn
// the item instead of repainting it.
class ArcStrokeItem : public PaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal fraction READ fraction WRITE setFraction NOTIFY appearanceChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY appearanceChanged)
    Q_PROPERTY(qreal lineWidth READ lineWidth WRITE setLineWidth NOTIFY appearanceChanged)
    Q_PROPERTY(bool roundCaps READ roundCaps WRITE setRoundCaps NOTIFY appearanceChanged)
public:
    explicit ArcStrokeItem(QQuickItem *parent = nullptr);

    qreal fraction() const { return m_fraction; }
    void setFraction(qreal fraction);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    qreal lineWidth() const { return m_lineWidth; }
    void setLineWidth(qreal width);
    bool roundCaps() const { return m_roundCaps; }
    void setRoundCaps(bool round);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void appearanceChanged();

private:
    void changed();
    qreal m_fraction = 1;
    QColor m_color = Qt::white;
    qreal m_lineWidth = 2;
    bool m_roundCaps = false;
};
