#pragma once

#include "design/PaintedItem.h"
#include <QtQml/qqmlregistration.h>

// The world clocks' small analog face (MiniClockFace in QML): a disc with a rim, an hour and a
// minute hand and a centre dot, light by day and dark by night, filling the item's square. The
// angles come from MiniClockFace::look; a view may animate them.
class MiniClockFaceItem : public PaintedItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(MiniClockFace)
    Q_PROPERTY(qreal hourAngle READ hourAngle WRITE setHourAngle NOTIFY appearanceChanged)
    Q_PROPERTY(qreal minuteAngle READ minuteAngle WRITE setMinuteAngle NOTIFY appearanceChanged)
    Q_PROPERTY(bool day READ day WRITE setDay NOTIFY appearanceChanged)

public:
    explicit MiniClockFaceItem(QQuickItem *parent = nullptr);

    qreal hourAngle() const { return m_hourAngle; }
    void setHourAngle(qreal angle);
    qreal minuteAngle() const { return m_minuteAngle; }
    void setMinuteAngle(qreal angle);
    bool day() const { return m_day; }
    void setDay(bool day);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void appearanceChanged();

private:
    void changed();

    qreal m_hourAngle = 0;
    qreal m_minuteAngle = 0;
    bool m_day = false;
};
