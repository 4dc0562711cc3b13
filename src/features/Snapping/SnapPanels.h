#pragma once

#include "SnapZone.h"

#include <QPointF>
#include <optional>
#include <vector>

class NotchViewModel;
class QScreen;

// One notch panel as a window drag sees it (a notch controller).
class SnapPanel {
public:
    virtual ~SnapPanel() = default;
    virtual NotchViewModel &vm() const = 0;
    // The zone whose tile lies under a global point.
    virtual std::optional<SnapZone> snapZone(QPointF point) const = 0;
    // Null once the panel's screen is gone.
    virtual QScreen *screen() const = 0;
};

// The notch panels in screen order (the window manager).
class SnapPanelSource {
public:
    virtual ~SnapPanelSource() = default;
    virtual std::vector<SnapPanel *> snapPanels() const = 0;
};
