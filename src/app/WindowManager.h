#pragma once

#include "AppServices.h"
#include "NotchPlatform.h"
#include "Scheduler.h"
#include "ScreenDescription.h"
#include "SnapPanels.h"

#include <QList>
#include <QObject>
#include <memory>
#include <optional>
#include <vector>

class NotchController;
class NotchViewModel;
class FeatureSet;
class ScreenSource;
class SettingsStore;

// Decides which screens show a notch panel and keeps one controller per such screen, in the
// system's screen order. The controllers find the features in the engine's FeatureRegistry.
// Every rebuild makes new controllers, so panels start fresh (closed, default tab).
class WindowManager : public QObject, public PanelHost, public SnapPanelSource {
    Q_OBJECT
public:
    WindowManager(SettingsStore &settings, const NotchPlatform &platform, ScreenSource &screens,
                  QObject *parent = nullptr);
    ~WindowManager() override;

    // With the desktop's own window system, screens and a QML engine of its own, into which
    // the features are installed; the pointer is the program's one global pointer.
    static std::unique_ptr<WindowManager> createForDesktop(const FeatureSet &features, GlobalPointer &pointer,
                                                           Scheduler &scheduler);

    // Tears every controller down and builds one per target screen.
    void rebuild() override;
    void applyAllDisplays() override;
    const std::vector<std::unique_ptr<NotchController>> &controllers() const { return m_controllers; }
    // The first panel's controller (hot key, status menu, first launch); null without screens.
    NotchController *first() const;
    NotchViewModel *firstViewModel() const override;
    std::optional<bool> appliedAllDisplays() const override { return m_appliedAllDisplays; }

    // A menu of the application is tracking; every panel's view model learns it.
    void setMenuTracking(bool open) override;
    SnapPanelSource *snapPanelSource() override { return this; }
    std::vector<SnapPanel *> snapPanels() const override;

Q_SIGNALS:
    void rebuilt();

private:
    std::vector<qsizetype> targetScreens() const;
    QList<ScreenDescription> targetDescriptions() const;

    struct DesktopParts;
    std::unique_ptr<DesktopParts> m_desktop;
    SettingsStore &m_settings;
    NotchPlatform m_platform;
    ScreenSource &m_screens;
    std::vector<std::unique_ptr<NotchController>> m_controllers;
    // The screens the controllers were made for, in their order.
    QList<ScreenDescription> m_targets;
    std::optional<bool> m_appliedAllDisplays;
};
