// Prints, in milliseconds, medians of five runs:
//   <start() on 365 days × 60 apps> <flush and save, 31 days × 200 apps> <flush and save, 365 days × 200 apps>
// start() loads, decodes and prunes the file; a flush credits the frontmost application and
// writes the whole file (on the calling thread, as at quit). A process left running prunes
// nothing after its start, so its file can grow to the whole year.
// usage: screentime-bench
#include "Clock.h"
#include "Scheduler.h"
#include "ScreenTimeTracker.h"
#include "SleepWakeEvents.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
class Frontmost final : public ActiveApplicationSource {
public:
    bool isAvailable() const override { return true; }
    void start() override {}
    std::optional<ActiveApplication> frontmost() const override
    {
        return ActiveApplication{QStringLiteral("org.example.App0"), QStringLiteral("App 0"), {}, {}, {}};
    }
    std::optional<ActiveApplication> application(const QString &) const override { return std::nullopt; }
};

class SetClock final : public Clock {
public:
    explicit SetClock(QDateTime time) : time(std::move(time)) {}
    QDateTime now() const override { return time; }
    double monotonic() const override { return Clock::system().monotonic(); }
    QDateTime time;
};

class NoIdle final : public IdleTime {
public:
    double secondsSinceLastInput() const override { return 0; }
};

QByteArray usage(int days, int apps)
{
    UsageStore store;
    const QDate today = QDate::currentDate();
    for (int d = 0; d < days; ++d) {
        const QString day = today.addDays(-d).toString(Qt::ISODate);
        for (int a = 0; a < apps; ++a)
            store.credit(day, QStringLiteral("org.example.App%1").arg(a), 1.5 + a * 37.25 + d);
        store.switches.insert(day, 100 + d);
    }
    for (int a = 0; a < apps; ++a)
        store.names.insert(QStringLiteral("org.example.App%1").arg(a), QStringLiteral("Application number %1").arg(a));
    return UsageStore::encode(store);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Milliseconds of start() (flush false) or of one flush with every day of the file kept.
double measure(const QByteArray &bytes, bool flush)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("usage.json"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    file.close();
    Frontmost source;
    NoIdle idle;
    SleepWakeEvents pauses;
    // Pruning by a far past "now" keeps every day, as in a process started a year ago.
    SetClock clock(flush ? QDateTime::currentDateTimeUtc().addYears(-2) : QDateTime::currentDateTimeUtc());
    ScreenTimeTracker tracker({source, idle, pauses}, QtScheduler::shared(), clock, path, QTimeZone::systemTimeZone());
    QElapsedTimer timer;
    timer.start();
    tracker.start();
    if (!flush) {
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        // start() saves what pruning dropped on the pool: let it finish before the folder goes.
        QThreadPool::globalInstance()->waitForDone();
        return ms;
    }
    clock.time = QDateTime::currentDateTimeUtc();
    timer.restart();
    tracker.flush();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    QThreadPool::globalInstance()->waitForDone();
    return ms;
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QByteArray year60 = usage(365, 60);
    const QByteArray month200 = usage(31, 200);
    const QByteArray year200 = usage(365, 200);
    std::vector<double> start, month, year;
    for (int run = 0; run < 5; ++run) {
        start.push_back(measure(year60, false));
        month.push_back(measure(month200, true));
        year.push_back(measure(year200, true));
    }
    std::printf("%.1f %.1f %.1f\n", median(start), median(month), median(year));
    return 0;
}
