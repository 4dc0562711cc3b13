#pragma once

#include "AppFeature.h"
#include "FeatureRegistry.h"
#include "ForeignWindows.h"
#include "Scheduler.h"
#include "SnapAccess.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

class GlobalPointer;
class SettingsStore;
class SnapPanel;
class SnapPanelSource;

// Tiles another application's window dragged onto the notch. While the left button drags a
// window that really moves, a pointer reaching the band at the top centre of a screen opens
// that screen's panel in snap mode; releasing over a tile puts the window on that layout of
// the screen's visible frame, releasing anywhere else just closes the panel. It needs the
// desktop to let it follow the pointer and move foreign windows ("trust", from its
// SnapAccess); without trust drags are ignored. Nothing runs between drags: the pointer's
// events drive everything, and the trust re-check runs only while trust can still come.
class WindowSnapper : public QObject, public AppFeature {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool accessibilityTrusted READ accessibilityTrusted NOTIFY accessibilityTrustedChanged)
    // False in a session where snapping can never work (no X11); unavailableText says why.
    Q_PROPERTY(bool available READ isAvailable CONSTANT)
    Q_PROPERTY(QString unavailableText READ unavailableText CONSTANT)

public:
    static constexpr double trustRecheckInterval = 3.0;
    // The pointer must leave the press point by more than this before a window is looked for.
    static constexpr double dragThreshold = 8;
    // ... and the window must have moved by more than this on an axis before snapping starts.
    static constexpr double moveThreshold = 4;

    WindowSnapper(std::unique_ptr<SnapAccess> access, GlobalPointer &pointer, ForeignWindows &windows,
                  SettingsStore *settings, Scheduler &scheduler, QObject *parent = nullptr);
    ~WindowSnapper() override;
    static WindowSnapper *create(QQmlEngine *engine, QJSEngine *)
    {
        return FeatureRegistry::singleton<WindowSnapper>(engine);
    }

    bool accessibilityTrusted() const { return m_accessibilityTrusted; }
    bool isAvailable() const { return m_access->canBeGranted(); }
    QString unavailableText() const;

    // Not owned; its owner outlives the snapper or clears the reference first.
    SnapPanelSource *windowManager() const { return m_windowManager; }
    void setWindowManager(SnapPanelSource *windowManager);

    // Follows the pointer's left button (once), re-checks trust every 3 s until it is given
    // (only where it can be given), then asks for trust if snapping is on and it is missing.
    void start() override;
    // Stores the current trust, notifying only on a change. Main thread.
    Q_INVOKABLE void refreshTrust();
    // Asks the desktop for trust while snapping is on and trust is missing.
    Q_INVOKABLE void promptForAccessibilityIfNeeded(bool force = false);

    bool isTrustRecheckRunning() const { return m_trustTimer.isActive(); }
    // The drag as it stands, for tests.
    std::optional<ForeignWindows::Id> draggedWindow() const { return m_draggedWindow; }
    bool isWindowDragActive() const { return m_isWindowDragActive; }
    SnapPanel *activePanel() const { return m_activePanel; }

Q_SIGNALS:
    void accessibilityTrustedChanged();

private:
    void scheduleTrustRecheck();
    void mouseDown(QPointF at);
    void mouseDragged(QPointF p);
    void mouseUp();
    void deactivate();
    SnapPanel *livePanel() const;

    std::unique_ptr<SnapAccess> m_access;
    GlobalPointer &m_pointer;
    ForeignWindows &m_windows;
    SettingsStore *m_settings;
    Scheduler &m_scheduler;
    SnapPanelSource *m_windowManager = nullptr;
    TaskHandle m_trustTimer;
    // Never trusted at construction here; start() and refreshTrust() read the real answer.
    bool m_accessibilityTrusted = false;
    bool m_following = false;

    QPointF m_downLocation;
    std::optional<ForeignWindows::Id> m_draggedWindow;
    std::optional<QPointF> m_initialWindowPosition;
    bool m_isWindowDragActive = false;
    // The panel in snap mode for this drag. Panels die on every rebuild of the window
    // manager, which then hands in its new list: the snapper forgets this one first.
    SnapPanel *m_activePanel = nullptr;
};
