#pragma once

#include "KeepAwakeLock.h"
#include "ScreenSaverSuspend.h"
#include "UPowerClient.h"

// UPower as a test describes it: the test sets devices, changes their properties and the
// profile, and the mirror tells its listeners exactly as BusUPowerClient's would. Counts starts
// and reloads (the loads the real client makes).
class FakeUPowerClient final : public UPowerClient {
public:
    using UPowerClient::UPowerClient;

    void start() override
    {
        if (m_started)
            return;
        m_started = true;
        ++loads;
    }
    void reload() override { ++loads; }
    bool isStarted() const { return m_started; }

    void set(const QString &path, const QVariantMap &properties) { setDevice(path, properties); }
    void remove(const QString &path) { removeDevice(path); }
    void change(const QString &path, const QVariantMap &changed, const QStringList &invalidated = {})
    {
        changeDevice(path, changed, invalidated);
    }
    void clear() { replaceDevices({}); }
    void setProfile(const std::optional<QString> &profile) { setActiveProfile(profile); }

    // Building blocks: a battery (Type 2) and a line-power device (Type 1).
    static QVariantMap battery(double percent, qint64 state, bool present = true)
    {
        return {{QStringLiteral("Type"), uint(UPower::battery)},
                {QStringLiteral("PowerSupply"), true},
                {QStringLiteral("IsPresent"), present},
                {QStringLiteral("Percentage"), percent},
                {QStringLiteral("State"), uint(state)}};
    }
    static QVariantMap linePower(bool online)
    {
        return {{QStringLiteral("Type"), uint(UPower::linePower)},
                {QStringLiteral("PowerSupply"), true},
                {QStringLiteral("Online"), online}};
    }
    static inline const QString batteryPath = QStringLiteral("/org/freedesktop/UPower/devices/battery_BAT0");
    static inline const QString acPath = QStringLiteral("/org/freedesktop/UPower/devices/line_power_AC");

    int loads = 0;

private:
    bool m_started = false;
};

// The display server's screen saver as a test sees it: whether it can be suspended, and whether
// it is.
class FakeScreenSaverSuspend final : public ScreenSaverSuspend {
public:
    bool suspend() override
    {
        suspended = available;
        return available;
    }
    void resume() override { suspended = false; }

    bool available = true;
    bool suspended = false;
};

// A keep-awake lock whose answers the test gives: setWanted(true) asks, answer() grants or
// refuses the request in flight, exactly one at a time as the real lock asks.
class FakeKeepAwakeLock final : public KeepAwakeLock {
public:
    using KeepAwakeLock::KeepAwakeLock;

    void setWanted(bool on) override
    {
        wanted = on;
        if (inFlight)
            return;
        if (on && id() == 0) {
            inFlight = true;
            ++requests;
            if (answerAtOnce)
                answer(true);
        } else if (!on && id() != 0) {
            ++releases;
            setId(0);
        }
    }
    void answer(bool granted)
    {
        inFlight = false;
        setRefused(!granted);
        if (granted && !wanted)
            ++releases;
        else if (granted)
            setId(++lastId);
        Q_EMIT requestEnded();
    }

    bool wanted = false;
    bool inFlight = false;
    bool answerAtOnce = true;
    int requests = 0;
    int releases = 0;
    std::uint32_t lastId = 0;
};
