#pragma once

#include "NotchGeometry.h"
#include "ScreenDescription.h"
#include "SnapZone.h"

#include <QList>
#include <QRectF>
#include <QRegion>
#include <QSizeF>

#include <optional>

// Pure rules of the notch window: which screens get a panel, where the panel sits, what part
// of it reacts to the pointer, how wide the closed notch is, and whether a full-screen window
// covers a screen. All rectangles use Qt's coordinates (origin top left, y downwards).
namespace NotchRules {

// The panel window is larger than anything it draws: room for the open panel and its glow.
constexpr double panelWidth = 780;
constexpr double panelHeight = 418;
// Closed, the window is only the notch's height plus this room for its resting shadow (blur 7,
// 2 down: below it the shadow is under 1 % opaque): its pixel buffers follow its size, and the
// closed notch needs a tenth of the panel.
constexpr double closedShadowRoom = 16;
// Each wing beside the notch while music shows in it.
constexpr double musicWingWidth = 42;
// A window this close to a screen's frame (in pixels, both ways) counts as covering it.
constexpr double fullscreenTolerance = 3;

// Indexes into `screens` (in the system's order; the first is the primary screen) of the
// screens that get a panel: all of them when showOnAllDisplays is on, otherwise the first one
// with a physical notch (none under X11), otherwise the main screen, otherwise the first one.
QList<qsizetype> targetScreens(const QList<ScreenDescription> &screens, bool showOnAllDisplays,
                               std::optional<qsizetype> mainScreen);

// The panel window's frame in global coordinates: centred on the screen, top edge on the
// screen's top edge.
QRectF panelFrame(const QRectF &screenFrame);
// The window's height while the panel is closed and at rest (at most the panel's).
double closedWindowHeight(double notchHeight);

// Width of each wing of the closed notch: a current live activity's wing replaces the music
// wing (it is not added to it), whether larger or smaller.
double closedWing(bool showMusicInNotch, bool hasActiveSession, std::optional<double> currentActivityWingWidth);
QSizeF closedSize(const NotchGeometry &geometry, double wing);

// The part of the panel window that takes the pointer, in window coordinates: the drawn shape
// (`shownSize`: the closed size, or the view model's open size) widened by a margin left and
// right (4 closed, 8 open) and, when open, by the same margin below. Its top edge is always the
// window's top edge.
QRectF interactiveRect(bool isOpen, const QSizeF &shownSize);

// Rows at the screen's top edge over the closed notch that take a click whatever is drawn: a
// pointer thrown against the edge lands there, as on a hot corner.
constexpr int topEdgeHeight = 2;
// What takes a click on the closed notch, in window coordinates: what it draws and the top
// edge across its interactive rectangle, no more, so no strip the user cannot see takes a
// click meant for the window below, and a style that draws nothing is still reached.
QRegion closedInputRegion(const QRegion &drawn, const QRectF &interactive);

// One on-screen window as the window system reports it.
struct WindowDescription {
    // 0 for ordinary application windows (full-screen ones included); desktop, docks, panels,
    // notifications and our own windows carry other layers.
    int layer = 0;
    // Global frame; nullopt when the window system gave no usable geometry.
    std::optional<QRectF> bounds;
};

// Whether an ordinary window covers the screen: its origin within less than the tolerance of
// the screen's origin and its size at most the tolerance short of the screen's.
bool displayHasFullscreenWindow(const QRectF &screenFrame, const QList<WindowDescription> &windows);

// The snap zone whose tile, enlarged by 4 pixels on every side, lies under a global point while
// the panel is open at `openSize`; nullopt when none (the first tile in list order wins).
std::optional<SnapZone> snapZoneAt(const QPointF &point, const NotchLayout &layout, const QSizeF &openSize);

}
