#pragma once

#include <QObject>
#include <QPointer>

// A dashboard tile's source object (a feature's `<Tile>TileSource`) follows one model of its
// feature, taken from its engine and held weakly, and publishes what the tile shows of it
// through one `changed`, since it follows one model's change. Rows are keyed lists, so a row
// keeps its delegate (and its animation) when another comes or goes.
namespace TileSource {
// Follows `next` in place of what `current` followed: `connect` ties the new model's signals.
// False when nothing changed.
template <class T, class Connect>
bool follow(QObject *self, QPointer<T> &current, T *next, Connect connect)
{
    if (current == next)
        return false;
    if (current)
        QObject::disconnect(current, nullptr, self, nullptr);
    current = next;
    if (next)
        connect(next);
    return true;
}
}
