/*
 * Checks how cumulative counters become loads, rates and histories, and when they are read at all.
 * Most tests set fake counters, advance a manual clock by one interval and compare what the
 * monitor publishes; a rate needs two passes, because the first one only lays a baseline. Sampling
 * runs while somebody watches, so the start and stop count, the tokens and the two watch holders
 * are tested against the watcher count. The later tests replace the fakes with the real reader,
 * first over a made-up file tree and finally over the machine's own counters.
 */
#include "FakeSystemCounters.h"
#include "ManualScheduler.h"
#include "ProcSystemCounters.h"
#include "SystemMonitor.h"
#include "WatchToken.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {
constexpr quint64 GiB = 1024ull * 1024 * 1024;

// A monitor with the fakes it reads. The fakes are declared first, so they are destroyed after the
// monitor that uses them. The monitor sits behind a pointer so that a test can destroy it early,
// while tokens for it still exist.
struct Monitor {
    FakeSystemCounters counters;
    ManualScheduler time;
    std::unique_ptr<SystemMonitor> monitor;

    Monitor()
    {
        // The readings are set before the monitor is made, because its constructor already reads
        // the memory total. Memory is total then available, so 4 GiB are in use; disk is total
        // then free.
        counters.cpuTicks = CpuTicks{1000, 600};
        counters.memoryReading = MemoryReading{16 * GiB, 12 * GiB};
        counters.diskReading = DiskReading{500'000'000'000, 200'000'000'000};
        counters.interfaces = {{QStringLiteral("eth0"), {1000, 1000}}};
        monitor = std::make_unique<SystemMonitor>(counters, time, time);
    }
    // With this, m-> reaches the monitor, while m. reaches the fakes and the clock.
    SystemMonitor *operator->() { return monitor.get(); }
    // Moves the clock by one interval, which makes one pass if the monitor is sampling and none
    // otherwise.
    void pass() { time.advance(SystemMonitor::interval); }
};
}

TEST(SystemMonitor, SamplesOnlyWhileWatchedAndCountsWatchers)
{
    enum Step { Start, Stop, Watch, Release };
    struct Case {
        const char *name;
        std::vector<Step> steps;
        int watchers;
        bool sampling;
    };
    // The count must not drop below zero: if a stop before any start left it at -1, the start
    // after it would bring it to 0 and sampling would not begin.
    const Case cases[] = {
        {"never watched", {}, 0, false},
        {"one start", {Start}, 1, true},
        {"two starts, one stop", {Start, Start, Stop}, 1, true},
        {"two starts, two stops", {Start, Start, Stop, Stop}, 0, false},
        {"an extra stop stays at none", {Start, Stop, Stop, Stop}, 0, false},
        {"a stop before any start", {Stop, Start}, 1, true},
        {"a token", {Watch}, 1, true},
        {"a released token", {Watch, Release}, 0, false},
        {"a start outlives a released token", {Start, Watch, Release}, 1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Monitor m;
        // Declared after the monitor, so tokens still held at the end of a case are released while
        // it exists.
        std::vector<WatchToken> tokens;
        for (Step step : c.steps) {
            switch (step) {
            case Start:
                m->start();
                break;
            case Stop:
                m->stop();
                break;
            case Watch:
                tokens.push_back(m->watch());
                break;
            case Release:
                // Needs an earlier Watch in the same case, since back() on an empty vector is
                // undefined.
                tokens.back().reset();
                break;
            }
        }
        EXPECT_EQ(m->watchers(), c.watchers);
        EXPECT_EQ(m->isSampling(), c.sampling);
        // Unwatched, nothing is scheduled at all.
        EXPECT_EQ(m.time.pendingCount(), c.sampling ? 1 : 0);
        // Taken after the steps, so the pass made at once by a start is not counted. From here 60
        // s at one pass every 2 s make 30 reads.
        const int reads = m.counters.reads;
        m.time.advance(60);
        EXPECT_EQ(m.counters.reads - reads, c.sampling ? 30 : 0);
    }
}

TEST(SystemMonitor, TheFirstPassPublishesMemoryAndDiskAndTheSecondTheRates)
{
    Monitor m;
    EXPECT_EQ(m->memoryTotal(), 16 * GiB); // read once, when made
    EXPECT_EQ(m->memoryUsed(), 0u);
    QSignalSpy cpuChanged(m.monitor.get(), &SystemMonitor::cpuChanged);
    QSignalSpy networkChanged(m.monitor.get(), &SystemMonitor::networkChanged);

    // Starting makes the first pass at once, without the clock being advanced. Memory and disk are
    // plain levels, so one reading is enough: 4 of 16 GiB is 0.25, and 300 of 500 GB is 0.6.
    m->start();
    EXPECT_EQ(m->memoryUsed(), 4 * GiB);
    EXPECT_DOUBLE_EQ(m->memoryFraction(), 0.25);
    EXPECT_EQ(m->memoryHistory(), QList<double>{0.25});
    EXPECT_EQ(m->diskTotal(), 500'000'000'000);
    EXPECT_DOUBLE_EQ(m->diskUsedFraction(), 0.6);
    // Load and traffic are differences between two readings. After one pass there is no value, no
    // history entry and no signal, rather than a misleading zero.
    EXPECT_FALSE(m->cpu());
    EXPECT_FALSE(m->cpuValue().isValid());
    EXPECT_TRUE(m->cpuHistory().isEmpty());
    EXPECT_TRUE(m->netDownHistory().isEmpty());
    EXPECT_EQ(cpuChanged.count() + networkChanged.count(), 0);

    // 400 ticks pass, 100 of them idle; 20 KiB in and 4 KiB out over 2 s.
    m.counters.cpuTicks = CpuTicks{1400, 700};
    m.counters.interfaces = {{QStringLiteral("eth0"), {1000 + 20 * 1024, 1000 + 4 * 1024}}};
    m.pass();
    ASSERT_TRUE(m->cpu());
    EXPECT_DOUBLE_EQ(*m->cpu(), 0.75);
    EXPECT_EQ(m->cpuHistory(), QList<double>{0.75});
    EXPECT_DOUBLE_EQ(m->netDownKBs(), 10);
    EXPECT_DOUBLE_EQ(m->netUpKBs(), 2);
    EXPECT_EQ(m->netDownHistory(), QList<double>{10});
    EXPECT_EQ(m->netUpHistory(), QList<double>{2});
    EXPECT_EQ(m->memoryHistory().size(), 2);
    EXPECT_EQ(cpuChanged.count(), 1);
    // Both directions of traffic share one signal per pass.
    EXPECT_EQ(networkChanged.count(), 1);
}

TEST(SystemMonitor, CountersThatGoBackwardsOrAppearCountNothingForOnePass)
{
    struct Case {
        const char *name;
        CpuTicks nextCpu;
        InterfaceCounters nextInterfaces;
        std::optional<double> cpu; // after the pass
        double down;
        double up;
    };
    // The received count starts 100 bytes below 4 GiB, so that a reset and a true crossing of the
    // 32-bit limit can be told apart.
    const InterfaceCounters base{{QStringLiteral("eth0"), {4 * GiB - 100, 5000}}, {QStringLiteral("wlan0"), {0, 0}}};
    // All cases start from 1000 ticks with 600 idle, so {1100, 650} is 50 idle of 100, a load of
    // 0.5. In the clamped case 300 idle ticks in 100 elapsed would give -2. A received count
    // falling to 2048 adds nothing; taken for a 32-bit wrap it would add 2148 bytes. An increase
    // of 2048 bytes over 2 s is 1 KB/s.
    const Case cases[] = {
        {"the CPU total went down: a new baseline, no load", {500, 100}, base, std::nullopt, 0, 0},
        {"an idle share beyond the elapsed time clamps to 0", {1100, 900}, base, 0.0, 0, 0},
        {"a received counter reset near 4 GiB",
         {1100, 650},
         {{QStringLiteral("eth0"), {2048, 5000 + 2048}}, {QStringLiteral("wlan0"), {0, 0}}},
         0.5,
         0,
         1},
        {"a new interface adds nothing",
         {1100, 650},
         {{QStringLiteral("eth0"), {4 * GiB - 100, 5000}},
          {QStringLiteral("wlan0"), {0, 0}},
          {QStringLiteral("tun0"), {999'999, 999'999}}},
         0.5,
         0,
         0},
        {"a vanished interface adds nothing", {1100, 650}, {{QStringLiteral("wlan0"), {2048, 0}}}, 0.5, 1, 0},
        {"64-bit counters past 4 GiB",
         {1100, 650},
         {{QStringLiteral("eth0"), {4 * GiB - 100 + 2048, 5000}}, {QStringLiteral("wlan0"), {0, 0}}},
         0.5,
         1,
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Monitor m;
        // Set before the start, so that the first pass takes these counts as its baseline.
        m.counters.interfaces = base;
        m->start();
        m.counters.cpuTicks = c.nextCpu;
        m.counters.interfaces = c.nextInterfaces;
        m.pass();
        EXPECT_EQ(m->cpu(), c.cpu);
        EXPECT_DOUBLE_EQ(m->netDownKBs(), c.down);
        EXPECT_DOUBLE_EQ(m->netUpKBs(), c.up);
        // The next pass counts normally again.
        m.counters.cpuTicks = CpuTicks{c.nextCpu.total + 100, c.nextCpu.idle + 25};
        // Each interface present now gains 2048 bytes, or 1 KB/s, so the expected rate equals the
        // number of interfaces. That holds only if the pass before laid a baseline for new and
        // reset counters as well. The 25 idle of 100 new ticks give 0.75.
        for (auto &[name, bytes] : m.counters.interfaces)
            bytes.in += 2048;
        m.pass();
        EXPECT_DOUBLE_EQ(m->cpu().value_or(-1), 0.75);
        EXPECT_DOUBLE_EQ(m->netDownKBs(), double(m.counters.interfaces.size()));
    }
}

TEST(SystemMonitor, FailedReadsKeepValuesAndZeroTotalsGiveZeroFractions)
{
    Monitor m;
    m->start();
    m.pass();
    const double cpu = m->cpu().value_or(-1);
    // An empty optional stands for a reading that failed; for the network, failure is an empty set
    // of interfaces.
    m.counters.cpuTicks.reset();
    m.counters.memoryReading.reset();
    m.counters.diskReading.reset();
    m.counters.interfaces.clear();
    m.pass();
    EXPECT_EQ(m->cpu().value_or(-1), cpu);
    EXPECT_EQ(m->memoryUsed(), 4 * GiB);
    EXPECT_EQ(m->diskTotal(), 500'000'000'000);
    EXPECT_EQ(m->memoryHistory().size(), 3); // pushed even when memory could not be read

    FakeSystemCounters empty;
    // With a total of zero, the fractions have to come out as 0 and not as the NaN of a division
    // by zero.
    empty.memoryReading = MemoryReading{0, 0};
    empty.diskReading = DiskReading{0, 0};
    ManualScheduler time;
    SystemMonitor zero(empty, time, time);
    zero.start();
    EXPECT_EQ(zero.memoryFraction(), 0);
    EXPECT_EQ(zero.diskUsedFraction(), 0);
    EXPECT_EQ(zero.memoryHistory(), QList<double>{0});

    // More free than total (a volume that shrank under us) is not clamped from below.
    empty.diskReading = DiskReading{100, 150};
    empty.memoryReading = MemoryReading{100, 0};
    time.advance(SystemMonitor::interval);
    EXPECT_DOUBLE_EQ(zero.diskUsedFraction(), -0.5);
    EXPECT_EQ(zero.memoryFraction(), 0); // the total was read when the monitor was made
}

TEST(SystemMonitor, HistoriesKeepTheLast32ValuesOldestFirst)
{
    Monitor m;
    m->start();
    // Pass i has a load of i %.
    for (quint64 i = 1; i <= 40; ++i) {
        // Pass i adds 100 ticks, of which 100 - i are idle. The idle sum is therefore 100 * i less
        // the sum of 1 to i, which is i * (i + 1) / 2. After 40 passes the last 32 are those from
        // 9 to 40.
        m.counters.cpuTicks = CpuTicks{1000 + i * 100, 600 + i * 100 - i * (i + 1) / 2};
        m.pass();
    }
    ASSERT_EQ(m->cpuHistory().size(), 32);
    EXPECT_DOUBLE_EQ(m->cpuHistory().first(), 0.09); // pass 9
    EXPECT_DOUBLE_EQ(m->cpuHistory().last(), 0.40);
    // Memory also gets an entry from the pass made at the start, so 41 values were pushed here and
    // the same limit of 32 applies.
    EXPECT_EQ(m->memoryHistory().size(), 32);
    EXPECT_EQ(m->netDownHistory().size(), 32);
    EXPECT_EQ(m->netUpHistory().size(), 32);
}

TEST(SystemMonitor, ARestartKeepsTheValuesAndLaysNewBaselines)
{
    Monitor m;
    m->start();
    m.counters.cpuTicks = CpuTicks{1400, 700};
    m.counters.interfaces = {{QStringLiteral("eth0"), {1000 + 20 * 1024, 1000}}};
    m.pass();
    // Stopping ends the passes but leaves the last values and histories in place for whoever reads
    // them next.
    m->stop();
    EXPECT_DOUBLE_EQ(m->cpu().value_or(-1), 0.75);
    EXPECT_DOUBLE_EQ(m->netDownKBs(), 10);

    // Much later: the first pass must not count the whole gap as one burst.
    m.time.advance(600);
    m.counters.cpuTicks = CpuTicks{100'000, 99'000};
    m.counters.interfaces = {{QStringLiteral("eth0"), {50 * GiB, 1000}}};
    // The pass made by this start replaces the old baselines and publishes no rate, so both values
    // and both histories are still those from before the stop.
    m->start();
    EXPECT_DOUBLE_EQ(m->cpu().value_or(-1), 0.75);
    EXPECT_DOUBLE_EQ(m->netDownKBs(), 10);
    EXPECT_EQ(m->cpuHistory().size(), 1);
    EXPECT_EQ(m->netDownHistory().size(), 1);
    // All 100 new ticks are idle, so the load is exactly 0. Measured from the baseline before the
    // stop, 98,400 idle of 98,700 ticks would give about 0.003 instead.
    m.counters.cpuTicks = CpuTicks{100'100, 99'100};
    m.pass();
    EXPECT_DOUBLE_EQ(m->cpu().value_or(-1), 0);
    EXPECT_DOUBLE_EQ(m->netDownKBs(), 0);
    EXPECT_EQ(m->cpuHistory().size(), 2);
}

TEST(SystemMonitor, WatchWhileShownHoldsOneWatchWhileActiveAndLetsGoWhenDestroyed)
{
    Monitor m;
    Monitor other;
    auto watch = std::make_unique<WatchWhileShown>();
    QSignalSpy watching(watch.get(), &WatchWhileShown::watchingChanged);
    // A target alone is enough to begin the watch, since this holder is active from the start.
    watch->setTarget(m.monitor.get());
    EXPECT_EQ(m->watchers(), 1);
    watch->setActive(false);
    EXPECT_EQ(m->watchers(), 0);
    watch->setActive(true);
    // A change of target while active moves the watch from one monitor to the other.
    watch->setTarget(other.monitor.get());
    EXPECT_EQ(m->watchers(), 0);
    EXPECT_EQ(other->watchers(), 1);
    // The first target, the switch off and the switch on each changed the state. Moving to the
    // other monitor did not, as it was watching before and after.
    EXPECT_EQ(watching.count(), 3);
    watch.reset();
    EXPECT_EQ(other->watchers(), 0);
    EXPECT_FALSE(other->isSampling());

    // A token that outlives its model does nothing when released.
    WatchToken token = m->watch();
    // Moving hands over the one watch and leaves the source inactive, so that it cannot be
    // released twice.
    WatchToken moved = std::move(token);
    EXPECT_FALSE(token.isActive());
    // The monitor goes first on purpose: the token has to notice that, as a release through a
    // dangling pointer would be undefined behaviour.
    m.monitor.reset();
    moved.reset();
    EXPECT_FALSE(moved.isActive());
}

// A view model's hold on a model its view shows (the dashboard's and the glances' on the monitor).
TEST(SystemMonitor, WatchSlotWatchesItsTargetOnlyWhileActive)
{
    Monitor m;
    Monitor other;
    auto slot = std::make_unique<WatchSlot>();
    // Unlike WatchWhileShown, a slot starts inactive, so a target alone is not watched yet.
    slot->setTarget(m.monitor.get());
    EXPECT_EQ(m->watchers(), 0);
    slot->setActive(true);
    // Repeating the active state or the target must not add a second watch, which a single release
    // would leave behind.
    slot->setActive(true);
    slot->setTarget(m.monitor.get());
    EXPECT_EQ(m->watchers(), 1);
    EXPECT_TRUE(slot->isWatching());
    slot->setTarget(other.monitor.get());
    EXPECT_EQ(m->watchers(), 0);
    EXPECT_EQ(other->watchers(), 1);
    slot->setActive(false);
    EXPECT_EQ(other->watchers(), 0);
    EXPECT_FALSE(slot->isWatching());
    // Being active without a target is allowed and watches nothing. The slot remembers the state,
    // so the next target is watched as soon as it is set.
    slot->setTarget(nullptr);
    slot->setActive(true);
    EXPECT_FALSE(slot->isWatching());
    slot->setTarget(m.monitor.get());
    EXPECT_EQ(m->watchers(), 1);
    slot.reset();
    EXPECT_EQ(m->watchers(), 0);
    EXPECT_FALSE(m->isSampling());
}

TEST(SystemMonitor, FormatsUsedOfTotalWithTheSharedUnitOnce)
{
    // The C locale fixes the decimal point and leaves out digit grouping, on which the expected
    // texts depend. The default is process-wide, so the end of the test sets the system locale
    // again.
    QLocale::setDefault(QLocale::c());
    constexpr qint64 MiB = 1024 * 1024;
    struct Case {
        qint64 used;
        qint64 total;
        ByteCountStyle style;
        const char *text;
    };
    // Memory and Binary divide by 1024, File and Decimal by 1000: 8.5 GiB is 9.13 GB in File
    // style. The unit is dropped from the first part when both share it after rounding, as with
    // 999,999,999 bytes, which become 1 GB. Negative sizes count as 0, MB is the smallest unit
    // here, and 1024 TB stays in TB.
    const Case cases[] = {
        {qint64(8.5 * GiB), 16 * qint64(GiB), ByteCountStyle::Memory, "8.5 of 16 GB"},
        {512 * MiB, 16 * qint64(GiB), ByteCountStyle::Memory, "512 MB of 16 GB"},
        {8'500'000'000, 16'000'000'000, ByteCountStyle::File, "8.5 of 16 GB"},
        {8'500'000'000, 16'000'000'000, ByteCountStyle::Decimal, "8.5 of 16 GB"},
        {qint64(8.5 * GiB), 16 * qint64(GiB), ByteCountStyle::File, "9.13 of 17.18 GB"},
        {0, 0, ByteCountStyle::Memory, "0 of 0 MB"},
        {-5, -1, ByteCountStyle::File, "0 of 0 MB"},
        {1500 * 1000, 2'000'000'000'000, ByteCountStyle::File, "1.5 MB of 2 TB"},
        {999'999'999, 2'000'000'000, ByteCountStyle::File, "1 of 2 GB"},
        {3 * 1024 * qint64(GiB), 1024 * 1024 * qint64(GiB), ByteCountStyle::Binary, "3 of 1024 TB"},
        {1234, 5 * MiB, ByteCountStyle::Binary, "0 of 5 MB"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SystemMonitor::formatUsedOfTotal(c.used, c.total, c.style), QString::fromUtf8(c.text));
    }
    // Another separator before the unit: both parts keep theirs.
    EXPECT_EQ(SystemMonitor::dropSharedUnit(QStringLiteral("8.5\u00a0GB"), QStringLiteral("16\u00a0GB")),
              QStringLiteral("8.5\u00a0GB"));
    EXPECT_EQ(SystemMonitor::dropSharedUnit(QStringLiteral("8.5 GB"), QStringLiteral("16 GB")), QStringLiteral("8.5"));
    QLocale::setDefault(QLocale::system());
}

namespace {
// A /proc and /sys of our own.
struct CounterTree {
    QTemporaryDir dir;
    // Creates missing parent folders and replaces an earlier file. The file closes, and so
    // flushes, when the function returns. The assertion leaves this function alone, so a caller
    // carries on after a failure.
    void write(const QString &path, const QByteArray &text)
    {
        const QString full = dir.filePath(path);
        QDir().mkpath(QFileInfo(full).path());
        QFile file(full);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    void interface(const QString &name, const QByteArray &flags, const QByteArray &rx, const QByteArray &tx)
    {
        write("sys/class/net/" + name + "/flags", flags);
        write("sys/class/net/" + name + "/statistics/rx_bytes", rx);
        write("sys/class/net/" + name + "/statistics/tx_bytes", tx);
    }
    ProcSystemCounters counters()
    {
        // The three paths are the roots for the process files, the system files and the disk
        // reading. The last is the temporary folder itself, so disk sizes come from the real
        // volume it lies on.
        return ProcSystemCounters({dir.filePath("proc"), dir.filePath("sys"), dir.path()});
    }
};
}

TEST(SystemMonitor, ReadsTheKernelsCountersFromItsFiles)
{
    CounterTree tree;
    // The eight leading fields add up to 531. The last two are large, so counting them as well
    // would show at once, as would adding the cpu0 line.
    tree.write("proc/stat", "cpu  10 20 30 400 50 6 7 8 900 1000\ncpu0 1 2 3 4 5 6 7 8 9 10\nintr 1 2 3\n");
    // MemFree and MemAvailable differ, which shows that the second is the one used. The amounts
    // are in kB of 1024 bytes.
    tree.write("proc/meminfo", "MemTotal:       16318512 kB\nMemFree:         1000000 kB\nMemAvailable:   "
                               "12000000 kB\nBuffers: 1 kB\n");
    tree.interface("lo", "0x9\n", "99999999\n", "99999999\n");
    tree.interface("eth0", "0x1003\n", "5000000000\n", "42\n");
    // One unreadable count drops the whole interface, although the other count is fine.
    tree.interface("wlan0", "0x1003\n", "garbage\n", "1\n");
    tree.write("sys/class/net/broken/flags", "0x1003\n"); // no statistics
    ProcSystemCounters counters = tree.counters();

    const auto cpu = counters.cpu();
    ASSERT_TRUE(cpu);
    EXPECT_EQ(cpu->total, 10u + 20 + 30 + 400 + 50 + 6 + 7 + 8); // guest time is inside user already
    // Waiting for input and output counts as idle: 400 + 50.
    EXPECT_EQ(cpu->idle, 450u);
    const auto memory = counters.memory();
    ASSERT_TRUE(memory);
    EXPECT_EQ(memory->total, 16318512ull * 1024);
    EXPECT_EQ(memory->available, 12000000ull * 1024);
    const auto disk = counters.disk();
    ASSERT_TRUE(disk);
    // The real volume's sizes are unknown here, so the test can check no more than their bounds.
    EXPECT_GT(disk->total, 0);
    EXPECT_LE(disk->free, disk->total);
    // The loopback and the unreadable are left out; counters are 64-bit.
    const InterfaceCounters expected{{QStringLiteral("eth0"), {5000000000ull, 42}}};
    EXPECT_EQ(counters.network(), expected);

    ManualScheduler time;
    SystemMonitor monitor(counters, time, time);
    EXPECT_EQ(monitor.memoryTotal(), 16318512ull * 1024);

    // Paths that do not exist give empty results for all four readings, not zeros that would pass
    // for real counts.
    ProcSystemCounters missing({tree.dir.filePath("none"), tree.dir.filePath("none"), tree.dir.filePath("none")});
    EXPECT_FALSE(missing.cpu());
    EXPECT_FALSE(missing.memory());
    EXPECT_FALSE(missing.disk());
    EXPECT_TRUE(missing.network().empty());
}

TEST(SystemMonitor, ReadsOnlyWellFormedKernelTexts)
{
    struct CpuCase {
        const char *text;
        std::optional<quint64> total;
    };
    // In the second case the first eight numbers add up to 36, and the ninth and tenth are left
    // out.
    const CpuCase cpuCases[] = {
        {"cpu  1 2 3 4\n", 10}, // an old kernel: four fields
        {"cpu  1 2 3 4 5 6 7 8 9 10", 36}, // no newline
        {"cpu  1 2 3\n", std::nullopt}, // too few
        {"cpu  1 2 x 4\n", std::nullopt}, // not a number
        {"cpu  1 2 -3 4\n", std::nullopt}, // negative
        {"cpu0 1 2 3 4\n", std::nullopt}, // not the summary line
        {"", std::nullopt},
        {"cpu  18446744073709551615 1 1 1\n", 18446744073709551615ull}, // saturates, never wraps
    };
    for (const CpuCase &c : cpuCases) {
        SCOPED_TRACE(c.text);
        const auto ticks = ProcCounters::cpuTicks(c.text);
        EXPECT_EQ(ticks ? std::optional(ticks->total) : std::nullopt, c.total);
    }
    // Refused in turn: a missing available amount, a unit other than kB, and a number too large
    // for 64 bits.
    EXPECT_FALSE(ProcCounters::memoryInfo("MemTotal: 10 kB\n"));
    EXPECT_FALSE(ProcCounters::memoryInfo("MemTotal: 10 MB\nMemAvailable: 5 kB\n"));
    EXPECT_FALSE(ProcCounters::memoryInfo("MemTotal: 99999999999999999999 kB\nMemAvailable: 5 kB\n"));
    EXPECT_EQ(ProcCounters::counter("18446744073709551615\n"), 18446744073709551615ull);
    // One more than the largest 64-bit value is refused. This differs from the tick sum above,
    // where each field fits and the total saturates.
    EXPECT_FALSE(ProcCounters::counter("18446744073709551616\n"));
    EXPECT_FALSE(ProcCounters::counter(""));
    EXPECT_EQ(ProcCounters::interfaceFlags("0x1003\n"), 0x1003u);
    // A prefix without digits is no number, and must not be read as flags of 0.
    EXPECT_FALSE(ProcCounters::interfaceFlags("0x\n"));
}

TEST(SystemMonitor, TenMegabytesOverTheLoopbackAddNothing)
{
    ProcSystemCounters counters;
    ASSERT_TRUE(counters.cpu());
    ASSERT_TRUE(counters.memory());
    ManualScheduler time;
    SystemMonitor monitor(counters, time, time);
    // The pass made here takes the network baseline before any byte is sent. The clock is manual,
    // so no other pass can split the transfer, however long it takes in real time.
    monitor.start();

    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QTcpSocket sender;
    sender.connectToHost(QHostAddress::LocalHost, server.serverPort());
    // Both ends live in this thread, so the wait has to run the event loop for the connection to
    // come about.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.hasPendingConnections(); }, 5000));
    QTcpSocket *receiver = server.nextPendingConnection();
    constexpr qint64 total = 10 * 1000 * 1000;
    // This fills the socket's buffer; the data goes out while the wait below runs the event loop.
    sender.write(QByteArray(total, 'x'));
    qint64 received = 0;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The data arrives in pieces of any size, so they are added up until the full amount
            // is there.
            received += receiver->readAll().size();
            return received == total;
        },
        10000));

    time.advance(SystemMonitor::interval);
    // What the machine's real interfaces carried meanwhile is far below the 10 MB.
    EXPECT_LT(monitor.netDownKBs() * SystemMonitor::interval * 1024, total / 10);
    EXPECT_LT(monitor.netUpKBs() * SystemMonitor::interval * 1024, total / 10);
    for (const auto &[name, bytes] : counters.network())
        EXPECT_NE(name, QStringLiteral("lo"));
}
