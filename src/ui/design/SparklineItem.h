/*
 * Declares a chart item whose properties are plain stored values that paint reads afresh each
 * time. All of them report through one signal, so a binding to one property is also evaluated
 * again when another changes.
 */
#pragma once

#include "PaintedItem.h"

#include <QColor>
#include <QList>
#include <QtQml/qqmlregistration.h>

// A line chart of a short series with a translucent area under it, filling the item.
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

    // Reads the members only, so a change shows up once a repaint has been requested through
    // changed().
    void paint(QPainter *painter) override;

Q_SIGNALS:
    void appearanceChanged();

private:
    // Emits the shared signal and then requests a repaint.
    void changed();
    QList<qreal> m_values;
    QColor m_color = Qt::white;
    qreal m_lineWidth = 1.3;
    // While this is false, the two limits below are kept but play no part in the drawing.
    bool m_hasDomain = false;
    // Switching the domain on without setting limits gives a scale from 0 to 1.
    qreal m_domainMin = 0;
    qreal m_domainMax = 1;
};
