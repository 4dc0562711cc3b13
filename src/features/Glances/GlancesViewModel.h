#pragma once

#include "DeviceBatteryRules.h"
#include "GlancesToggles.h"
#include "PowerMonitor.h"
#include "Scheduler.h"
#include "SystemMonitor.h"
#include "TakesFeatures.h"
#include "WatchToken.h"
#include "WeatherService.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The glances module's frame: while shown it watches the system monitor and the weather (held
// by tokens, so a view that goes without being hidden lets go of both) and re-reads the toggles
// card every 2 s; it turns the monitor's readings into the gauges' values and details and the
// network strip, and the computer's own battery into the strip's battery group. Unsound
// readings (not finite) show as no reading. Made anew on every visit:
// `GlancesViewModel { toggles: toggleState; shown: view.visible }`, the monitor, weather and
// power taken from its engine. Main thread only.
class GlancesViewModel : public QObject, public TakesFeatures<GlancesViewModel> {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(SystemMonitor *monitor READ monitor NOTIFY monitorChanged)
    Q_PROPERTY(WeatherService *weather READ weather NOTIFY weatherChanged)
    Q_PROPERTY(PowerMonitor *power READ power NOTIFY powerChanged)
    Q_PROPERTY(GlancesToggles *toggles READ toggles WRITE setToggles NOTIFY togglesChanged)
    Q_PROPERTY(bool shown READ isShown WRITE setShown NOTIFY shownChanged)
    // Gauges: shares of 0…1 (undefined: no reading), histories, detail lines (undefined: none).
    Q_PROPERTY(QVariant cpuFraction READ cpuFraction NOTIFY gaugesChanged)
    Q_PROPERTY(QList<double> cpuHistory READ cpuHistory NOTIFY gaugesChanged)
    Q_PROPERTY(QVariant memoryFraction READ memoryFraction NOTIFY gaugesChanged)
    Q_PROPERTY(QList<double> memoryHistory READ memoryHistory NOTIFY gaugesChanged)
    Q_PROPERTY(QVariant memoryDetail READ memoryDetailValue NOTIFY gaugesChanged)
    Q_PROPERTY(QVariant diskFraction READ diskFraction NOTIFY gaugesChanged)
    Q_PROPERTY(QVariant diskDetail READ diskDetailValue NOTIFY gaugesChanged)
    // The network strip.
    Q_PROPERTY(QString downRate READ downRate NOTIFY networkChanged)
    Q_PROPERTY(QString upRate READ upRate NOTIFY networkChanged)
    Q_PROPERTY(bool showsSparklines READ showsSparklines NOTIFY networkChanged)
    Q_PROPERTY(QList<double> downHistory READ downHistory NOTIFY networkChanged)
    Q_PROPERTY(QList<double> upHistory READ upHistory NOTIFY networkChanged)
    // Both lines share the scale 0…sparkTop.
    Q_PROPERTY(double sparkTop READ sparkTopValue NOTIFY networkChanged)
    // The battery group: only with a battery.
    Q_PROPERTY(bool hasBattery READ hasBattery NOTIFY batteryChanged)
    Q_PROPERTY(int batteryPercent READ batteryPercent NOTIFY batteryChanged)
    Q_PROPERTY(QString batteryText READ batteryText NOTIFY batteryChanged)
    Q_PROPERTY(bool showsPlug READ showsPlug NOTIFY batteryChanged)
    // The percentage in the recording red.
    Q_PROPERTY(bool batteryLow READ batteryLow NOTIFY batteryChanged)
    // The battery bar's charge (a DeviceChargeState as int).
    Q_PROPERTY(int chargeState READ chargeState NOTIFY batteryChanged)

public:
    static constexpr double toggleRefreshInterval = 2.0;
    static constexpr int lowBattery = 20;

    struct BatteryGroup {
        int percent = 0;
        bool plug = false;
        bool low = false;
        DeviceChargeState charge = DeviceChargeState::unknown;
        friend bool operator==(const BatteryGroup &, const BatteryGroup &) = default;
    };

    // QML's: the default scheduler (FrameTicker's).
    explicit GlancesViewModel(QObject *parent = nullptr);
    GlancesViewModel(SystemMonitor *monitor, WeatherService *weather, PowerMonitor *power, GlancesToggles *toggles,
                     Scheduler &scheduler, QObject *parent = nullptr);
    ~GlancesViewModel() override;

    SystemMonitor *monitor() const { return m_monitor; }
    void takeFeatures(FeatureRegistry &features);
    void setMonitor(SystemMonitor *monitor);
    WeatherService *weather() const { return m_weather; }
    void setWeather(WeatherService *weather);
    PowerMonitor *power() const { return m_power; }
    void setPower(PowerMonitor *power);
    GlancesToggles *toggles() const { return m_toggles; }
    void setToggles(GlancesToggles *toggles);
    bool isShown() const { return m_shown; }
    // Shown: the toggles are read, then the monitor and then the weather are watched, and the
    // 2 s toggle refresh runs. Hidden: the monitor and then the weather are let go.
    void setShown(bool shown);
    bool isWatching() const { return m_watches.isWatching(); }
    bool isRefreshingToggles() const { return m_tick.isActive(); }

    QVariant cpuFraction() const;
    QList<double> cpuHistory() const;
    QVariant memoryFraction() const;
    QList<double> memoryHistory() const;
    QVariant memoryDetailValue() const;
    QVariant diskFraction() const;
    QVariant diskDetailValue() const;
    QString downRate() const;
    QString upRate() const;
    bool showsSparklines() const { return sparkTop(downHistory(), upHistory()).has_value(); }
    QList<double> downHistory() const;
    QList<double> upHistory() const;
    double sparkTopValue() const { return sparkTop(downHistory(), upHistory()).value_or(1.0); }
    std::optional<BatteryGroup> battery() const;
    bool hasBattery() const { return battery().has_value(); }
    int batteryPercent() const { return battery().value_or(BatteryGroup{}).percent; }
    QString batteryText() const;
    bool showsPlug() const { return battery().value_or(BatteryGroup{}).plug; }
    bool batteryLow() const { return battery().value_or(BatteryGroup{}).low; }
    int chargeState() const { return int(battery().value_or(BatteryGroup{}).charge); }

    // A rate in KiB per second: "512 KB/s" below 1024, else "1.5 MB/s"; nothing sound is 0.
    static QString fmtRate(double kilobytesPerSecond);
    // The battery bar's charge for the computer's battery.
    static DeviceChargeState macChargeState(int percent, bool charging, bool onACPower);
    // "8.5 of 16 GB" (memory counting); none while nothing is in use.
    static std::optional<QString> memoryDetail(quint64 used, quint64 total);
    // "120.5 GB free" (file counting, negative as none); none without a total.
    static std::optional<QString> diskDetail(qint64 free, qint64 total);
    // The sparklines' shared top, or none (no lines) below 2 download values.
    static std::optional<double> sparkTop(const QList<double> &down, const QList<double> &up);
    static std::optional<BatteryGroup> batteryGroup(std::optional<int> percent, bool charging, bool onACPower);
    // A share as QML takes it: undefined for none or a value that is not finite.
    static QVariant gaugeValue(std::optional<double> fraction);
    static QList<double> finiteOnly(const QList<double> &values);

    void componentComplete() override;

Q_SIGNALS:
    void monitorChanged();
    void weatherChanged();
    void powerChanged();
    void togglesChanged();
    void shownChanged();
    void gaugesChanged();
    void networkChanged();
    void batteryChanged();

private:
    void update();
    void startWatching();
    void stopWatching();

    QPointer<SystemMonitor> m_monitor;
    QPointer<WeatherService> m_weather;
    QPointer<PowerMonitor> m_power;
    QPointer<GlancesToggles> m_toggles;
    Scheduler &m_scheduler;
    bool m_complete = false;
    bool m_shown = false;
    QMetaObject::Connection m_monitorConnections[4];
    QMetaObject::Connection m_powerConnection;
    TaskHandle m_tick;
    // The monitor, then the weather.
    WatchGroup m_watches;
};
