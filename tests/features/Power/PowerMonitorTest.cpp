/*
 * Exercises the power monitor from device readings to its getters, its plug events and its
 * keep-awake lock, using fakes in place of the system services. Most tests place devices in the
 * fake UPower, start the monitor, change a property and compare the getters with the recorded
 * signals. An event needs a known percent and a plug state that differs from the last one seen, so
 * the order of readings matters. The last test swaps in kernel files, a manual clock and a runner
 * that holds work, to step through the polling.
 */
#include "FakeUPowerClient.h"
#include "HeldRunner.h"
#include "ManualScheduler.h"
#include "PowerMonitor.h"
#include "SettingsStore.h"
#include "UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
const QString bat = FakeUPowerClient::batteryPath;
const QString ac = FakeUPowerClient::acPath;
const QString display = UPower::displayDevicePath;

// The fakes are declared before the monitor because it is built on them, and the spies after it
// because they connect to it. The spies listen before any test calls start(), so a signal sent by
// the first reading would be counted.
class PowerMonitorTest : public testing::Test {
protected:
    // Both helpers change one property of a device, whereas set() hands over a whole one.
    void plug(bool online) { upower.change(ac, {{QStringLiteral("Online"), online}}); }
    void percent(double p) { upower.change(bat, {{QStringLiteral("Percentage"), p}}); }

    FakeUPowerClient upower;
    FakeKeepAwakeLock lock;
    PowerMonitor power{upower, lock};
    QSignalSpy events{&power, &PowerMonitor::powerEvent};
    QSignalSpy changes{&power, &PowerMonitor::changed};

    // A spy keeps one argument list per emission, and the event is its first argument.
    PowerMonitor::PowerEvent event(qsizetype i) const { return events.at(i).at(0).value<PowerMonitor::PowerEvent>(); }
};
}

TEST_F(PowerMonitorTest, PlugEventsCarryThePercentAndTheFirstReadingSendsNone)
{
    upower.set(bat, FakeUPowerClient::battery(61, 1));
    upower.set(ac, FakeUPowerClient::linePower(true));
    power.start();
    // A second start does nothing: loads stays at 1.
    power.start();
    EXPECT_TRUE(upower.isStarted());
    EXPECT_EQ(upower.loads, 1);
    EXPECT_EQ(power.batteryPercent(), 61);
    EXPECT_TRUE(power.isCharging());
    EXPECT_TRUE(power.onACPower());
    EXPECT_EQ(events.count(), 0);

    plug(false);
    ASSERT_EQ(events.count(), 1);
    EXPECT_EQ(event(0), (PowerMonitor::PowerEvent{61, false}));
    // The same plug state again, however much the percent moves: nothing.
    percent(40);
    percent(12);
    EXPECT_EQ(events.count(), 1);
    plug(true);
    ASSERT_EQ(events.count(), 2);
    // The event carries the percent known at the moment of the plug change, here 12, not the 61 of
    // the previous event.
    EXPECT_EQ(event(1), (PowerMonitor::PowerEvent{12, true}));
}

TEST_F(PowerMonitorTest, AnUnknownPercentAbsorbsAPlugChange)
{
    QVariantMap noPercent = FakeUPowerClient::battery(50, 2);
    noPercent.remove(QStringLiteral("Percentage"));
    upower.set(bat, noPercent);
    upower.set(ac, FakeUPowerClient::linePower(true));
    power.start();
    EXPECT_EQ(power.batteryPercent(), std::nullopt);
    EXPECT_FALSE(power.shouldReduceAnimations());
    // The change is remembered in lastPlugState() although no event can be sent without a percent.
    // That is why the percent arriving later sends no belated event: by then the plug state is no
    // longer new.
    plug(false);
    EXPECT_EQ(events.count(), 0);
    EXPECT_EQ(power.lastPlugState(), false);
    EXPECT_FALSE(power.onACPower());
    EXPECT_FALSE(power.shouldReduceAnimations()) << "no percent, no reduction";
    percent(30);
    EXPECT_EQ(events.count(), 0);
    EXPECT_TRUE(power.shouldReduceAnimations());
}

TEST_F(PowerMonitorTest, LastPlugStateSurvivesStopAndStart)
{
    upower.set(bat, FakeUPowerClient::battery(70, 2));
    upower.set(ac, FakeUPowerClient::linePower(true));
    power.start();
    power.stop();
    plug(false);
    EXPECT_EQ(events.count(), 0) << "stopped: UPower is not followed";
    EXPECT_TRUE(power.onACPower());
    // The plug state from before the stop, true, is compared with the first reading after the
    // restart, false. The difference gives one event, unlike the very first start, which has
    // nothing to compare with.
    power.start();
    ASSERT_EQ(events.count(), 1);
    EXPECT_EQ(event(0), (PowerMonitor::PowerEvent{70, false}));
}

TEST_F(PowerMonitorTest, PercentRoundsHalfAwayFromZero)
{
    // 12.5 tells this rounding from half-to-even, which would give 12. 83.49 must go straight to
    // 83, not through 83.5 to 84.
    const struct {
        double percent;
        int shown;
    } cases[] = {{83.5, 84}, {12.5, 13}, {83.49, 83}, {0.4, 0}, {100, 100}};
    power.start();
    upower.set(bat, FakeUPowerClient::battery(50, 2));
    for (const auto &c : cases) {
        percent(c.percent);
        EXPECT_EQ(power.batteryPercent(), c.shown) << c.percent;
    }
}

TEST_F(PowerMonitorTest, WhichDeviceIsTheInternalBattery)
{
    power.start();
    // A battery that powers nothing (a mouse) is not the machine's.
    QVariantMap mouse = FakeUPowerClient::battery(10, 2);
    mouse.insert(QStringLiteral("PowerSupply"), false);
    upower.set(QStringLiteral("/org/freedesktop/UPower/devices/mouse_0"), mouse);
    EXPECT_EQ(power.batteryPercent(), std::nullopt);
    upower.set(bat, FakeUPowerClient::battery(55, 2));
    EXPECT_EQ(power.batteryPercent(), 55);
    // The display device, when present and a battery, wins.
    upower.set(display, FakeUPowerClient::battery(77, 1));
    EXPECT_EQ(power.batteryPercent(), 77);
    EXPECT_TRUE(power.isCharging());
    // Once the display device is not present, both percent and state come from the other battery
    // again: 55 and discharging, not 77 and charging.
    upower.change(display, {{QStringLiteral("IsPresent"), false}});
    EXPECT_EQ(power.batteryPercent(), 55);
    EXPECT_FALSE(power.isCharging());
    // No battery: no percent, the rest kept, never an event.
    upower.remove(bat);
    upower.remove(display);
    EXPECT_EQ(power.batteryPercent(), std::nullopt);
    // Without a battery the plug goes on and off again, and neither change sends an event.
    plug(true);
    upower.set(ac, FakeUPowerClient::linePower(false));
    EXPECT_EQ(events.count(), 0);
}

TEST_F(PowerMonitorTest, ReduceAnimationsTableLive)
{
    upower.set(bat, FakeUPowerClient::battery(50, 2));
    upower.set(ac, FakeUPowerClient::linePower(true));
    power.start();
    // Animations are reduced when there is a battery and either AC is off or the profile is
    // power-saver. So "performance" off AC still reduces, and power-saver without a battery does
    // not. The rows run on one started monitor, so each is reached by live changes from the row
    // before.
    const struct {
        bool battery;
        bool onAC;
        std::optional<QString> profile;
        bool reduce;
    } cases[] = {
        {true, true, std::nullopt, false},
        {true, true, QStringLiteral("balanced"), false},
        {true, true, QStringLiteral("power-saver"), true},
        {true, false, QStringLiteral("performance"), true},
        {true, false, std::nullopt, true},
        {false, false, QStringLiteral("power-saver"), false},
        {false, true, QStringLiteral("power-saver"), false},
    };
    for (const auto &c : cases) {
        if (c.battery)
            upower.set(bat, FakeUPowerClient::battery(50, 2));
        else
            upower.remove(bat);
        plug(c.onAC);
        upower.setProfile(c.profile);
        EXPECT_EQ(power.shouldReduceAnimations(), c.reduce)
            << c.battery << c.onAC << c.profile.value_or(QStringLiteral("none")).toStdString();
    }
}

TEST_F(PowerMonitorTest, NothingPublishedWithoutARealChange)
{
    upower.set(bat, FakeUPowerClient::battery(50, 2));
    power.start();
    changes.clear();
    // The rate differs on every pass, so the device really changes 1000 times while nothing the
    // monitor shows does.
    for (int i = 0; i < 1000; ++i)
        upower.change(bat, {{QStringLiteral("EnergyRate"), 10.0 + i}});
    EXPECT_EQ(changes.count(), 0);
    percent(50.2);
    EXPECT_EQ(changes.count(), 0) << "rounds to the same percent";
    percent(51);
    EXPECT_EQ(changes.count(), 1);
    const int loads = upower.loads;
    power.wake();
    EXPECT_EQ(upower.loads, loads + 1) << "a wake loads UPower again";
}

TEST_F(PowerMonitorTest, KeepAwakeGoesToTheLockOnce)
{
    // The repeated wish reaches the lock as one request. A non-zero assertion means the lock is
    // held.
    power.setKeepAwake(true);
    power.setKeepAwake(true);
    EXPECT_EQ(lock.requests, 1);
    EXPECT_NE(power.keepAwakeAssertion(), 0u);
    EXPECT_TRUE(power.keepAwakeWanted());
    power.setKeepAwake(false);
    EXPECT_EQ(lock.releases, 1);
    EXPECT_EQ(power.keepAwakeAssertion(), 0u);

    // Switched off while the request flies: released when the answer arrives, never shown held.
    lock.answerAtOnce = false;
    power.setKeepAwake(true);
    power.setKeepAwake(false);
    lock.answer(true);
    // The counts run on from the first part: this is the second request, and its late grant is
    // followed by the second release.
    EXPECT_EQ(lock.requests, 2);
    EXPECT_EQ(lock.releases, 2);
    EXPECT_EQ(power.keepAwakeAssertion(), 0u);

    // Quitting lets go of a held lock.
    lock.answerAtOnce = true;
    power.setKeepAwake(true);
    power.flush();
    EXPECT_EQ(power.keepAwakeAssertion(), 0u);
    EXPECT_EQ(lock.releases, 3);
}

// Every keep-awake switch clicks through one path. Where nothing can keep the computer awake, a
// click asks again but neither shows on nor changes the stored setting, whatever it held; the
// note says why. Once a service grants it, the click turns it on and the setting with it.
TEST_F(PowerMonitorTest, AClickWhereNothingKeepsAwakeLeavesTheSettingAndSaysWhy)
{
    const QString unavailable = QStringLiteral("Unavailable: neither the desktop's screen saver nor logind allows it");
    // Both stored values are tried, since a refused click must restore the old wish rather than
    // simply switch it off.
    for (const bool stored : {false, true}) {
        SCOPED_TRACE(stored);
        QTemporaryDir dir;
        UserDefaults defaults(dir.filePath(QStringLiteral("defaults.json")));
        SettingsStore settings(defaults, dir.filePath(QStringLiteral("autostart.desktop")));
        FakeKeepAwakeLock refusing;
        PowerMonitor monitor(upower, refusing);
        monitor.setSettings(&settings);
        // Answers are held back so that each request can be counted before its refusal or grant is
        // given.
        refusing.answerAtOnce = false;
        settings.setKeepAwake(stored);
        monitor.setKeepAwake(stored); // as the program hands the setting in at start
        // Only a stored true has sent a request at this point, so only then is there one to
        // answer.
        if (stored)
            refusing.answer(false);

        for (int click = 1; click <= 2; ++click) {
            // Counted from here because the stored-true round has already made a request at start.
            const int asked = refusing.requests;
            monitor.switchKeepAwake();
            EXPECT_EQ(refusing.requests, asked + 1) << "each click asks again";
            refusing.answer(false);
            EXPECT_EQ(settings.keepAwake(), stored) << click;
            EXPECT_FALSE(monitor.keepAwakeHeld()) << click;
            EXPECT_EQ(monitor.keepAwakeNote(), unavailable) << click;
            EXPECT_EQ(refusing.wanted, stored) << "the lock keeps only the stored wish";
        }

        monitor.switchKeepAwake();
        refusing.answer(true);
        EXPECT_TRUE(monitor.keepAwakeHeld());
        EXPECT_TRUE(settings.keepAwake());
        EXPECT_TRUE(monitor.keepAwakeNote().isEmpty());
        // The lock is held now, so this click switches off, and it takes effect without waiting
        // for an answer.
        monitor.switchKeepAwake();
        EXPECT_FALSE(monitor.keepAwakeHeld());
        EXPECT_FALSE(settings.keepAwake());
    }
}

TEST_F(PowerMonitorTest, APercentFromUPowerIsBoundedBeforeItShows)
{
    // Values that are not finite count as no percent at all, while finite ones are clamped to 0 to
    // 100 and rounded. The clamp has to come before the conversion to int, because converting
    // 1e300 directly is undefined.
    const std::pair<double, std::optional<int>> cases[] = {
        {qQNaN(), std::nullopt},
        {qInf(), std::nullopt},
        {-qInf(), std::nullopt},
        {1e300, 100},
        {-5, 0},
        {100.4, 100},
        {37.5, 38},
    };
    upower.set(ac, FakeUPowerClient::linePower(true));
    power.start();
    for (const auto &[given, shown] : cases) {
        SCOPED_TRACE(given);
        upower.set(bat, FakeUPowerClient::battery(given, 2));
        // The client's own state is bounded already, so the monitor gets a value it can show as it
        // is.
        EXPECT_EQ(upower.state().percent, shown);
        EXPECT_EQ(power.batteryPercent(), shown);
    }
}

// Without UPower the kernel's battery is the machine's: read on the runner at start, every 30 s
// while it stands in, never while UPower has the battery, and at once when UPower leaves.
TEST(PowerMonitorKernel, TheKernelBatteryStandsInForUPower)
{
    ManualScheduler time;
    FakeUPowerClient upower;
    FakeKeepAwakeLock lock;
    // Reads wait in this runner until finishNext(), so a test can tell a read that was asked for
    // from one that has finished.
    auto runner = std::make_shared<HeldRunner>();
    QTemporaryDir root;
    // Creates the parent folder as needed and replaces the whole file. The file closes as the
    // lambda returns, so the next read sees all the bytes.
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        QDir().mkpath(QFileInfo(root.filePath(name)).path());
        QFile f(root.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write(QStringLiteral("AC/type"), "Mains\n");
    write(QStringLiteral("AC/online"), "0\n");
    write(QStringLiteral("BAT0/capacity"), "80\n");
    write(QStringLiteral("BAT0/status"), "Discharging\n");
    PowerMonitor power(upower, lock, PowerMonitor::KernelSupplies{time, runner, root.path()});
    QSignalSpy events(&power, &PowerMonitor::powerEvent);

    power.start();
    // The start only queues the read, so there is no battery until the runner finishes it.
    EXPECT_FALSE(power.hasBattery());
    ASSERT_EQ(runner->held(), 1);
    runner->finishNext();
    EXPECT_TRUE(power.hasBattery());
    EXPECT_EQ(power.batteryPercent(), 80);
    EXPECT_FALSE(power.onACPower());
    EXPECT_TRUE(power.shouldReduceAnimations());

    // No change notice from the kernel: the next read finds the plug and the new charge.
    write(QStringLiteral("AC/online"), "1\n");
    write(QStringLiteral("BAT0/capacity"), "81\n");
    write(QStringLiteral("BAT0/status"), "Charging\n");
    // Stops 0.1 s short of the interval to show that no read comes early, then completes it.
    time.advance(PowerMonitor::kernelInterval - 0.1);
    EXPECT_EQ(runner->held(), 0);
    time.advance(0.1);
    ASSERT_EQ(runner->held(), 1);
    runner->finishNext();
    EXPECT_EQ(power.batteryPercent(), 81);
    EXPECT_TRUE(power.isCharging());
    ASSERT_EQ(events.count(), 1);
    // The plug and the charge come from the same read, so the event carries the new 81, not the
    // earlier 80.
    EXPECT_EQ(events.at(0).at(0).value<PowerMonitor::PowerEvent>(), (PowerMonitor::PowerEvent{81, true}));

    // UPower's battery wins, and the kernel is left alone.
    upower.set(bat, FakeUPowerClient::battery(55, 2));
    EXPECT_EQ(power.batteryPercent(), 55);
    // The timer is dropped, not merely ignored, and ten intervals later no read has been queued.
    EXPECT_EQ(time.pendingCount(), 0);
    time.advance(300);
    EXPECT_EQ(runner->held(), 0);

    // UPower goes: the kernel's battery at once.
    upower.clear();
    // The read is queued without advancing the clock.
    ASSERT_EQ(runner->held(), 1);
    runner->finishNext();
    EXPECT_EQ(power.batteryPercent(), 81);

    // A machine with no battery anywhere ticks not at all.
    QDir(root.filePath(QStringLiteral("BAT0"))).removeRecursively();
    // The timer is running again since UPower left, so one more read finds the battery folder
    // gone. The AC supply is still there, but it alone does not keep the polling alive.
    time.advance(PowerMonitor::kernelInterval);
    runner->finishNext();
    EXPECT_FALSE(power.hasBattery());
    EXPECT_EQ(time.pendingCount(), 0);
}
