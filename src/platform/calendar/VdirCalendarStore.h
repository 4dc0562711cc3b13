#pragma once

#include "CalendarStore.h"

#include <atomic>
#include <memory>

class BackgroundRunner;
class FolderWatcher;
class ThreadPoolRunner;
class Scheduler;
class VdirWatcher;

// Calendars kept as vdir folders: each subfolder (or link to one) of the root is a calendar of
// ".ics" files, with "displayname" and "color" beside them. One worker thread of its own
// (ThreadPoolRunner::ownThread) owns every libical object and the cache of parsed files: each
// file is parsed once and again only when its modification time or size changed. Queries run
// there one after another and hand plain values back to the main thread. The store's end never
// waits: a query stuck in a read (a network disk that does not answer) keeps the cache it uses
// and is left to the quit's bounded wait. Changes reach changed() through VdirWatcher (0.5 s).
class VdirCalendarStore final : public CalendarStore {
    Q_OBJECT
public:
    // `runner` looks at linked calendars' targets, which may sit on a mount that hangs.
    VdirCalendarStore(QString root, FolderWatcher &folders, Scheduler &scheduler,
                      std::shared_ptr<BackgroundRunner> runner, QObject *parent = nullptr);
    ~VdirCalendarStore() override;

    void start() override;
    void stop() override;
    void events(const QDateTime &from, const QDateTime &to, const QTimeZone &zone,
                std::function<void(CalendarAnswer)> done) override;
    QString folder() const override { return m_root; }

    // Files parsed so far (a file read again unchanged does not count).
    int parseCount() const { return m_parses->load(); }
    // Files larger than this are not read.
    static constexpr qint64 fileLimit = 8 << 20;

    class Worker;

private:
    QString m_root;
    FolderWatcher &m_folders;
    Scheduler &m_scheduler;
    std::shared_ptr<BackgroundRunner> m_runner;
    std::shared_ptr<std::atomic<int>> m_parses;
    std::shared_ptr<std::atomic<bool>> m_dirty;
    std::shared_ptr<std::atomic<bool>> m_quitting;
    // Shared with the queries on their way, which may outlive the store.
    std::shared_ptr<Worker> m_worker;
    std::shared_ptr<ThreadPoolRunner> m_queries;
    std::unique_ptr<VdirWatcher> m_watcher;
};
