/*
 * Turns chosen option numbers into the key presses that answer a picker.
 */
#include "KeystrokeInjector.h"

#include <algorithm>

std::optional<QList<Qt::Key>> KeystrokeInjector::keysFor(const QList<int> &indices, bool multiSelect)
{
    const auto digit = [](int n) { return Qt::Key(Qt::Key_0 + n); };
    QList<Qt::Key> keys;
    if (!multiSelect) {
        if (indices.isEmpty() || indices.first() < 0 || indices.first() > 9)
            return std::nullopt;
        return QList<Qt::Key>{digit(indices.first()), Qt::Key_Return};
    }
    QList<int> sorted = indices;
    std::sort(sorted.begin(), sorted.end());
    for (int n : sorted) {
        // Numbers without a digit key are dropped and the rest still typed: 12, 3, 1 becomes 1,
        // Space, 3, Space, Right, Return.
        if (n < 0 || n > 9)
            continue;
        keys << digit(n) << Qt::Key_Space;
    }
    if (keys.isEmpty())
        return std::nullopt;
    keys << Qt::Key_Right << Qt::Key_Return;
    return keys;
}
