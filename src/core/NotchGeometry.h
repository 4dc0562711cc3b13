#pragma once

#include "ScreenDescription.h"

#include <QRectF>

class QScreen;

// One screen measured once: its frame, the size of the closed notch and whether the screen
// reports a physical notch (a top inset). Never updated; a screen change builds new panels that measure again.
struct NotchGeometry {
    QRectF screenFrame;
    double notchWidth = 0;
    double notchHeight = 0;
    bool hasPhysicalNotch = false;

    bool operator==(const NotchGeometry &) const = default;

    static NotchGeometry probe(const ScreenDescription &screen);

    // Closed size of a screen without a physical notch (every screen X11 reports).
    static constexpr double plainNotchWidth = 196;
    static constexpr double plainNotchHeight = 32;
    // A physical notch never gives a narrower closed notch than this.
    static constexpr double minimumNotchWidth = 120;
};

// The same measurement, as handed to the views and the snap layout.
struct NotchLayout {
    NotchGeometry geometry;

    bool operator==(const NotchLayout &) const = default;
};

// A Qt screen as the notch sees it. X11 reports no top inset, so the inset is always 0.
ScreenDescription describeScreen(const QScreen &screen);
