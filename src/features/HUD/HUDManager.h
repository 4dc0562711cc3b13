#pragma once

#include "AppFeature.h"
#include "FeatureRegistry.h"
#include "PowerMonitor.h"
#include "Scheduler.h"

#include <QImage>
#include <QMetaObject>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <QPointer>

#include <limits>
#include <optional>

class Clock;
class LiveActivityCoordinator;
class HUDThumbnail;
class ShelfManager;
class SystemLevels;

// Turns volume, brightness, plug and screenshot changes into short notices in the wings of
// the closed notch. Volume and mute arrive as the sound server's events, brightness is polled
// every 0.15 s, and only while a backlight exists; so with no backlight nothing runs until a
// level changes. Every start takes a fresh baseline and records changes silently for 1 s.
class HUDManager : public QObject, public AppFeature {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static constexpr double levelPollInterval = 0.15;
    static constexpr double settlingTime = 1.0;
    // A level must move by more than this to count as a change.
    static constexpr double levelThreshold = 0.001;
    static constexpr double levelShownFor = 1.3;
    static constexpr double screenshotShownFor = 3.2;
    static constexpr double batteryShownFor = 2.8;

    // Flashes the power monitor's plug events and the shelf's screenshot events for the
    // manager's lifetime (either may be null).
    HUDManager(LiveActivityCoordinator *coordinator, SystemLevels &levels, PowerMonitor *power, ShelfManager *shelf,
               Scheduler &scheduler, Clock &clock, QObject *parent = nullptr);
    ~HUDManager() override;
    static HUDManager *create(QQmlEngine *engine, QJSEngine *)
    {
        return FeatureRegistry::singleton<HUDManager>(engine);
    }

    // Starts watching the levels; does nothing while it watches.
    void startSystemHUD();
    // Stops watching; the last readings are kept.
    void stopSystemHUD();
    bool isPolling() const { return m_polling; }
    // Whether brightness is polled (a backlight was found at the last start).
    bool isPollingBrightness() const { return m_brightnessPoll.isActive(); }

    // Levels are watched from launch, not across sleep, and no more after quit.
    void start() override { startSystemHUD(); }
    void sleep() override { stopSystemHUD(); }
    void wake() override { startSystemHUD(); }
    void flush() override { stopSystemHUD(); }

private:
    void flashBattery(const PowerMonitor::PowerEvent &event);
    // A null thumbnail still makes a notice (with the camera symbol).
    void flashScreenshot(const QImage &thumbnail);
    bool settled() const;
    void checkVolume();
    void checkBrightness();
    void flashVolume(float level, bool muted);
    void flashBrightness(float level);

    LiveActivityCoordinator *m_coordinator;
    SystemLevels &m_levels;
    Scheduler &m_scheduler;
    Clock &m_clock;
    bool m_polling = false;
    QMetaObject::Connection m_volumeWatch;
    TaskHandle m_brightnessPoll;
    std::optional<float> m_lastVolume;
    std::optional<bool> m_lastMuted;
    std::optional<float> m_lastBrightness;
    // Monotonic seconds; before it, changes are recorded without a notice.
    double m_settleUntil = std::numeric_limits<double>::infinity();
    QPointer<HUDThumbnail> m_thumbnail;
};
