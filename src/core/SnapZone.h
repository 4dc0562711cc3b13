#pragma once

#include <QMetaType>

// The twelve window-snapping layouts, in declaration order. Lives here rather than with the
// window snapper because the panel's view model holds the zone under a dragged window.
enum class SnapZone {
    leftHalf,
    maximize,
    topLeft,
    bottomLeft,
    center,
    rightHalf,
    topRight,
    bottomRight,
    leftThird,
    leftTwoThirds,
    rightTwoThirds,
    rightThird,
};

Q_DECLARE_METATYPE(SnapZone)
