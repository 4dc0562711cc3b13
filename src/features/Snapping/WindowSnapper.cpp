#include "WindowSnapper.h"

#include "GlobalPointer.h"
#include "Log.h"
#include "NotchViewModel.h"
#include "SettingsStore.h"
#include "SnapPanels.h"
#include "SnapZone.h"

#include <QScreen>
#include <algorithm>
#include <cmath>

WindowSnapper::WindowSnapper(std::unique_ptr<SnapAccess> access, GlobalPointer &pointer, ForeignWindows &windows,
                             SettingsStore *settings, Scheduler &scheduler, QObject *parent)
    : QObject(parent),
      m_access(std::move(access)),
      m_pointer(pointer),
      m_windows(windows),
      m_settings(settings),
      m_scheduler(scheduler)
{}

WindowSnapper::~WindowSnapper() = default;

QString WindowSnapper::unavailableText() const
{
    return isAvailable() ? QString() : tr("Window snapping needs an X11 session");
}

void WindowSnapper::setWindowManager(SnapPanelSource *windowManager)
{
    if (windowManager == m_windowManager)
        return;
    deactivate();
    m_windowManager = windowManager;
}

void WindowSnapper::start()
{
    if (!m_following) {
        m_following = true;
        if (!isAvailable())
            Log::write(QStringLiteral("window snapping needs an X11 session; it stays off"));
        connect(&m_pointer, &GlobalPointer::pressed, this, [this](Qt::MouseButton button, QPointF at) {
            if (button == Qt::LeftButton)
                mouseDown(at);
        });
        connect(&m_pointer, &GlobalPointer::moved, this, [this](QPointF at) {
            if (m_pointer.buttons() & Qt::LeftButton)
                mouseDragged(at);
        });
        connect(&m_pointer, &GlobalPointer::released, this, [this](Qt::MouseButton button, QPointF) {
            if (button == Qt::LeftButton)
                mouseUp();
        });
    }
    scheduleTrustRecheck();
    promptForAccessibilityIfNeeded(false);
}

void WindowSnapper::refreshTrust()
{
    const bool trusted = m_access->isTrusted();
    if (trusted == m_accessibilityTrusted)
        return;
    m_accessibilityTrusted = trusted;
    Q_EMIT accessibilityTrustedChanged();
}

void WindowSnapper::promptForAccessibilityIfNeeded(bool)
{
    refreshTrust();
    if (m_settings->windowSnapping() && m_access->canBeGranted() && !m_access->isTrusted()) {
        m_access->requestTrust();
        scheduleTrustRecheck();
    }
}

// Runs whatever the setting, so that turning snapping on later finds trust already known;
// never where trust cannot be given at all, nor once it is given.
void WindowSnapper::scheduleTrustRecheck()
{
    m_trustTimer.cancel();
    if (!m_access->canBeGranted())
        return;
    if (m_access->isTrusted()) {
        refreshTrust();
        return;
    }
    m_trustTimer = m_scheduler.every(trustRecheckInterval, [this] {
        if (!m_access->isTrusted())
            return;
        refreshTrust();
        m_trustTimer.cancel();
    });
}

// The window manager builds new panels on every screen change and drops the old ones, so the
// active panel is used only while it is still one of the manager's.
SnapPanel *WindowSnapper::livePanel() const
{
    if (!m_activePanel || !m_windowManager)
        return nullptr;
    const std::vector<SnapPanel *> panels = m_windowManager->snapPanels();
    return std::find(panels.begin(), panels.end(), m_activePanel) != panels.end() ? m_activePanel : nullptr;
}

void WindowSnapper::mouseDown(QPointF at)
{
    m_downLocation = at;
    m_draggedWindow.reset();
    m_initialWindowPosition.reset();
    m_isWindowDragActive = false;
    deactivate();
}

void WindowSnapper::mouseDragged(QPointF p)
{
    if (!m_settings->windowSnapping() || !m_accessibilityTrusted)
        return;

    if (!m_draggedWindow) {
        const QPointF moved = p - m_downLocation;
        if (QPointF::dotProduct(moved, moved) <= dragThreshold * dragThreshold)
            return;
        // The pointer may already be past the window's edge (or over the notch); the window
        // under the press is the one being dragged then.
        std::optional<ForeignWindows::Id> window = m_windows.windowAt(p);
        if (!window)
            window = m_windows.windowAt(m_downLocation);
        if (!window)
            return; // looked for again on the next event
        m_draggedWindow = window;
        m_initialWindowPosition = m_windows.position(*window);
    }

    if (!m_isWindowDragActive) {
        // A drag inside the window's content (a selection, a slider) does not move it.
        if (!m_initialWindowPosition)
            return;
        const std::optional<QPointF> now = m_windows.position(*m_draggedWindow);
        if (!now
            || (std::abs(now->x() - m_initialWindowPosition->x()) <= moveThreshold
                && std::abs(now->y() - m_initialWindowPosition->y()) <= moveThreshold))
            return;
        m_isWindowDragActive = true;
    }

    if (SnapPanel *panel = livePanel()) {
        NotchViewModel &vm = panel->vm();
        const std::optional<SnapZone> zone = panel->snapZone(p);
        if (zone) {
            vm.setSnapHoveredZone(zone);
            return;
        }
        vm.setSnapHoveredZone(std::nullopt);
        // Between tiles: stay while the pointer is near the open panel or still in the band.
        const NotchGeometry &g = vm.geometry();
        if (SnapLayout::contains(SnapLayout::panelZone(g, vm.currentOpenSize()), p)
            || SnapLayout::contains(SnapLayout::activationZone(g), p))
            return;
        deactivate();
        return;
    }
    m_activePanel = nullptr; // gone with a rebuild

    if (!m_windowManager)
        return;
    for (SnapPanel *panel : m_windowManager->snapPanels()) {
        if (SnapLayout::contains(SnapLayout::activationZone(panel->vm().geometry()), p)) {
            m_activePanel = panel;
            panel->vm().enterSnapMode();
            return;
        }
    }
}

void WindowSnapper::mouseUp()
{
    if (SnapPanel *panel = livePanel()) {
        const std::optional<SnapZone> zone = panel->vm().snapHoveredZone();
        const std::optional<ForeignWindows::Id> window = m_draggedWindow;
        QScreen *screen = panel->screen();
        deactivate();
        if (zone && window && screen)
            m_windows.place(*window, SnapZones::frameOn(*zone, m_windows.visibleFrame(screen->geometry())));
    }
    m_activePanel = nullptr;
    m_draggedWindow.reset();
    m_initialWindowPosition.reset();
    m_isWindowDragActive = false;
}

void WindowSnapper::deactivate()
{
    if (SnapPanel *panel = livePanel()) {
        panel->vm().setSnapHoveredZone(std::nullopt);
        panel->vm().exitSnapMode();
    }
    m_activePanel = nullptr;
}
