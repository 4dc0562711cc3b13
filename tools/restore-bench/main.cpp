// Restore all, on real files: a list of 5,000 tasks and a trash of 50 records of that list (their
// files gone), restored at once through the store as a burst of clicks does. Prints, in
// milliseconds, the median over the runs of
//   <restore all>
// timed from the first Restore to the store's read of the folder that shows every restored task
// with the trash empty. Each run starts a fresh source and store over the folder (the first read
// is not timed) and ends by taking the restored files out again.
// usage: restore-bench [folder] [runs]
#include "BackgroundRunner.h"
#include "Clock.h"
#include "ForwardingReminderSource.h"
#include "InotifyFolderWatcher.h"
#include "RemindersStore.h"
#include "Scheduler.h"
#include "TaskTrash.h"
#include "UserDefaults.h"
#include "VTodoMapping.h"
#include "VdirReminderSource.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {
constexpr int listed = 5000;
constexpr int trashed = 50;

bool write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The program's source, telling each read it answers with.
class WatchedSource final : public ForwardingReminderSource {
public:
    using ForwardingReminderSource::ForwardingReminderSource;
    void fetch(std::function<void(ReminderSnapshot)> done) override
    {
        m_inner.fetch([this, done = std::move(done)](ReminderSnapshot snapshot) {
            const qsizetype items = snapshot.items.size();
            done(std::move(snapshot));
            if (read)
                read(items);
        });
    }

    // Told after the store took each read: how many tasks it held.
    std::function<void(qsizetype items)> read;
};

// Runs the event loop until `done` holds, checked after each read; false after a minute.
bool until(WatchedSource &source, const std::function<bool(qsizetype items)> &done)
{
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, [&loop] { loop.exit(1); });
    source.read = [&](qsizetype items) {
        if (done(items))
            loop.exit(0);
    };
    limit.start(60000);
    const bool met = loop.exec() == 0;
    source.read = nullptr;
    return met;
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir temp(argc > 1 ? QString::fromLocal8Bit(argv[1]) + "/restore-bench-XXXXXX"
                                : QDir::tempPath() + "/restore-bench-XXXXXX");
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    const QString root = temp.filePath(QStringLiteral("Reminders"));
    const QString list = root + QStringLiteral("/work");
    QDir().mkpath(list);
    write(list + "/displayname", "Work\n");
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int i = 0; i < listed; ++i) {
        const QString uid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        if (!write(list + "/" + uid + ".ics",
                   VTodoMapping::newTodo(uid, QStringLiteral("Task %1").arg(i), std::nullopt, now.addSecs(-i)))) {
            std::fprintf(stderr, "could not write the list\n");
            return 1;
        }
    }
    QList<TrashedTask> records;
    for (int i = 0; i < trashed; ++i) {
        const QString uid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        const QString title = QStringLiteral("Trashed %1").arg(i);
        records.append({QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(), title, QStringLiteral("Work"),
                        std::nullopt, KeptReminder{"work", uid + ".ics", VTodoMapping::newTodo(uid, title, {}, now)},
                        false});
    }

    InotifyFolderWatcher folders;
    std::vector<double> times;
    for (int r = 0; r < runs; ++r) {
        const QString config = temp.filePath(QStringLiteral("defaults-%1.json").arg(r));
        UserDefaults defaults(config);
        defaults.setData(RemindersStore::trashKey, TaskTrash::encode(records));
        VdirReminderSource vdir(root, folders, QtScheduler::shared(), Clock::system(),
                                std::make_shared<ThreadPoolRunner>());
        WatchedSource source(vdir);
        RemindersStore store(source, defaults, Clock::system());
        store.start();
        if (!until(source, [](qsizetype items) { return items == listed; })) {
            std::fprintf(stderr, "the store never read the list\n");
            return 1;
        }
        QElapsedTimer t;
        t.start();
        for (const TrashedTask &record : store.trash())
            store.restore(record);
        if (!until(source,
                   [&store](qsizetype items) { return items == listed + trashed && store.trashCount() == 0; })) {
            std::fprintf(stderr, "the restores never all landed (trash %d)\n", store.trashCount());
            return 1;
        }
        times.push_back(double(t.nsecsElapsed()) / 1e6);
        std::fprintf(stderr, "run %d: %.1f ms, files parsed %d\n", r + 1, times.back(), vdir.parseCount());
        store.flush();
        for (const TrashedTask &record : records)
            QFile::remove(list + "/" + record.kept.name);
    }
    std::sort(times.begin(), times.end());
    std::printf("%.1f\n", times[times.size() / 2]);
    return 0;
}
