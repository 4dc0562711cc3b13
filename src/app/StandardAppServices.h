#pragma once

#include "AppServices.h"

class GlobalPointer;
class TrayStatusItem;

// The program's real services.
class StandardAppServices final : public AppServices {
public:
    std::unique_ptr<SettingsStore> makeSettings() override;
    std::unique_ptr<LiveActivityCoordinator> makeLiveActivities(Scheduler &scheduler) override;
    void buildFeatures(FeatureSet &features, const FeatureContext &context) override;
    std::unique_ptr<PanelHost> makeWindowManager(AppDelegate &delegate) override;
    std::unique_ptr<StatusItem> makeStatusItem(AppDelegate &delegate) override;

    // The tray item made by makeStatusItem (owned by the delegate); null before.
    TrayStatusItem *tray() const { return m_tray; }

private:
    TrayStatusItem *m_tray = nullptr;
    // Kept with the features, shared with the panels.
    GlobalPointer *m_pointer = nullptr;
};
