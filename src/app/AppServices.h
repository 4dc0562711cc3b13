#pragma once

#include <QObject>
#include <memory>
#include <optional>

class AppDelegate;
class FeatureSet;
class LiveActivityCoordinator;
class NotchViewModel;
class Scheduler;
class SettingsStore;
class SnapPanelSource;
struct FeatureContext;

// What the application delegate needs of the window manager.
class PanelHost {
public:
    virtual ~PanelHost() = default;
    // Tears down and re-creates the notch panels for the current screens and settings.
    virtual void rebuild() = 0;
    // The show-on-all-displays setting changed: the panels are made again only when that changes
    // which screens show one; otherwise they stay as they are (an open panel stays open under the
    // pointer) and the new value counts as applied.
    virtual void applyAllDisplays() = 0;
    // The show-on-all-displays value last applied; nullopt before the first rebuild.
    virtual std::optional<bool> appliedAllDisplays() const = 0;
    // The first controller's view model; null when there is no screen.
    virtual NotchViewModel *firstViewModel() const = 0;
    // One of the application's menus opened (true) or closed; open panels stay open meanwhile.
    virtual void setMenuTracking(bool open) = 0;
    // The panels as the window snapper walks them.
    virtual SnapPanelSource *snapPanelSource() = 0;
};

// The tray icon and its menu; it calls the delegate's menu operations.
class StatusItem {
public:
    virtual ~StatusItem() = default;
};

// Builds what the delegate owns, so tests can hand it their own. Each make* is called once.
class AppServices {
public:
    virtual ~AppServices() = default;

    virtual std::unique_ptr<SettingsStore> makeSettings() = 0;
    virtual std::unique_ptr<LiveActivityCoordinator> makeLiveActivities(Scheduler &scheduler) = 0;
    // Adds every feature, in launch order (the program: FeatureCatalog::build).
    virtual void buildFeatures(FeatureSet &features, const FeatureContext &context) = 0;

    // Built at launch, after every feature exists; it installs them into its QML engine.
    virtual std::unique_ptr<PanelHost> makeWindowManager(AppDelegate &delegate) = 0;
    virtual std::unique_ptr<StatusItem> makeStatusItem(AppDelegate &delegate) = 0;
};
