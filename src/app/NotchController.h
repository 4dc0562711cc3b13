#pragma once

#include "MouseButtons.h"
#include "NotchGeometry.h"
#include "NotchPlatform.h"
#include "Scheduler.h"
#include "SnapPanels.h"
#include "SnapZone.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <memory>
#include <optional>
#include <vector>

class HoverBus;
class LiveActivityCoordinator;
class MusicManager;
class SettingsStore;
class ShelfManager;
class NotchPanel;
class NotchViewModel;
class QScreen;

// Runs the notch of one screen: measures it, owns its view model, panel and hover bus, takes the
// features it needs from the engine's FeatureRegistry, and keeps them consistent: pointer and key events become
// view-model calls, the interactive rectangle follows what is drawn, a click on what the closed
// notch draws or on the screen's top edge above it opens it, a click elsewhere closes the open
// panel, and a full-screen window hides the panel of its screen.
class NotchController : public QObject, public SnapPanel {
    Q_OBJECT
public:
    // Seconds after closing (the close animation and the open views' teardown are over) until
    // the memory they held is given back.
    static constexpr double releaseDelay = 2.0;
    // Seconds after a module view was replaced in the open panel (its switch is over, the old
    // view deleted) until what it held is given back.
    static constexpr double switchReleaseDelay = 0.3;

    // The views' root, a QML file of the Halyn.Ui module.
    static QUrl rootViewUrl();
    static QUrl expandedViewUrl();

    NotchController(const ScreenDescription &screen, const NotchPlatform &platform, QObject *parent = nullptr);
    ~NotchController() override;

    NotchViewModel &vm() const override { return *m_vm; }
    NotchPanel &panel() const { return *m_panel; }
    HoverBus &hoverBus() const { return *m_hoverBus; }
    bool fullscreenSuppressed() const { return m_fullscreenSuppressed; }
    bool isTornDown() const { return m_tornDown; }

    // Removes every subscription and monitor and hides the panel's window.
    void tearDown();
    // A coding agent asks for attention: the Developer module opens for 30 s (the window
    // manager hands these requests to the panel it made last).
    void openForAgents();
    // The system's screen whose frame is this panel's screen frame; null when it is gone.
    QScreen *screen() const override;
    // The snap zone whose tile lies under a global point.
    std::optional<SnapZone> snapZone(QPointF point) const override;
    // A menu of this panel (or of the application) begins or ends tracking.
    void setMenuTracking(bool open);

    // The closed notch's actions, called by its view.
    Q_INVOKABLE void tapClosed();
    // A drag entered the closed notch; true when it carries files, images or links, which
    // opens the Shelf at once.
    Q_INVOKABLE bool dragEnteredClosed(const QStringList &formats);
    // Items dropped on the closed notch go to the shelf as a drop on the shelf view would
    // (a browser's link as text/x-moz-url included); true when it took at least one.
    Q_INVOKABLE bool dropOnClosed(const QList<QUrl> &urls, const QString &text, const QString &imageFormat,
                                  const QByteArray &imageData, const QByteArray &mozUrl);

private:
    void handleStateChange();
    void refreshInteractiveRect();
    double closedWing() const;
    void scheduleFullscreenEval();
    void evaluateFullscreen();
    void clickedAnywhere(Qt::MouseButton button, QPointF position);
    // A press on the closed notch's input region that its window cannot take.
    bool windowMissesClosedClick(QPointF position) const;
    // Runs `work` on the next turn of the event loop, while this controller is subscribed.
    void later(void (NotchController::*work)());

    // The pressed-buttons test the view model needs, taken from the global pointer.
    class PointerButtons final : public MouseButtons {
    public:
        explicit PointerButtons(const GlobalPointer *pointer) : m_pointer(pointer) {}
        bool anyPressed() const override;

    private:
        const GlobalPointer *m_pointer;
    };

    SettingsStore *m_settings;
    MusicManager *m_music;
    LiveActivityCoordinator *m_activities;
    ShelfManager *m_shelf;
    NotchPlatform m_platform;
    PointerButtons m_buttons;
    std::unique_ptr<HoverBus> m_hoverBus;
    std::unique_ptr<NotchViewModel> m_vm;
    std::unique_ptr<NotchPanel> m_panel;
    // Parent of every subscription; deleting it ends them all at once.
    QPointer<QObject> m_subscriptions;
    std::vector<TaskHandle> m_fullscreenEvals;
    // Memory the open panel's views held, given back once the panel has stayed closed.
    TaskHandle m_releaseWork;
    // The same for a module view the open panel replaced.
    TaskHandle m_switchReleaseWork;
    bool m_fullscreenSuppressed = false;
    bool m_tornDown = false;
};
