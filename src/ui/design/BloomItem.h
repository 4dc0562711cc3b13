#pragma once

#include "PaintedItem.h"

#include <QColor>
#include <QtQml/qqmlregistration.h>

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
