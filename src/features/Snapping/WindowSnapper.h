#pragma once

#include "AppFeature.h"
#include "FeatureRegistry.h"
#include "Scheduler.h"
#include "SnapAccess.h"

#include <QObject>
#include <memory>

class SettingsStore;
class SnapPanelSource;

// Tiles another application's window dragged onto the notch. It needs the desktop to let it
// watch the pointer and move foreign windows ("trust", from its SnapAccess); without trust
// no monitor is installed and nothing is ever snapped.
class WindowSnapper : public QObject, public AppFeature {
    Q_OBJECT
    Q_PROPERTY(bool accessibilityTrusted READ accessibilityTrusted NOTIFY accessibilityTrustedChanged)

public:
    static constexpr double trustRecheckInterval = 3.0;

    WindowSnapper(std::unique_ptr<SnapAccess> access, SettingsStore *settings, Scheduler &scheduler,
                  QObject *parent = nullptr);
    ~WindowSnapper() override;
    static WindowSnapper *create(QQmlEngine *engine, QJSEngine *) { return FeatureRegistry::singleton<WindowSnapper>(engine); }

    bool accessibilityTrusted() const { return m_accessibilityTrusted; }

    // Not owned; its owner outlives the snapper or clears the reference first.
    SnapPanelSource *windowManager() const { return m_windowManager; }
    void setWindowManager(SnapPanelSource *windowManager) { m_windowManager = windowManager; }

    // Installs the pointer monitors, re-checks trust every 3 s until it is given (only where
    // it can be given), then asks for trust if snapping is on and it is missing.
    void start() override;
    // Stores the current trust, notifying only on a change. Main thread.
    Q_INVOKABLE void refreshTrust();
    // Asks the desktop for trust while snapping is on and trust is missing.
    Q_INVOKABLE void promptForAccessibilityIfNeeded(bool force = false);

    bool isTrustRecheckRunning() const { return m_trustTimer.isActive(); }

Q_SIGNALS:
    void accessibilityTrustedChanged();

private:
    void scheduleTrustRecheck();

    std::unique_ptr<SnapAccess> m_access;
    SettingsStore *m_settings;
    Scheduler &m_scheduler;
    SnapPanelSource *m_windowManager = nullptr;
    TaskHandle m_trustTimer;
    // Never trusted at construction here; start() and refreshTrust() read the real answer.
    bool m_accessibilityTrusted = false;
};
