#pragma once

#include "AppServices.h"
#include "NotchServices.h"
#include "Scheduler.h"
#include "SnapPanels.h"

#include <QObject>
#include <memory>
#include <optional>
#include <vector>

class NotchController;
class NotchViewModel;
class ScreenSource;

// Decides which screens show a notch panel and keeps one controller per such screen, in the
// system's screen order. It holds the shared stores and services and passes them on unchanged.
// Every rebuild makes new controllers, so panels start fresh (closed, default tab).
class WindowManager : public QObject, public PanelHost, public SnapPanelSource {
    Q_OBJECT
public:
    WindowManager(const NotchServices &services, const NotchPlatform &platform,
                  ScreenSource &screens, QObject *parent = nullptr);
    ~WindowManager() override;

    // With the desktop's own window system, screens and a QML engine of its own.
    static std::unique_ptr<WindowManager> createForDesktop(const NotchServices &services,
                                                           Scheduler &scheduler);

    // Tears every controller down and builds one per target screen.
    void rebuild() override;
    const std::vector<std::unique_ptr<NotchController>> &controllers() const { return m_controllers; }
    // The first panel's controller (hot key, status menu, first launch); null without screens.
    NotchController *first() const;
    NotchViewModel *firstViewModel() const override;
    std::optional<bool> appliedAllDisplays() const override { return m_appliedAllDisplays; }

    // Rebuilds 1.0 s after the screens change, and 0.3 s after the show-on-all-displays setting
    // changes from the value of the last rebuild.
    void watchForChanges();
    // A menu of the application is tracking; every panel's view model learns it.
    void setMenuTracking(bool open) override;
    SnapPanelSource *snapPanelSource() override { return this; }
    std::vector<SnapPanel *> snapPanels() const override;

Q_SIGNALS:
    void rebuilt();

private:
    std::vector<qsizetype> targetScreens() const;

    struct DesktopParts;
    std::unique_ptr<DesktopParts> m_desktop;
    NotchServices m_services;
    NotchPlatform m_platform;
    ScreenSource &m_screens;
    std::vector<std::unique_ptr<NotchController>> m_controllers;
    std::optional<bool> m_appliedAllDisplays;
    TaskHandle m_screenRebuild;
    TaskHandle m_settingRebuild;
    bool m_watching = false;
};
