/*
 * Checks how UPower's properties and the kernel's sysfs files become one battery reading, and how
 * BatteryHealth::read turns that reading into health, condition, charge, state and time. The first
 * tests pass readings, property maps and files straight to the static functions. The store tests
 * put a BatteryHealthStore over a PowerMonitor with a fake UPower client, a temporary sysfs
 * folder, a manual clock and a held runner. Polling therefore happens only when a test advances
 * the time, and a kernel read answers only when the test calls finishNext.
 */
#include "BatteryHealthStore.h"
#include "DS.h"
#include "FakeUPowerClient.h"
#include "HeldRunner.h"
#include "ManualScheduler.h"
#include "PowerMonitor.h"
#include "SysfsBattery.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <gtest/gtest.h>

namespace {
// Charge and cycles are fixed, so the cases that use this differ only in the two energies and in
// what they set afterwards.
BatteryReading energies(double full, double design)
{
    BatteryReading r;
    r.energyFull = full;
    r.energyFullDesign = design;
    r.percentage = 87;
    r.cycles = 412;
    return r;
}

// Makes the parent folders too, so a battery folder comes into being with its first file. A failed
// ASSERT leaves only this helper; the calling test goes on.
void write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
}

TEST(BatteryHealth, HealthAndCondition)
{
    const struct {
        double full;
        double design;
        int health;
        const char *condition;
        QColor color;
    } cases[] = {
        {41.5, 50.0, 83, "Normal", DS::batteryGreen()},
        {39.5, 50.0, 79, "Service recommended", DS::warningOrange()},
        {52.0, 43.82, 119, "Normal", DS::batteryGreen()},
    };
    // Health is full energy over design energy, rounded to a percent: 41.5 / 50 gives 83, 39.5 /
    // 50 gives 79, and 52 / 43.82 = 1.187 gives 119. It is not capped at 100, and of these only 79
    // asks for service.
    for (const auto &c : cases) {
        const BatteryInfo info = BatteryHealth::read(energies(c.full, c.design));
        EXPECT_TRUE(info.hasBattery);
        EXPECT_EQ(info.healthPercent, c.health);
        EXPECT_EQ(info.condition, QString::fromUtf8(c.condition));
        EXPECT_EQ(info.statusColor(), c.color);
        EXPECT_EQ(info.cycleText(), QStringLiteral("412"));
    }
    // The ring cannot be drawn past full, so it stops at 1.0 where the health figure says 119.
    EXPECT_EQ(BatteryHealth::read(energies(52.0, 43.82)).ringFraction(), 1.0);
}

TEST(BatteryHealth, UnknownHealthAndCyclesShowADash)
{
    // Without a design energy there is no ratio, and -1 cycles means unknown. Both must show a
    // dash and an empty ring rather than a zero that looks measured.
    BatteryReading r;
    r.energyFull = 40;
    r.cycles = -1;
    const BatteryInfo info = BatteryHealth::read(r);
    EXPECT_TRUE(info.hasBattery);
    EXPECT_FALSE(info.healthPercent);
    EXPECT_EQ(info.healthText(), QStringLiteral("—"));
    EXPECT_EQ(info.condition, QStringLiteral("—"));
    EXPECT_EQ(info.statusColor(), DS::textSecondary());
    EXPECT_EQ(info.ringFraction(), 0.0);
    EXPECT_EQ(info.cycleText(), QStringLiteral("—"));

    // No energies, but UPower's Capacity.
    BatteryReading capacity;
    // UPower's own percentage stands in when there are no energies to divide, and is rounded the
    // same way: 91.6 becomes 92.
    capacity.capacity = 91.6;
    EXPECT_EQ(BatteryHealth::read(capacity).healthPercent, 92);

    // No reading at all differs from a battery with unknown figures: only here is hasBattery
    // false.
    const BatteryInfo none = BatteryHealth::read(std::nullopt);
    EXPECT_FALSE(none.hasBattery);
    EXPECT_EQ(none.chargingState, QStringLiteral("—"));
    EXPECT_FALSE(none.timeRemaining);
}

TEST(BatteryHealth, ChargePercentAndTimeLabel)
{
    // The result is held between 0 and 100, so 120 of 100 gives 100 and -3 gives 0. A maximum of 0
    // cannot be divided by; the current value then counts as the percentage itself, 64.
    const struct {
        qint64 current;
        qint64 max;
        int percent;
    } charges[] = {{87, 100, 87}, {120, 100, 100}, {-3, 100, 0}, {2610, 5220, 50}, {64, 0, 64}};
    for (const auto &c : charges)
        EXPECT_EQ(BatteryHealth::chargePercent(c.current, c.max), c.percent) << c.current << "/" << c.max;

    // Both 0 and 65535 mean no estimate and give no label, while 65534 is still a time: 1092 * 60
    // + 14. From 60 minutes on the minutes stay even when zero, as in "1h 0m".
    const struct {
        qint64 minutes;
        const char *label;
    } times[] = {{0, nullptr},         {1, "1m"},       {59, "59m"}, {60, "1h 0m"}, {125, "2h 5m"},
                 {65534, "1092h 14m"}, {65535, nullptr}};
    for (const auto &t : times)
        EXPECT_EQ(BatteryHealth::timeLabel(t.minutes),
                  t.label ? std::optional<QString>(QString::fromLatin1(t.label)) : std::nullopt)
            << t.minutes;
}

TEST(BatteryHealth, TheFourStatesAndTheirTimes)
{
    // With neither charging nor full set, external power alone separates "Plugged in" from "On
    // battery". Only the charging state shows the time to full; the other three, "Charged"
    // included, take the time to empty.
    const struct {
        bool charging, full, external;
        const char *state;
        const char *title;
        std::optional<QString> time;
    } cases[] = {
        {true, false, true, "Charging", "Time to full", QStringLiteral("1h 5m")},
        {false, true, true, "Charged", "Time remaining", QStringLiteral("45m")},
        {false, false, true, "Plugged in", "Time remaining", QStringLiteral("45m")},
        {false, false, false, "On battery", "Time remaining", QStringLiteral("45m")},
    };
    for (const auto &c : cases) {
        BatteryReading r = energies(41.5, 50);
        r.charging = c.charging;
        r.full = c.full;
        r.external = c.external;
        // The odd seconds check rounding to the nearest minute: 3910 s is 65.2 minutes and gives
        // 1h 5m, while 2680 s is 44.7 minutes and gives 45m, not 44m.
        r.secondsToFull = 65 * 60 + 10;
        r.secondsToEmpty = 45 * 60 - 20;
        const BatteryInfo info = BatteryHealth::read(r);
        EXPECT_EQ(info.chargingState, QString::fromLatin1(c.state));
        EXPECT_EQ(info.timeTitle(), QString::fromLatin1(c.title));
        EXPECT_EQ(info.timeRemaining, c.time) << c.state;
    }
    BatteryReading noEstimate = energies(41.5, 50);
    EXPECT_FALSE(BatteryHealth::read(noEstimate).timeRemaining);
}

TEST(BatteryHealth, FromUPower)
{
    // State 1 is UPower's charging and 4 its fully charged. The charge of 86.6 rounds to 87, and
    // 3900 s to full is 65 minutes.
    QVariantMap device = FakeUPowerClient::battery(86.6, 1);
    device.insert(QStringLiteral("EnergyFull"), 41.5);
    device.insert(QStringLiteral("EnergyFullDesign"), 50.0);
    device.insert(QStringLiteral("ChargeCycles"), 412);
    device.insert(QStringLiteral("TimeToFull"), qint64(3900));
    const BatteryInfo info = BatteryHealth::read(BatteryHealth::fromUPower(device, true));
    EXPECT_EQ(info.healthPercent, 83);
    EXPECT_EQ(info.cycleCount, 412);
    EXPECT_EQ(info.chargePercent, 87);
    EXPECT_EQ(info.chargingState, QStringLiteral("Charging"));
    EXPECT_EQ(info.timeRemaining, QStringLiteral("1h 5m"));

    // A design energy of 0 and a cycle count of -1 have to be taken as unknown; dividing 41.5 by 0
    // would give no usable health.
    device.insert(QStringLiteral("EnergyFullDesign"), 0.0);
    device.insert(QStringLiteral("ChargeCycles"), -1);
    device.insert(QStringLiteral("State"), 4u);
    const BatteryInfo unknown = BatteryHealth::read(BatteryHealth::fromUPower(device, true));
    EXPECT_FALSE(unknown.healthPercent);
    EXPECT_FALSE(unknown.cycleCount);
    EXPECT_EQ(unknown.chargingState, QStringLiteral("Charged"));
}

TEST(SysfsBattery, FixtureFolders)
{
    QTemporaryDir root;
    const QString r = root.path();
    // No BAT*: nothing.
    write(r + "/AC/type", "Mains\n");
    write(r + "/AC/online", "1\n");
    EXPECT_FALSE(SysfsBattery::read(r));

    // Full and design energy share a unit, so it cancels out: 41500000 / 50000000 is 83 percent.
    // "Not charging" with the mains online reads as plugged in.
    write(r + "/BAT1/energy_full", "41500000\n");
    write(r + "/BAT1/energy_full_design", "50000000\n");
    write(r + "/BAT1/capacity", "87\n");
    write(r + "/BAT1/cycle_count", "412\n");
    write(r + "/BAT1/status", "Not charging\n");
    auto info = BatteryHealth::read(SysfsBattery::read(r));
    EXPECT_EQ(info.healthPercent, 83);
    EXPECT_EQ(info.cycleCount, 412);
    EXPECT_EQ(info.chargePercent, 87);
    EXPECT_EQ(info.chargingState, QStringLiteral("Plugged in"));

    // charge_* files, the first BAT* by name, no capacity file.
    write(r + "/BAT0/charge_full", "3950000\n");
    // Health comes from the charge files here, 3950000 / 5000000 = 79. The charge level is
    // charge_now over charge_full, not over the design: 1975000 / 3950000 = 50.
    write(r + "/BAT0/charge_full_design", "5000000\n");
    write(r + "/BAT0/charge_now", "1975000\n");
    write(r + "/BAT0/status", "Charging\n");
    info = BatteryHealth::read(SysfsBattery::read(r));
    EXPECT_EQ(info.healthPercent, 79);
    EXPECT_EQ(info.condition, QStringLiteral("Service recommended"));
    EXPECT_EQ(info.chargePercent, 50);
    // BAT1 still has its 412 cycles on disk, so an empty count shows that figures of two batteries
    // are not mixed.
    EXPECT_FALSE(info.cycleCount);
    EXPECT_EQ(info.chargingState, QStringLiteral("Charging"));
}

TEST(SysfsBattery, GarbageAndMissingDesign)
{
    // A file that does not hold a whole number counts as missing: "12x" is not read as 12.
    // Negative figures are unknown as well. Surrounding blanks are allowed, so " 45 \n" of 50
    // gives 90, and 0 cycles is a real count, unlike -1.
    const struct {
        QMap<QString, QByteArray> files;
        std::optional<int> health;
        std::optional<int> cycles;
    } cases[] = {
        {{{"energy_full", "41500000"}}, std::nullopt, std::nullopt},
        {{{"energy_full", "abc"}, {"energy_full_design", "50000000"}, {"cycle_count", "-1"}},
         std::nullopt,
         std::nullopt},
        {{{"energy_full", "4e9"}, {"energy_full_design", "\x01\xff"}, {"cycle_count", "12x"}},
         std::nullopt,
         std::nullopt},
        {{{"energy_full", "-5"}, {"energy_full_design", "50"}}, std::nullopt, std::nullopt},
        {{{"charge_full", " 45 \n"}, {"charge_full_design", "50"}, {"cycle_count", "0"}}, 90, 0},
    };
    for (const auto &c : cases) {
        // No case has a status file, so with false passed here each one reads "On battery".
        const BatteryInfo info = BatteryHealth::read(SysfsBattery::parse(c.files, false));
        EXPECT_TRUE(info.hasBattery);
        EXPECT_EQ(info.healthPercent, c.health);
        EXPECT_EQ(info.cycleCount, c.cycles);
        EXPECT_EQ(info.chargingState, QStringLiteral("On battery"));
    }
}

TEST(SysfsBattery, AFifoNeverBlocks)
{
    // Opening a FIFO for reading normally waits for a writer, and none ever comes here, so a plain
    // open would hang the test. The entry has to be passed over, which leaves the design energy
    // alone and the health unknown.
    QTemporaryDir root;
    write(root.path() + "/BAT0/energy_full_design", "50000000\n");
    const QByteArray fifo = QFile::encodeName(root.path() + "/BAT0/energy_full");
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    const auto info = BatteryHealth::read(SysfsBattery::read(root.path()));
    EXPECT_TRUE(info.hasBattery);
    EXPECT_FALSE(info.healthPercent);
}

// The members are built in the order they are declared: the monitor needs the client, lock, clock,
// runner and folder, the store needs the monitor, and the spy needs the store. Moving one up would
// hand over an object that does not exist yet.
class BatteryHealthStoreTest : public testing::Test {
protected:
    ManualScheduler time;
    FakeUPowerClient upower;
    FakeKeepAwakeLock lock;
    // Keeps submitted work back until finishNext, so a test can act between a kernel read's
    // request and its answer.
    std::shared_ptr<HeldRunner> runner = std::make_shared<HeldRunner>();
    QTemporaryDir root;
    PowerMonitor power{upower, lock, PowerMonitor::KernelSupplies{time, runner, root.path()}};
    BatteryHealthStore store{power, time};
    QSignalSpy changes{&store, &BatteryHealthStore::infoChanged};
};

TEST_F(BatteryHealthStoreTest, ReadsWhenShownEvery30sAndNeverWhileHidden)
{
    QVariantMap battery = FakeUPowerClient::battery(80, 2);
    battery.insert(QStringLiteral("EnergyFull"), 41.5);
    battery.insert(QStringLiteral("EnergyFullDesign"), 50.0);
    battery.insert(QStringLiteral("ChargeCycles"), 412);
    upower.set(FakeUPowerClient::batteryPath, battery);
    // Twice the polling interval passes while the screen is hidden, and nothing is read.
    time.advance(60);
    EXPECT_EQ(store.readCount(), 0);

    store.setShown(true);
    EXPECT_TRUE(upower.isStarted());
    EXPECT_EQ(store.readCount(), 1);
    EXPECT_EQ(store.info().healthPercent, 83);
    EXPECT_EQ(changes.count(), 1);
    upower.change(FakeUPowerClient::batteryPath, {{QStringLiteral("EnergyFull"), 40.0}});
    // The new energy is in place, but 29.9 s is just short of the interval. The next 0.1 s
    // triggers the read, and 40 / 50 gives 80.
    time.advance(29.9);
    EXPECT_EQ(store.info().healthPercent, 83) << "read only on the timer";
    time.advance(0.1);
    EXPECT_EQ(store.readCount(), 2);
    EXPECT_EQ(store.info().healthPercent, 80);
    // This third read returns what the second did, so the read count rises to 3 while the change
    // count stays at 2.
    time.advance(30);
    EXPECT_EQ(changes.count(), 2) << "an equal reading publishes nothing";

    store.setShown(false);
    time.advance(300);
    EXPECT_EQ(store.readCount(), 3);
    // Hiding cancels the timer itself; it does not keep firing to no effect.
    EXPECT_EQ(time.pendingCount(), 0);
    EXPECT_EQ(runner->held(), 0) << "a UPower battery with every figure needs no sysfs read";
}

TEST_F(BatteryHealthStoreTest, WithoutUPowerSysfsIsReadOffTheMainThread)
{
    write(root.path() + "/BAT0/energy_full", "41500000\n");
    write(root.path() + "/BAT0/energy_full_design", "50000000\n");
    store.setShown(true);
    // Showing the screen only queues the kernel read, so there is no battery until the runner lets
    // it finish.
    EXPECT_FALSE(store.info().hasBattery);
    ASSERT_EQ(runner->held(), 1);
    runner->finishNext();
    EXPECT_EQ(store.info().healthPercent, 83);

    // A reading that answers after the screen went away is dropped.
    time.advance(30);
    store.setShown(false);
    // The rewritten file would give 20 / 50 = 40, so a health still at 83 proves that the late
    // answer was not published.
    write(root.path() + "/BAT0/energy_full", "20000000\n");
    runner->finishNext();
    EXPECT_EQ(store.info().healthPercent, 83);
}

// UPower publishes its display device (all batteries as one) beside the battery itself, as the
// daemon does on every laptop; the display device has no design energy, capacity or cycles.
TEST_F(BatteryHealthStoreTest, TheBatteryIsThePhysicalDeviceWithTheKernelFillingWhatUPowerLacks)
{
    QVariantMap display = FakeUPowerClient::battery(87, 2);
    display.remove(QStringLiteral("PowerSupply"));
    display.insert(QStringLiteral("EnergyFull"), 42.0);
    upower.set(UPower::displayDevicePath, display);
    QVariantMap battery = FakeUPowerClient::battery(87, 2);
    // NativePath names the kernel folder that may fill gaps. Each source has its own figures, so a
    // result tells where it came from: UPower gives 42 / 50 = 84 and 312 cycles, BAT0 gives 40 /
    // 50 = 80 and 277, BAT1 has 5 cycles.
    battery.insert(QStringLiteral("NativePath"), QStringLiteral("BAT0"));
    battery.insert(QStringLiteral("EnergyFull"), 42.0);
    battery.insert(QStringLiteral("EnergyFullDesign"), 50.0);
    battery.insert(QStringLiteral("Capacity"), 84.0);
    battery.insert(QStringLiteral("ChargeCycles"), 312);
    upower.set(FakeUPowerClient::batteryPath, battery);
    // The kernel's view of the same battery, and of another one.
    write(root.path() + "/BAT0/energy_full", "40000000\n");
    write(root.path() + "/BAT0/energy_full_design", "50000000\n");
    write(root.path() + "/BAT0/cycle_count", "277\n");
    write(root.path() + "/BAT1/cycle_count", "5\n");

    store.setShown(true);
    EXPECT_EQ(store.info().healthPercent, 84);
    EXPECT_EQ(store.info().cycleCount, 312);
    EXPECT_EQ(store.info().condition, QStringLiteral("Normal"));
    EXPECT_EQ(store.info().chargePercent, 87);
    EXPECT_EQ(runner->held(), 0);

    // Figures UPower does not know come from the kernel's BAT0; UPower's own stay.
    upower.change(FakeUPowerClient::batteryPath, {{QStringLiteral("ChargeCycles"), -1}});
    time.advance(BatteryHealthStore::interval);
    ASSERT_EQ(runner->held(), 1);
    runner->finishNext();
    EXPECT_EQ(store.info().healthPercent, 84);
    EXPECT_EQ(store.info().cycleCount, 277);
    // With the design energy gone, the kernel's pair is used as a whole: 40 / 50 = 80. Mixing
    // UPower's 42 with the kernel's 50 would give 84.
    upower.change(FakeUPowerClient::batteryPath, {}, {QStringLiteral("EnergyFullDesign"), QStringLiteral("Capacity")});
    time.advance(BatteryHealthStore::interval);
    runner->finishNext();
    EXPECT_EQ(store.info().healthPercent, 80);

    // A battery the kernel does not list under UPower's name borrows nothing.
    upower.change(FakeUPowerClient::batteryPath, {{QStringLiteral("NativePath"), QStringLiteral("../BAT1")}});
    // Neither BAT1's 5 cycles nor the figures read earlier from BAT0 may remain after this. The
    // battery itself stays, since UPower still lists it.
    time.advance(BatteryHealthStore::interval);
    runner->finishNext();
    EXPECT_FALSE(store.info().healthPercent);
    EXPECT_FALSE(store.info().cycleCount);
    EXPECT_TRUE(store.info().hasBattery);
}

TEST_F(BatteryHealthStoreTest, TheHealthScreenAndThePowerMonitorNameTheSameBattery)
{
    // The kernel alone knows a battery: every screen shows it.
    write(root.path() + "/BAT0/capacity", "64\n");
    write(root.path() + "/BAT0/status", "Discharging\n");
    power.start();
    // The monitor's own kernel read is answered before the screen is shown, so the store finds the
    // battery without another finishNext.
    runner->finishNext();
    store.setShown(true);
    EXPECT_TRUE(store.info().hasBattery);
    EXPECT_TRUE(power.hasBattery());
    EXPECT_EQ(power.batteryPercent(), store.info().chargePercent);

    // UPower's battery, once it is there, for both.
    upower.set(FakeUPowerClient::batteryPath, FakeUPowerClient::battery(63, 2));
    // The kernel still says 64 and UPower says 63, so the number shows which source both sides
    // took after the next poll.
    time.advance(BatteryHealthStore::interval);
    runner->finishNext();
    EXPECT_EQ(power.batteryPercent(), 63);
    EXPECT_EQ(store.info().chargePercent, 63);
}
