#pragma once

#include <QColor>
#include <QPainterPath>
#include "PaintedItem.h"
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// One line icon: SVG path data on a 24 x 24 grid, stroked with round caps and joins in a
// size x size square centred in the item. The stroke is weight x size / 24 pixels wide.
class LucideIcon : public PaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList paths READ paths WRITE setPaths NOTIFY pathsChanged)
    Q_PROPERTY(qreal size READ size WRITE setSize NOTIFY sizeChanged)
    Q_PROPERTY(qreal weight READ weight WRITE setWeight NOTIFY weightChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

public:
    explicit LucideIcon(QQuickItem *parent = nullptr);

    QStringList paths() const { return m_paths; }
    void setPaths(const QStringList &paths);
    qreal size() const { return m_size; }
    void setSize(qreal size);
    qreal weight() const { return m_weight; }
    void setWeight(qreal weight);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);

    // The icon's drawing in grid units, rebuilt when the paths change.
    const QPainterPath &gridPath() const { return m_gridPath; }
    // Every string parsed in turn into one path, each with a fresh parser.
    static QPainterPath buildPath(const QStringList &paths);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void pathsChanged();
    void sizeChanged();
    void weightChanged();
    void colorChanged();

private:
    QStringList m_paths;
    QPainterPath m_gridPath;
    qreal m_size = 24;
    qreal m_weight = 2;
    QColor m_color = Qt::white;
};
