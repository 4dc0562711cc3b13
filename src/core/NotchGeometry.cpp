/*
 * Turns a screen's reported insets into the closed notch's size, with fixed measures where there
 * is no top inset.
 */
#include "NotchGeometry.h"

#include <QScreen>

#include <cmath>

NotchGeometry NotchGeometry::probe(const ScreenDescription &screen)
{
    NotchGeometry g;
    const double top = screen.safeAreaTopInset;
    if (top > 0) { // false for NaN as well
        const double left = screen.auxiliaryTopLeftWidth.value_or(0);
        const double right = screen.auxiliaryTopRightWidth.value_or(0);
        // What the strips beside the notch leave: 1500 - 650 - 650 = 200; an unreported strip
        // counts as 0.
        const double width = screen.frame.width() - left - right;
        // NaN is tested first because std::max would pass it through here.
        g.notchWidth = std::isnan(width) ? minimumNotchWidth : std::max(width, minimumNotchWidth);
        g.notchHeight = top;
        g.hasPhysicalNotch = true;
    } else {
        g.notchWidth = plainNotchWidth;
        g.notchHeight = plainNotchHeight;
        g.hasPhysicalNotch = false;
    }
    g.screenFrame = screen.frame;
    return g;
}

ScreenDescription describeScreen(const QScreen &screen)
{
    ScreenDescription d;
    d.name = screen.name();
    d.frame = QRectF(screen.geometry());
    return d;
}
