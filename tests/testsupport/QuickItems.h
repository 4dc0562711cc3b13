#pragma once

#include <QQuickItem>
#include <QRectF>
#include <QString>

// The first item of that object name at or below `root` that is itself visible (a hidden one
// may stand in front of the shown one with the same name). Popups are found below the
// window's content item.
inline QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name && root->isVisible())
        return root;
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *found = findItem(child, name))
            return found;
    return nullptr;
}

// The part of `item` that can be seen: its rectangle in the scene, cut by every clipping item
// above it (a scrolled-away part is not seen).
inline QRectF shownRect(const QQuickItem *item)
{
    QRectF shown = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    for (const QQuickItem *above = item->parentItem(); above; above = above->parentItem())
        if (above->clip())
            shown &= above->mapRectToScene(QRectF(0, 0, above->width(), above->height()));
    return shown;
}
