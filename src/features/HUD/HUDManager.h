#pragma once

#include "AppFeature.h"
#include "FeatureRegistry.h"
#include "PowerMonitor.h"

#include <QImage>
#include <QObject>

class LiveActivityCoordinator;
class Scheduler;
class ShelfManager;

// Turns volume, brightness, plug and screenshot changes into short notices in the wings of
// the closed notch. Until the level reader and the notice views are wired in it polls nothing
// and posts no notice: the plug and screenshot events are received and dropped.
class HUDManager : public QObject, public AppFeature {
    Q_OBJECT

public:
    static constexpr double levelPollInterval = 0.15;

    HUDManager(LiveActivityCoordinator *coordinator, Scheduler &scheduler, QObject *parent = nullptr);
    ~HUDManager() override;
    static HUDManager *create(QQmlEngine *engine, QJSEngine *) { return FeatureRegistry::singleton<HUDManager>(engine); }

    // Subscribes to the power monitor's plug events and the shelf's screenshot events for the
    // manager's lifetime; once, before the first startSystemHUD().
    void bind(PowerMonitor *power, ShelfManager *shelf);
    // Starts the level poll; does nothing while it runs.
    virtual void startSystemHUD();
    // Stops the level poll; the last readings are kept.
    virtual void stopSystemHUD();
    bool isPolling() const { return m_polling; }

    // The level poll runs from launch, pauses across sleep and ends at quit.
    void start() override { startSystemHUD(); }
    void sleep() override { stopSystemHUD(); }
    void wake() override { startSystemHUD(); }
    void flush() override { stopSystemHUD(); }

protected:
    virtual void flashBattery(const PowerMonitor::PowerEvent &event);
    // A null thumbnail still makes a notice (with the camera symbol).
    virtual void flashScreenshot(const QImage &thumbnail);

    LiveActivityCoordinator *coordinator() const { return m_coordinator; }
    Scheduler &scheduler() const { return m_scheduler; }
    void setPolling(bool polling) { m_polling = polling; }

private:
    LiveActivityCoordinator *m_coordinator;
    Scheduler &m_scheduler;
    bool m_polling = false;
};
