#pragma once

#include <QQuickItem>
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
