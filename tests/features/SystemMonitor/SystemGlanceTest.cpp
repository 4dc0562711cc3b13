/*
 * Checks the texts and gauge values derived from processor, memory, disk and network readings. The
 * first tests call static functions directly with edge values such as NaN, zero totals and huge
 * counts. The last one runs the whole path: fake counters feed a monitor, a hand-driven scheduler
 * makes its passes, and a SystemGlance turns the results into values and texts. Counters have to
 * be set before the time is advanced, since a pass reads what they hold at that moment.
 */
#include "FakeSystemCounters.h"
#include "ManualScheduler.h"
#include "SystemGlance.h"
#include "SystemMonitor.h"

#include <QLocale>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {
constexpr quint64 GiB = 1024ull * 1024 * 1024;

// Swaps the default locale for one scope. m_old is initialised before the constructor body runs,
// and a default-constructed QLocale copies the current default, so it holds the locale that the
// destructor puts back.
class PinnedLocale {
public:
    explicit PinnedLocale(const QLocale &locale) { QLocale::setDefault(locale); }
    ~PinnedLocale() { QLocale::setDefault(m_old); }

private:
    QLocale m_old;
};
}

TEST(SystemGlance, RatesInKilobytesBelowOneMegabyteAndMegabytesFromIt)
{
    // The unit is chosen on the unrounded value: 1023.6 is below 1024, so it stays in kilobytes
    // although it rounds to 1024. Negative, NaN and infinite rates read as zero.
    const std::pair<double, QString> cases[] = {
        {0, "0 KB/s"},
        {512.4, "512 KB/s"},
        {1023.6, "1024 KB/s"},
        {1024, "1.0 MB/s"},
        {1536, "1.5 MB/s"},
        {-3, "0 KB/s"},
        {std::nan(""), "0 KB/s"},
        {std::numeric_limits<double>::infinity(), "0 KB/s"},
    };
    for (const auto &[value, text] : cases)
        EXPECT_EQ(SystemGlance::fmtRate(value), text) << value;
}

TEST(SystemGlance, MemoryAndDiskDetailsInThePinnedLocale)
{
    {
        PinnedLocale english(QLocale(QLocale::English, QLocale::UnitedStates));
        EXPECT_EQ(SystemGlance::memoryDetail(0, 16 * GiB), std::nullopt);
        EXPECT_EQ(SystemGlance::memoryDetail(quint64(8.5 * GiB), 16 * GiB), "8.5 of 16 GB");
        EXPECT_EQ(SystemGlance::memoryDetail(512 * 1024 * 1024ull, 16 * GiB), "512 MB of 16 GB");
        // Counts beyond the signed range are capped, never read as negative.
        const auto huge = SystemGlance::memoryDetail(std::numeric_limits<quint64>::max(), 16 * GiB);
        ASSERT_TRUE(huge);
        EXPECT_TRUE(huge->endsWith(" of 16 GB")) << huge->toStdString();
        EXPECT_FALSE(huge->startsWith("0")) << huge->toStdString();

        EXPECT_EQ(SystemGlance::diskDetail(100, 0), std::nullopt);
        EXPECT_EQ(SystemGlance::diskDetail(100, -5), std::nullopt);
        EXPECT_EQ(SystemGlance::diskDetail(120'500'000'000, 500'000'000'000), "120.5 GB free");
        EXPECT_EQ(SystemGlance::diskDetail(-4096, 500'000'000'000), "0 MB free");
    }
    // The decimal separator follows the default locale, while the word between the two amounts
    // stays the same.
    PinnedLocale german(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(SystemGlance::memoryDetail(quint64(8.5 * GiB), 16 * GiB), "8,5 of 16 GB");
}

TEST(SystemGlance, SparklinesFromTwoDownloadValuesOnOneScale)
{
    const double nan = std::nan("");
    struct Case {
        const char *name;
        QList<double> down, up;
        std::optional<double> top;
    };
    // A scale needs two finite download values. Uploads can raise it but cannot stand in for a
    // download: {nan, 4} with an upload of 8 still gives none.
    const Case cases[] = {
        {"no values", {}, {}, std::nullopt},
        {"one value", {300}, {5, 6}, std::nullopt},
        {"a quiet link keeps a top of 1", {0.2, 0.5}, {}, 1.0},
        {"the download peak", {3, 7}, {2}, 7.0},
        {"the upload peak sets the scale", {3, 7}, {50, 1}, 50.0},
        {"unsound values are left out", {nan, 4, 9}, {nan}, 9.0},
        {"one sound value is no line", {nan, 4}, {8}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SystemGlance::sparkTop(c.down, c.up), c.top);
    }
    EXPECT_FALSE(SystemGlance::gaugeValue(std::nullopt).isValid());
    EXPECT_FALSE(SystemGlance::gaugeValue(nan).isValid());
    EXPECT_DOUBLE_EQ(SystemGlance::gaugeValue(0.25).toDouble(), 0.25);
    EXPECT_EQ(SystemGlance::finiteOnly({1, nan, 2, std::numeric_limits<double>::infinity()}), QList<double>({1, 2}));
}

// The readings of a watched monitor, as the Glances screen keeps it watched while it shows.
TEST(SystemGlance, ReadingsOfZerosShowNoValuesRatherThanNonsense)
{
    ManualScheduler time;
    FakeSystemCounters counters;
    SystemMonitor monitor{counters, time, time};
    SystemGlance g(&monitor);
    counters.cpuTicks = CpuTicks{0, 0};
    counters.memoryReading = MemoryReading{0, 0};
    counters.diskReading = DiskReading{0, 0};
    WatchToken shown = monitor.watch();
    time.advance(SystemMonitor::interval * 3);
    EXPECT_FALSE(g.cpuFraction().isValid());
    EXPECT_DOUBLE_EQ(g.memoryFraction().toDouble(), 0);
    EXPECT_FALSE(g.memoryDetailValue().isValid());
    EXPECT_FALSE(g.diskDetailValue().isValid());
    EXPECT_EQ(g.downRate(), "0 KB/s");
    EXPECT_EQ(g.upRate(), "0 KB/s");
    EXPECT_FALSE(g.showsSparklines());

    // A sound reading then fills them, and each change is announced.
    QSignalSpy gauges(&g, &SystemGlance::gaugesChanged);
    QSignalSpy network(&g, &SystemGlance::networkChanged);
    counters.cpuTicks = CpuTicks{1000, 600};
    counters.memoryReading = MemoryReading{16 * GiB, 8 * GiB};
    counters.diskReading = DiskReading{500'000'000'000, 100'000'000'000};
    // The interface first appears in this pass, so it adds no traffic yet. The next pass sees 1000
    // more ticks, 500 of them idle, for a load of 0.5, and 4096 more bytes in 2 s, which is 2
    // KB/s.
    counters.interfaces = {{QStringLiteral("eth0"), {0, 0}}};
    time.advance(SystemMonitor::interval);
    counters.cpuTicks = CpuTicks{2000, 1100};
    counters.interfaces = {{QStringLiteral("eth0"), {2048 * 2, 1024 * 2}}};
    time.advance(SystemMonitor::interval);
    // Another 4096 bytes keep the rate at 2 KB/s. The processor ticks stand still in this pass,
    // and the load of 0.5 has to survive that.
    counters.interfaces = {{QStringLiteral("eth0"), {2048 * 4, 1024 * 4}}};
    time.advance(SystemMonitor::interval);
    EXPECT_GT(gauges.count(), 0);
    EXPECT_GT(network.count(), 0);
    EXPECT_NEAR(g.cpuFraction().toDouble(), 0.5, 1e-9);
    EXPECT_TRUE(g.memoryDetailValue().isValid());
    // No locale is pinned here, so the expected text comes from the same formatter instead of a
    // literal.
    EXPECT_EQ(g.diskDetailValue().toString(),
              SystemMonitor::formatBytes(100'000'000'000, ByteCountStyle::File) + " free");
    EXPECT_EQ(g.downRate(), "2 KB/s");
    EXPECT_TRUE(g.showsSparklines());
    EXPECT_DOUBLE_EQ(g.sparkTopValue(), 2.0);

    // Without a monitor, nothing.
    g.setMonitor(nullptr);
    EXPECT_FALSE(g.cpuFraction().isValid());
    EXPECT_EQ(g.downRate(), "0 KB/s");
    EXPECT_FALSE(g.showsSparklines());
}
