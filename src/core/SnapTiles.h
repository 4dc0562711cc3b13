#pragma once

#include <QObject>
#include <QRectF>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class NotchViewModel;

// What the snap zones view draws, decided here so the view only lays it out: the twelve tiles
// of a panel, each tile's miniature and its look. "SnapTiles" in QML; zones are ints there.
class SnapTiles : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // In list order: {zone, x, y, width, height, help}, in the open panel's coordinates.
    Q_INVOKABLE QVariantList tiles(const NotchViewModel *vm) const;
    // The zone's block in a miniature of width x height.
    Q_INVOKABLE QRectF block(int zone, double width, double height) const;
    // {fill, rim, block, scale}: the tile's fill, rim and miniature block as white at these
    // opacities, and the tile's scale.
    Q_INVOKABLE QVariantMap look(bool hovered) const;
};
