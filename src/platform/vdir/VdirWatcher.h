#pragma once

#include "Scheduler.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <memory>

class QSocketNotifier;

// Tells when anything in a vdir root changes: a collection added, removed or renamed, an item
// written (also rewritten in place: IN_CLOSE_WRITE, which QFileSystemWatcher misses), moved
// or deleted, a metadata file changed. Watches the root and each collection folder with
// inotify, follows collections as they come and go, and coalesces a burst of events into one
// changed() 0.5 s after the first. Nothing is polled. Main thread only.
//
// It speaks inotify itself because the shared folder watcher does not exist yet; its
// interface (a folder set in, one coalesced signal out) is what that watcher can take over.
class VdirWatcher : public QObject {
    Q_OBJECT
public:
    static constexpr double coalesceDelay = 0.5;

    VdirWatcher(QString root, Scheduler &scheduler, QObject *parent = nullptr);
    ~VdirWatcher() override;

    // Starts watching (idempotent); false when inotify or the root cannot be watched.
    bool start();
    void stop();
    bool isWatching() const { return m_fd >= 0; }
    // Folders under watch, the root included.
    int watchedFolderCount() const { return int(m_paths.size()); }

Q_SIGNALS:
    void changed();

private:
    void readEvents();
    void rescanFolders();
    void watch(const QString &path, bool isRoot);
    void schedule();

    QString m_root;
    Scheduler &m_scheduler;
    int m_fd = -1;
    int m_rootWatch = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QHash<int, QString> m_paths;
    TaskHandle m_pending;
};
