/*
 * Answers the notch window's layout questions from the arguments alone and keeps no state.
 * panelFrame, displayHasFullscreenWindow and snapZoneAt work in global coordinates,
 * interactiveRect and closedInputRegion in the panel window's own, so results of the two groups
 * must not be mixed without shifting by the panel's origin.
 */
#include "NotchRules.h"

#include <algorithm>
#include <cmath>

namespace NotchRules {

QList<qsizetype> targetScreens(const QList<ScreenDescription> &screens, bool showOnAllDisplays,
                               std::optional<qsizetype> mainScreen)
{
    if (screens.isEmpty())
        return {};
    if (showOnAllDisplays) {
        QList<qsizetype> all;
        for (qsizetype i = 0; i < screens.size(); ++i)
            all.append(i);
        return all;
    }
    for (qsizetype i = 0; i < screens.size(); ++i) {
        if (screens[i].safeAreaTopInset > 0)
            return {i};
    }
    // An index that no longer fits the list falls through to the first screen.
    if (mainScreen && *mainScreen >= 0 && *mainScreen < screens.size())
        return {*mainScreen};
    return {0};
}

QRectF panelFrame(const QRectF &screenFrame)
{
    return QRectF(screenFrame.center().x() - panelWidth / 2, screenFrame.top(), panelWidth, panelHeight);
}

double closedWindowHeight(double notchHeight)
{
    return std::min(panelHeight, std::ceil(notchHeight + closedShadowRoom));
}

double closedWing(bool showMusicInNotch, bool hasActiveSession, std::optional<double> currentActivityWingWidth)
{
    if (currentActivityWingWidth)
        return *currentActivityWingWidth;
    return showMusicInNotch && hasActiveSession ? musicWingWidth : 0;
}

QSizeF closedSize(const NotchGeometry &geometry, double wing)
{
    return QSizeF(geometry.notchWidth + 2 * wing, geometry.notchHeight);
}

QRectF interactiveRect(bool isOpen, const QSizeF &shownSize)
{
    const double margin = isOpen ? 8 : 4;
    const double below = isOpen ? margin : 0;
    const double w = shownSize.width();
    const double h = shownSize.height();
    // Centred in the panel's full width: a closed 196 x 32 shape gives x = 292 - 4 = 288, width
    // 204 and height 32.
    return QRectF((panelWidth - w) / 2 - margin, 0, w + 2 * margin, h + below);
}

QRegion closedInputRegion(const QRegion &drawn, const QRectF &interactive)
{
    // Rounds outwards to whole pixels, so a fractional edge stays covered.
    const QRect span = interactive.toAlignedRect();
    if (span.isEmpty())
        return drawn;
    return drawn + QRect(span.x(), 0, span.width(), topEdgeHeight);
}

bool displayHasFullscreenWindow(const QRectF &screenFrame, const QList<WindowDescription> &windows)
{
    const double t = fullscreenTolerance;
    for (const WindowDescription &window : windows) {
        if (window.layer != 0 || !window.bounds)
            continue;
        const QRectF &b = *window.bounds;
        // The origin may be off either way, the size only too small, so a larger window counts
        // too. On a 1920 x 1080 screen at 0,0 a window at 2,0 of 1917 x 1080 covers it; one at 3,0
        // does not.
        if (std::abs(b.x() - screenFrame.x()) < t && std::abs(b.y() - screenFrame.y()) < t
            && b.width() >= screenFrame.width() - t && b.height() >= screenFrame.height() - t)
            return true;
    }
    return false;
}

std::optional<SnapZone> snapZoneAt(const QPointF &point, const NotchLayout &layout, const QSizeF &openSize)
{
    const QRectF &screen = layout.geometry.screenFrame;
    // Tiles are placed relative to the open panel's top left corner: on a 1920 wide screen at x 0,
    // a panel 700 wide starts at 960 - 350 = 610.
    const double left = screen.center().x() - openSize.width() / 2;
    for (const auto &[zone, tile] : SnapLayout::tiles(layout)) {
        const QRectF r = tile.translated(left, screen.top()).adjusted(-4, -4, 4, 4);
        // Where neighbouring enlarged tiles overlap, the first in list order wins.
        if (SnapLayout::contains(r, point))
            return zone;
    }
    return std::nullopt;
}

}
