#pragma once

#include <QObject>
#include <functional>

class GlobalKeyGrabber;

// The two system-wide shortcuts: Control+Alt+C toggles the panel, Control+Alt+S takes an
// interactive screenshot. The owner sets the callbacks before registerKeys(); each press calls
// its callback on the next turn of the main loop, never inside the key grabber's dispatch.
// Control+Alt+S is claimed only while enabled, so with its setting off other programs get it.
class HotkeyManager {
public:
    enum Id : int { Toggle = 1, Screenshot = 2 };

    explicit HotkeyManager(GlobalKeyGrabber &grabber);
    ~HotkeyManager();
    HotkeyManager(const HotkeyManager &) = delete;
    HotkeyManager &operator=(const HotkeyManager &) = delete;

    // With the press's time on the window system's clock.
    std::function<void(quint32 time)> onToggle;
    std::function<void()> onScreenshot;

    // Installs the press handler and claims Control+Alt+C, and Control+Alt+S when enabled. A
    // combination that cannot be claimed is logged; the grabber claims it again whenever the
    // keyboard map changes. The other combination is unaffected.
    void registerKeys();
    // Claims or releases Control+Alt+S at once while registered; before, it decides what
    // registerKeys() claims. On by default.
    void setScreenshotEnabled(bool enabled);
    // Undoes registerKeys(); harmless when nothing is registered.
    void unregister();

    // Whether the last claim of each combination succeeded.
    bool isToggleRegistered() const { return m_toggleRegistered; }
    bool isScreenshotRegistered() const { return m_screenshotRegistered; }

private:
    bool registerKey(quint32 keysym, Id id);
    void pressed(int id, quint32 time);

    GlobalKeyGrabber &m_grabber;
    QObject m_context; // queued callbacks die with the manager
    bool m_registered = false;
    bool m_screenshotEnabled = true;
    bool m_toggleRegistered = false;
    bool m_screenshotRegistered = false;
};
