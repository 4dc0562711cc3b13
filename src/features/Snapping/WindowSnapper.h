#pragma once

#include "Scheduler.h"

#include <QObject>

class SettingsStore;
class SnapPanelSource;

// Tiles another application's window dragged onto the notch. It needs the desktop to let it
// watch the pointer and move foreign windows ("trust"); until that is wired in, trust is never
// given, so no monitor is installed and nothing is ever snapped. The re-check of trust and the
// prompt rule already hold.
class WindowSnapper : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool accessibilityTrusted READ accessibilityTrusted NOTIFY accessibilityTrustedChanged)

public:
    static constexpr double trustRecheckInterval = 3.0;

    WindowSnapper(SettingsStore *settings, Scheduler &scheduler, QObject *parent = nullptr);
    ~WindowSnapper() override;

    bool accessibilityTrusted() const { return m_accessibilityTrusted; }

    // Not owned; its owner outlives the snapper or clears the reference first.
    SnapPanelSource *windowManager() const { return m_windowManager; }
    void setWindowManager(SnapPanelSource *windowManager) { m_windowManager = windowManager; }

    // Installs the pointer monitors and re-checks trust every 3 s until it is given. Once.
    virtual void start();
    // Stores the current trust, notifying only on a change. Main thread.
    Q_INVOKABLE void refreshTrust();
    // Asks the desktop for trust while snapping is on and trust is missing.
    Q_INVOKABLE virtual void promptForAccessibilityIfNeeded(bool force = false);

    bool isTrustRecheckRunning() const { return m_trustTimer.isActive(); }

Q_SIGNALS:
    void accessibilityTrustedChanged();

protected:
    // Whether the desktop lets this process watch the pointer and move other windows.
    virtual bool isProcessTrusted() const;
    // Shows the desktop's own request for that trust.
    virtual void requestTrust();
    SettingsStore *settings() const { return m_settings; }

private:
    void scheduleTrustRecheck();

    SettingsStore *m_settings;
    Scheduler &m_scheduler;
    SnapPanelSource *m_windowManager = nullptr;
    TaskHandle m_trustTimer;
    // Never trusted at construction here; start() and refreshTrust() read the real answer.
    bool m_accessibilityTrusted = false;
};
