#pragma once

#include <QRectF>
#include <QString>

#include <optional>

// What the notch needs to know of one screen, in Qt's global coordinates (logical pixels,
// origin at the top left of the virtual desktop, y downwards). Built from a QScreen by
// describeScreen(); tests build notched and plain ones by hand.
struct ScreenDescription {
    QString name;
    QRectF frame;
    // Height of the strip a physical notch takes from the top edge; 0 on a screen without one.
    // Every screen X11 reports is of that kind.
    double safeAreaTopInset = 0;
    // Widths of the areas left and right of a physical notch; nullopt when the screen reports none.
    std::optional<double> auxiliaryTopLeftWidth;
    std::optional<double> auxiliaryTopRightWidth;

    bool operator==(const ScreenDescription &) const = default;
};
