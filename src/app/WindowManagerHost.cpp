/*
 * Forwards each call to the WindowManager it owns, which must not be null because no call checks
 * it.
 */
#include "WindowManagerHost.h"

#include "WindowManager.h"

WindowManagerHost::WindowManagerHost(std::unique_ptr<WindowManager> windowManager)
    : m_windowManager(std::move(windowManager))
{
}

// Defined here because destroying the unique_ptr needs the complete WindowManager type, which the
// header only declares.
WindowManagerHost::~WindowManagerHost() = default;

void WindowManagerHost::rebuild()
{
    m_windowManager->rebuild();
}

std::optional<bool> WindowManagerHost::appliedAllDisplays() const
{
    return m_windowManager->appliedAllDisplays();
}

NotchViewModel *WindowManagerHost::firstViewModel() const
{
    return m_windowManager->firstViewModel();
}

void WindowManagerHost::setMenuTracking(bool open)
{
    m_windowManager->setMenuTracking(open);
}

SnapPanelSource *WindowManagerHost::snapPanelSource()
{
    return m_windowManager.get();
}
