#pragma once

#include <QColor>
#include "design/PaintedItem.h"
#include <QtQml/qqmlregistration.h>

// The timer's progress ring: a faint full track and an accent arc over `fraction` of the
// turn, from 12 o'clock clockwise, never less than a dot; with `glow` the arc casts a soft
// accent shadow. The ring is `size` across, centred in the item, which is `glowMargin` larger
// on every side so the shadow is not cut off.
class TimerRing : public PaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal fraction READ fraction WRITE setFraction NOTIFY appearanceChanged)
    Q_PROPERTY(QColor accent READ accent WRITE setAccent NOTIFY appearanceChanged)
    Q_PROPERTY(qreal size READ size WRITE setSize NOTIFY appearanceChanged)
    Q_PROPERTY(bool glow READ glow WRITE setGlow NOTIFY appearanceChanged)
public:
    static constexpr qreal glowMargin = 12;
    static constexpr qreal glowSigma = 3;
    static constexpr qreal glowOpacity = 0.55;
    static constexpr qreal trackOpacity = 0.1;

    explicit TimerRing(QQuickItem *parent = nullptr);

    // 6 above 100 points, 5 up to and at 100.
    static qreal lineWidthFor(qreal size);
    // The share of the turn drawn: at most 1, at least 0.001.
    static qreal shownFraction(qreal fraction);

    qreal fraction() const { return m_fraction; }
    void setFraction(qreal fraction);
    QColor accent() const { return m_accent; }
    void setAccent(const QColor &accent);
    qreal size() const { return m_size; }
    void setSize(qreal size);
    bool glow() const { return m_glow; }
    void setGlow(bool glow);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void appearanceChanged();

private:
    void changed();
    qreal m_fraction = 1;
    QColor m_accent = Qt::white;
    qreal m_size = 92;
    bool m_glow = false;
};
