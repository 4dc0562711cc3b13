#pragma once

#include "AppServices.h"

#include <memory>

class WindowManager;

// The delegate's view of the window manager. The delegate does its own screen and settings
// debouncing, so the window manager's watchers stay off.
class WindowManagerHost final : public PanelHost {
public:
    explicit WindowManagerHost(std::unique_ptr<WindowManager> windowManager);
    ~WindowManagerHost() override;

    void rebuild() override;
    std::optional<bool> appliedAllDisplays() const override;
    NotchViewModel *firstViewModel() const override;
    void setMenuTracking(bool open) override;
    SnapPanelSource *snapPanelSource() override;

    WindowManager &windowManager() const { return *m_windowManager; }

private:
    std::unique_ptr<WindowManager> m_windowManager;
};
